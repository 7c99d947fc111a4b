// What the three report writers share, declared in OmbrelReportFeed.h: a
// report read back as the feeds give it, the counts of a list, the buffered
// way to the sink, the escapes, and the records of JSON Lines and CSV. The
// SARIF records and the page have files of their own; the choice of a
// format is OmbrelReportWriter.cpp's.
#include "OmbrelReportFeed.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <typeinfo>

#include "OmbrelBodyReport.h"
#include "OmbrelEdgeReport.h"
#include "OmbrelFindingBlock.h"
#include "OmbrelGeomReport.h"
#include "OmbrelLumpReport.h"
#include "OmbrelReportContext.h"
#include "OmbrelShellReport.h"
#include "OmbrelSurfaceReport.h"
#include "OmbrelTopoCheckReport.h"
#include "OmbrelWireReport.h"
#include "ZORHex.h"
#include "ZORListPtrOmbrelGeomReport.h"
#include "ZORMsgCatalog.h"
#include "ZORUTF8.h"

namespace ombrel_report_feed {

namespace {

// The position in this table is the class number used everywhere else: ClassOf returns it,
// Row::Class holds it, and the per-class counts are indexed by it. A change of order must be made
// here, in kDefaultKinds and in ClassOf together.
constexpr std::string_view kClassNames[kClassCount] = {
    "OmbrelGeomReport",  "OmbrelEdgeReport",    "OmbrelBodyReport",      "OmbrelLumpReport",
    "OmbrelShellReport", "OmbrelSurfaceReport", "OmbrelTopoCheckReport", "OmbrelWireReport"};
constexpr std::string_view kDefaultKinds[kClassCount] = {
    "geometry", "edge", "body", "lump", "shell", "surface", "topology check", "wire"};

// The exact type first, which is one comparison for the library's own
// classes; a host's class derived from one of them is that one's.
int ClassOf(OmbrelGeomReport& iReport) {
  // typeid on a reference gives the type of the object itself, not of the base it is seen through,
  // so a lump report passed as OmbrelGeomReport& yields 3 at once.
  const std::type_info& type = typeid(iReport);
  if (type == typeid(OmbrelGeomReport)) return 0;
  if (type == typeid(OmbrelEdgeReport)) return 1;
  if (type == typeid(OmbrelBodyReport)) return 2;
  if (type == typeid(OmbrelLumpReport)) return 3;
  if (type == typeid(OmbrelShellReport)) return 4;
  if (type == typeid(OmbrelSurfaceReport)) return 5;
  if (type == typeid(OmbrelTopoCheckReport)) return 6;
  if (type == typeid(OmbrelWireReport)) return 7;
  // Reached only by types outside the library's eight. The casts also accept derived classes, and
  // the first that succeeds decides; a class derived from OmbrelGeomReport alone fails them all
  // and ends as 0.
  if (dynamic_cast<OmbrelEdgeReport*>(&iReport) != nullptr) return 1;
  if (dynamic_cast<OmbrelBodyReport*>(&iReport) != nullptr) return 2;
  if (dynamic_cast<OmbrelLumpReport*>(&iReport) != nullptr) return 3;
  if (dynamic_cast<OmbrelShellReport*>(&iReport) != nullptr) return 4;
  if (dynamic_cast<OmbrelSurfaceReport*>(&iReport) != nullptr) return 5;
  if (dynamic_cast<OmbrelTopoCheckReport*>(&iReport) != nullptr) return 6;
  if (dynamic_cast<OmbrelWireReport*>(&iReport) != nullptr) return 7;
  return 0;
}

// U+FFFD in UTF-8. PutEscaped writes it for invalid bytes, and PutHtml returns it for control
// characters.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Calls iEscape(byte) for each ASCII byte, which returns its replacement or
// an empty view to keep it; copies valid multibyte sequences and replaces
// invalid bytes with U+FFFD. Unchanged runs go out in one piece.
template <typename Escape>
void PutEscaped(Output& ioOut, std::string_view iText, Escape iEscape) {
  // The bytes from start up to i are read but not yet written. They go out just before a
  // replacement, or at the end. With the JSON escapes, a"b writes a, then \", moves start to 2,
  // and the last Put writes b.
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < iText.size()) {
    const auto c = static_cast<unsigned char>(iText[i]);
    if (c >= 0x80) {
      // The decoder gets only the bytes that are left, so a sequence cut off by the end of the
      // text is not read past it.
      const zor_utf8::Sequence sequence = zor_utf8::Decode(
          reinterpret_cast<const unsigned char*>(iText.data()) + i, iText.size() - i);
      if (!sequence.valid) {
        ioOut.Put(iText.substr(start, i - start));
        ioOut.Put(kReplacement);
        // The whole invalid sequence is left out of the next run, and one U+FFFD stands for it
        // whatever its length. The loop advances by that same length, so it relies on Decode
        // reporting at least one byte.
        start = i + sequence.length;
      }
      i += sequence.length;
      continue;
    }
    // The replacement is written before iEscape is called again, which lets an escape return a
    // view of a buffer that it reuses.
    const std::string_view replacement = iEscape(static_cast<char>(c));
    if (!replacement.empty()) {
      ioOut.Put(iText.substr(start, i - start));
      ioOut.Put(replacement);
      start = i + 1;
    }
    ++i;
  }
  ioOut.Put(iText.substr(start));
}

}  // namespace

