/*
 * Streams a feed into one side of a RunComparison, then turns the finished comparison into one
 * change per report of the new side and a list of the old findings that are gone. ReadFeedSide
 * must have read the whole old feed before the new one, since the comparison matches new reports
 * as they arrive. BaselineChanges is built after RunComparison::Finish: it needs the resolved and
 * missing entries, and it keeps indices into the sorted entries.
 */
#include "RunBaseline.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "feed/FeedReader.h"

namespace ombrel_report_tool {

void ReadFeedSide(const std::string& iPath, bool iOld, RunComparison& ioComparison,
                  ComparedFeed& oFeed, int& ioFormat, std::string& ioFormatFile) {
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
    // A size that cannot be read counts as 0, which reserves nothing. A run line that claims
    // 1,000,000 elements in a file of 50,000 bytes reserves 500.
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
    // The arguments are borrowed from report, which the next reader.Next fills again; AddOld and
    // AddNew copy the numbers they keep.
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
      // The comparison knows the line but not the file, so the path is added here.
      throw FeedError(iPath, e.Line(), e.what());
    }
  }
}

// Persisting identities have no entry, so a report that no entry names stays Unchanged.
BaselineChanges::BaselineChanges(const RunComparison& iComparison)
    : _Comparison(iComparison),
      _Changes(static_cast<std::size_t>(iComparison.NewReports()),
               static_cast<std::uint8_t>(OmbrelReportChange::Unchanged)),
      _Gone(iComparison.Count(ChangeClass::Resolved) + iComparison.Count(ChangeClass::Missing)) {
  for (std::size_t e = 0; e < iComparison.EntryCount(); ++e) {
    const ComparisonEntry entry = iComparison.EntryAt(e);
    if (!entry.New.Present) {
      // A status identity has no finding number: it counts in _Gone but is not listed, so _Gone
      // can exceed GoneFindingCount.
      if (entry.Finding != 0) _GoneFindings.push_back(e);
      continue;
    }
    const long long position = entry.New.Line - 1;
    if (position < 1 || position > static_cast<long long>(_Changes.size())) continue;
    std::uint8_t& change = _Changes[static_cast<std::size_t>(position - 1)];
    const auto now =
        entry.Class == ChangeClass::Changed ? OmbrelReportChange::Updated : OmbrelReportChange::New;
    // Several entries can name one report. The largest value wins whatever their order, which
    // relies on Unchanged, Updated and New being numbered upwards.
    change = std::max(change, static_cast<std::uint8_t>(now));
  }
}

OmbrelGoneFinding BaselineChanges::GoneFindingAt(long long iIndex) const {
  if (iIndex < 0 || iIndex >= GoneFindingCount()) return {};
  // The returned Arguments point into _Shown, so they hold only until the next call.
  _Shown = _Comparison.EntryAt(_GoneFindings[static_cast<std::size_t>(iIndex)]);
  OmbrelGoneFinding gone;
  gone.Id = static_cast<OmbrelFindingId>(_Shown.Finding);
  gone.ArgumentCount = _Shown.Old.ArgumentCount;
  gone.Arguments = _Shown.Old.Arguments.data();
  gone.Severity = _Shown.Old.Severity;
  gone.Element = _Shown.Element;
  gone.Kind = _Shown.Kind;
  return gone;
}

OmbrelReportChange BaselineChanges::ChangeAt(int iPosition) const {
  if (iPosition < 1 || static_cast<std::size_t>(iPosition) > _Changes.size()) {
    return OmbrelReportChange::None;
  }
  return static_cast<OmbrelReportChange>(_Changes[static_cast<std::size_t>(iPosition - 1)]);
}

}  // namespace ombrel_report_tool
