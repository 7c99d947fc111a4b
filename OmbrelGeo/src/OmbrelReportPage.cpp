// The report page: the summary and the first rows as plain HTML, readable
// without scripts, then every report as compact JSON for the script that
// filters, sorts and draws the rows in view.

#include <algorithm>
#include <string>
#include <vector>

#include "OmbrelPathologies.h"
#include "OmbrelReportContext.h"
#include "OmbrelReportFeed.h"
#include "OmbrelReportPageAssets.h"
#include "ZORListPtrOmbrelGeomReport.h"
#include "ZORMsgCatalog.h"
#include "ZORSentence.h"
#include "ZORString.h"

namespace ombrel_report_feed {

namespace {

constexpr std::string_view kCatalog = "OmbrelReportPage_msg";
constexpr std::string_view kKeyPrefix = "OmbrelReportPage.";
// Rows written as HTML, for readers without scripts.
constexpr int kStaticRows = 100;

// A label of the page from its catalog; its key's last part when the
// catalog has none, so that a gap shows and the page stays usable.
std::string_view Label(std::string_view iName) {
  std::string key(kKeyPrefix);
  key += iName;
  const ZORMsg message = ZORMsgCatalog::FindMsg(kCatalog, key);
  return message.IsEmpty() != 0 ? iName : message.GetText();
}

// The page's sentences: ICU patterns over named counts, so that numbers are
// grouped and words agree with them as the language says. Count and Rate
// have patterns of their own; the others are the catalog's, and without
// one the plain label serves.
constexpr std::string_view kCountSentence = "OmbrelReportPage.Sentence.Count";
constexpr std::string_view kRateSentence = "OmbrelReportPage.Sentence.Rate";
constexpr std::string_view kReportCountSentence = "OmbrelReportPage.Sentence.ReportCount";
constexpr std::string_view kFirstRowsSentence = "OmbrelReportPage.Sentence.FirstRowsOnly";
// Rendered by the script, as the rows shown change.
constexpr std::string_view kShownSentence = "OmbrelReportPage.Sentence.Shown";

// Known to the platform as soon as the library is, before a host loads
// the page's catalog, whose sentences would otherwise be refused.
const bool kPageSentences = (ZORSentence::RegisterSchemas({
                                 {kCountSentence, {"n"}, {"n"}},
                                 {kRateSentence, {"rate"}, {}},
                                 {kReportCountSentence, {"total"}, {"total"}},
                                 {kFirstRowsSentence, {"shown", "total"}, {"shown", "total"}},
                                 {kShownSentence, {"shown", "total"}, {"shown", "total"}},
                             }),
                             true);

// A sentence rendered in iLanguage (the catalog's form, "fr_CA"); empty
// when the pattern is refused.
std::string Rendered(std::string_view iKey, std::string_view iPattern, const std::string& iLanguage,
                     const std::vector<ZORSentenceArgument>& iValues) {
  std::string text;
  ZORSentenceProblem problem;
  if (!ZORSentence::Render(iKey, iPattern, iLanguage, iValues, text, problem)) text.clear();
  return text;
}

// The catalog's sentence iKey, rendered; empty when the catalog has none.
std::string CatalogSentence(std::string_view iKey, const std::string& iLanguage,
                            const std::vector<ZORSentenceArgument>& iValues) {
  const ZORMsg message = ZORMsgCatalog::FindMsg(kCatalog, std::string(iKey));
  if (message.IsEmpty() != 0) return std::string();
  return Rendered(iKey, message.GetText(), iLanguage, iValues);
}

// The language that gave the labels, as the catalogs write it ("fr_CA").
std::string CatalogLanguage() {
  ZORMsgCatalog catalog;
  if (catalog.LoadMsgCatalog(ZORString(std::string(kCatalog).c_str()), nullptr) != 0) {
    const std::string provider =
        catalog.GetProviderLanguage(ZORString((std::string(kKeyPrefix) + "Title").c_str()));
    if (!provider.empty()) return provider;
  }
  return "en";
}

// The one way into the page. Markup comes only from this file's literals;
// every other text, from a catalog, a report or the host, is escaped on its
// way in, so no label can open an element or end the script's.
class Html {
 public:
  explicit Html(Output& ioOut) : _Out(ioOut), _Language(CatalogLanguage()) {}

