// ZORCatalogEntry: the outcome of one load of a catalog, as the cache keeps
// it and lookups read it. Internal to the platform library.
#ifndef ZORCatalogEntry_h
#define ZORCatalogEntry_h

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZORCatalogTable.h"

namespace zor_catalog {

// The catalog of one language that a load found.
struct Provider {
  std::string language;
  const zor_catalog::Table* table;
  // The table's sentences compiled for `language`; null when none passed.
  const zor_sentence::SentenceSet* sentences = nullptr;
};

// The outcome of one load: what a catalog object refers to. Immutable once
// published but for `holders`; loads with the same name and chain share it,
// across resets too while its files stay the same. Freed once a load of the
// same name and chain made another, no catalog object holds it and no lookup
// can still be reading it; messages refer to the tables' texts only.
//
// A lookup reads the entry's first cache line only, unless the first
// provider lacks the key: the name, to tell that the entry is the one named,
// and the index of the first provider, so that the probe goes from here
// straight to the slot.
struct alignas(64) LoadEntry {
  static constexpr std::size_t kShortName = 20;

  Table::IndexView first;  // of providers[0]; empty when there is none
  std::uint32_t nameLength = 0;
  // The name, when it is no longer than this, followed by zeros.
  char shortName[kShortName] = {};

  std::string name;
  std::vector<Provider> providers;  // in chain order; only languages that have a catalog
  // The catalog objects that loaded it.
  mutable std::atomic<std::uint32_t> holders{0};
  bool sentences = false;  // whether any provider has sentences

  // Sets every member from iName and iProviders.
  void Fill(std::string_view iName, std::vector<Provider> iProviders) {
    name.assign(iName.data(), iName.size());
    providers = std::move(iProviders);
    nameLength = static_cast<std::uint32_t>(name.size());
    if (name.size() <= kShortName) std::memcpy(shortName, name.data(), name.size());
    if (!providers.empty()) first = providers.front().table->View();
    for (const Provider& provider : providers) {
      provider.table->MarkSearched();
      sentences = sentences || provider.sentences != nullptr;
    }
  }

  bool NameIs(std::string_view iName) const noexcept {
    if (iName.size() != nameLength) return false;
    return SameBytes(iName.size() <= kShortName ? shortName : name.data(), iName.data(),
                     iName.size());
  }
  // The same for the bytes of a ZORString (zero-padded to their block): a
  // short name is compared in whole words, its padding included.
  bool NameIsPadded(std::string_view iName) const noexcept {
    static_assert(kShortName == 20, "a short name is read in two words and a half");
    if (iName.size() != nameLength) return false;
    if (iName.size() > kShortName) return SameBytes(name.data(), iName.data(), iName.size());
    // Both sides hold zeros behind the name, to the end of the short name.
    const char* padded = iName.data();
    std::uint64_t differ =
        (Load64(shortName) ^ Load64(padded)) | (Load64(shortName + 8) ^ Load64(padded + 8));
    if (iName.size() >= 16) differ |= Load32(shortName + 16) ^ Load32(padded + 16);
    return differ == 0;
  }
};

static_assert(sizeof(Table::IndexView) + sizeof(std::uint32_t) + LoadEntry::kShortName == 64,
              "what a lookup reads of an entry fills its first cache line");

}  // namespace zor_catalog

#endif
