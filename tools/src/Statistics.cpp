/*
 * Holds a catalog's parsed entries against the keys its reader needs and turns the result into
 * counts and printable lines. CountTranslation sorts the entries present into translated or
 * identical and takes the absent keys from MissingKeys; StatisticsLines then words those counts.
 * No state is kept between calls.
 */
#include "Statistics.h"

#include <set>

#include "Commands.h"

namespace ombrel_report_tool {

std::vector<std::string> MissingKeys(const std::vector<ZORCatalogEntry>& iEntries,
                                     const CatalogKeys& iCatalog) {
  // Views of the entries' own keys, valid because iEntries outlives the set. An entry with an
  // empty text still counts as present.
  std::set<std::string_view> present;
  for (const ZORCatalogEntry& e : iEntries) present.insert(e.Key);
  std::vector<std::string> missing;
  for (std::string_view key : iCatalog.Keys()) {
    if (present.count(key) == 0) missing.emplace_back(key);
  }
  return missing;
}

TranslationStatistics CountTranslation(const std::vector<ZORCatalogEntry>& iEntries,
                                       const std::map<std::string, std::string>& iEnglish,
                                       const CatalogKeys& iCatalog) {
  TranslationStatistics counts;
  std::set<std::string_view> seen;
  for (const ZORCatalogEntry& e : iEntries) {
    // Of a repeated key only the first entry counts.
    if (!iCatalog.Uses(e.Key) || !seen.insert(e.Key).second) continue;
    const auto english = iEnglish.find(e.Key);
    // A key that English lacks counts as translated, having no text to equal.
    ++(english != iEnglish.end() && e.Text == english->second ? counts.Identical
                                                              : counts.Translated);
  }
  // Optional keys are counted above but not here, so the three numbers may add up to more than
  // Keys() holds.
  counts.Missing = MissingKeys(iEntries, iCatalog);
  return counts;
}

std::vector<std::string> StatisticsLines(const std::string& iLanguage,
                                         const TranslationStatistics& iCounts) {
  std::vector<std::string> lines = {
      iLanguage + ": " + std::to_string(iCounts.Translated) + " translated, " +
      std::to_string(iCounts.Missing.size()) + " missing (English serves them), " +
      std::to_string(iCounts.Identical) + " identical to English (possibly untranslated)"};
  if (!iCounts.Missing.empty()) lines.push_back("  missing: " + Joined(iCounts.Missing));
  return lines;
}

}  // namespace ombrel_report_tool
