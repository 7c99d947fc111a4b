// OmbrelReportWriter: a list of reports written for the people and the tools
// that judge a migration: JSON Lines (one object per report, then one with
// the summary), CSV (RFC 4180, UTF-8, a header row, then one row per report,
// CRLF line ends; see OmbrelCsvOptions) or one self-contained HTML page (a verdict, the counts as
// bars, the success rates and the table of reports, which filters, searches,
// sorts and shows an element's details; no network, no external file).
//
// Each report gives: its position in the list (1 to Size()), the element's
// identifier (the host's, else the position) and kind, the report's class,
// status, severity, pathology code and name, V4 datum, number of geometries,
// whether it has a body in error, its text, and its findings (what its
// diagnoses found, OmbrelFindings.h).
//
// JSON Lines (format 1): a first line {"run": {...}} says what wrote the
// feed: "format" 1, "tool", "version" (the library's), "languages" (the
// chain in use), "time" (UTC, 2027-01-05T03:00:00Z), "model" and "elements"
// (the number of reports). Each report's line ends with "findings": [{"id":
// "ComputeTooLargeGapInfo", "args": {"gap": 0.0013, "allowed": 0.001}}],
// the arguments named and ordered as the finding table says. The summary's
// "per_finding" counts each identifier that occurs: its "count" of findings,
// the "reports" that hold one and its "severity" class.
//
// Numbers of findings are written in the shortest form that reads back as
// the same double; not-a-number and the infinities, which JSON lacks, as the
// strings "NaN", "Infinity" and "-Infinity" (the same spellings in CSV).
//
// CSV adds four columns after the text: "finding", "measured" and "allowed"
// (the first finding's identifier, its measured value (else its rate, else
// its count) and its allowed value or interval "LOW..HIGH"; empty when there
// is none) and "findings", all of them as Id(name=value,name=value),
// separated by spaces.
//
// SARIF 2.1.0 (Sarif): one rule per finding identifier, with its message
// string in the language of the texts ({0}, {1}... where its numbers go) and
// its severity class as default level; one result per report with findings:
// its first finding's rule, its level from the report's severity ("error",
// "warning", "note"; a report of severity none is a result of kind "pass",
// left out unless SarifPasses), the message's id and arguments and the
// report's text, the model (Model, as a URI reference) as the artifact, the
// element and its body in error as logical locations, and the measured and
// allowed values, the other findings and the report's fields in properties.
//
// Severity, from the status and the pathology, the first row that applies:
//
//   status                       pathology   severity
//   ZORV5V4Failed, NotMigrated   any         error
//   ZORV5V4PartiallyMigrated     any         warning
//   ZORV5V4NotStarted            any         warning   (never reached: the migration did not end)
//   ZORV5V4MigratedWithChanges   any         info
//   ZORV5V4Migrated              not 0       info
//   ZORV5V4Migrated              0           none
//   any other value              any         error     (a status no migration writes)
//
// Verdict of a list: failed when a report is of severity error, passed with
// warnings when one is of severity warning, else passed (an empty list
// passes).
//
// The page's labels come from the catalog "OmbrelReportPage_msg" through the
// same language chain as the reports' texts; the page's lang attribute is the
// language that gave them. A missing label shows its key's last part.
//
// Streaming: the feeds read each report once, the page three times (its
// counts, its first rows, its data), and none is copied; the writer's memory
// stays the same whatever the number of reports. Counts per pathology keep
// the first 64 distinct codes; the others count as "other".
//
// Failures: a sink that fails stops the writing at once and the call returns
// false; what the sink received is then a prefix that the caller discards.
// Exceptions of the reports (OmbrelGeometryInternalError) and std::bad_alloc
// pass to the caller.
//
// Threads: a call reads the list and its reports and writes only the sink;
// nothing else may use them meanwhile. Calls on different lists may run at
// once.
#ifndef OmbrelReportWriter_h
#define OmbrelReportWriter_h

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "OmbrelFindings.h"
#include "OmbrelReportServicesExport.h"
#include "ZORV5V4TransactionStatus.h"

class OmbrelGeomReport;
class OmbrelReportContext;
class ZORListPtrOmbrelGeomReport;

enum class OmbrelReportFormat { JsonLines, Csv, Html, Sarif };

enum class OmbrelReportVerdict { Passed, PassedWithWarnings, Failed };

// The severity table above.
ExportedByOmbrelReportServices OmbrelReportSeverity
OmbrelSeverityOf(ZORV5V4TransactionStatus iStatus, int iPathology) noexcept;
// The verdict rule above, from the number of reports of each severity.
ExportedByOmbrelReportServices OmbrelReportVerdict OmbrelVerdictOf(int iErrors,
                                                                   int iWarnings) noexcept;

// The names that the feeds write, stable and English: "none", "info",
// "warning", "error"; "passed", "passed with warnings", "failed";
// "ZORV5V4Migrated", ... ("unknown" for another value); "none",
// "open face", "too large gap", "small edge" for the codes 0, 1, 2 and 6,
// "other" for any other.
ExportedByOmbrelReportServices const char* OmbrelSeverityName(
    OmbrelReportSeverity iSeverity) noexcept;
