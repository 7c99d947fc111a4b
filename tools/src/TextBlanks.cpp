/*
 * Finds the runs of blanks at both ends of a UTF-8 text and words how a translation's blanks
 * differ from the English ones. One function measures a single blank at either end; the run
 * finders repeat it, and the comparison uses them to cut each text into lead, middle and trail.
 * The ends are compared with no-break spaces taken as spaces but shown as written, while in the
 * middle newlines and tabs are counted.
 */
#include "TextBlanks.h"

#include <algorithm>

#include "ZORCatalogFile.h"

namespace ombrel_report_tool {

namespace {

constexpr std::string_view kNoBreakSpace = "\u00A0";
constexpr std::string_view kNarrowNoBreakSpace = "\u202F";

// The length of the blank that iText starts with (or, iAtEnd, ends with); 0
// when it starts with none.
std::size_t BlankLength(std::string_view iText, bool iAtEnd) {
  if (iText.empty()) return 0;
  const char c = iAtEnd ? iText.back() : iText.front();
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return 1;
  // In UTF-8 these take two and three bytes, so the whole sequence is compared and the result is a
  // number of bytes to step over, not of characters.
  for (std::string_view space : {kNoBreakSpace, kNarrowNoBreakSpace}) {
    const bool found =
        iText.size() >= space.size() && (iAtEnd ? iText.substr(iText.size() - space.size()) == space
                                                : iText.substr(0, space.size()) == space);
    if (found) return space.size();
  }
  return 0;
}

// iBlanks with each no-break space as a space.
std::string AsSpaces(std::string_view iBlanks) {
  std::string spaces;
  while (!iBlanks.empty()) {
    const std::size_t n = BlankLength(iBlanks, false);
    // More than one byte means a no-break space. Other blanks are copied, so a tab still differs
    // from a space. The step of at least 1 ends the loop even on a byte that is no blank.
    spaces += n > 1 ? ' ' : iBlanks.front();
    iBlanks.remove_prefix(std::max<std::size_t>(n, 1));
  }
  return spaces;
}

std::string Shown(std::string_view iBlanks) {
  return iBlanks.empty() ? std::string("no blank") : ZORCatalogFile::Quote(iBlanks);
}

std::string Counted(std::size_t iCount, const char* iWhat) {
  if (iCount == 0) return std::string("no ") + iWhat;
  return std::to_string(iCount) + ' ' + iWhat + (iCount == 1 ? "" : "s");
}

}  // namespace

std::string_view LeadingBlanks(std::string_view iText) {
  std::size_t n = 0;
  // Once n reaches the text's size the rest is empty, its blank length is 0 and the loop ends.
  for (std::size_t step; (step = BlankLength(iText.substr(n), false)) > 0;) n += step;
  return iText.substr(0, n);
}

std::string_view TrailingBlanks(std::string_view iText) {
  // Without this, blanks alone would be both lead and trail, and the length of the middle in
  // BlankDifferences would wrap below zero: for " ", 1 - 1 - 1.
  if (LeadingBlanks(iText).size() == iText.size()) return std::string_view();
  std::size_t n = iText.size();
  for (std::size_t step; (step = BlankLength(iText.substr(0, n), true)) > 0;) n -= step;
  return iText.substr(n);
}

std::vector<std::string> BlankDifferences(std::string_view iKey, std::string_view iText,
                                          std::string_view iEnglish) {
  std::vector<std::string> differences;
  const std::string text = "the text of " + std::string(iKey);
  const std::string_view lead = LeadingBlanks(iText);
  const std::string_view englishLead = LeadingBlanks(iEnglish);
  if (AsSpaces(lead) != AsSpaces(englishLead)) {
    differences.push_back(text + " starts with " + Shown(lead) +
                          " where the English text starts with " + Shown(englishLead));
  }
  const std::string_view trail = TrailingBlanks(iText);
  const std::string_view englishTrail = TrailingBlanks(iEnglish);
  if (AsSpaces(trail) != AsSpaces(englishTrail)) {
    differences.push_back(text + " ends with " + Shown(trail) +
                          " where the English text ends with " + Shown(englishTrail));
  }
  // Within the text: the ends are told above.
  const std::string_view middle =
      iText.substr(lead.size(), iText.size() - lead.size() - trail.size());
  const std::string_view englishMiddle = iEnglish.substr(
      englishLead.size(), iEnglish.size() - englishLead.size() - englishTrail.size());
  for (const auto& [character, name] :
       {std::pair<char, const char*>{'\n', "newline"}, std::pair<char, const char*>{'\t', "tab"}}) {
    const auto count = [c = character](std::string_view iIn) {
      return static_cast<std::size_t>(std::count(iIn.begin(), iIn.end(), c));
    };
    const std::size_t own = count(middle);
    const std::size_t english = count(englishMiddle);
    // Counts are compared, not places: a newline moved elsewhere within the middle is no
    // difference.
    if (own != english) {
      differences.push_back(text + " holds " + Counted(own, name) +
                            " within it where the English text holds " + Counted(english, name));
    }
  }
  return differences;
}

}  // namespace ombrel_report_tool
