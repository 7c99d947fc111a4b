// How far a translation has got, as check --statistics tells it: of the
// English catalog's keys, how many the translation gives a text of its own,
// how many it leaves to English and how many it gives the English text
// unchanged, which is often a text not translated yet.
#ifndef Statistics_h
#define Statistics_h

#include <map>
#include <string>
#include <vector>

#include "ZORCatalogFile.h"

namespace ombrel_report_tool {

struct TranslationStatistics {
  int Translated = 0;
  int Missing = 0;    // English serves them
  int Identical = 0;  // the same text as English
};

// Counts over the keys of iEnglish (key to text); keys of iEntries that
// English lacks are not counted.
TranslationStatistics CountTranslation(const std::vector<ZORCatalogEntry>& iEntries,
                                       const std::map<std::string, std::string>& iEnglish);

// "fr: 49 translated, 1 missing (English serves them), 1 identical to English
// (possibly untranslated)".
std::string StatisticsLine(const std::string& iLanguage, const TranslationStatistics& iCounts);

}  // namespace ombrel_report_tool

#endif