// No range check here or in DefaultKind: iClass must be 0 to kClassCount - 1, as ClassOf gives it.
std::string_view ClassName(int iClass) noexcept { return kClassNames[iClass]; }
std::string_view DefaultKind(int iClass) noexcept { return kDefaultKinds[iClass]; }

// Maps a status to its slot in PerStatus. Values 0 to 5 keep their number; a negative one, or 6
// and above, goes to slot 6, so the result is always a valid index.
int StatusIndex(ZORV5V4TransactionStatus iStatus) noexcept {
  const int value = static_cast<int>(iStatus);
  return value >= 0 && value < kUnknownStatus ? value : kUnknownStatus;
}

// Migration with changes counts as full migration too; the migrated totals of Counts::Add rest on
// this test.
bool FullyMigrated(ZORV5V4TransactionStatus iStatus) noexcept {
  return iStatus == ZORV5V4Migrated || iStatus == ZORV5V4MigratedWithChanges;
}

// Reads the report at iPosition of the list. The entry is dereferenced without a test, so it must
// not be null. Without iElements a default element is passed on, and the other overload fills in
// what it leaves empty.
void Row::Read(const ZORListPtrOmbrelGeomReport& iReports, int iPosition,
               const OmbrelReportElements* iElements) {
  OmbrelReportElement element;
  if (iElements != nullptr) element = iElements->Describe(iPosition);
  Read(*iReports[iPosition], iPosition, element);
}

void Row::Read(OmbrelGeomReport& iReport, int iPosition, const OmbrelReportElement& iElement) {
  // The row is reused from report to report, so the list is emptied first, keeping its memory;
  // GeometryCount below then speaks of this report alone.
  _Geometries.RemoveAll(ZORCollec::KeepAllocatedMemory);
  iReport.GetData(_Geometries, Status, Text, Pathology);
  iReport.GetV4Data(V4Datum);
  // Only the presence of a body is kept, not the body.
  BodyInError = iReport.GetBodyInError() != nullptr;
  GeometryCount = _Geometries.Size();
  Class = ClassOf(iReport);
  // Needs the Status and Pathology that GetData has just filled in, as DefaultKind below needs
  // Class; the order of these steps matters.
  Severity = OmbrelSeverityOf(Status, Pathology);
  Position = iPosition;
  // Identifier 0 means that none was given, and the position stands in for it: the third report of
  // a list without elements gets 3 if its identifier is left at 0.
  Identifier = iElement.Identifier != 0 ? iElement.Identifier : iPosition;
  Kind = iElement.Kind.empty() ? DefaultKind(Class) : iElement.Kind;
  Findings.clear();
  // The findings are copied into the row's vector, whose capacity survives clear(), but what they
  // refer to still belongs to the report. The report must outlive the use of the row.
  ombrel_report_finding::Cursor cursor(OmbrelFindingAccess::Of(iReport));
  OmbrelFinding finding;
  while (cursor.Next(finding)) Findings.push_back(finding);
}

