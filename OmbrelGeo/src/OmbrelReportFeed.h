// What the three report writers share: one report read back as the feeds
// give it, the counts of a list, a buffered way to the sink, and the escapes
// of JSON, CSV and HTML, each of which turns bytes that are not UTF-8 into
// U+FFFD so that no output is invalid whatever a text holds.
//
// Internal to the library. One thread at a time per object.
#ifndef OmbrelReportFeed_h
#define OmbrelReportFeed_h

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OmbrelReportWriter.h"
#include "ZORListPtrZORGeometry.h"
#include "ZORUnicodeString.h"

class OmbrelGeomReport;

namespace ombrel_report_feed {

// The report classes, in the order that the summaries list them.
inline constexpr int kClassCount = 8;
// ZORV5V4NotStarted to ZORV5V4Failed, then any other value.
inline constexpr int kStatusCount = 7;
inline constexpr int kUnknownStatus = 6;
// Room for every finding identifier, 0 included.
inline constexpr std::size_t kFindingSlots = 64;

std::string_view ClassName(int iClass) noexcept;
// "geometry", "edge", ...: the kind of element a class reports on.
std::string_view DefaultKind(int iClass) noexcept;
int StatusIndex(ZORV5V4TransactionStatus iStatus) noexcept;
bool FullyMigrated(ZORV5V4TransactionStatus iStatus) noexcept;

// One report as the feeds give it. Read keeps its buffers from one report to
// the next, so that reading a list allocates only for texts too long for
// the ones before.
struct Row {
  int Position = 0;
  long long Identifier = 0;
  std::string_view Kind;
  int Class = 0;
  ZORV5V4TransactionStatus Status = ZORV5V4NotStarted;
  OmbrelReportSeverity Severity = OmbrelReportSeverity::None;
  int Pathology = 0;
  int V4Datum = 0;
  int GeometryCount = 0;
  bool BodyInError = false;
  ZORUnicodeString Text;
  // Views of the report's own findings, valid while the list is being written.
  std::vector<OmbrelFinding> Findings;

  void Read(const ZORListPtrOmbrelGeomReport& iReports, int iPosition,
            const OmbrelReportElements* iElements);
  // The same for a report on its own, at iPosition, described by iElement.
  void Read(OmbrelGeomReport& iReport, int iPosition, const OmbrelReportElement& iElement);

 private:
  ZORListPtrZORGeometry _Geometries;
};

struct Counts {
  int Reports = 0;
  std::array<int, kOmbrelReportSeverityCount> PerSeverity{};
  std::array<int, kStatusCount> PerStatus{};
  std::array<int, kClassCount> PerClass{};
  std::array<int, kClassCount> MigratedPerClass{};  // fully, with changes or not
  int Migrated = 0;
  std::vector<std::pair<int, int>> PerPathology;  // code and count, by code; at most 64
  int OtherPathologies = 0;                       // reports of the codes beyond those
  // Whether a column of the page carries anything: the V4 datum and the
  // number of geometries of the first report, whether any other differs,
  // and how many reports have a body in error.
  int FirstV4Datum = 0;
  int FirstGeometryCount = 0;
  bool V4DatumVaries = false;
  bool GeometryCountVaries = false;
  int BodiesInError = 0;
  // By identifier: the findings, and the reports that hold one.
  std::array<int, kFindingSlots> PerFinding{};
  std::array<int, kFindingSlots> ReportsPerFinding{};

  static constexpr std::size_t kPathologyCodes = 64;
  void Add(const Row& iRow);
  OmbrelReportVerdict Verdict() const noexcept;
};

// Every report of the list, counted.
Counts CountReports(const ZORListPtrOmbrelGeomReport& iReports,
                    const OmbrelReportElements* iElements);

// Bytes on their way to the sink, in blocks. Once the sink fails, Good() is
// false and nothing more is written.
class Output {
 public:
  explicit Output(OmbrelReportSink& ioSink) : _Sink(ioSink) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Put(std::string_view iText) {
    if (iText.size() <= _Block.size() - _Used) {
      for (char c : iText) _Block[_Used++] = c;
      return;
    }
    PutLong(iText);
  }
  void Put(char iCharacter) {
    if (_Used == _Block.size()) Flush();
    _Block[_Used++] = iCharacter;
  }
  void Number(long long iNumber);
  // The last bytes to the sink; false when any write failed.
  bool Finish();
  bool Good() const noexcept { return _Good; }

 private:
  void PutLong(std::string_view iText);
  void Flush();

  OmbrelReportSink& _Sink;
  bool _Good = true;
  std::size_t _Used = 0;
  std::array<char, 1 << 16> _Block{};
};

// A finding's number as the feeds spell it: the shortest digits that read
// back as the same double, or "NaN", "Infinity", "-Infinity".
struct NumberText {
  explicit NumberText(double iValue) noexcept;
  std::string_view View() const noexcept { return std::string_view(_Digits, _Size); }
  bool Finite() const noexcept { return _Finite; }

 private:
  char _Digits[32];
  std::size_t _Size = 0;
  bool _Finite = true;
};

// The first argument of a finding with iRole, or -1; the one a reader takes
// for its measured value (else its rate, else its count).
int ArgumentWith(const OmbrelFindingInfo& iInfo, OmbrelArgumentRole iRole) noexcept;
int MeasuredArgument(const OmbrelFindingInfo& iInfo) noexcept;

// The run line's time: now, in UTC.
std::string UtcNow();

// A JSON string, quotes included. With iForScript, '<' and '>' are escaped
// too, so that the text cannot end the script element that holds it.
void PutJsonString(Output& ioOut, std::string_view iText, bool iForScript = false);
// A CSV text field, quoted when it holds the separator, a quote, CR or LF;
// unless iOptions.Raw, guarded against formulas and with its control
// characters shown, as OmbrelCsvOptions says.
void PutCsvField(Output& ioOut, std::string_view iText, const OmbrelCsvOptions& iOptions);
// HTML text or attribute value: & < > " ' escaped, control characters but
// tab and line ends replaced.
void PutHtml(Output& ioOut, std::string_view iText);

// The feeds, a report at a time. JSON Lines: the run line, a line per
// report, the summary. CSV: the header, a row per report. SARIF: the log up
// to its results (the rules of every finding), a result per report with
// findings (its first one is ioFirst), the end of the log.
void PutRunLine(int iElements, const OmbrelReportWriteOptions& iOptions, Output& ioOut);
void PutJsonReport(const Row& iRow, Output& ioOut);
void PutJsonSummary(const Counts& iCounts, const OmbrelReportWriteOptions& iOptions, Output& ioOut);
void PutCsvHeader(Output& ioOut, const OmbrelCsvOptions& iOptions);
void PutCsvRow(const Row& iRow, const OmbrelCsvOptions& iOptions, Output& ioOut);
void PutSarifStart(const OmbrelReportWriteOptions& iOptions, Output& ioOut);
void PutSarifResult(const Row& iRow, const OmbrelReportWriteOptions& iOptions, bool& ioFirst,
                    Output& ioOut);
void PutSarifEnd(Output& ioOut);

// The page of a list: the verdict, the counts, the table.
void WritePage(const ZORListPtrOmbrelGeomReport& iReports, const OmbrelReportWriteOptions& iOptions,
               Output& ioOut);

}  // namespace ombrel_report_feed

#endif
