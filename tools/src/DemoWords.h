// The demo's own words, from the catalog "OmbrelReportDemo_msg" in the same
// language chain as the reports' texts, so that a run reads in one language.
// A text names the values it takes in braces ("{phase}: {elements}, {bodies}");
// a count's word is an ICU MessageFormat pattern over {n}, in the language of
// the catalog that holds it, so that each language says its own plural forms
// (Polish: 1 raport, 2 raporty, 5 raportów, 22 raporty) and groups the digits
// its way. A key that no catalog holds shows as its name.
//
// Reads the process's catalog settings when made; one thread at a time.
#ifndef DemoWords_h
#define DemoWords_h

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace ombrel_report_tool {

class DemoWords {
 public:
  DemoWords();

  using Values = std::initializer_list<std::pair<std::string_view, std::string>>;
  // The text of OmbrelReportDemo.NAME with its values put in.
  std::string Text(std::string_view iName, Values iValues = {}) const;
  // The count in its word ("12 bodies", "1 body"), in the forms of the
  // language whose catalog holds it; iName and the count when its pattern
  // is refused or missing.
  std::string Count(std::string_view iName, long long iCount) const;
  // A number as the language of text iName writes it ("242 958" in French),
  // for the numbers that a text takes without a word of their own.
  std::string Number(std::string_view iName, long long iValue) const;
  // A label of the report page (OmbrelReportPage.NAME), for the words that
  // the page and the demo share.
  std::string PageLabel(std::string_view iName) const;
};

}  // namespace ombrel_report_tool

#endif
