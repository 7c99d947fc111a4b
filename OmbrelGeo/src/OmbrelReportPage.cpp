// The report page: the summary and the first rows as plain HTML, readable
// without scripts, then every report as compact JSON for the script that
// filters, sorts and draws the rows in view.

#include <array>
#include <string>
#include <vector>

#include "OmbrelReportContext.h"
#include "OmbrelReportFeed.h"
#include "OmbrelReportPageScript.h"
#include "ZORListPtrOmbrelGeomReport.h"
#include "ZORMsgCatalog.h"
#include "ZORString.h"

namespace ombrel_report_feed {

namespace {

constexpr std::string_view kCatalog = "OmbrelReportPage_msg";
constexpr std::string_view kKeyPrefix = "OmbrelReportPage.";
// Rows written as HTML, for readers without scripts.
constexpr int kStaticRows = 100;
// The new reports that the section "since the last run" lists; its counts
// show the others in the table.
constexpr int kSinceRows = 20;
// The codes that have a name of their own; any other is "other".
constexpr int kNamedPathologies[] = {0, 1, 2, 6};

// A label of the page from its catalog; its key's last part when the
// catalog has none, so that a gap shows and the page stays usable.
std::string_view Label(std::string_view iName) {
  std::string key(kKeyPrefix);
  key += iName;
  const ZORMsg message = ZORMsgCatalog::FindMsg(kCatalog, key);
  return message.IsEmpty() != 0 ? iName : message.GetText();
}

// The language that gave the labels, as HTML writes it ("fr-CA").
std::string PageLanguage() {
  ZORMsgCatalog catalog;
  std::string language = "en";
  if (catalog.LoadMsgCatalog(ZORString(std::string(kCatalog).c_str()), nullptr) != 0) {
    const std::string provider =
        catalog.GetProviderLanguage(ZORString((std::string(kKeyPrefix) + "Title").c_str()));
    if (!provider.empty()) language = provider;
  }
  for (char& c : language) {
    if (c == '_') c = '-';
  }
  return language;
}

std::string_view SeverityLabel(int iSeverity) {
  static constexpr std::string_view kNames[kOmbrelReportSeverityCount] = {
      "SeverityNone", "SeverityInfo", "SeverityWarning", "SeverityError"};
  return Label(kNames[iSeverity]);
}

std::string_view StatusLabel(int iStatus) {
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
  switch (iCode) {
    case 0:
      return Label("Pathology0");
    case 1:
      return Label("Pathology1");
    case 2:
      return Label("Pathology2");
    case 6:
      return Label("Pathology6");
    default:
      return Label("PathologyOther");
  }
}

std::string_view ChangeLabel(int iChange) {
  static constexpr std::string_view kNames[] = {"ChangeNone", "ChangeUnchanged", "ChangeUpdated",
                                                "ChangeNew"};
  return Label(kNames[iChange >= 0 && iChange <= 3 ? iChange : 0]);
}

bool Named(int iCode) {
  for (int code : kNamedPathologies) {
    if (code == iCode) return true;
  }
  return false;
}

// "84.2", with the catalog's decimal mark; iTotal > 0.
void PutPercent(Output& ioOut, int iPart, int iTotal) {
  const long long tenths = (1000LL * iPart + iTotal / 2) / iTotal;
  ioOut.Number(tenths / 10);
  ioOut.Put(Label("DecimalMark"));
  ioOut.Number(tenths % 10);
  ioOut.Put("\xC2\xA0%");
}

// A bar of iPart in iTotal as inline SVG; decorative, the number beside it
// tells the same.
void PutBar(Output& ioOut, int iPart, int iTotal, std::string_view iClass) {
  const long long width = iTotal > 0 ? (160LL * iPart + iTotal - 1) / iTotal : 0;
  ioOut.Put(
      "<svg class=\"bar\" width=\"160\" height=\"12\" viewBox=\"0 0 160 12\" aria-hidden=\"true\" "
      "focusable=\"false\"><rect class=\"track\" width=\"160\" height=\"12\"/><rect class=\"");
  ioOut.Put(iClass);
  ioOut.Put("\" width=\"");
  ioOut.Number(width);
  ioOut.Put("\" height=\"12\"/></svg>");
}

// One row of a table of counts: the label, the count as the button that
// filters the table on it (enabled by the script), the bar.
void PutCountRow(Output& ioOut, std::string_view iLabel, int iCount, int iTotal,
                 std::string_view iFilter, std::string_view iValue, std::string_view iBarClass) {
  ioOut.Put("<tr><th scope=\"row\">");
  PutHtml(ioOut, iLabel);
  ioOut.Put("</th><td class=\"n\"><button type=\"button\" disabled data-filter=\"");
  ioOut.Put(iFilter);
  ioOut.Put("\" data-value=\"");
  ioOut.Put(iValue);
  ioOut.Put("\" aria-pressed=\"false\">");
  ioOut.Number(iCount);
  ioOut.Put("</button></td><td>");
  PutBar(ioOut, iCount, iTotal, iBarClass);
  ioOut.Put("</td></tr>");
}

void OpenCountTable(Output& ioOut, std::string_view iCaption) {
  ioOut.Put("<table class=\"count\"><caption>");
  PutHtml(ioOut, iCaption);
  ioOut.Put("</caption><tbody>");
}

std::string Digits(long long iNumber) { return std::to_string(iNumber); }

void PutCounts(Output& ioOut, const Counts& iCounts) {
  const int total = iCounts.Reports;
  ioOut.Put("<section class=\"counts\" aria-label=\"");
  PutHtml(ioOut, Label("Counts"));
  ioOut.Put("\">");
  OpenCountTable(ioOut, Label("BySeverity"));
  for (int s = kOmbrelReportSeverityCount - 1; s >= 0; --s) {
    PutCountRow(ioOut, SeverityLabel(s), iCounts.PerSeverity[static_cast<std::size_t>(s)], total,
                "severity", Digits(s), "s" + Digits(s));
  }
  ioOut.Put("</tbody></table>");
  OpenCountTable(ioOut, Label("ByStatus"));
  for (int s = 0; s < kStatusCount; ++s) {
    const int count = iCounts.PerStatus[static_cast<std::size_t>(s)];
    if (count == 0 && s == kUnknownStatus) continue;
    PutCountRow(ioOut, StatusLabel(s), count, total, "status", Digits(s), "st");
  }
  ioOut.Put("</tbody></table>");
  OpenCountTable(ioOut, Label("ByClass"));
  for (int c = 0; c < kClassCount; ++c) {
    PutCountRow(ioOut, ClassName(c), iCounts.PerClass[static_cast<std::size_t>(c)], total, "class",
                Digits(c), "cl");
  }
  ioOut.Put("</tbody></table>");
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
  ioOut.Put("</tbody></table>");

  // The success rates: the share of reports whose element reached V4 whole.
  ioOut.Put("<table class=\"count\"><caption>");
  PutHtml(ioOut, Label("SuccessRates"));
  ioOut.Put("</caption><thead><tr><th scope=\"col\">");
  PutHtml(ioOut, Label("ColumnClass"));
  ioOut.Put("</th><th scope=\"col\">");
  PutHtml(ioOut, Label("Migrated"));
  ioOut.Put("</th><th scope=\"col\">");
  PutHtml(ioOut, Label("Rate"));
  ioOut.Put("</th><th></th></tr></thead><tbody>");
  for (int c = 0; c <= kClassCount; ++c) {
    const bool all = c == kClassCount;
    const int reports = all ? total : iCounts.PerClass[static_cast<std::size_t>(c)];
    const int migrated =
        all ? iCounts.Migrated : iCounts.MigratedPerClass[static_cast<std::size_t>(c)];
    if (reports == 0) continue;
    ioOut.Put(all ? "<tr class=\"all\"><th scope=\"row\">" : "<tr><th scope=\"row\">");
    PutHtml(ioOut, all ? Label("AllReports") : ClassName(c));
    ioOut.Put("</th><td class=\"n\">");
    ioOut.Number(migrated);
    ioOut.Put(" / ");
    ioOut.Number(reports);
    ioOut.Put("</td><td class=\"n\">");
    PutPercent(ioOut, migrated, reports);
    ioOut.Put("</td><td>");
    PutBar(ioOut, migrated, reports, "ok");
    ioOut.Put("</td></tr>");
  }
  ioOut.Put("</tbody></table></section>");
}

// Since the last run: how many reports are new, updated or unchanged (each
// a button that filters the table), how many findings are gone, and the
// first reports new since then, errors first. One pass over the reports,
// keeping at most kSinceRows positions of each severity.
void PutSinceLastRun(const ZORListPtrOmbrelGeomReport& iReports,
                     const OmbrelReportWriteOptions& iOptions, Output& ioOut) {
  const OmbrelReportBaseline& baseline = *iOptions.Baseline;
  std::array<int, 4> perChange{};
  std::array<std::vector<int>, kOmbrelReportSeverityCount> newOnes;
  Row row;
  for (int position = 1; position <= iReports.Size() && ioOut.Good(); ++position) {
    const int change = static_cast<int>(baseline.ChangeAt(position));
    if (change < 0 || change > 3) continue;
    ++perChange[static_cast<std::size_t>(change)];
    if (change != static_cast<int>(OmbrelReportChange::New)) continue;
    row.Read(iReports, position, iOptions.Elements);
    std::vector<int>& kept = newOnes[static_cast<std::size_t>(row.Severity)];
    if (kept.size() < static_cast<std::size_t>(kSinceRows)) kept.push_back(position);
  }
  ioOut.Put("<section id=\"ombrel-since\" aria-labelledby=\"h-since\"><h2 id=\"h-since\">");
  PutHtml(ioOut, Label("SinceLastRun"));
  ioOut.Put("</h2><div class=\"counts\">");
  OpenCountTable(ioOut, Label("ColumnChange"));
  for (int c = 3; c >= 1; --c) {
    PutCountRow(ioOut, ChangeLabel(c), perChange[static_cast<std::size_t>(c)], iReports.Size(),
                "change", Digits(c),
                c == 3   ? "s3"
                : c == 2 ? "s2"
                         : "s0");
  }
  ioOut.Put("<tr><th scope=\"row\">");
  PutHtml(ioOut, Label("ChangeGone"));
  ioOut.Put("</th><td class=\"n\" id=\"ombrel-gone\">");
  ioOut.Number(baseline.Gone());
  ioOut.Put("</td><td></td></tr></tbody></table>");
  ioOut.Put("<table class=\"count\" id=\"ombrel-new\"><caption>");
  PutHtml(ioOut, Label("NewSinceLastRun"));
  ioOut.Put("</caption><thead><tr>");
  for (std::string_view column :
       {"ColumnPosition", "ColumnElement", "ColumnKind", "ColumnSeverity", "ColumnText"}) {
    ioOut.Put("<th scope=\"col\">");
    PutHtml(ioOut, Label(column));
    ioOut.Put("</th>");
  }
  ioOut.Put("</tr></thead><tbody>");
  int shown = 0;
  for (int s = kOmbrelReportSeverityCount - 1; s >= 0 && shown < kSinceRows; --s) {
    for (int position : newOnes[static_cast<std::size_t>(s)]) {
      if (shown++ == kSinceRows) break;
      row.Read(iReports, position, iOptions.Elements);
      ioOut.Put("<tr data-position=\"");
      ioOut.Number(position);
      ioOut.Put("\" data-severity=\"");
      ioOut.Number(s);
      ioOut.Put("\"><td class=\"n\">");
      ioOut.Number(position);
      ioOut.Put("</td><td class=\"n\">");
      ioOut.Number(row.Identifier);
      ioOut.Put("</td><td>");
      PutHtml(ioOut, row.Kind);
      ioOut.Put("</td><td class=\"sev sev");
      ioOut.Number(s);
      ioOut.Put("\">");
      PutHtml(ioOut, SeverityLabel(s));
      ioOut.Put("</td><td>");
      PutHtml(ioOut, row.Text.View());
      ioOut.Put("</td></tr>");
    }
  }
  ioOut.Put("</tbody></table></div></section>");
}

void PutOptions(Output& ioOut, std::string_view iId, std::string_view iLabel) {
  ioOut.Put("<label for=\"");
  ioOut.Put(iId);
  ioOut.Put("\">");
  PutHtml(ioOut, iLabel);
  ioOut.Put("<select id=\"");
  ioOut.Put(iId);
  ioOut.Put("\"><option value=\"\">");
  PutHtml(ioOut, Label("All"));
  ioOut.Put("</option>");
}

void PutOption(Output& ioOut, std::string_view iValue, std::string_view iText) {
  ioOut.Put("<option value=\"");
  ioOut.Put(iValue);
  ioOut.Put("\">");
  PutHtml(ioOut, iText);
  ioOut.Put("</option>");
}

// The filters, hidden until the script shows them: without it they could
// not work.
void PutFilters(Output& ioOut, const Counts& iCounts, const OmbrelReportWriteOptions& iOptions) {
  ioOut.Put("<form id=\"ombrel-filters\" class=\"filters\" role=\"search\" hidden>");
  PutOptions(ioOut, "f-severity", Label("ColumnSeverity"));
  for (int s = kOmbrelReportSeverityCount - 1; s >= 0; --s)
    PutOption(ioOut, Digits(s), SeverityLabel(s));
  ioOut.Put("</select></label>");
  PutOptions(ioOut, "f-status", Label("ColumnStatus"));
  for (int s = 0; s < kStatusCount; ++s) PutOption(ioOut, Digits(s), StatusLabel(s));
  ioOut.Put("</select></label>");
  PutOptions(ioOut, "f-class", Label("ColumnClass"));
  for (int c = 0; c < kClassCount; ++c) PutOption(ioOut, Digits(c), ClassName(c));
  ioOut.Put("</select></label>");
  PutOptions(ioOut, "f-pathology", Label("ColumnPathology"));
  for (const auto& entry : iCounts.PerPathology) {
    if (Named(entry.first)) PutOption(ioOut, Digits(entry.first), PathologyLabel(entry.first));
  }
  PutOption(ioOut, "other", PathologyLabel(-1));
  ioOut.Put("</select></label>");
  if (iOptions.Baseline != nullptr) {
    PutOptions(ioOut, "f-change", Label("ColumnChange"));
    for (int c = 3; c >= 1; --c) PutOption(ioOut, Digits(c), ChangeLabel(c));
    ioOut.Put("</select></label>");
  }
  ioOut.Put("<label for=\"f-search\">");
  PutHtml(ioOut, Label("Search"));
  ioOut.Put(
      "<input id=\"f-search\" type=\"search\" autocomplete=\"off\"></label>"
      "<button type=\"reset\">");
  PutHtml(ioOut, Label("ShowAll"));
  ioOut.Put("</button></form>");
}

constexpr std::string_view kColumns[] = {"ColumnPosition",    "ColumnElement", "ColumnKind",
                                         "ColumnClass",       "ColumnStatus",  "ColumnSeverity",
                                         "ColumnPathology",   "ColumnV4Datum", "ColumnGeometries",
                                         "ColumnBodyInError", "ColumnText"};
constexpr std::string_view kColumnClasses[] = {"c-n",      "c-id",   "c-kind", "c-class",
                                               "c-status", "c-sev",  "c-path", "c-v4",
                                               "c-geo",    "c-body", "c-text"};

void PutStaticRow(Output& ioOut, const Row& iRow) {
  ioOut.Put("<tr class=\"r\"><td class=\"num\">");
  ioOut.Number(iRow.Position);
  ioOut.Put("</td><td class=\"num\">");
  ioOut.Number(iRow.Identifier);
  ioOut.Put("</td><td>");
  PutHtml(ioOut, iRow.Kind);
  ioOut.Put("</td><td>");
  ioOut.Put(ClassName(iRow.Class));
  ioOut.Put("</td><td>");
  PutHtml(ioOut, StatusLabel(StatusIndex(iRow.Status)));
  const int severity = static_cast<int>(iRow.Severity);
  ioOut.Put("</td><td class=\"sev sev");
  ioOut.Number(severity);
  ioOut.Put("\">");
  PutHtml(ioOut, SeverityLabel(severity));
  ioOut.Put("</td><td>");
  ioOut.Number(iRow.Pathology);
  ioOut.Put(' ');
  PutHtml(ioOut, PathologyLabel(iRow.Pathology));
  ioOut.Put("</td><td class=\"num\">");
  ioOut.Number(iRow.V4Datum);
  ioOut.Put("</td><td class=\"num\">");
  ioOut.Number(iRow.GeometryCount);
  ioOut.Put("</td><td>");
  PutHtml(ioOut, Label(iRow.BodyInError ? "Yes" : "No"));
  ioOut.Put("</td><td>");
  PutHtml(ioOut, iRow.Text.View());
  ioOut.Put("</td></tr>");
}

void PutTable(const ZORListPtrOmbrelGeomReport& iReports, const OmbrelReportWriteOptions& iOptions,
              const Counts& iCounts, Output& ioOut) {
  ioOut.Put("<section aria-labelledby=\"h-reports\"><h2 id=\"h-reports\">");
  PutHtml(ioOut, Label("Reports"));
  ioOut.Put("</h2>");
  PutFilters(ioOut, iCounts, iOptions);
  const int staticRows = iReports.Size() < kStaticRows ? iReports.Size() : kStaticRows;
  ioOut.Put("<p id=\"ombrel-shown\" role=\"status\" aria-live=\"polite\">");
  if (staticRows < iReports.Size()) {
    std::string note(Label("FirstRowsOnly"));
    for (const auto& [name, value] :
         {std::pair<std::string_view, int>{"{shown}", staticRows},
          std::pair<std::string_view, int>{"{total}", iReports.Size()}}) {
      const std::size_t at = note.find(name);
      if (at != std::string::npos) note.replace(at, name.size(), Digits(value));
    }
    PutHtml(ioOut, note);
  }
  ioOut.Put(
      "</p><div id=\"ombrel-scroll\" class=\"table-box\"><table class=\"reports\" "
      "aria-rowcount=\"");
  ioOut.Number(static_cast<long long>(iReports.Size()) + 1);
  ioOut.Put("\"><caption class=\"hint\">");
  PutHtml(ioOut, Label("TableHint"));
  ioOut.Put("</caption><colgroup>");
  for (std::string_view column : kColumnClasses) {
    ioOut.Put("<col class=\"");
    ioOut.Put(column);
    ioOut.Put("\">");
  }
  ioOut.Put("</colgroup><thead><tr aria-rowindex=\"1\">");
  for (std::size_t c = 0; c < sizeof kColumns / sizeof kColumns[0]; ++c) {
    ioOut.Put(c == 0 ? "<th scope=\"col\" aria-sort=\"ascending\"><button type=\"button\">"
                     : "<th scope=\"col\" aria-sort=\"none\"><button type=\"button\">");
    PutHtml(ioOut, Label(kColumns[c]));
    ioOut.Put("</button></th>");
  }
  ioOut.Put("</tr></thead><tbody id=\"ombrel-rows\">");
  Row row;
  for (int position = 1; position <= staticRows && ioOut.Good(); ++position) {
    row.Read(iReports, position, iOptions.Elements);
    PutStaticRow(ioOut, row);
  }
  ioOut.Put(
      "</tbody></table></div><section id=\"ombrel-details\" aria-live=\"polite\" "
      "aria-labelledby=\"h-details\"><h2 id=\"h-details\">");
  PutHtml(ioOut, Label("Details"));
  ioOut.Put("</h2><p class=\"hint\">");
  PutHtml(ioOut, Label("DetailsHint"));
  ioOut.Put("</p></section></section>");
}

// Every report, an array each, for the script; '<' cannot occur outside
// the texts, whose JSON escapes it.
void PutData(const ZORListPtrOmbrelGeomReport& iReports, const OmbrelReportWriteOptions& iOptions,
             Output& ioOut) {
  ioOut.Put("<script type=\"application/json\" id=\"ombrel-data\">[");
  Row row;
  for (int position = 1; position <= iReports.Size() && ioOut.Good(); ++position) {
    row.Read(iReports, position, iOptions.Elements);
    ioOut.Put(position == 1 ? "[" : ",\n[");
    ioOut.Number(row.Identifier);
    ioOut.Put(',');
    PutJsonString(ioOut, row.Kind, true);
    ioOut.Put(',');
    ioOut.Number(row.Class);
    ioOut.Put(',');
    ioOut.Number(StatusIndex(row.Status));
    ioOut.Put(',');
    ioOut.Number(static_cast<int>(row.Severity));
    ioOut.Put(',');
    ioOut.Number(row.Pathology);
    ioOut.Put(',');
    ioOut.Number(row.V4Datum);
    ioOut.Put(',');
    ioOut.Number(row.GeometryCount);
    ioOut.Put(row.BodyInError ? ",1," : ",0,");
    PutJsonString(ioOut, row.Text.View(), true);
    if (iOptions.Baseline != nullptr) {
      ioOut.Put(',');
      ioOut.Number(static_cast<int>(iOptions.Baseline->ChangeAt(position)));
    }
    ioOut.Put(']');
  }
  ioOut.Put("]</script>");
}

}  // namespace

void WritePage(const ZORListPtrOmbrelGeomReport& iReports, const OmbrelReportWriteOptions& iOptions,
               Output& ioOut) {
  const Counts counts = CountReports(iReports, iOptions.Elements);
  const std::string_view title = iOptions.Title.empty() ? Label("Title") : iOptions.Title;
  ioOut.Put("<!DOCTYPE html>\n<html lang=\"");
  PutHtml(ioOut, PageLanguage());
  ioOut.Put(
      "\"><head><meta charset=\"utf-8\">"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data:\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<link rel=\"icon\" href=\"data:,\"><title>");
  PutHtml(ioOut, title);
  ioOut.Put("</title><style>");
  ioOut.Put(kPageStyle);
  ioOut.Put("</style></head><body><header><h1>");
  PutHtml(ioOut, title);
  const OmbrelReportVerdict verdict = counts.Verdict();
  static constexpr std::string_view kVerdictClasses[] = {"v-passed", "v-warnings", "v-failed"};
  static constexpr std::string_view kVerdictLabels[] = {
      "VerdictPassed", "VerdictPassedWithWarnings", "VerdictFailed"};
  ioOut.Put("</h1><p id=\"ombrel-verdict\" class=\"verdict ");
  ioOut.Put(kVerdictClasses[static_cast<int>(verdict)]);
  ioOut.Put("\" data-verdict=\"");
  ioOut.Put(OmbrelVerdictName(verdict));
  ioOut.Put("\">");
  PutHtml(ioOut, Label("Verdict"));
  ioOut.Put(" <strong>");
  PutHtml(ioOut, Label(kVerdictLabels[static_cast<int>(verdict)]));
  ioOut.Put("</strong></p><p>");
  std::string reports(Label("ReportCount"));
  const std::size_t at = reports.find("{total}");
  if (at != std::string::npos) reports.replace(at, 7, Digits(counts.Reports));
  PutHtml(ioOut, reports);
  if (iOptions.Context != nullptr) {
    static constexpr std::string_view kShots[] = {"ShotNone", "ShotReadingV5", "ShotConvertingToV4",
                                                  "ShotCheckingV4", "ShotHealing"};
    const int shot = static_cast<int>(iOptions.Context->GetShot());
    ioOut.Put(" \xC2\xB7 ");
    PutHtml(ioOut, Label("ErrorShot"));
    ioOut.Put(' ');
    PutHtml(ioOut, shot >= 0 && shot < 5 ? Label(kShots[shot]) : std::string_view(Digits(shot)));
  }
  ioOut.Put("</p>");
  if (!iOptions.Notes.empty()) {
    ioOut.Put("<ul class=\"notes\">");
    for (const std::string& note : iOptions.Notes) {
      ioOut.Put("<li>");
      PutHtml(ioOut, note);
      ioOut.Put("</li>");
    }
    ioOut.Put("</ul>");
  }
  ioOut.Put("</header><main>");
  PutCounts(ioOut, counts);
  if (iOptions.Baseline != nullptr) PutSinceLastRun(iReports, iOptions, ioOut);
  PutTable(iReports, iOptions, counts, ioOut);
  ioOut.Put("</main><script type=\"application/json\" id=\"ombrel-meta\">{\"shown\":");
  PutJsonString(ioOut, Label("Shown"), true);
  ioOut.Put(",\"yes\":");
  PutJsonString(ioOut, Label("Yes"), true);
  ioOut.Put(",\"no\":");
  PutJsonString(ioOut, Label("No"), true);
  ioOut.Put("}</script>");
  PutData(iReports, iOptions, ioOut);
  ioOut.Put("<script>");
  ioOut.Put(kPageScript);
  ioOut.Put("</script></body></html>\n");
}

}  // namespace ombrel_report_feed
