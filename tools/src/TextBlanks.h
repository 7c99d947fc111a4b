// The blanks of a catalog text that a translation must keep as English has
// them: the library puts nothing between the pieces of a sentence, so the
// blanks at a text's ends are all the spacing a sentence gets, and a newline
// or a tab within it shapes where the host shows it. Blanks are the space,
// tab, newline and carriage return, and the no-break spaces U+00A0 and
// U+202F, which French typography puts where English has a space; a no-break
// space stands for a space when two texts are compared.
//
// Pure functions: any thread may call them.
#ifndef TextBlanks_h
#define TextBlanks_h

#include <string>
#include <string_view>
#include <vector>

namespace ombrel_report_tool {

std::string_view LeadingBlanks(std::string_view iText);
// Empty for a text of blanks alone, whose blanks all count as leading.
std::string_view TrailingBlanks(std::string_view iText);

// What a translation iText of the key iKey changed of the English text's
// blanks: its ends, and its count of newlines and tabs. One sentence per
// difference ("the text of KEY ends with no blank where the English text
// ends with \" \""), none when it kept them.
std::vector<std::string> BlankDifferences(std::string_view iKey, std::string_view iText,
                                          std::string_view iEnglish);

}  // namespace ombrel_report_tool

#endif
