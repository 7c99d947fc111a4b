// render: a feed's reports worded again, in another language or the same,
// from their findings, through the library's own diagnoses: each report is
// rebuilt as the library's report of its class, its findings assigned, and
// written as the library writes a report. A report without findings (a
// host's own text) keeps the text it has.
//
// The feed is read a line at a time and every output but the page is
// written a report at a time: memory does not grow with the feed. The page
// needs every report before its first row, so --html keeps them all.
#include <algorithm>
#include <climits>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "AtomicFileSink.h"
#include "Commands.h"
#include "Console.h"
#include "OmbrelReportServices.h"
#include "RequestedLanguage.h"
#include "feed/FeedReader.h"

namespace ombrel_report_tool {

namespace {

// The most geometries a rebuilt report is given: a report holds a few (two
// for a gap), and a line cannot make the tool work or allocate without
// bound.
constexpr int kMaxGeometries = 1 << 10;
// The most geometries the page's reports hold in all: the page keeps every
// report, and a small feed of many-geometry lines would otherwise take
// gigabytes.
constexpr long long kMaxPageGeometries = 1 << 20;

// A library report of class R whose text the tool may set: a host's own
// text, which no finding can give back.
template <class R>
class Rebuilt : public R {
 public:
  using R::R;
  void KeepText(const std::string& iText) {
    this->_Message = ZORUnicodeString(iText.data(), iText.size());
  }
};

// A rebuilt report of the feed's class, or null for a class no feed names.
// iSetUp gives it the feed's fields; a kept text goes in after them, since
// one of them (pathology code 1) writes a text and a finding of its own.
template <class SetUp>
std::unique_ptr<OmbrelGeomReport> NewReport(const std::string& iClass, const SetUp& iSetUp,
                                            const std::string* iKeptText) {
  const auto make = [&](auto* iNull) -> std::unique_ptr<OmbrelGeomReport> {
    using R = std::remove_pointer_t<decltype(iNull)>;
    auto report = std::make_unique<Rebuilt<R>>(nullptr, ZORV5V4NotStarted);
    iSetUp(*report);
    if (iKeptText) {
      OmbrelAssignFindings(*report, nullptr, 0);
      report->KeepText(*iKeptText);
    }
    return report;
  };
  if (iClass == "OmbrelGeomReport") return make(static_cast<OmbrelGeomReport*>(nullptr));
  if (iClass == "OmbrelEdgeReport") return make(static_cast<OmbrelEdgeReport*>(nullptr));
  if (iClass == "OmbrelBodyReport") return make(static_cast<OmbrelBodyReport*>(nullptr));
  if (iClass == "OmbrelLumpReport") return make(static_cast<OmbrelLumpReport*>(nullptr));
  if (iClass == "OmbrelShellReport") return make(static_cast<OmbrelShellReport*>(nullptr));
  if (iClass == "OmbrelSurfaceReport") return make(static_cast<OmbrelSurfaceReport*>(nullptr));
  if (iClass == "OmbrelTopoCheckReport") return make(static_cast<OmbrelTopoCheckReport*>(nullptr));
  if (iClass == "OmbrelWireReport") return make(static_cast<OmbrelWireReport*>(nullptr));
  return nullptr;
}

bool StatusOf(const std::string& iName, ZORV5V4TransactionStatus& oStatus) {
  for (const ZORV5V4TransactionStatus status :
       {ZORV5V4NotStarted, ZORV5V4Migrated, ZORV5V4MigratedWithChanges, ZORV5V4PartiallyMigrated,
        ZORV5V4NotMigrated, ZORV5V4Failed}) {
    if (iName == OmbrelStatusName(status)) {
      oStatus = status;
      return true;
    }
  }
  return false;
}

// One output file being written a report at a time.
struct StreamedFile {
  StreamedFile(const std::string& iPath, OmbrelReportFormat iFormat,
               const OmbrelReportWriteOptions& iOptions, int iElements)
      : File(iPath), Sink(File), Writer(iFormat, Sink, iOptions, iElements) {}
  AtomicFile File;
  AtomicFileSink Sink;
  OmbrelReportStreamWriter Writer;
};

// The page's elements: those of the feed, kept with its reports.
class KeptElements : public OmbrelReportElements {
 public:
  OmbrelReportElement Describe(int iPosition) const override {
    const auto& kept = Kept[static_cast<std::size_t>(iPosition - 1)];
    return {kept.first, kept.second};
  }
  std::vector<std::pair<long long, std::string>> Kept;
};

// A report's text on one line, as the terminal cannot take it otherwise:
// its line ends, tabs and every other control character spelt out, and the
// backslash doubled so that a spelt-out one stays told apart.
void PutTextLine(std::ostream& ioOut, const FeedReport& iReport, const std::string& iText) {
  std::string text;
  text.reserve(iText.size());
  for (const char c : iText) {
    if (c == '\\') text += '\\';
    text += c;
  }
  ioOut << iReport.Position << ' ' << Printable(iReport.ElementKind) << ' ' << iReport.ElementId
        << ": " << Printable(text) << '\n';
}

}  // namespace

int RunRender(const RenderOptions& iOptions, Streams& ioStreams) {
  ScopedCatalogSettings settings(iOptions.Language, iOptions.Folders);
  ReportLoadErrors(ioStreams);
  const std::vector<std::string> chain = ZORMsgCatalog::GetLanguageChain(nullptr);
  ReviewRequestedLanguage(chain, ioStreams);

  std::ifstream input(iOptions.Feed, std::ios::binary);
  if (!input) {
    ioStreams.Err << "ombrel-report: cannot read " << iOptions.Feed << '\n';
    return 1;
  }
  ZORBody* body = new ZORBody;
  // Given back whatever way the command ends; the reports kept for the page
  // hold references on it, and go first.
  const std::unique_ptr<ZORBody, void (*)(ZORBody*)> bodyHold(body,
                                                              [](ZORBody* b) { b->Release(); });
  std::vector<std::unique_ptr<OmbrelGeomReport>> kept;
  ZORListPtrOmbrelGeomReport page;
  KeptElements pageElements;

  long long reports = 0;
  long long keptTexts = 0;
  long long pageGeometries = 0;
  try {
    FeedReader reader(input, iOptions.Feed, FeedObjects::Dropped);
    OmbrelReportWriteOptions options;
    options.Tool = "ombrel-report render";
    options.Model = reader.Run().Model;
    options.SarifPasses = iOptions.SarifPasses;
    const int elements = static_cast<int>(std::min<long long>(reader.Run().Elements, INT_MAX));
    std::vector<std::unique_ptr<StreamedFile>> files;
    for (const auto& [path, format] :
         {std::pair<const std::string&, OmbrelReportFormat>{iOptions.Csv, OmbrelReportFormat::Csv},
          {iOptions.JsonLines, OmbrelReportFormat::JsonLines},
          {iOptions.Sarif, OmbrelReportFormat::Sarif}}) {
      if (!path.empty())
        files.push_back(std::make_unique<StreamedFile>(path, format, options, elements));
    }
    const bool toTerminal = files.empty() && iOptions.Html.empty();

    FeedReport record;
    ZORListPtrZORGeometry geometries;
    while (reader.Next(record)) {
      const auto fail = [&](const std::string& iReason) {
        throw FeedError(reader.FileName(), record.Line, iReason);
      };
      ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
      if (!StatusOf(record.Status, status)) fail("unknown status \"" + record.Status + "\"");
      if (record.GeometryCount > kMaxGeometries) {
        fail("\"geometry_count\" " + std::to_string(record.GeometryCount) +
             " is more than a report holds (at most " + std::to_string(kMaxGeometries) + ")");
      }
      if (!iOptions.Html.empty()) {
        pageGeometries += record.GeometryCount;
        if (pageGeometries > kMaxPageGeometries) {
          fail("the page's reports would hold more than " + std::to_string(kMaxPageGeometries) +
               " geometries in all");
        }
      }
      const bool keepText = record.Findings.empty();
      const auto setUp = [&](OmbrelGeomReport& ioReport) {
        ioReport.UpdateStatus(status);
        ioReport.SetV4Data(record.V4Datum);
        if (record.BodyInError) ioReport.SetBodyInError(body);
        geometries.RemoveAll(ZORCollec::KeepAllocatedMemory);
        for (int g = 0; g < record.GeometryCount; ++g) geometries.Append(nullptr);
        ioReport.SetGeometryInError(geometries);
        // The code first: code 1 writes a text, which the findings then replace.
        ioReport.SetPathology(record.Pathology);
        if (!keepText) {
          const std::vector<OmbrelFinding> views = record.Views();
          OmbrelAssignFindings(ioReport, views.data(), static_cast<int>(views.size()));
        }
      };
      std::unique_ptr<OmbrelGeomReport> report =
          NewReport(record.Class, setUp, keepText ? &record.Text : nullptr);
      if (!report) fail("unknown class \"" + record.Class + "\"");
      if (keepText && !record.Text.empty()) ++keptTexts;
      ++reports;
      const OmbrelReportElement element{record.ElementId, record.ElementKind};
      for (const std::unique_ptr<StreamedFile>& file : files) file->Writer.Add(*report, element);
      if (toTerminal) {
        ZORListPtrZORGeometry unused;
        ZORUnicodeString text;
        int pathology = 0;
        report->GetData(unused, status, text, pathology);
        PutTextLine(ioStreams.Out, record, text.ConvertToUTF8());
      }
      if (!iOptions.Html.empty()) {
        pageElements.Kept.emplace_back(record.ElementId, record.ElementKind);
        page.Append(report.get());
        kept.push_back(std::move(report));
      }
    }

    bool written = true;
    for (const std::unique_ptr<StreamedFile>& file : files) {
      if (!file->Writer.Finish() || !file->File.Commit()) {
        ioStreams.Err << "ombrel-report: " << file->File.Error() << '\n';
        written = false;
      }
    }
    if (!iOptions.Html.empty()) {
      OmbrelReportWriteOptions pageOptions = options;
      pageOptions.Elements = &pageElements;
      AtomicFile file(iOptions.Html);
      AtomicFileSink sink(file);
      if (!OmbrelWriteReports(page, OmbrelReportFormat::Html, sink, pageOptions) ||
          !file.Commit()) {
        ioStreams.Err << "ombrel-report: " << file.Error() << '\n';
        written = false;
      }
    }
    ioStreams.Err << "ombrel-report: " << reports << " reports worded in " << Joined(chain) << "; "
                  << keptTexts << " with a text but no findings kept their own text\n";
    return written ? 0 : 1;
  } catch (const FeedError& e) {
    // It quotes the feed's own strings.
    ioStreams.Err << "ombrel-report: " << Printable(e.what()) << '\n';
    return 1;
  }
}

}  // namespace ombrel_report_tool