ExportedByOmbrelReportServices const char* OmbrelVerdictName(OmbrelReportVerdict iVerdict) noexcept;
ExportedByOmbrelReportServices const char* OmbrelStatusName(
    ZORV5V4TransactionStatus iStatus) noexcept;
ExportedByOmbrelReportServices const char* OmbrelPathologyName(int iPathology) noexcept;

// Where the bytes go.
class ExportedByOmbrelReportServices OmbrelReportSink {
 public:
  virtual ~OmbrelReportSink();
  // Writes all iSize bytes, or returns false; after a false nothing more is
  // written to it.
  virtual bool Write(const char* iData, std::size_t iSize) = 0;
};

// What the host knows of the element behind a report, beyond the report.
struct OmbrelReportElement {
  long long Identifier = 0;  // the element's own identifier in the model; 0: the position serves
  std::string_view Kind;     // "face", "edge", ...; empty: named after the report's class
};

// The host's description of its elements, asked once per report and write.
// The view it returns must stay valid until the next call.
class ExportedByOmbrelReportServices OmbrelReportElements {
 public:
  virtual ~OmbrelReportElements();
  virtual OmbrelReportElement Describe(int iPosition) const = 0;
};

enum class OmbrelCsvSeparator { Comma, Semicolon };

// How the CSV is written. By default it is safe to open in a spreadsheet: a
// text field (the element's kind, the report's text; never a number field,
// so a negative identifier stays a number) whose first character other than
// a space is '=', '+', '-', '@', a tab or a carriage return gets a leading
// "'" and is quoted, so that the spreadsheet shows it as text and evaluates
// nothing; and in every text field a control character other than tab, LF
// and CR is written as its Unicode picture (U+2400 to U+241F, U+2421), so
// that no escape sequence reaches a terminal or a cell. Raw writes every
// text exactly as it is, for tools that read the file. The JSON Lines feed
// always keeps every byte.
struct OmbrelCsvOptions {
  bool Raw = false;
  // A UTF-8 byte order mark first, for spreadsheets that otherwise guess
  // another encoding.
  bool ByteOrderMark = false;
  // Semicolon for spreadsheets of languages whose decimal mark is a comma,
  // which expect it between fields.
  OmbrelCsvSeparator Separator = OmbrelCsvSeparator::Comma;
};

struct OmbrelReportWriteOptions {
  const OmbrelReportElements* Elements = nullptr;  // null: every identifier is the position
  OmbrelReportContext* Context = nullptr;          // null: no stage of error in the summary
  std::string Title;                               // the page's heading; empty: the catalog's
  std::vector<std::string> Notes;                  // lines of the summary, such as worded rates
  // The feed's run line: what wrote it, about what, and when.
  std::string Tool = "OmbrelReportServices";  // the host program
  std::string Model;                          // the host's name of the model or the run
  std::string Time;                           // UTC, 2027-01-05T03:00:00Z; empty: now
  bool SarifPasses = false;                   // SARIF: results of kind "pass" too
  OmbrelCsvOptions Csv;                            // for OmbrelReportFormat::Csv only
};

// Writes every report of iReports in iFormat to ioSink. True when the sink
// took every byte.
ExportedByOmbrelReportServices bool OmbrelWriteReports(const ZORListPtrOmbrelGeomReport& iReports,
                                                       OmbrelReportFormat iFormat,
                                                       OmbrelReportSink& ioSink,
                                                       const OmbrelReportWriteOptions& iOptions);

// Writes reports one at a time, as they come, in JsonLines, Csv or Sarif:
// for a host or a tool that makes or reads them one by one and keeps none
// (the HTML page counts every report before its first row: use
// OmbrelWriteReports). Memory stays the same whatever the number of reports.
// The output is the one OmbrelWriteReports gives for the same reports.
// One thread at a time; the sink outlives the writer.
class ExportedByOmbrelReportServices OmbrelReportStreamWriter {
 public:
  // iElements: how many reports will be added, for the run line. Throws
  // std::invalid_argument for Html.
  OmbrelReportStreamWriter(OmbrelReportFormat iFormat, OmbrelReportSink& ioSink,
                           const OmbrelReportWriteOptions& iOptions, int iElements);
  ~OmbrelReportStreamWriter();
  OmbrelReportStreamWriter(const OmbrelReportStreamWriter&) = delete;
  OmbrelReportStreamWriter& operator=(const OmbrelReportStreamWriter&) = delete;

  // The next report, at the next position, with the host's description of
  // its element (its Elements option is not asked). False once the sink
  // has failed.
  bool Add(OmbrelGeomReport& iReport, const OmbrelReportElement& iElement);
  // The summary, or the end of the log; true when the sink took every byte.
  bool Finish();

 private:
  struct State;
  State* _State;
};

#endif
