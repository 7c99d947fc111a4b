/*
 * Gathers the keys of the diagnoses and the progress bar into one sorted list, which the
 * membership test then searches.
 */
#include "LibraryKeys.h"

#include <algorithm>
#include <string>

#include "Diagnoses.h"
#include "Sentences.h"

namespace ombrel_report_tool {

namespace {

std::vector<std::string_view> CollectKeys() {
  std::vector<std::string_view> keys(kProgressBarKeys.begin(), kProgressBarKeys.end());
  for (const Diagnosis& diagnosis : AllDiagnoses()) {
    for (std::string_view key : diagnosis.Keys) {
      if (!key.empty()) keys.push_back(key);
    }
  }
  // std::unique drops only neighbouring duplicates, so the sort must come first; IsLibraryKey's
  // binary search needs the same order.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace

const std::vector<std::string_view>& LibraryKeys() {
  // Holds views, not copies, so the diagnoses' key texts must last as long as this list.
  static const std::vector<std::string_view> keys = CollectKeys();
  return keys;
}

bool IsLibraryKey(std::string_view iKey) {
  const std::vector<std::string_view>& keys = LibraryKeys();
  // Other catalogs register sentences too; the library's start with its prefix.
  return std::binary_search(keys.begin(), keys.end(), iKey) ||
         (iKey.substr(0, kKeyPrefix.size()) == kKeyPrefix && IsKnownSentenceKey(iKey));
}

std::string FullKey(std::string_view iKey) {
  // "TooSmallFace" gets the prefix; an empty name gives the prefix alone.
  if (iKey.find('.') != std::string_view::npos) return std::string(iKey);
  std::string key(kKeyPrefix);
  key += iKey;
  return key;
}

}  // namespace ombrel_report_tool