// Adds one row to all the totals. The rows may come in any order, but the first one sets the
// values that later ones are compared with.
void Counts::Add(const Row& iRow) {
  // Must run before Reports is incremented, since the zero is what marks the first row. That row
  // then equals its own reference and cannot set the Varies flags.
  if (Reports == 0) {
    FirstV4Datum = iRow.V4Datum;
    FirstGeometryCount = iRow.GeometryCount;
  }
  V4DatumVaries = V4DatumVaries || iRow.V4Datum != FirstV4Datum;
  GeometryCountVaries = GeometryCountVaries || iRow.GeometryCount != FirstGeometryCount;
  BodiesInError += iRow.BodyInError ? 1 : 0;
  ++Reports;
  ++PerSeverity[static_cast<std::size_t>(iRow.Severity)];
  ++PerStatus[static_cast<std::size_t>(StatusIndex(iRow.Status))];
  ++PerClass[static_cast<std::size_t>(iRow.Class)];
  if (FullyMigrated(iRow.Status)) {
    ++MigratedPerClass[static_cast<std::size_t>(iRow.Class)];
    ++Migrated;
  }
  // Marks the identifiers already met in this report. A report with the same finding three times
  // adds 3 to PerFinding but 1 to ReportsPerFinding.
  std::array<bool, kFindingSlots> held{};
  for (const OmbrelFinding& finding : iRow.Findings) {
    const auto slot = static_cast<std::size_t>(finding.Id);
    // An identifier beyond the slots is left out of the per-finding counts only; the report itself
    // is already counted above.
    if (slot >= kFindingSlots) continue;
    ++PerFinding[slot];
    if (!held[slot]) ++ReportsPerFinding[slot];
    held[slot] = true;
  }
  // The vector stays sorted by code, so the binary search gives either the entry of this code or
  // the place where it has to be inserted.
  const auto at = std::lower_bound(
      PerPathology.begin(), PerPathology.end(), iRow.Pathology,
      [](const std::pair<int, int>& iEntry, int iCode) { return iEntry.first < iCode; });
  if (at != PerPathology.end() && at->first == iRow.Pathology) {
    ++at->second;
  } else if (PerPathology.size() < kPathologyCodes) {
    PerPathology.insert(at, {iRow.Pathology, 1});
  } else {
    ++OtherPathologies;
  }
}

// Rests on the error and warning totals alone; the other severities have no part in it.
OmbrelReportVerdict Counts::Verdict() const noexcept {
  return OmbrelVerdictOf(PerSeverity[static_cast<std::size_t>(OmbrelReportSeverity::Error)],
                         PerSeverity[static_cast<std::size_t>(OmbrelReportSeverity::Warning)]);
}

// Goes through the whole list once, with a single row reused for its buffers. An empty list gives
// counts that are all zero.
Counts CountReports(const ZORListPtrOmbrelGeomReport& iReports,
                    const OmbrelReportElements* iElements) {
  Counts counts;
  // Room for the most entries that Add ever holds, so its insertions never reallocate.
  counts.PerPathology.reserve(Counts::kPathologyCodes);
  Row row;
  // Positions in the list start at 1, so the last one is Size() itself.
  for (int position = 1; position <= iReports.Size(); ++position) {
    row.Read(iReports, position, iElements);
    counts.Add(row);
  }
  return counts;
}

// Sets the digits and whether they form a number. The three words are handled here because
// std::to_chars has spellings of its own for them, such as inf, and because callers must know that
// JSON has no such numbers.
NumberText::NumberText(double iValue) noexcept {
  std::string_view word;
  if (std::isnan(iValue)) {
    word = "NaN";
  } else if (std::isinf(iValue)) {
    word = iValue > 0 ? "Infinity" : "-Infinity";
  }
  if (!word.empty()) {
    _Finite = false;
    std::memcpy(_Digits, word.data(), word.size());
    _Size = word.size();
    return;
  }
  // Without a format or precision, to_chars gives the shortest text that reads back as the same
  // double. That takes at most 24 characters, as in -2.2250738585072014e-308, so the buffer of 32
  // cannot run out. No terminating null is written; _Size marks the end.
  const auto result = std::to_chars(_Digits, _Digits + sizeof _Digits, iValue);
  _Size = static_cast<std::size_t>(result.ptr - _Digits);
}

int ArgumentWith(const OmbrelFindingInfo& iInfo, OmbrelArgumentRole iRole) noexcept {
  for (int a = 0; a < iInfo.ArgumentCount; ++a) {
    if (iInfo.Arguments[a].Role == iRole) return a;
  }
  return -1;
}

