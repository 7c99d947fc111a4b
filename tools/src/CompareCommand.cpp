// ombrel-report compare OLD.jsonl NEW.jsonl: what changed since the last
// run, and a gate for CI on what got worse. Both feeds are read whole before
// anything is written, so that a bad line leaves no output behind.

#include "AtomicFile.h"
#include "Commands.h"
#include "ComparisonOutputs.h"
#include "DemoWords.h"
#include "RunBaseline.h"
#include "RunComparison.h"
#include "feed/FeedReader.h"

namespace ombrel_report_tool {

int RunCompare(const CompareOptions& iOptions, Streams& ioStreams) {
  OmbrelReportSeverity failOn = OmbrelReportSeverity::Error;
  SeverityFromName(iOptions.FailOn, failOn);  // the command line allows only known names

  RunComparison comparison;
  ComparisonSummary summary{comparison, {}, {}, failOn, 0};
  try {
    int format = 0;
    std::string formatFile;
    ReadFeedSide(iOptions.Old, true, comparison, summary.Old, format, formatFile);
    ReadFeedSide(iOptions.New, false, comparison, summary.New, format, formatFile);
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
