#include "Statistics.h"

#include <set>

namespace ombrel_report_tool {

TranslationStatistics CountTranslation(const std::vector<ZORCatalogEntry>& iEntries,
                                       const std::map<std::string, std::string>& iEnglish) {
  TranslationStatistics counts;
  std::set<std::string> seen;
  for (const ZORCatalogEntry& e : iEntries) {
    const auto english = iEnglish.find(e.Key);
    if (english == iEnglish.end()) continue;
    seen.insert(e.Key);
    ++(e.Text == english->second ? counts.Identical : counts.Translated);
  }
  counts.Missing = static_cast<int>(iEnglish.size() - seen.size());
  return counts;
}

std::string StatisticsLine(const std::string& iLanguage, const TranslationStatistics& iCounts) {
  return iLanguage + ": " + std::to_string(iCounts.Translated) + " translated, " +
         std::to_string(iCounts.Missing) + " missing (English serves them), " +
         std::to_string(iCounts.Identical) + " identical to English (possibly untranslated)";
}

}  // namespace ombrel_report_tool
