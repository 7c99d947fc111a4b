// The page of a comparison: the verdict of the gate, the counts per class
// (each a button that filters the table) and per change of severity, then
// the entries in their order, worst first, with filters by class and
// severity and a search. One file in the report page's style that needs no
// network; without scripts the whole table shows. The rows are plain HTML,
// which a browser holds well to some ten thousand: beyond, the page lists
// the first ones and says that the JSON Lines output has them all.

#include <algorithm>
#include <string>

#include "AtomicFile.h"
#include "ComparisonOutputs.h"
#include "ComparisonPageAssets.h"
#include "DemoWords.h"
#include "OmbrelReportPageAssets.h"
#include "ZORMsgCatalog.h"
#include "ZORString.h"

namespace ombrel_report_tool {

namespace {

// Text or attribute value: markup characters escaped, control characters
// (but tab and line ends) and bytes that are not UTF-8 turned into U+FFFD, so
// that a feed's names stay data whatever they hold.
std::string Html(std::string_view iText) {
  // One replacement character stands for each bad byte, not for a whole bad sequence.
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string html;
  html.reserve(iText.size());
  std::size_t i = 0;
  while (i < iText.size()) {
    const auto c = static_cast<unsigned char>(iText[i]);
    if (c < 0x80) {
      switch (c) {
        case '&':
          html += "&amp;";
          break;
        case '<':
          html += "&lt;";
          break;
        case '>':
          html += "&gt;";
          break;
        case '"':
          html += "&quot;";
          break;
        case '\'':
          html += "&#39;";
          break;
        case '\t':
        case '\n':
        case '\r':
          html += static_cast<char>(c);
          break;
        default:
          if (c < 0x20 || c == 0x7F) {
            html += kReplacement;
          } else {
            html += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    // The length of a well-formed sequence, without overlong forms,
    // surrogates or values beyond U+10FFFF; 0 for anything else.
    std::size_t length = 0;
    // Range allowed for the second byte. Four lead bytes narrow it: after E0 and F0 a lower byte
    // would be an overlong form, after ED a higher one a surrogate, after F4 a higher one a value
    // beyond U+10FFFF. For example ED A0 80 fails as A0 is above 9F, and the three bytes become
    // three replacement characters.
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 are left out since they could only start overlong forms of ASCII. They and stray
    // continuation bytes keep length 0.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    }
    // The length is checked before any following byte is read, so a sequence cut off at the end of
    // the text counts as bad.
    bool good = length != 0 && i + length <= iText.size();
    for (std::size_t k = 1; good && k < length; ++k) {
      const auto next = static_cast<unsigned char>(iText[i + k]);
      good = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
    }
    if (!good) {
      html += kReplacement;
      // Only the lead byte is skipped, so a good character after a broken sequence survives and is
      // still escaped: E2 82 3C gives two replacement characters and then "&lt;".
      ++i;
      continue;
    }
    // C1 controls, U+0080 to U+009F, are controls too.
    const bool control = c == 0xC2 && static_cast<unsigned char>(iText[i + 1]) <= 0x9F;
    // C2 80 to C2 9F are replaced, while C2 A0, the no-break space, is copied.
    if (control) {
      html += kReplacement;
    } else {
      html.append(iText.substr(i, length));
    }
    i += length;
  }
  return html;
}

// The language that gave the page's words, as HTML writes it ("fr-CA").
std::string PageLanguage() {
  ZORMsgCatalog catalog;
  // Stays "en" when the catalog does not load or names no provider for the title.
  std::string language = "en";
  if (catalog.LoadMsgCatalog(ZORString("OmbrelReportDemo_msg"), nullptr) != 0) {
    // Asks which language supplied the title rather than which was requested: when a translation
    // falls back to another language, the lang attribute must name the language actually shown.
    const std::string provider =
        catalog.GetProviderLanguage(ZORString("OmbrelReportDemo.CompareTitle"));
    if (!provider.empty()) language = provider;
  }
  for (char& c : language) {
    if (c == '_') c = '-';
  }
  return language;
}

// Limits only the rows of the table; the counts and the verdict still cover the whole comparison.
constexpr std::size_t kPageRows = 10000;

// Writes the page once, front to back, through a block buffer. A failed write is remembered in
// _Good, so the many Put calls need no check of their own and Write reports the outcome at the
// end. It keeps references to its arguments and must not outlive them.
class Page {
 public:
  Page(const ComparisonSummary& iSummary, const DemoWords& iWords, AtomicFile& ioFile)
      : _Summary(iSummary), _Words(iWords), _File(ioFile) {}

  bool Write() {
    // The order is that of the document: Head opens the main element, Counts fills its first
    // section, and Entries adds the second and closes it. The script comes last, when the rows and
    // filters it works on are already in the page.
    Head();
    Counts();
    Entries();
    Put("<script>");
    // Nothing may be added between the script tags: the browser runs the script only if its exact
    // bytes match the hash that Head puts in the policy.
    Put(ombrel_report_tool::kComparisonScript);
    Put("</script></body></html>\n");
    return Flush();
  }

 private:
  // Takes markup as it is. Only literals, fixed names, numbers and the page's own assets may come
  // this way; words from the catalog and texts from a feed go through Text. After a failed write
  // it drops what it gets, so the buffer does not grow.
  void Put(std::string_view iText) {
    if (!_Good) return;
    _Block.append(iText);
    if (_Block.size() >= (1u << 16)) Flush();
  }
  void Text(std::string_view iText) { Put(Html(iText)); }
  bool Flush() {
    // Once false, _Good stays false, so no later block is written after a gap.
    if (_Good) _Good = _File.Write(_Block);
    _Block.clear();
    return _Good;
  }

  void Head() {
    const std::string title = _Words.Text("CompareTitle");
    Put("<!DOCTYPE html>\n<html lang=\"");
    Text(PageLanguage());
    // The policy forbids every load and then admits the one script and the two style sheets by
    // hash, and images from data: URLs. The quotes around each hash are written here, so the
    // constants must come without them.
    Put("\"><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "script-src '");
    Put(ombrel_report_tool::kComparisonScriptHash);
    Put("'; style-src '");
    Put(ombrel_report_feed::kPageStyleHash);
    Put("' '");
    Put(ombrel_report_tool::kComparisonStyleHash);
    // The empty data: icon keeps the browser from asking a server for one.
    Put("'; img-src data:\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<link rel=\"icon\" href=\"data:,\"><title>");
    Text(title);
    Put("</title><style>");
    Put(ombrel_report_feed::kPageStyle);
    // The two sheets stay in separate style elements because each has its own hash; joined in one
    // element they would match neither.
    Put("</style><style>");
    Put(ombrel_report_tool::kComparisonStyle);
    Put("</style></head><body><header><h1>");
    Text(title);
    const bool failed = _Summary.Worsened > 0;
    Put("</h1><p id=\"ombrel-verdict\" class=\"verdict ");
    // Continues the class attribute left open just above, giving class "verdict v-failed" and a
    // data-verdict that stays the same in every language.
    Put(failed ? "v-failed\" data-verdict=\"failed\">" : "v-passed\" data-verdict=\"passed\">");
    Text(_Words.PageLabel("Verdict"));
    Put(" <strong>");
    Text(_Words.PageLabel(failed ? "VerdictFailed" : "VerdictPassed"));
    Put("</strong></p><p id=\"ombrel-gate\">");
    const std::string severity = SeverityWord(static_cast<int>(_Summary.FailOn), _Words);
    const std::string option = OmbrelSeverityName(_Summary.FailOn);
    Text(failed ? _Words.Text("CompareFailed", {{"count", std::to_string(_Summary.Worsened)},
                                                {"severity", severity},
                                                {"option", option}})
                : _Words.Text("ComparePassed", {{"severity", severity}, {"option", option}}));
    Put("</p><ul class=\"notes\">");
    // The pair holds a reference to the feed, not a copy: the label below is chosen by comparing
    // addresses, and a copy would make both runs read as the new one.
    for (const auto& [feed, reports] :
         {std::pair<const ComparedFeed&, long long>{_Summary.Old, _Summary.Comparison.OldReports()},
          {_Summary.New, _Summary.Comparison.NewReports()}}) {
      Put("<li>");
      Text(_Words.Text(&feed == &_Summary.Old ? "CompareOldRun" : "CompareNewRun",
                       {{"run", RunLabel(feed)}, {"reports", _Words.Count("Reports", reports)}}));
      Put("</li>");
    }
    Put("</ul></header><main>");
  }

  void Counts() {
    const RunComparison& comparison = _Summary.Comparison;
    // Includes the persisting identities, so each bar shows a share of everything compared, not
    // just of the changes.
    long long total = 0;
    for (int k = 0; k < kChangeClassCount; ++k)
      total += comparison.Count(static_cast<ChangeClass>(k));
    Put("<section class=\"counts\" aria-label=\"");
    Text(_Words.PageLabel("Counts"));
    Put("\"><table class=\"count\" id=\"c-classes\"><caption>");
    Text(_Words.Text("ComparePerClass"));
    Put("</caption><tbody>");
    for (int k = 0; k < kChangeClassCount; ++k) {
      const auto change = static_cast<ChangeClass>(k);
      const long long count = comparison.Count(change);
      Put("<tr><th scope=\"row\">");
      Text(ClassWord(change, _Words));
      Put("</th><td class=\"n\">");
      // Persisting identities are counted, not listed: no button.
      if (change == ChangeClass::Persisting) {
        Put(std::to_string(count));
      } else {
        // Written disabled, as the filter form is written hidden, so that without scripts the page
        // offers no control that does nothing. data-value is the fixed class name that the rows
        // carry in data-class and the class filter in its options.
        Put("<button type=\"button\" disabled data-filter=\"class\" data-value=\"");
        Put(ChangeClassName(change));
        Put("\" aria-pressed=\"false\">");
        Put(std::to_string(count));
        Put("</button>");
      }
      Put("</td><td>");
      Bar(count, total,
          change == ChangeClass::New || change == ChangeClass::Added ? "s3"
          : change == ChangeClass::Persisting                        ? "s0"
                                                                     : "s1");
      Put("</td></tr>");
    }
    Put("</tbody></table><table class=\"count\" id=\"c-severities\"><caption>");
    Text(_Words.Text("ComparePerSeverity"));
    Put("</caption><tbody>");
    bool any = false;
    for (const int to : kWorstFirst) {
      for (const int from : kAbsentFirst) {
        const long long count = comparison.SeverityChange(from, to);
        if (from == to || count == 0) continue;
        any = true;
        Put("<tr><th scope=\"row\">");
        Text(SeverityWord(from, _Words) + " \xE2\x86\x92 " + SeverityWord(to, _Words));
        Put("</th><td class=\"n\">");
        Put(std::to_string(count));
        Put("</td></tr>");
      }
    }
    // A row with a sentence stands in for the counts, so the table is never left with a caption
    // alone.
    if (!any) {
      Put("<tr><td>");
      Text(_Words.Text("CompareNoChange"));
      Put("</td></tr>");
    }
    Put("</tbody></table></section>");
  }

  void Bar(long long iPart, long long iTotal, std::string_view iClass) {
    // Rounded up, so that a small count still shows: 1 of 1000 gives (160 + 999) / 1000 = 1 unit,
    // 0 gives 0, and 1000 of 1000 gives exactly 160. A total of 0 is caught first, as it would
    // divide by zero.
    const long long width = iTotal > 0 ? (160 * iPart + iTotal - 1) / iTotal : 0;
    Put("<svg class=\"bar\" width=\"160\" height=\"12\" viewBox=\"0 0 160 12\" "
        "aria-hidden=\"true\" "
        "focusable=\"false\"><rect class=\"track\" width=\"160\" height=\"12\"/><rect class=\"");
    Put(iClass);
    Put("\" width=\"");
    Put(std::to_string(width));
    Put("\" height=\"12\"/></svg>");
  }

  // Leaves the select and label elements open: the caller adds its Option calls and then closes
  // both. The first option's empty value stands for no filter. iId is written unescaped and must
  // be a plain literal.
  void Select(std::string_view iId, std::string_view iLabel, std::string_view iAll) {
    Put("<label for=\"");
    Put(iId);
    Put("\">");
    Text(iLabel);
    Put("<select id=\"");
    Put(iId);
    Put("\"><option value=\"\">");
    Text(iAll);
    Put("</option>");
  }
  // iValue goes out unescaped, so it must be a fixed name or a number; iText may hold anything.
  void Option(std::string_view iValue, std::string_view iText) {
    Put("<option value=\"");
    Put(iValue);
    Put("\">");
    Text(iText);
    Put("</option>");
  }

  void Entries() {
    const RunComparison& comparison = _Summary.Comparison;
    Put("<section aria-labelledby=\"h-changes\"><h2 id=\"h-changes\">");
    Text(_Words.Text("CompareEntries"));
    Put("</h2><form id=\"ombrel-filters\" class=\"filters\" role=\"search\" hidden>");
    Select("f-class", _Words.Text("CompareColumnClass"), _Words.Text("CompareAllChanges"));
    // Leaves out the last class, Persisting, whose identities have no rows to filter. This holds
    // only as long as Persisting is the last value of ChangeClass.
    for (int k = 0; k < kChangeClassCount - 1; ++k) {
      const auto change = static_cast<ChangeClass>(k);
      Option(ChangeClassName(change), ClassWord(change, _Words));
    }
    Put("</select></label>");
    Select("f-severity", _Words.PageLabel("ColumnSeverity"), _Words.PageLabel("AllSeverities"));
    // Worst first, from the highest severity down to 0. The values are the same numbers that the
    // rows carry in data-severity.
    for (int s = kOmbrelReportSeverityCount - 1; s >= 0; --s) {
      Option(std::to_string(s), SeverityWord(s, _Words));
    }
    Put("</select></label><label for=\"f-search\">");
    Text(_Words.Text("CompareSearch"));
    Put("<input id=\"f-search\" type=\"search\" autocomplete=\"off\"></label><button "
        "type=\"reset\">");
    Text(_Words.PageLabel("ShowAll"));
    Put("</button></form><p id=\"ombrel-shown\" role=\"status\" aria-live=\"polite\" "
        "data-template=\"");
    // The translated sentence travels in an attribute while the paragraph itself starts empty, so
    // no count shows that nothing has worked out.
    Text(_Words.Text("CompareShown"));
    // Seven columns here must match the seven headings and the seven cells of each row, in the
    // same order.
    Put("\"></p><div id=\"ombrel-scroll\" class=\"table-box\"><table class=\"reports changes\">"
        "<colgroup><col class=\"c-class\"><col class=\"c-sev\"><col class=\"c-kind\">"
        "<col class=\"c-id\"><col class=\"c-finding\"><col class=\"c-values\">"
        "<col class=\"c-lines\"></colgroup><thead><tr>");
    for (const std::string& column :
         {_Words.Text("CompareColumnClass"), _Words.PageLabel("ColumnSeverity"),
          _Words.PageLabel("ColumnKind"), _Words.PageLabel("ColumnElement"),
          _Words.Text("CompareColumnFinding"), _Words.Text("CompareColumnValues"),
          _Words.Text("CompareColumnLines")}) {
      Put("<th scope=\"col\">");
      Text(column);
      Put("</th>");
    }
    Put("</tr></thead><tbody id=\"ombrel-rows\">");
    // As the worst entries come first, the cut drops the least serious: of 12,000 entries the
    // first 10,000 are written, and the hint below the table gives both numbers.
    const std::size_t rows = std::min(comparison.EntryCount(), kPageRows);
    for (std::size_t e = 0; e < rows && _Good; ++e) {
      const ComparisonEntry entry = comparison.EntryAt(e);
      const int severity = static_cast<int>(entry.Severity());
      // The same test and threshold as the "worsens" field in the JSON Lines output, so both mark
      // the same entries.
      const bool worse = RunComparison::Worsens(entry, _Summary.FailOn);
      Put("<tr class=\"r\" data-class=\"");
      Put(ChangeClassName(entry.Class));
      Put("\" data-severity=\"");
      Put(std::to_string(severity));
      // Both texts first close the quote of data-severity, so the attribute must remain the last
      // one written before this.
      Put(worse ? "\" data-worsens=\"true\"><td class=\"worse\">" : "\"><td>");
      Text(ClassWord(entry.Class, _Words));
      Put("</td><td class=\"sev sev");
      Put(std::to_string(severity));
      Put("\">");
      Text(SeverityText(entry, _Words));
      Put("</td><td>");
      // The kind is the feed's own text, hence Text; the element beside it is a number and can go
      // out as it is.
      Text(entry.Kind);
      Put("</td><td class=\"num\">");
      Put(std::to_string(entry.Element));
      Put("</td><td>");
      Text(IdentityName(entry));
      Put("</td><td>");
      Text(ValuesText(entry));
      Put("</td><td class=\"num\">");
      // The entry's line in each feed, old before new, with an en dash for a run that lacks it:
      // "12 / –" is an entry only the old run had.
      Put(entry.Old.Present ? std::to_string(entry.Old.Line) : "\xE2\x80\x93");
      Put(" / ");
      Put(entry.New.Present ? std::to_string(entry.New.Line) : "\xE2\x80\x93");
      Put("</td></tr>");
    }
    Put("</tbody></table></div>");
    if (rows < comparison.EntryCount()) {
      Put("<p id=\"ombrel-first-rows\" class=\"hint\">");
      Text(_Words.Text("CompareFirstRows", {{"shown", std::to_string(rows)},
                                            {"total", std::to_string(comparison.EntryCount())}}));
      Put("</p>");
    }
    Put("</section></main>");
  }

  const ComparisonSummary& _Summary;
  const DemoWords& _Words;
  AtomicFile& _File;
  // Text not yet written to the file; Write flushes the rest at the end.
  std::string _Block;
  bool _Good = true;
};

}  // namespace

bool WriteComparisonPage(const ComparisonSummary& iSummary, const DemoWords& iWords,
                         AtomicFile& ioFile) {
  // False tells the caller not to commit: RunCompare then skips Commit and prints the file's
  // error.
  return Page(iSummary, iWords, ioFile).Write();
}

}  // namespace ombrel_report_tool
