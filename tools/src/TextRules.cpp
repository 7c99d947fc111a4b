/*
 * Looks for texts that contain the one text a diagnosis replaces, and words the same constraints
 * for translators. Both functions read the two keys and the operation's name from that diagnosis's
 * table row, so findings and notes follow the table together.
 */
#include "TextRules.h"

#include "Diagnoses.h"

namespace ombrel_report_tool {

namespace {

// The substitution: its replacement's key, then the key of the text found.
const Diagnosis& Substitution() {
  return Row(DiagnosisId::GeomIsATooSmallFaceInInternalEliminatedVolume);
}
std::string_view Replacement() { return Substitution().Keys[0]; }
std::string_view Found() { return Substitution().Keys[1]; }

// A key that no diagnosis uses is exempt, since its text does not come into a report where the
// replacement could hit it.
bool StandsInAReport(std::string_view iKey) { return !DiagnosesUsing(iKey).empty(); }

}  // namespace

std::vector<BrokenRule> BrokenRules(const std::map<std::string, std::string>& iTexts) {
  std::vector<BrokenRule> broken;
  const auto found = iTexts.find(std::string(Found()));
  // An empty text is found nowhere: the substitution then changes nothing.
  if (found == iTexts.end() || found->second.empty()) return broken;
  const std::string operation(Substitution().Operation);
  for (const auto& [key, text] : iTexts) {
    // The found text contains itself, so its own key is passed over.
    if (key == found->first || !StandsInAReport(key)) continue;
    // Bytes are compared: "Trop petite." is found in " Trop petite." but not in " trop petite."
    if (text.find(found->second) == std::string::npos) continue;
    const std::string contains = "the text of " + key + " contains the text of " + found->first;
    broken.push_back(
        {key, found->first,
         key == Replacement()
             ? contains + ": " + operation +
                   " puts it in that text's place, so a second call puts the sentence in twice"
             : contains + ", which " + operation +
                   " replaces wherever it stands in a report's text: it would rewrite this "
                   "text too"});
  }
  return broken;
}

std::vector<std::string> RuleNotes(std::string_view iKey) {
  const std::string operation(Substitution().Operation);
  if (iKey == Found()) {
    return {"No other text may contain this one: " + operation +
            " replaces it wherever it stands in a report's text."};
  }
  if (iKey == Replacement()) {
    return {"Must not contain the text of " + std::string(Found()) +
            ": this text takes its place, and a second call would put the sentence in twice."};
  }
  return {};
}

}  // namespace ombrel_report_tool
