// ombrel-report preview: every diagnosis once, with sample numbers, as the
// reader of a report sees it, so that a translator reads each text in the
// sentence it ends up in. An appended text is shown behind the text that it
// usually follows.

#include "Commands.h"
#include "Diagnoses.h"
#include "LibraryKeys.h"
#include "OmbrelReportServices.h"
#include "Preview.h"
#include "RequestedLanguage.h"
#include "Sentences.h"
#include "ZORMsgCatalog.h"

namespace ombrel_report_tool {

namespace {

// Writes one text under its label, indented; lines of the text after the
// first keep the indent.
void WriteText(Streams& ioStreams, const std::string& iBefore, const std::string& iText) {
  const Console& console = ioStreams.Terminal;
  std::string shown;
  if (!iBefore.empty() && iText.compare(0, iBefore.size(), iBefore) == 0) {
    shown = Painted(console, Paint::Dim, iBefore) + iText.substr(iBefore.size());
  } else {
    shown = iText;
  }
  std::string indented = "    ";
  for (char c : shown) {
    indented += c;
    if (c == '\n') indented += "    ";
  }
  ioStreams.Out << indented << '\n';
}

}  // namespace

int RunPreview(const PreviewOptions& iOptions, Streams& ioStreams) {
  ScopedCatalogSettings settings(iOptions.Language, iOptions.Folders);
  const std::vector<std::string> chain = ZORMsgCatalog::GetLanguageChain(nullptr);
  ZORMsgCatalog catalog;
  const int loaded =
      catalog.LoadMsgCatalog(ZORString(kCatalogName.data(), kCatalogName.size()), nullptr);
  ReportLoadErrors(ioStreams);
  const std::string rejected = ReviewRequestedLanguage(chain, ioStreams);
  if (loaded == 0) {
    ioStreams.Err << "ombrel-report: no catalog " << kCatalogName << " for the languages "
                  << Joined(chain) << " in " << Joined(ZORMsgCatalog::GetSearchPath()) << '\n';
    return 1;
  }
  const Console& console = ioStreams.Terminal;

  // The keys whose text does not come from the first language asked for.
  int missing = 0;
  auto notes = [&](const std::vector<std::string_view>& iKeys) {
    std::string note;
    for (std::string_view key : iKeys) {
      const std::string provider = catalog.GetProviderLanguage(ZORString(key.data(), key.size()));
      if (provider.empty()) {
        ++missing;
        note += " [no text: " + std::string(key) + "]";
      } else if (!chain.empty() && provider != chain.front() && provider == "en") {
        note += " [English: " + std::string(key) + "]";
      }
    }
    return note.empty() ? note : Painted(console, Paint::Yellow, note);
  };

  ioStreams.Out << Painted(console, Paint::Bold,
                           "The " + std::to_string(kDiagnosisCount) + " diagnoses and the " +
                               std::to_string(kProgressBarKeys.size()) +
                               " progress bar comments, language chain " + Joined(chain))
                << "\n\n";
  for (const PreviewCase& c : PreviewCases()) {
    std::string before;
    std::string text;
    RunPreviewCase(c, before, text);
    std::vector<std::string_view> keys;
    for (std::string_view key : c.Shown.What->Keys) {
      if (!key.empty()) keys.push_back(key);
    }
    ioStreams.Out << Painted(console, Paint::Cyan, PreviewLabel(c)) << notes(keys) << '\n';
    WriteText(ioStreams, before, text);
  }
  for (std::size_t number = 0; number < kProgressBarKeys.size(); ++number) {
    const int comment = static_cast<int>(number);
    ioStreams.Out << Painted(console, Paint::Cyan, ProgressBarLabel(comment))
                  << notes({kProgressBarKeys[number]}) << '\n';
    WriteText(ioStreams, std::string(), GetProgressBarComment(comment).ConvertToUTF8());
  }
  PreviewSentences(catalog, ioStreams);
  if (missing > 0) {
    ioStreams.Err << "ombrel-report: " << missing << (missing == 1 ? " key has" : " keys have")
                  << " no text in any catalog\n";
    return 1;
  }
  if (!rejected.empty()) {
    ioStreams.Err << "ombrel-report: the " << rejected
                  << " catalog was rejected for its errors (above): its texts are not shown\n";
    return 1;
  }
  return 0;
}

}  // namespace ombrel_report_tool
