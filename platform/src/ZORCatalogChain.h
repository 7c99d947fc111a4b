// ZORCatalogChain: the language chain of a load, from the setting it comes
// from to the chain key that names the load in the cache. Parsing keeps no
// state and is safe on any thread; LanguageSetting reads the environment and
// the locale, which the host owns. Internal to the platform library.
#ifndef ZORCatalogChain_h
#define ZORCatalogChain_h

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zor_catalog {

constexpr std::size_t kMaxLanguageLength = 64;
// Languages of one chain, English included: a priority list longer than
// this is cut, which bounds the work of a load whatever the setting holds.
constexpr std::size_t kMaxChain = 16;

inline bool IsLanguageChar(char iChar) noexcept {
  return (iChar >= 'A' && iChar <= 'Z') || (iChar >= 'a' && iChar <= 'z') ||
         (iChar >= '0' && iChar <= '9') || iChar == '_' || iChar == '-';
}

// Calls iVisit with each part of a ':' list, empty parts included; nothing
// for an empty list.
template <class Visit>
void ForEachPart(std::string_view iList, Visit&& iVisit) {
  while (!iList.empty()) {
    const std::size_t colon = iList.find(':');
    iVisit(iList.substr(0, colon));
    if (colon == std::string_view::npos) return;
    iList.remove_prefix(colon + 1);
    if (iList.empty()) iVisit(iList);
  }
}

// A load's key, "NAME\n" for the process settings and "NAME\nfr_CA:fr:en"
// for a chain, built without allocating for ordinary lengths.
class KeyBuilder {
 public:
  void Append(std::string_view iBytes) {
    if (!_Spilled && _Size + iBytes.size() <= sizeof _Inline) {
      std::memcpy(_Inline + _Size, iBytes.data(), iBytes.size());
      _Size += iBytes.size();
      return;
    }
    if (!_Spilled) {
      _Spilled = true;
      _Heap.assign(_Inline, _Size);
    }
    _Heap.append(iBytes.data(), iBytes.size());
  }
  std::string_view View() const noexcept {
    return _Spilled ? std::string_view(_Heap) : std::string_view(_Inline, _Size);
  }

 private:
  char _Inline[192];
  std::size_t _Size = 0;
  bool _Spilled = false;
  std::string _Heap;
};

// The chain of a setting (a language, a locale name or a ':' list of them):
// each entry, then the part of it before '_' or '-', and English last. A
// list stops at English, which holds every key; entries that are not made of
// letters, digits, '_' and '-' are skipped, and past 15 languages named the
// rest are. iKeep then drops languages that no folder can hold. Returns the
// number of languages written to oChain, which point into iSetting (or are
// "en").
template <class Keep>
std::size_t ParseChain(std::string_view iSetting, Keep&& iKeep,
                       std::string_view (&oChain)[kMaxChain]) {
  std::size_t count = 0;
  bool english = false;
  // The languages named, kept or not: the cut applies to them, so that a
  // load uses the chain that GetLanguageChain reports, less the languages
  // that no folder holds, and never probes more than the cut allows.
  std::string_view named[kMaxChain];
  std::size_t namedCount = 0;
  const auto add = [&](std::string_view iLanguage) {
    if (english) return;
    if (iLanguage == "en") {
      oChain[count++] = iLanguage;
      english = true;
      return;
    }
    if (namedCount + 1 >= kMaxChain) return;  // room for English
    for (std::size_t i = 0; i < namedCount; ++i) {
      if (named[i] == iLanguage) return;
    }
    named[namedCount++] = iLanguage;
    if (iKeep(iLanguage)) oChain[count++] = iLanguage;
  };
  // One pass over the bytes, splitting and checking at once: this runs on
  // every load with a language.
  const char* p = iSetting.data();
  const char* const end = p + iSetting.size();
  while (!english && p < end) {
    const char* const start = p;
    const char* cut = nullptr;        // codeset or modifier
    const char* separator = nullptr;  // of the territory
    bool valid = true;
    for (; p < end && *p != ':'; ++p) {
      if (cut != nullptr) continue;
      const char c = *p;
      if (c == '.' || c == '@') {
        cut = p;
      } else if (!IsLanguageChar(c)) {
        valid = false;
      } else if (separator == nullptr && (c == '_' || c == '-')) {
        separator = p;
      }
    }
    const std::string_view entry(start,
                                 static_cast<std::size_t>((cut != nullptr ? cut : p) - start));
    if (p < end) ++p;  // the ':'
    if (!valid || entry.empty() || entry.size() > kMaxLanguageLength || entry == "C" ||
        entry == "POSIX") {
      continue;
    }
    add(entry);
    if (separator != nullptr && separator > start) {
      add(std::string_view(start, static_cast<std::size_t>(separator - start)));
    }
  }
  if (!english) oChain[count++] = "en";
  return count;
}

// The whole chain of iSetting, every language kept.
std::vector<std::string> ChainFor(std::string_view iSetting);

// Appends to ioKey the chain of iSetting as a chain key ("fr_CA:fr:en").
template <class Keep>
void AppendChain(std::string_view iSetting, KeyBuilder& ioKey, Keep&& iKeep) {
  std::string_view chain[kMaxChain];
  const std::size_t count = ParseChain(iSetting, iKeep, chain);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) ioKey.Append(":");
    ioKey.Append(chain[i]);
  }
}

// Whether the chain key iChainKey ("fr_CA:fr:en") holds iLanguage.
bool ChainHas(std::string_view iChainKey, std::string_view iLanguage) noexcept;

// The value of environment variable iName; null when it is not set or empty.
const char* GetSetting(const char* iName) noexcept;

// The setting that the chain under the process settings comes from: iHost
// (what the host gave SetLanguage), else the environment and the messages
// locale, in the order ZORMsgCatalog.h gives; oOrigin says which one.
std::string LanguageSetting(const std::optional<std::string>& iHost, std::string& oOrigin);

}  // namespace zor_catalog

#endif