// Gives -1 when the finding has none of the three roles, so the result must be tested before it is
// used as an index.
int MeasuredArgument(const OmbrelFindingInfo& iInfo) noexcept {
  int measured = ArgumentWith(iInfo, OmbrelArgumentRole::Measured);
  if (measured < 0) measured = ArgumentWith(iInfo, OmbrelArgumentRole::Rate);
  if (measured < 0) measured = ArgumentWith(iInfo, OmbrelArgumentRole::Count);
  return measured;
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  // gmtime_r fills the local structure, where gmtime would use storage shared between threads.
  gmtime_r(&now, &parts);
  char text[32];
  // The result has 20 characters, in the form 2001-02-03T04:05:06Z, and fits the buffer with its
  // null.
  const std::size_t size = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return std::string(text, size);
}

void Output::Number(long long iNumber) {
  // Enough for any 64-bit number: the lowest takes 20 characters with its sign.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, iNumber);
  Put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

// Takes the texts that do not fit in what is left of the block, and cuts them across blocks. With
// 65000 of the 65536 bytes used, a text of 1000 puts in 536, flushes, and leaves 464 in the new
// block.
void Output::PutLong(std::string_view iText) {
  while (!iText.empty()) {
    if (_Used == _Block.size()) Flush();
    const std::size_t room = std::min(iText.size(), _Block.size() - _Used);
    std::memcpy(_Block.data() + _Used, iText.data(), room);
    _Used += room;
    iText.remove_prefix(room);
  }
}

void Output::Flush() {
  // After a failed write the sink is not called again, but the block is still emptied. Callers can
  // thus go on putting bytes without a test at each step, and PutLong always finds room and ends.
  if (_Good && _Used > 0) _Good = _Sink.Write(_Block.data(), _Used);
  _Used = 0;
}

// Must be called after the last Put: there is no destructor that flushes, so a partly filled block
// would otherwise never reach the sink.
bool Output::Finish() {
  Flush();
  return _Good;
}

void PutJsonString(Output& ioOut, std::string_view iText, bool iForScript) {
  ioOut.Put('"');
  PutEscaped(ioOut, iText, [iForScript](char c) -> std::string_view {
    static thread_local char control[7] = "\\u00";
    switch (c) {
      case '"':
        return "\\\"";
      case '\\':
        return "\\\\";
      case '\n':
        return "\\n";
      case '\t':
        return "\\t";
      case '\r':
        return "\\r";
      case '<':
        return iForScript ? "\\u003c" : std::string_view();
      case '>':
        return iForScript ? "\\u003e" : std::string_view();
      default:
        // JSON requires escapes below 0x20; DEL is escaped as well. Bytes from 0x80 up never come
        // here, since PutEscaped deals with them itself.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          const auto value = static_cast<unsigned char>(c);
          control[4] = zor_hex::kLowerDigits[value >> 4];
          control[5] = zor_hex::kLowerDigits[value & 0xF];
          return std::string_view(control, 6);
        }
        return std::string_view();
    }
  });
  ioOut.Put('"');
}

namespace {

char SeparatorOf(const OmbrelCsvOptions& iOptions) noexcept {
  return iOptions.Separator == OmbrelCsvSeparator::Semicolon ? ';' : ',';
}

// Whether a spreadsheet would read the text as a formula. Some skip leading
// spaces before they look, so the first other character decides.
bool LooksLikeFormula(std::string_view iText) noexcept {
  const std::size_t first = iText.find_first_not_of(' ');
  // An empty text, or one of spaces only, has no first character to judge and is no formula.
  if (first == std::string_view::npos) return false;
  switch (iText[first]) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return true;
    default:
      return false;
  }
}

// The Unicode picture of a control character (U+2400 + code, U+2421 for
// DEL), in UTF-8: three bytes from E2 90 80.
std::string_view ControlPicture(unsigned char iCode) noexcept {
  // The table is built at compile time and has static storage, so the views returned stay valid.
  // Code 1 is U+2401: the three shifts give E2, 90 and 81. DEL, in the last entry, gives E2 90 A1.
  static constexpr auto kPictures = [] {
    std::array<char, 33 * 3> pictures{};
    for (int c = 0; c < 33; ++c) {
      const int point = c < 32 ? 0x2400 + c : 0x2421;
      pictures[static_cast<std::size_t>(3 * c)] = static_cast<char>(0xE0 | (point >> 12));
      pictures[static_cast<std::size_t>(3 * c + 1)] =
          static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      pictures[static_cast<std::size_t>(3 * c + 2)] = static_cast<char>(0x80 | (point & 0x3F));
    }
    return pictures;
  }();
  // Any code from 32 up takes the last entry, the picture of DEL. The caller passes no other code
  // above 31 than 0x7F.
  const std::size_t at = iCode < 32 ? iCode : 32;
  return std::string_view(kPictures.data() + 3 * at, 3);
}

}  // namespace

