// What a translator is told of a sentence (an ICU MessageFormat pattern of
// the catalog) beyond what the library refuses when it loads one: the
// faults that load silently and lose a number or a branch. A ' right before
// a brace starts an ICU quote that shows the argument as text; an argument
// left out never shows its number; a misspelt plural category never
// matches, and a category that the language does not have is never chosen.
// Every message is in plain words, with the fix; the place of each finding
// is an offset in the pattern, which the caller turns into the line and
// column of the file that the translator edits. Stateless; any thread may
// call.
#ifndef SentenceLint_h
#define SentenceLint_h

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel_report_tool {

struct SentenceFinding {
  // Those that the library finds too when it loads the sentence (Library,
  // Braces), and those that it loads without a word.
  enum class Kind { Library, Braces, Quote, Category, LeftOut };
  std::size_t Offset = 0;  // in bytes of the pattern
  bool Error = true;       // else a warning
  std::string Message;
  Kind What = Kind::Library;
};

// The findings of sentence key iKey's pattern in language iLanguage ("pl",
// "fr_CA"), in the order of the pattern; the library's own checks (syntax,
// arguments, every category of the language in each plural) among them.
std::vector<SentenceFinding> LintSentence(std::string_view iKey, std::string_view iPattern,
                                          const std::string& iLanguage);

// The language's name in English ("Polish"); the tag itself when ICU has
// none.
std::string LanguageName(const std::string& iLanguage);

}  // namespace ombrel_report_tool

#endif
