// ombrel-report get: the text of one key, found the way the library finds
// it, with the language that provided it.

#include "Commands.h"
#include "LibraryKeys.h"
#include "RequestedLanguage.h"
#include "ZORCatalogFile.h"
#include "ZORMsgCatalog.h"

namespace ombrel_report_tool {

// Returns 0 when a text was printed and 1 when no catalog or no text was found. The text goes to
// Out and messages go to Err, so Out can be piped.
int RunGet(const GetOptions& iOptions, Streams& ioStreams) {
  // The language goes to the load itself; only the folders change settings.
  ScopedCatalogSettings settings(std::nullopt, iOptions.Folders);
  // Null stands for no language option. The pointer borrows from iOptions, which outlives its uses
  // here.
  const char* language = iOptions.Language ? iOptions.Language->c_str() : nullptr;
  const std::string key = FullKey(iOptions.Key);
  const std::string chain = Joined(ZORMsgCatalog::GetLanguageChain(language));

  ZORMsgCatalog catalog;
  const int loaded =
      catalog.LoadMsgCatalog(ZORString(kCatalogName.data(), kCatalogName.size()), language);
  ReportLoadErrors(ioStreams);
  ReviewRequestedLanguage(ZORMsgCatalog::GetLanguageChain(language), ioStreams);
  // Load errors and remarks on the language were reported before this exit, so they appear even
  // when nothing was loaded.
  if (loaded == 0) {
    ioStreams.Err << "ombrel-report: no catalog " << kCatalogName << " for the languages " << chain
                  << " in " << Joined(ZORMsgCatalog::GetSearchPath()) << '\n';
    return 1;
  }

  const ZORString zorKey(key.c_str());
  const ZORMsg message = catalog.GetCatalogMsg(zorKey);
  if (message.IsEmpty() != 0) {
    ioStreams.Err << "ombrel-report: no text for " << Printable(key) << " in the languages "
                  << chain;
    if (!IsLibraryKey(key)) ioStreams.Err << " (the library does not use this key)";
    ioStreams.Err << '\n';
    return 1;
  }

  const std::string text = message.BuildMessage(nullptr).ConvertToUTF8();
  // Raw output is the text alone, without quoting or provider, and it returns before the warning
  // about unused keys.
  if (iOptions.Raw) {
    ioStreams.Out << text << '\n';
    return 0;
  }
  ioStreams.Out << ZORCatalogFile::Quote(text) << '\n'
                << Painted(ioStreams.Terminal, Paint::Dim,
                           "from the " + catalog.GetProviderLanguage(zorKey) +
                               " catalog; language chain: " + chain)
                << '\n';
  // The text exists, so an unknown key only earns a warning and the result stays 0.
  if (!IsLibraryKey(key)) {
    ioStreams.Err << "ombrel-report: warning: the library does not use " << Printable(key) << '\n';
  }
  return 0;
}

}  // namespace ombrel_report_tool