void PutCsvField(Output& ioOut, std::string_view iText, const OmbrelCsvOptions& iOptions) {
  const char separator = SeparatorOf(iOptions);
  // Judged on the text as given, before any escape. Unless Raw is set, =A1 is written as "'=A1":
  // the apostrophe makes it text, and a guarded field is always quoted.
  const bool guarded = !iOptions.Raw && LooksLikeFormula(iText);
  const bool quoted = guarded || iText.find_first_of("\"\r\n") != std::string_view::npos ||
                      iText.find(separator) != std::string_view::npos;
  if (quoted) ioOut.Put('"');
  if (guarded) ioOut.Put('\'');
  const bool raw = iOptions.Raw;
  PutEscaped(ioOut, iText, [raw](char c) -> std::string_view {
    // Doubling is how CSV writes a quote inside a quoted field. It applies in raw mode too, and a
    // text with a quote has made quoted true above.
    if (c == '"') return "\"\"";
    const auto code = static_cast<unsigned char>(c);
    // Tab, CR and LF stay as they are; the last two are covered by the quotes around the field.
    const bool control = (code < 0x20 && c != '\t' && c != '\n' && c != '\r') || code == 0x7F;
    return control && !raw ? ControlPicture(code) : std::string_view();
  });
  if (quoted) ioOut.Put('"');
}

void PutHtml(Output& ioOut, std::string_view iText) {
  PutEscaped(ioOut, iText, [](char c) -> std::string_view {
    switch (c) {
      case '&':
        return "&amp;";
      case '<':
        return "&lt;";
      case '>':
        return "&gt;";
      case '"':
        return "&quot;";
      case '\'':
        return "&#39;";
      // An empty view keeps the character. These three need cases of their own because the default
      // would replace them with the other codes below 0x20.
      case '\t':
      case '\n':
      case '\r':
        return std::string_view();
      default:
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? kReplacement
                                                                 : std::string_view();
    }
  });
}

namespace {

// Begins with a comma, so it cannot write the first member of an object; the callers write that
// one by hand. The name goes out unescaped and must hold nothing that JSON would escape.
void PutJsonField(Output& ioOut, std::string_view iName) {
  ioOut.Put(',');
  ioOut.Put('"');
  ioOut.Put(iName);
  ioOut.Put("\":");
}

// A number of a finding: a JSON number, or a string where JSON has none.
void PutFindingNumber(Output& ioOut, double iValue) {
  const NumberText number(iValue);
  if (number.Finite()) {
    ioOut.Put(number.View());
  } else {
    ioOut.Put('"');
    ioOut.Put(number.View());
    ioOut.Put('"');
  }
}

}  // namespace

// Opens the feed before any report is read, which is why the number of elements comes from the
// caller.
void PutRunLine(int iElements, const OmbrelReportWriteOptions& iOptions, Output& ioOut) {
  ioOut.Put("{\"run\":{\"format\":1");
  PutJsonField(ioOut, "tool");
  PutJsonString(ioOut, iOptions.Tool);
  PutJsonField(ioOut, "version");
  PutJsonString(ioOut, OMBREL_REPORT_SERVICES_VERSION);
  PutJsonField(ioOut, "languages");
  ioOut.Put('[');
  const std::vector<std::string> chain = ZORMsgCatalog::GetLanguageChain(nullptr);
  for (std::size_t l = 0; l < chain.size(); ++l) {
    if (l > 0) ioOut.Put(',');
    PutJsonString(ioOut, chain[l]);
  }
  ioOut.Put(']');
  PutJsonField(ioOut, "time");
  // A time given in the options is written as it stands; only an empty one is replaced by the
  // clock. Setting it makes this field the same from run to run.
  PutJsonString(ioOut, iOptions.Time.empty() ? UtcNow() : iOptions.Time);
  PutJsonField(ioOut, "model");
  PutJsonString(ioOut, iOptions.Model);
  PutJsonField(ioOut, "elements");
  ioOut.Number(iElements);
  ioOut.Put("}}\n");
}

