/*
 * Writes a whole list of reports to a sink in one of four formats, and holds the rules that grade
 * a report and name its grades. OmbrelWriteReports wraps the sink in an Output and hands it to one
 * writer per format. The three row-based writers share a shape: opening lines, one Row refilled
 * for each position and written out, then an ending where the format has one. Output carries the
 * failure state between them: the loops stop once it is no longer good, and its Finish gives the
 * result.
 */
#include "OmbrelReportWriter.h"

#include "OmbrelPathologies.h"
#include "OmbrelReportFeed.h"
#include "ZORListPtrOmbrelGeomReport.h"

OmbrelReportSink::~OmbrelReportSink() = default;
OmbrelReportElements::~OmbrelReportElements() = default;

// The pathology matters only for ZORV5V4Migrated: with code 0 that status gives None, with any
// other code Info. For the remaining statuses the status alone decides.
OmbrelReportSeverity OmbrelSeverityOf(ZORV5V4TransactionStatus iStatus, int iPathology) noexcept {
  switch (iStatus) {
    case ZORV5V4Failed:
    case ZORV5V4NotMigrated:
      return OmbrelReportSeverity::Error;
    case ZORV5V4PartiallyMigrated:
    case ZORV5V4NotStarted:
      return OmbrelReportSeverity::Warning;
    case ZORV5V4MigratedWithChanges:
      return OmbrelReportSeverity::Info;
    case ZORV5V4Migrated:
      return iPathology != 0 ? OmbrelReportSeverity::Info : OmbrelReportSeverity::None;
  }
  // A status outside the enumeration counts as an error, so that an unknown outcome cannot pass
  // for a success.
  return OmbrelReportSeverity::Error;
}

// Errors are tested first and outweigh warnings: 1 error and 5 warnings give Failed, 0 and 5
// PassedWithWarnings.
OmbrelReportVerdict OmbrelVerdictOf(int iErrors, int iWarnings) noexcept {
  if (iErrors > 0) return OmbrelReportVerdict::Failed;
  if (iWarnings > 0) return OmbrelReportVerdict::PassedWithWarnings;
  return OmbrelReportVerdict::Passed;
}

const char* OmbrelSeverityName(OmbrelReportSeverity iSeverity) noexcept {
  switch (iSeverity) {
    case OmbrelReportSeverity::None:
      return "none";
    case OmbrelReportSeverity::Info:
      return "info";
    case OmbrelReportSeverity::Warning:
      return "warning";
    case OmbrelReportSeverity::Error:
      return "error";
  }
  return "error";
}

const char* OmbrelVerdictName(OmbrelReportVerdict iVerdict) noexcept {
  switch (iVerdict) {
    case OmbrelReportVerdict::Passed:
      return "passed";
    case OmbrelReportVerdict::PassedWithWarnings:
      return "passed with warnings";
    case OmbrelReportVerdict::Failed:
      return "failed";
  }
  return "failed";
}

// The names are the enumerators' own spelling and are written into the SARIF log, so changing one
// changes what readers of that log match on.
const char* OmbrelStatusName(ZORV5V4TransactionStatus iStatus) noexcept {
  switch (iStatus) {
    case ZORV5V4NotStarted:
      return "ZORV5V4NotStarted";
    case ZORV5V4Migrated:
      return "ZORV5V4Migrated";
    case ZORV5V4MigratedWithChanges:
      return "ZORV5V4MigratedWithChanges";
    case ZORV5V4PartiallyMigrated:
      return "ZORV5V4PartiallyMigrated";
    case ZORV5V4NotMigrated:
      return "ZORV5V4NotMigrated";
    case ZORV5V4Failed:
      return "ZORV5V4Failed";
  }
  return "unknown";
}

// Codes absent from the table share one fallback name, so the result is not null for an unknown
// code.
const char* OmbrelPathologyName(int iPathology) noexcept {
  const ombrel_pathology::Named* named = ombrel_pathology::Find(iPathology);
  return named != nullptr ? named->name : ombrel_pathology::kOtherName;
}

namespace ombrel_report_feed {

namespace {

void WriteJsonLines(const ZORListPtrOmbrelGeomReport& iReports,
                    const OmbrelReportWriteOptions& iOptions, Output& ioOut) {
  PutRunLine(iReports.Size(), iOptions, ioOut);
  Counts counts;
  // Space for the pathology codes is taken once, before the loop.
  counts.PerPathology.reserve(Counts::kPathologyCodes);
  Row row;
  // Positions count from 1 up to and including Size(). Testing Good() each time ends a long list
  // at the first sink failure instead of formatting rows nobody receives.
  for (int position = 1; position <= iReports.Size() && ioOut.Good(); ++position) {
    row.Read(iReports, position, iOptions.Elements);
    // Counted in the same pass that writes the row, which is why the totals come in a closing
    // summary and not in the run line.
    counts.Add(row);
    PutJsonReport(row, ioOut);
  }
  PutJsonSummary(counts, iOptions, ioOut);
}

void WriteCsv(const ZORListPtrOmbrelGeomReport& iReports, const OmbrelReportWriteOptions& iOptions,
              Output& ioOut) {
  PutCsvHeader(ioOut, iOptions.Csv);
  Row row;
  for (int position = 1; position <= iReports.Size() && ioOut.Good(); ++position) {
    row.Read(iReports, position, iOptions.Elements);
    PutCsvRow(row, iOptions.Csv, ioOut);
  }
}

void WriteSarif(const ZORListPtrOmbrelGeomReport& iReports,
                const OmbrelReportWriteOptions& iOptions, Output& ioOut) {
  PutSarifStart(iOptions, ioOut);
  Row row;
  // Lives outside the loop because PutSarifResult may skip rows: only the first result really
  // written goes without a comma, whatever its position.
  bool first = true;
  for (int position = 1; position <= iReports.Size() && ioOut.Good(); ++position) {
    row.Read(iReports, position, iOptions.Elements);
    PutSarifResult(row, iOptions, first, ioOut);
  }
  PutSarifEnd(ioOut);
}

}  // namespace

}  // namespace ombrel_report_feed

// The return value is that of Finish, called once for whichever format was chosen, so a failure
// during the rows and one at the end reach the caller the same way.
bool OmbrelWriteReports(const ZORListPtrOmbrelGeomReport& iReports, OmbrelReportFormat iFormat,
                        OmbrelReportSink& ioSink, const OmbrelReportWriteOptions& iOptions) {
  using namespace ombrel_report_feed;
  Output out(ioSink);
  switch (iFormat) {
    case OmbrelReportFormat::JsonLines:
      WriteJsonLines(iReports, iOptions, out);
      break;
    case OmbrelReportFormat::Csv:
      WriteCsv(iReports, iOptions, out);
      break;
    case OmbrelReportFormat::Html:
      WritePage(iReports, iOptions, out);
      break;
    case OmbrelReportFormat::Sarif:
      WriteSarif(iReports, iOptions, out);
      break;
  }
  return out.Finish();
}
