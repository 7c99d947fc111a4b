/*
 * Splits a language value at its separators and accepts the parts strictly from left to right:
 * language, optional script, optional territory. A part that fits no place makes the whole value
 * fail instead of being skipped, so a result is built only from parts that passed.
 */
#include "LanguageTag.h"

#include <vector>

namespace ombrel_report_tool {

namespace {

bool AllOf(std::string_view iText, bool (*iTest)(char)) {
  for (char c : iText) {
    if (!iTest(c)) return false;
  }
  return !iText.empty();
}
// Plain ASCII ranges: the C locale settings play no part, and bytes of multi-byte characters are
// no letters.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Cased(std::string_view iText, bool iUpper) {
  std::string text(iText);
  for (char& c : text) {
    if (iUpper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!iUpper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::optional<std::string> CatalogLanguage(std::string_view iValue) {
  const std::size_t cut = iValue.find_first_of(".@");
  if (cut != std::string_view::npos) iValue = iValue.substr(0, cut);
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = iValue.find_first_of("_-", start);
    // A trailing separator yields an empty last part: "fr_" gives "fr" and "", which then fails as
    // a territory.
    parts.push_back(iValue.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const std::string_view language = parts[0];
  if (language.size() < 2 || language.size() > 3 || !AllOf(language, IsLetter)) return std::nullopt;
  std::size_t next = 1;
  // For "zh-Hant-TW" this steps over "Hant", so that "TW" is read as the territory.
  if (next < parts.size() && parts[next].size() == 4 && AllOf(parts[next], IsLetter)) ++next;
  std::string folder = Cased(language, false);
  if (next < parts.size()) {
    const std::string_view territory = parts[next];
    const bool letters = territory.size() == 2 && AllOf(territory, IsLetter);
    const bool digits = territory.size() == 3 && AllOf(territory, IsDigit);
    if (!letters && !digits) return std::nullopt;
    folder += '_' + Cased(territory, true);
    ++next;
  }
  // "de_DE_x" ends here with one part unread and is refused.
  if (next != parts.size()) return std::nullopt;
  return folder;
}

}  // namespace ombrel_report_tool