namespace {

void PutJsonFindings(Output& ioOut, const std::vector<OmbrelFinding>& iFindings) {
  ioOut.Put('[');
  bool first = true;
  for (const OmbrelFinding& finding : iFindings) {
    const OmbrelFindingInfo* info = OmbrelFindFinding(finding.Id);
    // A finding without a catalog entry is left out. The flag, not the index, decides on the
    // comma, so a skipped first finding leaves no stray one.
    if (info == nullptr) continue;
    if (!first) ioOut.Put(',');
    first = false;
    ioOut.Put("{\"id\":\"");
    ioOut.Put(info->Name);
    ioOut.Put("\",\"args\":{");
    // Bounded by both counts: the finding has the values and the catalog has the names, and an
    // argument needs both.
    for (int a = 0; a < finding.ArgumentCount && a < info->ArgumentCount; ++a) {
      if (a > 0) ioOut.Put(',');
      ioOut.Put('"');
      ioOut.Put(info->Arguments[a].Name);
      ioOut.Put("\":");
      PutFindingNumber(ioOut, finding.Arguments[a]);
    }
    ioOut.Put("}}");
  }
  ioOut.Put(']');
}

}  // namespace

void PutJsonReport(const Row& row, Output& ioOut) {
  ioOut.Put("{\"position\":");
  ioOut.Number(row.Position);
  PutJsonField(ioOut, "element_id");
  ioOut.Number(row.Identifier);
  PutJsonField(ioOut, "element_kind");
  PutJsonString(ioOut, row.Kind);
  PutJsonField(ioOut, "class");
  PutJsonString(ioOut, ClassName(row.Class));
  PutJsonField(ioOut, "status");
  PutJsonString(ioOut, OmbrelStatusName(row.Status));
  PutJsonField(ioOut, "severity");
  PutJsonString(ioOut, OmbrelSeverityName(row.Severity));
  PutJsonField(ioOut, "pathology");
  ioOut.Number(row.Pathology);
  PutJsonField(ioOut, "pathology_name");
  PutJsonString(ioOut, OmbrelPathologyName(row.Pathology));
  PutJsonField(ioOut, "v4_datum");
  ioOut.Number(row.V4Datum);
  PutJsonField(ioOut, "geometry_count");
  ioOut.Number(row.GeometryCount);
  PutJsonField(ioOut, "body_in_error");
  ioOut.Put(row.BodyInError ? "true" : "false");
  PutJsonField(ioOut, "text");
  PutJsonString(ioOut, row.Text.View());
  PutJsonField(ioOut, "findings");
  PutJsonFindings(ioOut, row.Findings);
  ioOut.Put("}\n");
}

