// How far a translation has got, as check --statistics tells it: of the
// library's keys, how many the translation gives a text of its own, which
// ones it leaves to English and how many it gives the English text
// unchanged, which is often a text not translated yet.
#ifndef Statistics_h
#define Statistics_h

#include <map>
#include <string>
#include <vector>

#include "ShippedCatalogs.h"
#include "ZORCatalogFile.h"

namespace ombrel_report_tool {

// The keys of iCatalog (the library's unless said) that iEntries has no
// entry for, in key order.
std::vector<std::string> MissingKeys(const std::vector<ZORCatalogEntry>& iEntries,
                                     const CatalogKeys& iCatalog = *ShippedCatalogs().front());

struct TranslationStatistics {
  int Translated = 0;
  int Identical = 0;                 // the same text as English
  std::vector<std::string> Missing;  // English serves them; as MissingKeys
};

// Counts over iCatalog's keys; iEnglish (key to text) tells which texts are
// the English ones. Keys of iEntries that its reader does not use are not
// counted.
TranslationStatistics CountTranslation(const std::vector<ZORCatalogEntry>& iEntries,
                                       const std::map<std::string, std::string>& iEnglish,
                                       const CatalogKeys& iCatalog = *ShippedCatalogs().front());

// "fr: 49 translated, 1 missing (English serves them), 1 identical to English
// (possibly untranslated)", then, when keys are missing, a line listing them.
std::vector<std::string> StatisticsLines(const std::string& iLanguage,
                                         const TranslationStatistics& iCounts);

}  // namespace ombrel_report_tool

#endif
