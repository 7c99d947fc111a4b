/*
 * Turns a setting into a list of languages, tests a chain key for one of them, and picks the
 * setting to begin with. LanguageSetting tries its sources in a fixed order and returns at the
 * first that answers, noting which in oOrigin. Its result is raw text, codeset included, which
 * ChainFor can split through ParseChain.
 */
#include "ZORCatalogChain.h"

#include <clocale>
#include <cstdlib>

namespace zor_catalog {

namespace {

// "fr_CA.UTF-8@euro" without its codeset and modifier.
std::string_view WithoutCodeset(std::string_view iSetting) noexcept {
  const std::size_t cut = iSetting.find_first_of(".@");
  return cut == std::string_view::npos ? iSetting : iSetting.substr(0, cut);
}

bool IsCLocale(std::string_view iLocale) noexcept {
  const std::string_view base = WithoutCodeset(iLocale);
  return base.empty() || base == "C" || base == "POSIX";
}

}  // namespace

std::vector<std::string> ChainFor(std::string_view iSetting) {
  std::string_view chain[kMaxChain];
  const std::size_t count = ParseChain(
      iSetting, [](std::string_view) { return true; }, chain);
  return std::vector<std::string>(chain, chain + count);
}

bool ChainHas(std::string_view iChainKey, std::string_view iLanguage) noexcept {
  bool found = false;
  // Parts are compared whole, so "fr_CA:en" does not hold "fr".
  ForEachPart(iChainKey, [&](std::string_view iPart) { found = found || iPart == iLanguage; });
  return found;
}

const char* GetSetting(const char* iName) noexcept {
  const char* value = std::getenv(iName);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

std::string LanguageSetting(const std::optional<std::string>& iHost, std::string& oOrigin) {
  // An empty host string still counts as a choice and yields English alone.
  if (iHost) {
    oOrigin = "set by the host";
    return *iHost;
  }
  if (const char* value = GetSetting("ZOR_LANGUAGE")) {
    oOrigin = "ZOR_LANGUAGE";
    return value;
  }
  // Only queried: the locale belongs to the host.
  const char* locale = std::setlocale(LC_MESSAGES, nullptr);
  if (locale != nullptr && !IsCLocale(locale)) {
    if (const char* list = GetSetting("LANGUAGE")) {
      oOrigin = "LANGUAGE";
      return list;
    }
    oOrigin = "the messages locale";
    return locale;
  }
  // A host that never set its locale: the environment, as a program that
  // did would have seen it.
  const char* localeName = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if ((localeName = GetSetting(name)) != nullptr) {
      oOrigin = name;
      break;
    }
  }
  // LANGUAGE counts when no variable names a locale, but not under a C locale: with LC_ALL=C and
  // LANGUAGE=fr, "C" is returned, which ParseChain skips, leaving "en".
  if (localeName == nullptr || !IsCLocale(localeName)) {
    if (const char* list = GetSetting("LANGUAGE")) {
      oOrigin = "LANGUAGE";
      return list;
    }
  }
  if (localeName == nullptr) {
    oOrigin = "no setting";
    return std::string();
  }
  // Copied into a string, as later environment changes may invalidate the pointer.
  return localeName;
}

}  // namespace zor_catalog