void PutJsonSummary(const Counts& counts, const OmbrelReportWriteOptions& iOptions, Output& ioOut) {
  ioOut.Put("{\"summary\":{\"reports\":");
  ioOut.Number(counts.Reports);
  PutJsonField(ioOut, "verdict");
  PutJsonString(ioOut, OmbrelVerdictName(counts.Verdict()));
  if (iOptions.Context != nullptr) {
    PutJsonField(ioOut, "error_shot");
    ioOut.Number(iOptions.Context->GetShot());
  }
  PutJsonField(ioOut, "per_severity");
  for (int s = 0; s < kOmbrelReportSeverityCount; ++s) {
    // The first entry opens the object and the others put a comma, which works because these loops
    // run at least once. The objects that may be empty, further down, write their brace apart.
    ioOut.Put(s == 0 ? '{' : ',');
    PutJsonString(ioOut, OmbrelSeverityName(static_cast<OmbrelReportSeverity>(s)));
    ioOut.Put(':');
    ioOut.Number(counts.PerSeverity[static_cast<std::size_t>(s)]);
  }
  ioOut.Put('}');
  PutJsonField(ioOut, "per_status");
  for (int s = 0; s < kStatusCount; ++s) {
    ioOut.Put(s == 0 ? '{' : ',');
    // The last slot gathers all the values outside the known range, so it has no status to ask a
    // name for.
    PutJsonString(ioOut, s == kUnknownStatus
                             ? "unknown"
                             : OmbrelStatusName(static_cast<ZORV5V4TransactionStatus>(s)));
    ioOut.Put(':');
    ioOut.Number(counts.PerStatus[static_cast<std::size_t>(s)]);
  }
  ioOut.Put('}');
  PutJsonField(ioOut, "per_class");
  for (int c = 0; c < kClassCount; ++c) {
    ioOut.Put(c == 0 ? '{' : ',');
    PutJsonString(ioOut, ClassName(c));
    ioOut.Put(":{\"reports\":");
    ioOut.Number(counts.PerClass[static_cast<std::size_t>(c)]);
    ioOut.Put(",\"migrated\":");
    ioOut.Number(counts.MigratedPerClass[static_cast<std::size_t>(c)]);
    ioOut.Put('}');
  }
  ioOut.Put('}');
  PutJsonField(ioOut, "per_pathology");
  ioOut.Put('{');
  bool first = true;
  // Codes become object keys, which JSON wants as strings, hence the quotes around the number.
  // They come out in ascending order, as Add keeps them.
  for (const auto& [code, count] : counts.PerPathology) {
    if (!first) ioOut.Put(',');
    first = false;
    ioOut.Put('"');
    ioOut.Number(code);
    ioOut.Put("\":");
    ioOut.Number(count);
  }
  ioOut.Put('}');
  PutJsonField(ioOut, "other_pathologies");
  ioOut.Number(counts.OtherPathologies);
  PutJsonField(ioOut, "per_finding");
  ioOut.Put('{');
  first = true;
  // Goes by the catalog rather than by the slots, since the names come from there. Findings that
  // never occurred are not listed, and the severity is the catalog's for that finding, not that of
  // the reports that hold it.
  for (int i = 0; i < OmbrelFindingCount(); ++i) {
    const OmbrelFindingInfo& info = OmbrelFindingAt(i);
    const auto slot = static_cast<std::size_t>(info.Id);
    if (slot >= kFindingSlots || counts.PerFinding[slot] == 0) continue;
    if (!first) ioOut.Put(',');
    first = false;
    ioOut.Put('"');
    ioOut.Put(info.Name);
    ioOut.Put("\":{\"count\":");
    ioOut.Number(counts.PerFinding[slot]);
    ioOut.Put(",\"reports\":");
    ioOut.Number(counts.ReportsPerFinding[slot]);
    ioOut.Put(",\"severity\":\"");
    ioOut.Put(OmbrelSeverityName(info.Severity));
    ioOut.Put("\"}");
  }
  ioOut.Put('}');
  PutJsonField(ioOut, "migrated");
  ioOut.Number(counts.Migrated);
  PutJsonField(ioOut, "notes");
  ioOut.Put('[');
  for (std::size_t n = 0; n < iOptions.Notes.size(); ++n) {
    if (n > 0) ioOut.Put(',');
    PutJsonString(ioOut, iOptions.Notes[n]);
  }
  ioOut.Put("]}}\n");
}

