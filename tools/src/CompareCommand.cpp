// ombrel-report compare OLD.jsonl NEW.jsonl: what changed since the last
// run, and a gate for CI on what got worse. Both feeds are read whole before
// anything is written, so that a bad line leaves no output behind.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "AtomicFile.h"
#include "Commands.h"
#include "ComparisonOutputs.h"
#include "DemoWords.h"
#include "RunComparison.h"
#include "feed/FeedReader.h"

namespace ombrel_report_tool {

namespace {

struct UnreadableFeed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A feed's reports into one side of the comparison; its run line's format
// goes to ioFormat, where the other feed's may already stand.
void ReadSide(const std::string& iPath, bool iOld, RunComparison& ioComparison, ComparedFeed& oFeed,
              int& ioFormat, std::string& ioFormatFile) {
  std::ifstream in(iPath, std::ios::binary);
  if (!in) throw UnreadableFeed("cannot read " + iPath + ": " + std::strerror(errno));
  FeedReader reader(in, iPath);
  const FeedRun& run = reader.Run();
  if (ioFormat != 0 && run.Format != ioFormat) {
    throw FeedError(iPath, 1,
                    "a feed of format " + std::to_string(run.Format) + ", where " + ioFormatFile +
                        " is of format " + std::to_string(ioFormat) +
                        ": compare two feeds of one format");
  }
  // A run line's count is a hint, held to what the file can hold: a report
  // takes well over 100 bytes of its line.
  if (iOld && run.Elements > 0) {
    std::error_code ignored;
    const auto bytes = std::filesystem::file_size(iPath, ignored);
    const auto most = static_cast<unsigned long long>(ignored ? 0 : bytes / 100);
    ioComparison.ReserveOld(
        static_cast<std::size_t>(std::min(static_cast<unsigned long long>(run.Elements), most)));
  }
  ioFormat = run.Format;
  ioFormatFile = iPath;
  oFeed.File = iPath;
  oFeed.Time = run.Time;
  oFeed.Model = run.Model;

  FeedReport report;
  std::vector<ComparedFinding> findings;
  while (reader.Next(report)) {
    ComparedReport compared;
    compared.Line = report.Line;
    compared.Kind = report.ElementKind;
    compared.Element = report.ElementId;
    compared.Status = report.Status;
    if (!SeverityFromName(report.Severity, compared.Severity)) {
      throw FeedError(iPath, report.Line, "unknown severity '" + report.Severity + "'");
    }
    findings.clear();
    for (const FeedFinding& finding : report.Findings) {
      findings.push_back({static_cast<std::uint16_t>(finding.Id), finding.Arguments.data(),
                          static_cast<int>(finding.Arguments.size())});
    }
    compared.Findings = findings.data();
    compared.FindingCount = findings.size();
    try {
      if (iOld) {
        ioComparison.AddOld(compared);
      } else {
        ioComparison.AddNew(compared);
      }
    } catch (const ComparisonError& e) {
      throw FeedError(iPath, e.Line(), e.what());
    }
  }
}

}  // namespace

int RunCompare(const CompareOptions& iOptions, Streams& ioStreams) {
  OmbrelReportSeverity failOn = OmbrelReportSeverity::Error;
  SeverityFromName(iOptions.FailOn, failOn);  // the command line allows only known names

  RunComparison comparison;
  ComparisonSummary summary{comparison, {}, {}, failOn, 0};
  try {
    int format = 0;
    std::string formatFile;
    ReadSide(iOptions.Old, true, comparison, summary.Old, format, formatFile);
    ReadSide(iOptions.New, false, comparison, summary.New, format, formatFile);
  } catch (const FeedError& e) {
    ioStreams.Err << e.what() << '\n';
    return 1;
  } catch (const UnreadableFeed& e) {
    ioStreams.Err << "ombrel-report: " << e.what() << '\n';
    return 1;
  }
  comparison.Finish();
  summary.Worsened = comparison.Worsened(failOn);

  ScopedCatalogSettings settings(iOptions.Language, iOptions.Folders);
  ReportLoadErrors(ioStreams);
  const DemoWords words;
  bool written = true;
  const auto write = [&](const std::string& iPath, auto iWriter) {
    if (iPath.empty()) return;
    AtomicFile file(iPath);
    if (!iWriter(file) || !file.Commit()) {
      ioStreams.Err << "ombrel-report: " << file.Error() << '\n';
      written = false;
    }
  };
  write(iOptions.JsonLines,
        [&](AtomicFile& ioFile) { return WriteComparisonLines(summary, ioFile); });
  write(iOptions.Html,
        [&](AtomicFile& ioFile) { return WriteComparisonPage(summary, words, ioFile); });
  PrintComparison(summary, words, ioStreams.Terminal, ioStreams.Out);
  return written && summary.Worsened == 0 ? 0 : 1;
}

}  // namespace ombrel_report_tool
