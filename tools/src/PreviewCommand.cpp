// ombrel-report preview: every diagnosis once, with sample numbers, as the
// reader of a report sees it, so that a translator reads each text in the
// sentence it ends up in. An appended text is shown behind the text that it
// usually follows.

#include <memory>

#include "Commands.h"
#include "Diagnoses.h"
#include "LibraryKeys.h"
#include "OmbrelReportServices.h"
#include "Preview.h"
#include "ZORMsgCatalog.h"

namespace OmbrelReportTool {

namespace {

Call Make(ReportClass iClass, std::string_view iOperation, Arguments iArguments = {}) {
  const Diagnosis* diagnosis = FindDiagnosis(iClass, iOperation);
  return {diagnosis, iArguments};
}

Arguments Values(double iFirst, double iSecond = 0) {
  Arguments a;
  a.First = iFirst;
  a.Second = iSecond;
  return a;
}

Arguments Counts(int iFirst, int iSecond = 0, double iRate = 0) {
  Arguments a;
  a.FirstCount = iFirst;
  a.SecondCount = iSecond;
  a.First = iRate;
  return a;
}

}  // namespace

std::vector<PreviewCase> PreviewCases() {
  using C = ReportClass;
  const Call tooSmallFace = Make(C::Geom, "IsATooSmallFace");
  const Call inError = Make(C::Geom, "IsInError");
  std::vector<PreviewCase> cases;
  for (const Diagnosis& d : AllDiagnoses()) {
    PreviewCase c;
    c.Shown = {&d, {}};
    const std::string_view op = d.Operation;
    if (d.Class == C::Geom) {
      if (op == "SetPathology") {
        c.Shown.Values = Counts(1);
      } else if (op == "SetNoUnifier" || op == "WasSuccessfullyHealed" ||
                 op == "SetNonMigratedMessage" || op == "SetNonMigratedBecauseOfSmallSupport") {
        c.Before = {tooSmallFace};
      } else if (op == "ManageBodyWithOnlySmallFaces" || op == "HasTheSameFaceOnBothSides" ||
                 op == "VertexOutsideV4ValidDomain" || op == "FaceOutsideV4ValidDomain" ||
                 op == "SetErrorInV4ConcatenationStep" || op == "MemoryAllocationFailed") {
        c.Before = {inError};
      } else if (op == "IsATooSmallFaceInInternalEliminatedVolume") {
        // What it exchanges, and what was appended since, which stays.
        c.Before = {tooSmallFace, Make(C::Geom, "SetNoUnifier")};
      } else if (op == "SetFaceRate") {
        c.Shown.Values = Counts(15, 12, 0.8);
      } else if (op == "SetVolumeRate") {
        c.Shown.Values = Counts(4, 3, 0.75);
      } else if (op == "SetNumberOfSimplifiedFaces") {
        // It completes a face rate.
        c.Before = {Make(C::Geom, "SetFaceRate", Counts(15, 12, 0.8))};
        c.Shown.Values = Counts(3);
      }
    } else if (op == "ComputeTooLargeGapInfo") {
      c.Shown.Values = Values(0.12, 0.01);
    } else if (op == "SmallElement" || op == "SmallInvalidElement") {
      c.Shown.Values = Values(0.0004);
    } else if (op == "TooLargeElement") {
      c.Shown.Values = Values(2.5);
    } else if (op == "SetGravityGap") {
      c.Shown.Values = Values(0.002);
    } else if (op == "SetVolumeRatio") {
      c.Shown.Values = Values(0.97);
    } else if (op == "IsATooSmallElement") {
      c.Shown.Values = Values(0.0005);
    }
    cases.push_back(c);
    // A volume rate over one volume closes with a text of its own, which
    // the reader must see too.
    if (d.Class == C::Geom && op == "SetVolumeRate") {
      PreviewCase one;
      one.Shown = {&d, Counts(1, 1, 1)};
      cases.push_back(one);
    }
  }
  return cases;
}

std::string PreviewLabel(const PreviewCase& iCase) {
  std::string label = CallLabel(*iCase.Shown.What, iCase.Shown.Values);
  if (!iCase.Before.empty()) {
    label += ", after ";
    for (std::size_t i = 0; i < iCase.Before.size(); ++i) {
      if (i > 0) label += " and ";
      label += CallText(*iCase.Before[i].What, iCase.Before[i].Values);
    }
  }
  return label;
}

void RunPreviewCase(const PreviewCase& iCase, std::string& oBefore, std::string& oText) {
  const GeometryHold geometry(iCase.Shown.What->Class == ReportClass::Edge ? new ZOREdge
                                                                           : new ZORGeometry);
  const std::unique_ptr<OmbrelGeomReport> report(
      NewReport(iCase.Shown.What->Class, geometry.Get(), ZORV5V4NotMigrated));
  for (const Call& before : iCase.Before) before.What->Apply(*report, before.Values);
  oBefore = ReportText(*report);
  iCase.Shown.What->Apply(*report, iCase.Shown.Values);
  oText = ReportText(*report);
}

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
                           "The 48 diagnoses and the 4 progress bar comments, language chain " +
                               Joined(chain))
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
  for (int number = 0; number <= 3; ++number) {
    const std::string key = std::string(kKeyPrefix) + "ProgressBarComment" + std::to_string(number);
    ioStreams.Out << Painted(console, Paint::Cyan,
                             "GetProgressBarComment(" + std::to_string(number) + ")")
                  << notes({key}) << '\n';
    WriteText(ioStreams, std::string(), GetProgressBarComment(number).ConvertToUTF8());
  }
  if (missing > 0) {
    ioStreams.Err << "ombrel-report: " << missing << (missing == 1 ? " key has" : " keys have")
                  << " no text in any catalog\n";
    return 1;
  }
  return 0;
}

}  // namespace OmbrelReportTool
