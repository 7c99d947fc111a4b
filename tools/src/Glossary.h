// The agreed translations of the terms of the trade (face, edge, body,
// lump, shell, wire, unifier...), a list per language kept beside the PO
// files (po/glossary/LANG.csv: "source","target" rows after a header, the
// form that Weblate's glossaries import), so that one term is not worded
// three ways across the catalogs. check warns where an English text holds a
// term and its translation lacks the agreed word. Stateless; any thread may
// call.
#ifndef Glossary_h
#define Glossary_h

#include <string>
#include <vector>

namespace ombrel_report_tool {

struct GlossaryTerm {
  std::string Source;  // English, lower case
  std::string Target;
};

// The terms of iLanguage in folder iFolder (LANG.csv, else the file of the
// language without its region: fr for fr_CA); none when there is none. A
// row that is no "source","target" pair is left out.
std::vector<GlossaryTerm> ReadGlossary(const std::string& iFolder, const std::string& iLanguage);

// The terms that iEnglish holds (as a word or the start of one: "edges"
// holds edge) and whose agreed translation iTranslation lacks, ignoring
// case (so "Kanten" holds Kante, "arêtes" arête).
std::vector<const GlossaryTerm*> MissingTerms(const std::vector<GlossaryTerm>& iTerms,
                                              const std::string& iEnglish,
                                              const std::string& iTranslation);

}  // namespace ombrel_report_tool

#endif
