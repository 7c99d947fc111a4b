// The demo's own words, from the catalog "OmbrelReportDemo_msg" in the same
// language chain as the reports' texts, so that a run reads in one language.
// A text names the values it takes in braces ("{phase}: {elements}, {bodies}");
// a count's word has two keys, KEY for most numbers and KEYOne for the
// numbers that the language says in the singular (1 in English and German,
// 0 and 1 in French). A key that no catalog holds shows as its name.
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
  // The count in its word: "12 bodies", "1 body".
  std::string Count(std::string_view iName, long long iCount) const;
  // A label of the report page (OmbrelReportPage.NAME), for the words that
  // the page and the demo share.
  std::string PageLabel(std::string_view iName) const;

 private:
  bool _OneForZero = false;  // the language says 0 in the singular
};

}  // namespace ombrel_report_tool

#endif
