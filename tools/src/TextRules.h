// What the diagnoses rely on between the texts of different keys, beyond
// what each text is alone. One diagnosis edits the report's text in place:
// IsATooSmallFaceInInternalEliminatedVolume replaces every occurrence of the
// TooSmallFace text with its own. So its own text must not contain the
// TooSmallFace text (a second call would put the sentence in twice), and no
// other text that a report can hold may contain it either (the call would
// rewrite that text too). check tells each rule that a catalog breaks, po
// import warns of them, and the PO template states them to translators.
//
// Pure functions over constant tables: any thread may call them.
#ifndef TextRules_h
#define TextRules_h

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel_report_tool {

struct BrokenRule {
  std::string Key;    // whose text breaks the rule
  std::string Other;  // the key whose text it contains
  std::string Message;
};

// The rules that iTexts (key to text, as the library would find them: a
// translation with English filling its gaps) breaks, in key order.
std::vector<BrokenRule> BrokenRules(const std::map<std::string, std::string>& iTexts);

// The rules of iKey's text in a translator's words, for its PO comment.
std::vector<std::string> RuleNotes(std::string_view iKey);

}  // namespace ombrel_report_tool

#endif