  template <std::size_t N>
  void Markup(const char (&iLiteral)[N]) {
    _Out.Put(std::string_view(iLiteral, N - 1));
  }
  void Text(std::string_view iText) { PutHtml(_Out, iText); }
  void Number(long long iNumber) { _Out.Number(iNumber); }
  // A JSON string inside a script element of data.
  void Json(std::string_view iText) { PutJsonString(_Out, iText, true); }
  bool Good() const noexcept { return _Out.Good(); }
  // A count as the page's language groups it ("1 452" in French).
  void Count(long long iCount) {
    const std::string grouped = Rendered(kCountSentence, "{n, number, integer}", _Language,
                                         {ZORSentenceArgument("n", static_cast<double>(iCount))});
    if (grouped.empty()) {
      Number(iCount);
    } else {
      Text(grouped);
    }
  }
  const std::string& Language() const noexcept { return _Language; }
  // The same language as HTML writes it ("fr-CA").
  std::string PageLanguage() const {
    std::string language = _Language;
    std::replace(language.begin(), language.end(), '_', '-');
    return language;
  }

 private:
  Output& _Out;
  std::string _Language;  // the catalog's, for the sentences
};

std::string_view SeverityLabel(int iSeverity) {
  // The names stand in the order of the OmbrelReportSeverity values. The index is not checked, so
  // callers pass a loop counter below kOmbrelReportSeverityCount or the cast severity of a Row.
  static constexpr std::string_view kNames[kOmbrelReportSeverityCount] = {
      "SeverityNone", "SeverityInfo", "SeverityWarning", "SeverityError"};
  return Label(kNames[iSeverity]);
}

std::string_view StatusLabel(int iStatus) {
  // The index is one that StatusIndex gives, not a raw ZORV5V4TransactionStatus. The last name
  // belongs to kUnknownStatus, so a new status has to go in before it and move that constant
  // along.
  static constexpr std::string_view kNames[kStatusCount] = {"StatusNotStarted",
                                                            "StatusMigrated",
                                                            "StatusMigratedWithChanges",
                                                            "StatusPartiallyMigrated",
                                                            "StatusNotMigrated",
                                                            "StatusFailed",
                                                            "StatusUnknown"};
  return Label(kNames[iStatus]);
}

std::string_view PathologyLabel(int iCode) {
  const ombrel_pathology::Named* named = ombrel_pathology::Find(iCode);
  return Label(named != nullptr ? named->label : ombrel_pathology::kOtherLabel);
}

bool Named(int iCode) { return ombrel_pathology::Find(iCode) != nullptr; }

// "84.2 %", "84,2 %": one decimal, the language's mark and percent sign;
// iTotal > 0.
void PutPercent(Html& ioOut, int iPart, int iTotal) {
  const long long tenths = (1000LL * iPart + iTotal / 2) / iTotal;
  const std::string rate =
      Rendered(kRateSentence, "{rate, number, ::percent .0}", ioOut.Language(),
               {ZORSentenceArgument("rate", static_cast<double>(tenths) / 10.0)});
  if (!rate.empty()) {
    ioOut.Text(rate);
    return;
  }
  ioOut.Number(tenths / 10);
  ioOut.Markup(".");
  ioOut.Number(tenths % 10);
  ioOut.Markup("\xC2\xA0%");
}

// A bar of iPart in iTotal as inline SVG; decorative, the number beside it
// tells the same.
void PutBar(Html& ioOut, int iPart, int iTotal, std::string_view iClass) {
  const long long width = iTotal > 0 ? (160LL * iPart + iTotal - 1) / iTotal : 0;
  ioOut.Markup(
      "<svg class=\"bar\" width=\"160\" height=\"12\" viewBox=\"0 0 160 12\" aria-hidden=\"true\" "
      "focusable=\"false\"><rect class=\"track\" width=\"160\" height=\"12\"/><rect class=\"");
  ioOut.Text(iClass);
  ioOut.Markup("\" width=\"");
  ioOut.Number(width);
  ioOut.Markup("\" height=\"12\"/></svg>");
}

// One row of a table of counts: the label, the count as the button that
// filters the table on it (enabled by the script), the bar.
void PutCountRow(Html& ioOut, std::string_view iLabel, int iCount, int iTotal,
                 std::string_view iFilter, std::string_view iValue, std::string_view iBarClass) {
  ioOut.Markup("<tr><th scope=\"row\">");
  ioOut.Text(iLabel);
  ioOut.Markup("</th><td class=\"n\"><button type=\"button\" disabled data-filter=\"");
  ioOut.Text(iFilter);
  ioOut.Markup("\" data-value=\"");
  ioOut.Text(iValue);
  ioOut.Markup("\" aria-pressed=\"false\">");
  ioOut.Count(iCount);
  ioOut.Markup("</button></td><td>");
  PutBar(ioOut, iCount, iTotal, iBarClass);
  ioOut.Markup("</td></tr>");
}

void OpenCountTable(Html& ioOut, std::string_view iCaption) {
  ioOut.Markup("<table class=\"count\"><caption>");
  ioOut.Text(iCaption);
  ioOut.Markup("</caption><tbody>");
}

std::string Digits(long long iNumber) { return std::to_string(iNumber); }

// A finding that the run holds, for the ranking: its entry of the table,
// how many reports hold it, and its text in the reader's language, worded
// from its first report's numbers.
struct Ranked {
  const OmbrelFindingInfo* Info = nullptr;
  int Reports = 0;
  std::string Text;
};

// What to fix first: the findings of the run, the worst class first, then
// the most reports. One pass over the list, ending once every finding that
// occurs has been met.
std::vector<Ranked> RankFindings(const ZORListPtrOmbrelGeomReport& iReports,
                                 const OmbrelReportWriteOptions& iOptions, const Counts& iCounts) {
  std::vector<Ranked> ranked;
  std::array<bool, kFindingSlots> met{};
  std::size_t toMeet = 0;
  for (std::size_t slot = 0; slot < kFindingSlots; ++slot) toMeet += iCounts.PerFinding[slot] > 0;
  Row row;
  for (int position = 1; position <= iReports.Size() && toMeet > 0; ++position) {
    row.Read(iReports, position, iOptions.Elements);
    for (const OmbrelFinding& finding : row.Findings) {
      const auto slot = static_cast<std::size_t>(finding.Id);
      const OmbrelFindingInfo* info = OmbrelFindFinding(finding.Id);
      if (slot >= kFindingSlots || met[slot] || info == nullptr) continue;
      met[slot] = true;
      --toMeet;
      ranked.push_back({info, iCounts.ReportsPerFinding[slot],
                        OmbrelRenderFindings(&finding, 1).ConvertToUTF8()});
    }
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& iA, const Ranked& iB) {
    if (iA.Info->Severity != iB.Info->Severity) return iA.Info->Severity > iB.Info->Severity;
    return iA.Reports > iB.Reports;
  });
  return ranked;
}

void PutRanking(Html& ioOut, const std::vector<Ranked>& iRanked, int iTotal) {
  if (iRanked.empty()) return;
  ioOut.Markup("<table class=\"count ranking\"><caption>");
  ioOut.Text(Label("ByFinding"));
  ioOut.Markup("</caption><tbody>");
  for (const Ranked& entry : iRanked) {
    const int severity = static_cast<int>(entry.Info->Severity);
    ioOut.Markup("<tr><th scope=\"row\"><span class=\"sev sev");
    ioOut.Number(severity);
    ioOut.Markup("\">");
    ioOut.Text(SeverityLabel(severity));
    ioOut.Markup("</span> <code>");
    ioOut.Text(entry.Info->Name);
    ioOut.Markup("</code><br><span class=\"finding-text\">");
    ioOut.Text(entry.Text);
    ioOut.Markup(
        "</span></th><td class=\"n\"><button type=\"button\" disabled data-filter=\"finding\" "
        "data-value=\"");
    ioOut.Number(static_cast<int>(entry.Info->Id));
    ioOut.Markup("\" aria-pressed=\"false\">");
    ioOut.Count(entry.Reports);
    ioOut.Markup("</button></td><td>");
    PutBar(ioOut, entry.Reports, iTotal, "s" + Digits(severity));
    ioOut.Markup("</td></tr>");
  }
  ioOut.Markup("</tbody></table>");
}

void PutCounts(Html& ioOut, const Counts& iCounts, const std::vector<Ranked>& iRanked) {
  const int total = iCounts.Reports;
  ioOut.Markup("<section class=\"counts\" aria-label=\"");
  ioOut.Text(Label("Counts"));
  ioOut.Markup("\">");
  PutRanking(ioOut, iRanked, total);
  OpenCountTable(ioOut, Label("BySeverity"));
  for (int s = kOmbrelReportSeverityCount - 1; s >= 0; --s) {
    PutCountRow(ioOut, SeverityLabel(s), iCounts.PerSeverity[static_cast<std::size_t>(s)], total,
                "severity", Digits(s), "s" + Digits(s));
  }
  ioOut.Markup("</tbody></table>");
  OpenCountTable(ioOut, Label("ByStatus"));
  for (int s = 0; s < kStatusCount; ++s) {
    const int count = iCounts.PerStatus[static_cast<std::size_t>(s)];
    if (count == 0 && s == kUnknownStatus) continue;
    PutCountRow(ioOut, StatusLabel(s), count, total, "status", Digits(s), "st");
  }
  ioOut.Markup("</tbody></table>");
  OpenCountTable(ioOut, Label("ByClass"));
  for (int c = 0; c < kClassCount; ++c) {
    PutCountRow(ioOut, ClassName(c), iCounts.PerClass[static_cast<std::size_t>(c)], total, "class",
                Digits(c), "cl");
  }
  ioOut.Markup("</tbody></table>");
  OpenCountTable(ioOut, Label("ByPathology"));
  int other = iCounts.OtherPathologies;
  for (const auto& [code, count] : iCounts.PerPathology) {
    if (!Named(code)) {
      other += count;
      continue;
    }
    PutCountRow(ioOut, Digits(code) + " " + std::string(PathologyLabel(code)), count, total,
                "pathology", Digits(code), "pa");
  }
  if (other > 0) {
    PutCountRow(ioOut, PathologyLabel(-1), other, total, "pathology", "other", "pa");
  }
  ioOut.Markup("</tbody></table>");

  // The success rates: the share of reports whose element reached V4 whole.
  ioOut.Markup("<table class=\"count\"><caption>");
  ioOut.Text(Label("SuccessRates"));
  ioOut.Markup("</caption><thead><tr><th scope=\"col\">");
  ioOut.Text(Label("ColumnClass"));
  ioOut.Markup("</th><th scope=\"col\">");
  ioOut.Text(Label("Migrated"));
  ioOut.Markup("</th><th scope=\"col\">");
  ioOut.Text(Label("Rate"));
  ioOut.Markup("</th><td></td></tr></thead><tbody>");
  for (int c = 0; c <= kClassCount; ++c) {
    const bool all = c == kClassCount;
    const int reports = all ? total : iCounts.PerClass[static_cast<std::size_t>(c)];
    const int migrated =
        all ? iCounts.Migrated : iCounts.MigratedPerClass[static_cast<std::size_t>(c)];
    if (reports == 0) continue;
    if (all) {
      ioOut.Markup("<tr class=\"all\"><th scope=\"row\">");
    } else {
      ioOut.Markup("<tr><th scope=\"row\">");
    }
    ioOut.Text(all ? Label("AllReports") : ClassName(c));
    ioOut.Markup("</th><td class=\"n\">");
    ioOut.Count(migrated);
    ioOut.Markup(" / ");
    ioOut.Count(reports);
    ioOut.Markup("</td><td class=\"n\">");
    PutPercent(ioOut, migrated, reports);
    ioOut.Markup("</td><td>");
    PutBar(ioOut, migrated, reports, "ok");
    ioOut.Markup("</td></tr>");
  }
  ioOut.Markup("</tbody></table></section>");
}

// A filter's label around its list; iAll names the choice of every value,
// which agrees with the filter's noun in languages that have genders.
void PutOptions(Html& ioOut, std::string_view iId, std::string_view iLabel, std::string_view iAll) {
  ioOut.Markup("<label>");
  ioOut.Text(iLabel);
  ioOut.Markup("<select id=\"");
  ioOut.Text(iId);
  ioOut.Markup("\"><option value=\"\">");
  ioOut.Text(Label(iAll));
  ioOut.Markup("</option>");
}

void PutOption(Html& ioOut, std::string_view iValue, std::string_view iText) {
  ioOut.Markup("<option value=\"");
  ioOut.Text(iValue);
  ioOut.Markup("\">");
  ioOut.Text(iText);
  ioOut.Markup("</option>");
}

// The filters, hidden until the script shows them: without it they could
// not work.
void PutFilters(Html& ioOut, const Counts& iCounts) {
  ioOut.Markup("<div id=\"ombrel-filters\" class=\"filters\" role=\"search\" hidden>");
  PutOptions(ioOut, "f-severity", Label("ColumnSeverity"), "AllSeverities");
  for (int s = kOmbrelReportSeverityCount - 1; s >= 0; --s)
    PutOption(ioOut, Digits(s), SeverityLabel(s));
  ioOut.Markup("</select></label>");
  PutOptions(ioOut, "f-status", Label("ColumnStatus"), "AllStatuses");
  for (int s = 0; s < kStatusCount; ++s) PutOption(ioOut, Digits(s), StatusLabel(s));
  ioOut.Markup("</select></label>");
  PutOptions(ioOut, "f-class", Label("ColumnClass"), "AllClasses");
  for (int c = 0; c < kClassCount; ++c) PutOption(ioOut, Digits(c), ClassName(c));
  ioOut.Markup("</select></label>");
  PutOptions(ioOut, "f-pathology", Label("ColumnPathology"), "AllPathologies");
  for (const auto& entry : iCounts.PerPathology) {
    if (Named(entry.first)) PutOption(ioOut, Digits(entry.first), PathologyLabel(entry.first));
  }
  PutOption(ioOut, "other", PathologyLabel(-1));
  ioOut.Markup("</select></label>");
  PutOptions(ioOut, "f-finding", Label("ColumnFinding"), "AllFindings");
  for (int i = 0; i < OmbrelFindingCount(); ++i) {
    const OmbrelFindingInfo& info = OmbrelFindingAt(i);
    const auto slot = static_cast<std::size_t>(info.Id);
    if (slot < kFindingSlots && iCounts.ReportsPerFinding[slot] > 0) {
      PutOption(ioOut, Digits(static_cast<int>(info.Id)), info.Name);
    }
  }
  ioOut.Markup("</select></label><label>");
  ioOut.Text(Label("Search"));
  ioOut.Markup(
      "<input id=\"f-search\" type=\"search\" autocomplete=\"off\"></label>"
      "<button type=\"button\" id=\"f-reset\">");
  ioOut.Text(Label("ShowAll"));
  ioOut.Markup("</button></div>");
}

// The columns of the reports' table, in their order: the label, the
// class of its col, and the name by which the script knows it.
struct Column {
  std::string_view Label;
  std::string_view Class;
  std::string_view Name;
};
constexpr Column kColumns[] = {{"ColumnPosition", "c-n", "position"},
                               {"ColumnElement", "c-id", "element"},
                               {"ColumnKind", "c-kind", "kind"},
                               {"ColumnClass", "c-class", "class"},
                               {"ColumnStatus", "c-status", "status"},
                               {"ColumnSeverity", "c-sev", "severity"},
                               {"ColumnPathology", "c-path", "pathology"},
                               {"ColumnV4Datum", "c-v4", "v4"},
                               {"ColumnGeometries", "c-geo", "geometries"},
                               {"ColumnBodyInError", "c-body", "body"},
                               {"ColumnFinding", "c-finding", "finding"},
                               {"ColumnMeasured", "c-measured", "measured"},
                               {"ColumnAllowed", "c-allowed", "allowed"},
                               {"ColumnRatio", "c-ratio", "ratio"},
                               {"ColumnText", "c-text", "text"}};

// The kinds of element that the page words in its language: the library's
// own (those of reports whose host names none) and the usual ones of hosts.
constexpr std::pair<std::string_view, std::string_view> kKinds[] = {
    {"geometry", "KindGeometry"}, {"edge", "KindEdge"},   {"body", "KindBody"},
    {"lump", "KindLump"},         {"shell", "KindShell"}, {"surface", "KindSurface"},
    {"wire", "KindWire"},         {"face", "KindFace"},   {"topology check", "KindTopologyCheck"}};

// A column that holds one value for every report tells nothing: it is
// folded away (the details still show it).
bool Folded(const Counts& iCounts, std::string_view iColumn) {
  if (iCounts.Reports < 2) return false;
  if (iColumn == "v4") return !iCounts.V4DatumVaries;
  if (iColumn == "geometries") return !iCounts.GeometryCountVaries;
  if (iColumn == "body")
    return iCounts.BodiesInError == 0 || iCounts.BodiesInError == iCounts.Reports;
  if (iColumn == "finding" || iColumn == "measured" || iColumn == "allowed" || iColumn == "ratio") {
    return std::all_of(iCounts.PerFinding.begin(), iCounts.PerFinding.end(),
                       [](int iCount) { return iCount == 0; });
  }
  return false;
}

std::string_view KindLabel(std::string_view iKind) {
  for (const auto& [kind, label] : kKinds) {
    if (kind == iKind) return Label(label);
  }
  return iKind;
}

void PutStaticRow(Html& ioOut, const Row& iRow) {
  ioOut.Markup("<tr class=\"r\"><td class=\"num\">");
  ioOut.Number(iRow.Position);
  ioOut.Markup("</td><td class=\"num\">");
  ioOut.Number(iRow.Identifier);
  ioOut.Markup("</td><td>");
  ioOut.Text(KindLabel(iRow.Kind));
  ioOut.Markup("</td><td>");
  ioOut.Text(ClassName(iRow.Class));
  ioOut.Markup("</td><td>");
  ioOut.Text(StatusLabel(StatusIndex(iRow.Status)));
  const int severity = static_cast<int>(iRow.Severity);
  ioOut.Markup("</td><td class=\"sev sev");
  ioOut.Number(severity);
  ioOut.Markup("\">");
  ioOut.Text(SeverityLabel(severity));
  ioOut.Markup("</td><td>");
  ioOut.Number(iRow.Pathology);
  ioOut.Markup(" ");
  ioOut.Text(PathologyLabel(iRow.Pathology));
  ioOut.Markup("</td><td class=\"num\">");
  ioOut.Number(iRow.V4Datum);
  ioOut.Markup("</td><td class=\"num\">");
  ioOut.Number(iRow.GeometryCount);
  ioOut.Markup("</td><td>");
  ioOut.Text(Label(iRow.BodyInError ? "Yes" : "No"));
  ioOut.Markup("</td><td>");
  ioOut.Text(iRow.Text.View());
  ioOut.Markup("</td></tr>");
}

void PutTable(const ZORListPtrOmbrelGeomReport& iReports, const OmbrelReportWriteOptions& iOptions,
              const Counts& iCounts, Html& ioOut) {
  ioOut.Markup("<section aria-labelledby=\"h-reports\"><h2 id=\"h-reports\">");
  ioOut.Text(Label("Reports"));
  ioOut.Markup("</h2>");
  PutFilters(ioOut, iCounts);
  const int staticRows = iReports.Size() < kStaticRows ? iReports.Size() : kStaticRows;
  ioOut.Markup("<p id=\"ombrel-shown\" role=\"status\" aria-live=\"polite\">");
  if (staticRows < iReports.Size()) {
    std::string note = CatalogSentence(
        kFirstRowsSentence, ioOut.Language(),
        {ZORSentenceArgument("shown", staticRows), ZORSentenceArgument("total", iReports.Size())});
    if (note.empty()) {
      note = Label("FirstRowsOnly");
      for (const auto& [name, value] :
           {std::pair<std::string_view, int>{"{shown}", staticRows},
            std::pair<std::string_view, int>{"{total}", iReports.Size()}}) {
        const std::size_t at = note.find(name);
        if (at != std::string::npos) note.replace(at, name.size(), Digits(value));
      }
    }
    ioOut.Text(note);
  }
  ioOut.Markup(
      "</p><div id=\"ombrel-scroll\" class=\"table-box\"><table class=\"reports\" "
      "aria-rowcount=\"");
  ioOut.Number(static_cast<long long>(iReports.Size()) + 1);
  // Without scripts the caption says what the page offers then; the
  // script puts the hint of its own in.
  ioOut.Markup("\"><caption id=\"ombrel-hint\" class=\"hint\">");
  ioOut.Text(Label("TableHintStatic"));
  ioOut.Markup("</caption><colgroup>");
  for (const Column& column : kColumns) {
    ioOut.Markup("<col class=\"");
    ioOut.Text(column.Class);
    if (Folded(iCounts, column.Name)) ioOut.Markup(" folded");
    ioOut.Markup("\">");
  }
  ioOut.Markup("</colgroup><thead><tr aria-rowindex=\"1\">");
  for (const Column& column : kColumns) {
    ioOut.Markup("<th scope=\"col\" data-column=\"");
    ioOut.Text(column.Name);
    ioOut.Markup("\" aria-sort=\"");
    ioOut.Text(column.Name == "severity" ? "descending" : "none");
    ioOut.Markup("\"><button type=\"button\">");
    ioOut.Text(Label(column.Label));
    ioOut.Markup("</button></th>");
  }
  ioOut.Markup("</tr></thead><tbody id=\"ombrel-rows\">");
  // The worst first, as the script orders them: errors, then warnings, ...,
  // each by position; one pass over the list per severity, none copied.
  Row row;
  int written = 0;
  for (int severity = kOmbrelReportSeverityCount - 1; severity >= 0; --severity) {
    const int ofSeverity = iCounts.PerSeverity[static_cast<std::size_t>(severity)];
    int seen = 0;
    for (int position = 1;
         position <= iReports.Size() && seen < ofSeverity && written < staticRows && ioOut.Good();
         ++position) {
      row.Read(iReports, position, iOptions.Elements);
      if (static_cast<int>(row.Severity) != severity) continue;
      ++seen;
      PutStaticRow(ioOut, row);
      ++written;
    }
  }
  ioOut.Markup(
      "</tbody></table></div><section id=\"ombrel-details\" aria-live=\"polite\" "
      "aria-labelledby=\"h-details\"><h2 id=\"h-details\">");
  ioOut.Text(Label("Details"));
  ioOut.Markup("</h2><p class=\"hint\">");
  ioOut.Text(Label("DetailsHint"));
  ioOut.Markup("</p></section></section>");
}

// A number of a finding, null when JSON cannot carry it.
void PutFindingNumber(Html& ioOut, double iValue) {
  const NumberText text(iValue);
  if (text.Finite()) {
    ioOut.Text(text.View());
  } else {
    ioOut.Markup("null");
  }
}

// A report's findings for the script: nothing for none (most reports, so
// the page stays small), else their identifiers (one number for one, else
// an array), then the first one's measured and allowed values (the allowed
// interval's ends for an interval), null where none.
void PutFindingData(Html& ioOut, const std::vector<OmbrelFinding>& iFindings) {
  if (iFindings.empty()) return;
  ioOut.Markup(",");
  if (iFindings.size() == 1) {
    ioOut.Number(static_cast<int>(iFindings[0].Id));
  } else {
    ioOut.Markup("[");
    for (std::size_t f = 0; f < iFindings.size(); ++f) {
      if (f > 0) ioOut.Markup(",");
      ioOut.Number(static_cast<int>(iFindings[f].Id));
    }
    ioOut.Markup("]");
  }
  const OmbrelFindingInfo* info = iFindings.empty() ? nullptr : OmbrelFindFinding(iFindings[0].Id);
  if (info == nullptr || iFindings[0].ArgumentCount != info->ArgumentCount) {
    ioOut.Markup(",null,null");
    return;
  }
  const double* values = iFindings[0].Arguments;
  const int measured = MeasuredArgument(*info);
  const int allowed = ArgumentWith(*info, OmbrelArgumentRole::Allowed);
  const int low = ArgumentWith(*info, OmbrelArgumentRole::AllowedLow);
  const int high = ArgumentWith(*info, OmbrelArgumentRole::AllowedHigh);
  ioOut.Markup(",");
  if (measured >= 0) {
    PutFindingNumber(ioOut, values[measured]);
  } else {
    ioOut.Markup("null");
  }
  ioOut.Markup(",");
  if (allowed >= 0) {
    PutFindingNumber(ioOut, values[allowed]);
  } else if (low >= 0 && high >= 0) {
    ioOut.Markup("[");
    PutFindingNumber(ioOut, values[low]);
    ioOut.Markup(",");
    PutFindingNumber(ioOut, values[high]);
    ioOut.Markup("]");
  } else {
    ioOut.Markup("null");
  }
}

// Every report, an array each, for the script; '<' cannot occur outside
// the texts, whose JSON escapes it.
void PutData(const ZORListPtrOmbrelGeomReport& iReports, const OmbrelReportWriteOptions& iOptions,
             Html& ioOut) {
  ioOut.Markup("<script type=\"application/json\" id=\"ombrel-data\">[");
  Row row;
  for (int position = 1; position <= iReports.Size() && ioOut.Good(); ++position) {
    row.Read(iReports, position, iOptions.Elements);
    if (position > 1) ioOut.Markup(",\n");
    ioOut.Markup("[");
    ioOut.Number(row.Identifier);
    ioOut.Markup(",");
    ioOut.Json(row.Kind);
    ioOut.Markup(",");
    ioOut.Number(row.Class);
    ioOut.Markup(",");
    ioOut.Number(StatusIndex(row.Status));
    ioOut.Markup(",");
    ioOut.Number(static_cast<int>(row.Severity));
    ioOut.Markup(",");
    ioOut.Number(row.Pathology);
    ioOut.Markup(",");
    ioOut.Number(row.V4Datum);
    ioOut.Markup(",");
    ioOut.Number(row.GeometryCount);
    ioOut.Markup(",");
    ioOut.Number(row.BodyInError ? 1 : 0);
    ioOut.Markup(",");
    ioOut.Json(row.Text.View());
    PutFindingData(ioOut, row.Findings);
    ioOut.Markup("]");
  }
  ioOut.Markup("]</script>");
}

void PutPage(const ZORListPtrOmbrelGeomReport& iReports, const OmbrelReportWriteOptions& iOptions,
             Html& ioOut) {
  const Counts counts = CountReports(iReports, iOptions.Elements);
  const std::string_view title = iOptions.Title.empty() ? Label("Title") : iOptions.Title;
  ioOut.Markup("<!DOCTYPE html>\n<html lang=\"");
  ioOut.Text(ioOut.PageLanguage());
  ioOut.Markup(
      "\"><head><meta charset=\"utf-8\">"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; base-uri "
      "'none'; form-action 'none'; img-src data:; script-src '");
  ioOut.Text(kPageScriptHash);
  ioOut.Markup("'; style-src '");
  ioOut.Text(kPageStyleHash);
  ioOut.Markup(
      "'\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<link rel=\"icon\" href=\"data:,\"><title>");
  ioOut.Text(title);
  ioOut.Markup("</title><style>");
  ioOut.Markup(kPageStyle);
  ioOut.Markup("</style></head><body><a class=\"skip\" href=\"#h-reports\">");
  ioOut.Text(Label("SkipToReports"));
  ioOut.Markup("</a><header><h1>");
  ioOut.Text(title);
  const OmbrelReportVerdict verdict = counts.Verdict();
  static constexpr std::string_view kVerdictClasses[] = {"v-passed", "v-warnings", "v-failed"};
  static constexpr std::string_view kVerdictLabels[] = {
      "VerdictPassed", "VerdictPassedWithWarnings", "VerdictFailed"};
  ioOut.Markup("</h1><p id=\"ombrel-verdict\" class=\"verdict ");
  ioOut.Text(kVerdictClasses[static_cast<int>(verdict)]);
  ioOut.Markup("\" data-verdict=\"");
  ioOut.Text(OmbrelVerdictName(verdict));
  ioOut.Markup("\">");
  ioOut.Text(Label("Verdict"));
  ioOut.Markup(" <strong>");
  ioOut.Text(Label(kVerdictLabels[static_cast<int>(verdict)]));
  ioOut.Markup("</strong></p><p>");
  std::string reports = CatalogSentence(kReportCountSentence, ioOut.Language(),
                                        {ZORSentenceArgument("total", counts.Reports)});
  if (reports.empty()) {
    reports = Label("ReportCount");
    const std::size_t at = reports.find("{total}");
    if (at != std::string::npos) reports.replace(at, 7, Digits(counts.Reports));
  }
  ioOut.Text(reports);
  if (iOptions.Context != nullptr) {
    static constexpr std::string_view kShots[] = {"ShotNone", "ShotReadingV5", "ShotConvertingToV4",
                                                  "ShotCheckingV4", "ShotHealing"};
    const int shot = static_cast<int>(iOptions.Context->GetShot());
    ioOut.Markup(" \xC2\xB7 ");
    ioOut.Text(Label("ErrorShot"));
    ioOut.Markup(" ");
    ioOut.Text(shot >= 0 && shot < 5 ? Label(kShots[shot]) : std::string_view(Digits(shot)));
  }
  ioOut.Markup("</p>");
  if (!iOptions.Notes.empty()) {
    ioOut.Markup("<ul class=\"notes\">");
    for (const std::string& note : iOptions.Notes) {
      ioOut.Markup("<li>");
      ioOut.Text(note);
      ioOut.Markup("</li>");
    }
    ioOut.Markup("</ul>");
  }
  ioOut.Markup("</header><main>");
  PutCounts(ioOut, counts, RankFindings(iReports, iOptions, counts));
  PutTable(iReports, iOptions, counts, ioOut);
  ioOut.Markup("</main><script type=\"application/json\" id=\"ombrel-meta\">{\"shown\":");
  ioOut.Json(Label("Shown"));
  // The catalog's pattern, which its load has checked; empty without one.
  ioOut.Markup(",\"shownSentence\":");
  const ZORMsg shownSentence = ZORMsgCatalog::FindMsg(kCatalog, std::string(kShownSentence));
  ioOut.Json(shownSentence.IsEmpty() != 0 ? std::string_view() : shownSentence.GetText());
  ioOut.Markup(",\"hint\":");
  ioOut.Json(Label("TableHint"));
  ioOut.Markup(",\"kinds\":{");
  for (const auto& [kind, label] : kKinds) {
    if (kind != kKinds[0].first) ioOut.Markup(",");
    ioOut.Json(kind);
    ioOut.Markup(":");
    ioOut.Json(Label(label));
  }
  ioOut.Markup("},\"findings\":{");
  for (int i = 0; i < OmbrelFindingCount(); ++i) {
    if (i > 0) ioOut.Markup(",");
    ioOut.Markup("\"");
    ioOut.Number(static_cast<int>(OmbrelFindingAt(i).Id));
    ioOut.Markup("\":");
    ioOut.Json(OmbrelFindingAt(i).Name);
  }
  ioOut.Markup("},\"yes\":");
  ioOut.Json(Label("Yes"));
  ioOut.Markup(",\"no\":");
  ioOut.Json(Label("No"));
  ioOut.Markup("}</script>");
  PutData(iReports, iOptions, ioOut);
  ioOut.Markup("<script>");
  ioOut.Markup(kPageScript);
  ioOut.Markup("</script></body></html>\n");
}

}  // namespace

void WritePage(const ZORListPtrOmbrelGeomReport& iReports, const OmbrelReportWriteOptions& iOptions,
               Output& ioOut) {
  Html page(ioOut);
  PutPage(iReports, iOptions, page);
}

}  // namespace ombrel_report_feed