namespace {

// Sixteen columns, in the order in which PutCsvRow writes them. A column added here needs its
// field there at the same place.
constexpr std::string_view kCsvHeader =
    "position,element_id,element_kind,class,status,severity,pathology,pathology_name,v4_datum,"
    "geometry_count,body_in_error,text,finding,measured,allowed,findings\r\n";

// A number field. Spreadsheets that want `;` between fields are those whose
// decimal mark is a comma, and they read "0.5" as text: give them "0,5".
void PutCsvNumber(Output& ioOut, double iValue, char iSeparator) {
  const auto text = NumberText(iValue);
  if (iSeparator != ';') {
    ioOut.Put(text.View());
    return;
  }
  // With semicolons, 0.5 is written as 0,5 and needs no quotes, since the comma is not the
  // separator there.
  for (char c : text.View()) ioOut.Put(c == '.' ? ',' : c);
}

// The first finding's identifier, measured and allowed values.
void PutCsvFirstFinding(Output& ioOut, const std::vector<OmbrelFinding>& iFindings,
                        char iSeparator) {
  const OmbrelFindingInfo* info = iFindings.empty() ? nullptr : OmbrelFindFinding(iFindings[0].Id);
  if (info == nullptr || iFindings[0].ArgumentCount != info->ArgumentCount) {
    // Three separators close the empty finding, measured and allowed fields. The full path below
    // writes three as well, so both leave the row at the findings column. Equal argument counts
    // are required because the indexes found in the catalog are used on the finding's values.
    for (int i = 0; i < 3; ++i) ioOut.Put(iSeparator);
    return;
  }
  const double* values = iFindings[0].Arguments;
  ioOut.Put(info->Name);
  ioOut.Put(iSeparator);
  const int measured = MeasuredArgument(*info);
  if (measured >= 0) PutCsvNumber(ioOut, values[measured], iSeparator);
  ioOut.Put(iSeparator);
  const int allowed = ArgumentWith(*info, OmbrelArgumentRole::Allowed);
  const int low = ArgumentWith(*info, OmbrelArgumentRole::AllowedLow);
  const int high = ArgumentWith(*info, OmbrelArgumentRole::AllowedHigh);
  if (allowed >= 0) {
    PutCsvNumber(ioOut, values[allowed], iSeparator);
  } else if (low >= 0 && high >= 0) {
    // Two limits share one field, as 0.1..0.5; this form is used only when both are there and no
    // single allowed value is.
    PutCsvNumber(ioOut, values[low], iSeparator);
    ioOut.Put("..");
    PutCsvNumber(ioOut, values[high], iSeparator);
  }
  ioOut.Put(iSeparator);
}

// Every finding as Id(name=value,name=value), separated by spaces: a field
// with commas, so quoted.
void PutCsvFindings(Output& ioOut, const std::vector<OmbrelFinding>& iFindings) {
  bool quoted = false;
  // Commas stand only between the arguments of one finding, so quotes are needed once any finding
  // has two or more. Numbers keep their decimal point here, whatever the separator, as a comma
  // would read as the next argument.
  for (const OmbrelFinding& finding : iFindings) quoted = quoted || finding.ArgumentCount > 1;
  if (quoted) ioOut.Put('"');
  bool first = true;
  for (const OmbrelFinding& finding : iFindings) {
    const OmbrelFindingInfo* info = OmbrelFindFinding(finding.Id);
    if (info == nullptr) continue;
    if (!first) ioOut.Put(' ');
    first = false;
    ioOut.Put(info->Name);
    ioOut.Put('(');
    for (int a = 0; a < finding.ArgumentCount && a < info->ArgumentCount; ++a) {
      if (a > 0) ioOut.Put(',');
      ioOut.Put(info->Arguments[a].Name);
      ioOut.Put('=');
      ioOut.Put(NumberText(finding.Arguments[a]).View());
    }
    ioOut.Put(')');
  }
  if (quoted) ioOut.Put('"');
}

}  // namespace

void PutCsvHeader(Output& ioOut, const OmbrelCsvOptions& iOptions) {
  const char separator = SeparatorOf(iOptions);
  // The UTF-8 byte order mark, which counts as one only at the very start of the output, so the
  // header has to be the first thing written.
  if (iOptions.ByteOrderMark) ioOut.Put("\xEF\xBB\xBF");
  // The header's names hold no separator of either kind.
  for (char c : kCsvHeader) ioOut.Put(c == ',' ? separator : c);
}

void PutCsvRow(const Row& row, const OmbrelCsvOptions& iOptions, Output& ioOut) {
  const char separator = SeparatorOf(iOptions);
  ioOut.Number(row.Position);
  ioOut.Put(separator);
  ioOut.Number(row.Identifier);
  ioOut.Put(separator);
  PutCsvField(ioOut, row.Kind, iOptions);
  ioOut.Put(separator);
  ioOut.Put(ClassName(row.Class));
  ioOut.Put(separator);
  ioOut.Put(OmbrelStatusName(row.Status));
  ioOut.Put(separator);
  ioOut.Put(OmbrelSeverityName(row.Severity));
  ioOut.Put(separator);
  ioOut.Number(row.Pathology);
  ioOut.Put(separator);
  ioOut.Put(OmbrelPathologyName(row.Pathology));
  ioOut.Put(separator);
  ioOut.Number(row.V4Datum);
  ioOut.Put(separator);
  ioOut.Number(row.GeometryCount);
  ioOut.Put(separator);
  ioOut.Put(row.BodyInError ? "true" : "false");
  ioOut.Put(separator);
  PutCsvField(ioOut, row.Text.View(), iOptions);
  ioOut.Put(separator);
  // Ends with a separator of its own, so the findings field follows directly.
  PutCsvFirstFinding(ioOut, row.Findings, separator);
  PutCsvFindings(ioOut, row.Findings);
  ioOut.Put("\r\n");
}

}  // namespace ombrel_report_feed
