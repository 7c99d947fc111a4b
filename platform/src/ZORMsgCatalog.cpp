#include "ZORMsgCatalog.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "ZORCatalogDisk.h"
#include "ZORCatalogFolders.h"
#include "ZORCatalogParser.h"
#include "ZORCatalogReaders.h"
#include "ZORCatalogTable.h"
#include "ZORSentenceTable.h"

namespace zor_catalog {

// The catalog of one language that a load found.
struct Provider {
  std::string language;
  const zor_catalog::Table* table;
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
    for (const Provider& provider : providers) sentences = sentences || provider.table->sentences;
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

namespace {

using zor_catalog::Table;

constexpr std::size_t kMaxLanguageLength = 64;
// Languages of one chain, English included: a priority list longer than
// this is cut, which bounds the work of a load whatever the setting holds.
constexpr std::size_t kMaxChain = 16;

using zor_catalog::LoadEntry;
using zor_catalog::Provider;

bool SameProviders(const std::vector<Provider>& iA, const std::vector<Provider>& iB) noexcept {
  if (iA.size() != iB.size()) return false;
  for (std::size_t i = 0; i < iA.size(); ++i) {
    if (iA[i].table != iB[i].table || iA[i].language != iB[i].language) return false;
  }
  return true;
}

// A hash map from bytes to nodes that only grows, read without a lock while
// one writer at a time (holding the owner's lock) inserts. A reader may still
// probe an array that a growth replaced, so replaced arrays are kept; they
// add up to less than the live one. Node has `key` and `hash`.
template <class Node>
class PublishedIndex {
 public:
  PublishedIndex() = default;
  PublishedIndex(const PublishedIndex&) = delete;
  PublishedIndex& operator=(const PublishedIndex&) = delete;

  const Node* Find(std::string_view iKey, std::uint64_t iHash) const noexcept {
    const Array* array = _Live.load(std::memory_order_acquire);
    if (array == nullptr) return nullptr;
    for (std::size_t i = static_cast<std::size_t>(iHash) & array->mask;;
         i = (i + 1) & array->mask) {
      const Node* node = array->slots[i].load(std::memory_order_acquire);
      if (node == nullptr) return nullptr;
      if (node->hash == iHash && node->key.size() == iKey.size() &&
          zor_catalog::SameBytes(node->key.data(), iKey.data(), iKey.size())) {
        return node;
      }
    }
  }

  // The writer's view of a node, for changing its atomic members.
  Node* FindToChange(std::string_view iKey, std::uint64_t iHash) noexcept {
    return const_cast<Node*>(Find(iKey, iHash));
  }

  // Under the writer's lock; iNode's key is not present yet. On an exception
  // nothing changed.
  Node* Insert(std::unique_ptr<Node> iNode) {
    _Nodes.reserve(_Nodes.size() + 1);
    const Array* live = _Live.load(std::memory_order_relaxed);
    std::size_t capacity = live == nullptr ? 0 : live->mask + 1;
    if ((_Nodes.size() + 1) * 2 > capacity) {
      capacity = capacity == 0 ? 64 : capacity * 2;
      auto grown = std::make_unique<Array>(capacity);
      for (const std::unique_ptr<Node>& node : _Nodes) grown->Place(node.get());
      _Arrays.reserve(_Arrays.size() + 1);
      live = grown.get();
      _Arrays.push_back(std::move(grown));
      _Live.store(live, std::memory_order_release);
    }
    Node* node = iNode.get();
    _Nodes.push_back(std::move(iNode));
    const_cast<Array*>(live)->Place(node);
    return node;
  }

  // Under the writer's lock.
  template <class Visit>
  void ForEach(Visit&& iVisit) {
    for (const std::unique_ptr<Node>& node : _Nodes) iVisit(*node);
  }

 private:
  struct Array {
    explicit Array(std::size_t iCapacity)
        : mask(iCapacity - 1), slots(new std::atomic<const Node*>[iCapacity]) {
      for (std::size_t i = 0; i < iCapacity; ++i) {
        slots[i].store(nullptr, std::memory_order_relaxed);
      }
    }
    void Place(const Node* iNode) noexcept {
      std::size_t i = static_cast<std::size_t>(iNode->hash) & mask;
      while (slots[i].load(std::memory_order_relaxed) != nullptr) i = (i + 1) & mask;
      slots[i].store(iNode, std::memory_order_release);
    }
    std::size_t mask;
    std::unique_ptr<std::atomic<const Node*>[]> slots;
  };

  std::atomic<const Array*> _Live{nullptr};
  std::vector<std::unique_ptr<Array>> _Arrays;
  std::vector<std::unique_ptr<Node>> _Nodes;
};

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

bool IsLanguageChar(char iChar) noexcept {
  return (iChar >= 'A' && iChar <= 'Z') || (iChar >= 'a' && iChar <= 'z') ||
         (iChar >= '0' && iChar <= '9') || iChar == '_' || iChar == '-';
}

// "fr_CA.UTF-8@euro" without its codeset and modifier.
std::string_view WithoutCodeset(std::string_view iSetting) noexcept {
  const std::size_t cut = iSetting.find_first_of(".@");
  return cut == std::string_view::npos ? iSetting : iSetting.substr(0, cut);
}

bool IsCLocale(std::string_view iLocale) noexcept {
  const std::string_view base = WithoutCodeset(iLocale);
  return base.empty() || base == "C" || base == "POSIX";
}

// The chain of a setting (a language, a locale name or a ':' list of them):
// each entry, then the part of it before '_' or '-', and English last. A
// list stops at English, which holds every key; entries that are not made of
// letters, digits, '_' and '-' are skipped, and past 15 languages named the
// rest are. iKeep then drops languages that no folder can hold. Returns the
// number of languages written to oChain.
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
  // One pass over the bytes: this runs on every load with a language.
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

std::vector<std::string> ChainFor(std::string_view iSetting) {
  std::string_view chain[kMaxChain];
  const std::size_t count = ParseChain(
      iSetting, [](std::string_view) { return true; }, chain);
  return std::vector<std::string>(chain, chain + count);
}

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

// The languages of a chain key ("fr_CA:fr:en").
std::vector<std::string> LanguagesOf(std::string_view iChainKey) {
  std::vector<std::string> languages;
  while (!iChainKey.empty()) {
    const std::size_t colon = iChainKey.find(':');
    languages.emplace_back(iChainKey.substr(0, colon));
    iChainKey = colon == std::string_view::npos ? std::string_view() : iChainKey.substr(colon + 1);
  }
  return languages;
}

const char* GetSetting(const char* iName) noexcept {
  const char* value = std::getenv(iName);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

std::int64_t NowNs() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A file's times move in steps of a clock tick, so a file changed twice in
// one tick keeps its identity; an identity is trusted only once the file
// was last changed this long before it was read.
constexpr std::int64_t kSettledNs = 2000000000;

bool IsBlank(std::string_view iContent) noexcept {
  if (iContent.substr(0, 3) == "\xEF\xBB\xBF") iContent.remove_prefix(3);
  for (const char c : iContent) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// One catalog file as last read. Kept for the process: its table may be
// referred to by messages, and an unchanged file reuses it after a reset.
struct FileRecord {
  zor_catalog::FileIdentity identity;
  std::string path;    // that last reached it
  bool stale = false;  // no longer at that path: dropped at the next reset
  std::int64_t readAtNs = 0;
  std::uint64_t contentHash = 0;
  bool blank = false;
  std::unique_ptr<Table> table;                   // null when the file has errors
  std::vector<ZORCatalogDiagnostic> diagnostics;  // its errors, reported again after each reset
};

struct KnownLanguage {
  std::string key;
  std::uint64_t hash;
};

// A load key and the entry that the current settings give it; null after a
// reset until the next load. `last` (under the cache's lock) is the entry it
// had, reused when the files did not change.
struct Slot {
  std::string key;
  std::uint64_t hash;
  std::atomic<const LoadEntry*> entry{nullptr};
  const LoadEntry* last = nullptr;
};

// What the host chose from code; kept across resets.
struct HostSettings {
  std::optional<std::string> language;
  std::optional<std::vector<std::string>> folders;
};

// The settings and files as the loads since the last reset saw them. Used
// under the cache's lock only, so a reset frees it.
struct Snapshot {
  std::vector<std::string> folders;
  std::string languageSetting;  // what the chain under the process settings comes from
  std::string chainKey;         // that chain, languages that no folder holds left out
  std::vector<std::string> unlistable;  // folders whose languages cannot be listed
  bool debug = false;
  // "language/name" to its file, null when no usable file provides it.
  std::unordered_map<std::string, const FileRecord*> resolved;
  std::vector<ZORCatalogDiagnostic> errors;
};

// The latest loads under the process settings, by name: nearly every load
// names one of a few catalogs, which this finds without checking or hashing
// the name, nor reaching the cache. Two ways in each of four sets, chosen by
// the name's length and last byte. Written under the cache's lock only, by
// the loads that take it and by resets, so that a lookup writes nothing
// shared and a reset never meets an entry of before put back; a name pushed
// out by two others of its set is found through the index, without a lock.
// In a line of its own, which lookups only read.
struct alignas(64) RecentDefaults {
  static constexpr std::size_t kSets = 4;
  std::atomic<const LoadEntry*> ways[kSets][2];

  static std::size_t SetOf(std::string_view iName) noexcept {
    const std::size_t last = iName.empty() ? 0 : static_cast<unsigned char>(iName.back());
    return (iName.size() ^ last) & (kSets - 1);
  }

  const LoadEntry* Find(std::string_view iName) const noexcept {
    const std::atomic<const LoadEntry*>* set = ways[SetOf(iName)];
    const LoadEntry* entry = set[0].load(std::memory_order_acquire);
    if (entry != nullptr && entry->NameIs(iName)) return entry;
    entry = set[1].load(std::memory_order_acquire);
    if (entry != nullptr && entry->NameIs(iName)) return entry;
    return nullptr;
  }
  // The same for the bytes of a ZORString.
  const LoadEntry* FindPadded(std::string_view iName) const noexcept {
    const std::atomic<const LoadEntry*>* set = ways[SetOf(iName)];
    const LoadEntry* entry = set[0].load(std::memory_order_acquire);
    if (entry != nullptr && entry->NameIsPadded(iName)) return entry;
    entry = set[1].load(std::memory_order_acquire);
    if (entry != nullptr && entry->NameIsPadded(iName)) return entry;
    return nullptr;
  }

  // Under the cache's lock. The newest goes first; of two other names, the
  // older leaves. A lookup meanwhile may miss and take the index instead.
  void Remember(const LoadEntry* iEntry) noexcept {
    const std::string_view name = iEntry->name;
    std::atomic<const LoadEntry*>* set = ways[SetOf(name)];
    const LoadEntry* front = set[0].load(std::memory_order_relaxed);
    if (front == nullptr || front->NameIs(name)) {
      if (front != iEntry) set[0].store(iEntry, std::memory_order_release);
      return;
    }
    const LoadEntry* back = set[1].load(std::memory_order_relaxed);
    if (back != nullptr && back->NameIs(name)) {
      if (back != iEntry) set[1].store(iEntry, std::memory_order_release);
      return;
    }
    set[1].store(front, std::memory_order_release);
    set[0].store(iEntry, std::memory_order_release);
  }

  // Under the cache's lock.
  void Clear() noexcept {
    for (auto& set : ways) {
      for (auto& way : set) way.store(nullptr, std::memory_order_release);
    }
  }
};

// Constant-initialized (zero), so usable before any static constructor runs.
RecentDefaults gRecentDefaults;

// The whole cache. Readers use `index`, `known`, `anyLanguage` and
// gRecentDefaults without a lock; everything else is guarded by `mutex`.
class Cache {
 public:
  PublishedIndex<Slot> index;
  PublishedIndex<KnownLanguage> known;
  // Set when a folder could not be listed: a language that `known` lacks may
  // still lie there, which only a probe under the lock tells.
  std::atomic<bool> anyLanguage{false};

  std::mutex mutex;

  bool IsKnown(std::string_view iLanguage) const noexcept {
    return known.Find(iLanguage, zor_catalog::Hash(iLanguage)) != nullptr;
  }

  // The chain key of a setting, without a lock; false when a language of it
  // could only be told by probing a folder that cannot be listed.
  bool AppendChainKey(std::string_view iSetting, KeyBuilder& ioKey) const {
    bool decided = true;
    AppendChain(iSetting, ioKey, [this, &decided](std::string_view iLanguage) {
      if (IsKnown(iLanguage)) return true;
      if (anyLanguage.load(std::memory_order_relaxed)) decided = false;
      return false;
    });
    return decided;
  }

  // Under `mutex`: the same, probing the folders that cannot be listed for
  // the languages that `known` lacks; those found are learnt, those not
  // found are not kept, so that memory grows only with what lies on disk.
  void AppendProbedChainKey(const Snapshot& iSnapshot, std::string_view iSetting,
                            KeyBuilder& ioKey) {
    AppendChain(iSetting, ioKey, [this, &iSnapshot](std::string_view iLanguage) {
      if (IsKnown(iLanguage)) return true;
      for (const std::string& folder : iSnapshot.unlistable) {
        const std::string path = folder + "/" + std::string(iLanguage);
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
          Learn(iLanguage);
          return true;
        }
      }
      return false;
    });
  }

  // Under `mutex`, for a language not known yet.
  void Learn(std::string_view iLanguage) {
    auto language = std::make_unique<KnownLanguage>();
    language->key.assign(iLanguage.data(), iLanguage.size());
    language->hash = zor_catalog::Hash(iLanguage);
    known.Insert(std::move(language));
  }

  // Under `mutex`.
  Snapshot& Current() {
    if (!_Snapshot) _Snapshot = MakeSnapshot();
    return *_Snapshot;
  }

  // Under `mutex`: the next load reads settings and files again.
  void Reset() noexcept {
    _Snapshot.reset();
    _StaleMarked = false;
    gRecentDefaults.Clear();
    index.ForEach([](Slot& ioSlot) { ioSlot.entry.store(nullptr, std::memory_order_release); });
    // No snapshot refers to a record now: those whose file is gone go,
    // unless there is no room to keep their tables' texts.
    try {
      _ToRelease.reserve(_ToRelease.size() + _Files.size());
      _Retired.reserve(_Retired.size() + _Files.size());
    } catch (const std::bad_alloc&) {
      return;
    }
    for (auto record = _Files.begin(); record != _Files.end();) {
      if (record->second->stale) {
        if (record->second->table) RetireTable(std::move(record->second->table));
        record = _Files.erase(record);
      } else {
        ++record;
      }
    }
    GiveBack();
  }

  HostSettings host;  // under `mutex`

  // Under `mutex`: the entry for iName under iLanguage (null: the settings).
  const LoadEntry& Load(std::string_view iName, const char* iLanguage) {
    GiveBack();
    Snapshot& snapshot = Current();
    std::string chainKey;
    if (iLanguage == nullptr) {
      chainKey = snapshot.chainKey;
    } else {
      KeyBuilder key;
      AppendProbedChainKey(snapshot, iLanguage, key);
      chainKey.assign(key.View());
    }
    const std::string key = std::string(iName) + "\n" + chainKey;
    const std::uint64_t hash = zor_catalog::Hash(key);
    Slot* slot = index.FindToChange(key, hash);
    const LoadEntry* entry =
        slot != nullptr ? slot->entry.load(std::memory_order_relaxed) : nullptr;
    if (entry == nullptr) {
      if (snapshot.debug)
        NoteDroppedLanguages(iLanguage != nullptr ? iLanguage : snapshot.languageSetting, chainKey);
      std::vector<Provider> providers;
      std::string_view rest(chainKey);
      while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string language(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (const FileRecord* file = Resolve(snapshot, language, iName)) {
          if (file->table) providers.push_back(Provider{language, file->table.get()});
        }
      }
      if (slot == nullptr) {
        auto made = std::make_unique<Slot>();
        made->key = key;
        made->hash = hash;
        slot = index.Insert(std::move(made));
      }
      if (slot->last != nullptr && SameProviders(slot->last->providers, providers)) {
        entry = slot->last;
      } else {
        auto made = std::make_unique<LoadEntry>();
        made->Fill(iName, std::move(providers));
        _Entries.reserve(_Entries.size() + 1);
        _RetiredEntries.reserve(_RetiredEntries.size() + 1);
        for (const Provider& provider : made->providers) _Users[provider.table] += 0;
        // Nothing below throws.
        for (const Provider& provider : made->providers) ++_Users[provider.table];
        entry = made.get();
        _Entries.push_back(std::move(made));
        if (slot->last != nullptr) RetireEntry(slot->last);
      }
      slot->last = entry;
      slot->entry.store(entry, std::memory_order_release);
    }
    if (iLanguage == nullptr) {
      const std::string defaultKey = std::string(iName) + "\n";
      const std::uint64_t defaultHash = zor_catalog::Hash(defaultKey);
      Slot* defaultSlot = index.FindToChange(defaultKey, defaultHash);
      if (defaultSlot == nullptr) {
        auto made = std::make_unique<Slot>();
        made->key = defaultKey;
        made->hash = defaultHash;
        defaultSlot = index.Insert(std::move(made));
      }
      defaultSlot->entry.store(entry, std::memory_order_release);
      gRecentDefaults.Remember(entry);
    }
    return *entry;
  }

 private:
  std::unique_ptr<Snapshot> MakeSnapshot() {
    auto snapshot = std::make_unique<Snapshot>();
    const char* debugSetting = GetSetting("ZOR_CATALOG_DEBUG");
    snapshot->debug = debugSetting != nullptr && std::string_view(debugSetting) != "0";

    std::string folderOrigin;
    std::string skipped;
    std::string* const skippedNote = snapshot->debug ? &skipped : nullptr;
    if (host.folders) {
      for (const std::string& folder : *host.folders) {
        zor_catalog::AddFolder(folder, snapshot->folders, skippedNote);
      }
      folderOrigin = "set by the host";
    } else if (const char* path = GetSetting("ZOR_CATALOG_PATH")) {
      std::string_view rest(path);
      for (;;) {
        const std::size_t colon = rest.find(':');
        zor_catalog::AddFolder(rest.substr(0, colon), snapshot->folders, skippedNote);
        if (colon == std::string_view::npos) break;
        rest = rest.substr(colon + 1);
      }
      folderOrigin = "from ZOR_CATALOG_PATH";
    } else {
      snapshot->folders = zor_catalog::ShippedFolders();
      folderOrigin = "shipped";
    }

    std::string languageOrigin;
    snapshot->languageSetting = LanguageSetting(languageOrigin);

    std::string note;
    for (const std::string& folder : snapshot->folders) {
      if (!ListLanguages(folder, snapshot->debug ? &note : nullptr)) {
        snapshot->unlistable.push_back(folder);
      }
    }
    anyLanguage.store(!snapshot->unlistable.empty(), std::memory_order_relaxed);
    KeyBuilder key;
    AppendProbedChainKey(*snapshot, snapshot->languageSetting, key);
    snapshot->chainKey.assign(key.View());

    if (snapshot->debug) {
      std::string folders;
      for (const std::string& folder : snapshot->folders) folders += " " + folder;
      std::string chain;
      for (const std::string& language : LanguagesOf(snapshot->chainKey)) chain += " " + language;
      note = "ZORMsgCatalog: catalog folders (" + folderOrigin +
             "):" + (folders.empty() ? std::string(" none") : folders) + "\n" + skipped + note +
             "ZORMsgCatalog: language chain (" + languageOrigin + "):" + chain + "\n";
      std::fputs(note.c_str(), stderr);
    }
    return snapshot;
  }

  // The setting that the chain under the process settings comes from, and
  // where it was found.
  std::string LanguageSetting(std::string& oOrigin) const {
    if (host.language) {
      oOrigin = "set by the host";
      return *host.language;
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
    return localeName;
  }

  // Adds the languages that iFolder holds to `known`; false when the folder
  // exists but cannot be listed.
  bool ListLanguages(const std::string& iFolder, std::string* ioNote) {
    DIR* folder = ::opendir(iFolder.c_str());
    if (folder == nullptr) {
      const int error = errno;
      if (ioNote != nullptr) {
        *ioNote +=
            "ZORMsgCatalog: " + iFolder + ": " + std::generic_category().message(error) + "\n";
      }
      return error == ENOENT || error == ENOTDIR;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> closer(folder, ::closedir);
    while (const dirent* item = ::readdir(folder)) {
      const std::string_view name(item->d_name);
      bool valid = !name.empty() && name.size() <= kMaxLanguageLength;
      for (const char c : name) valid = valid && IsLanguageChar(c);
      if (!valid) continue;
      if (!IsKnown(name)) Learn(name);
    }
    return true;
  }

  void NoteDroppedLanguages(std::string_view iSetting, std::string_view iChainKey) const {
    std::string note;
    for (const std::string& language : ChainFor(iSetting)) {
      const std::string_view kept(iChainKey);
      bool found = false;
      std::string_view rest = kept;
      while (!rest.empty() && !found) {
        const std::size_t colon = rest.find(':');
        found = rest.substr(0, colon) == language;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      }
      if (!found) note += "ZORMsgCatalog: language " + language + ": in no catalog folder\n";
    }
    if (!note.empty()) std::fputs(note.c_str(), stderr);
  }

  // The file that provides catalog iName in iLanguage: the first folder that
  // holds one decides, even when it is unusable. Once per snapshot.
  const FileRecord* Resolve(Snapshot& ioSnapshot, const std::string& iLanguage,
                            std::string_view iName) {
    std::string resolvedKey = iLanguage + "/" + std::string(iName);
    const auto found = ioSnapshot.resolved.find(resolvedKey);
    if (found != ioSnapshot.resolved.end()) return found->second;

    std::vector<ZORCatalogDiagnostic> diagnostics;
    std::string note;
    const FileRecord* record = nullptr;
    std::string decided;  // the path of the file that decides
    bool seen = false;
    for (const std::string& folder : ioSnapshot.folders) {
      const std::string path = folder + "/" + iLanguage + "/" + std::string(iName) + ".catalog";
      zor_catalog::OpenedFile file;
      int absent = 0;
      const zor_catalog::ReadResult opened = file.Open(path, diagnostics, &absent);
      if (opened == zor_catalog::ReadResult::kAbsent) {
        if (ioSnapshot.debug) {
          note += "ZORMsgCatalog: " + path + ": " + std::generic_category().message(absent) + "\n";
        }
        continue;
      }
      seen = true;
      decided = path;
      if (opened == zor_catalog::ReadResult::kRead) {
        record = Refresh(path, file, diagnostics, ioSnapshot.debug ? &note : nullptr);
      }
      break;  // the first folder that holds the file decides, even when it is bad
    }
    if (record != nullptr) {
      diagnostics.insert(diagnostics.end(), record->diagnostics.begin(), record->diagnostics.end());
      // A translation emptied while English is not is most likely a file
      // being rewritten in place.
      const FileRecord* english = record->blank && record->table && iLanguage != "en"
                                      ? Resolve(ioSnapshot, "en", iName)
                                      : nullptr;
      if (english != nullptr && !english->blank) {
        ZORCatalogDiagnostic torn;
        torn.File = decided;
        torn.Severity = ZORCatalogSeverity::Warning;
        torn.Message =
            "the translation is empty while the English catalog is not; a catalog is replaced by "
            "writing a new file and renaming it over the old one";
        diagnostics.push_back(std::move(torn));
      }
    }
    if (ioSnapshot.debug) {
      std::string report;
      for (const ZORCatalogDiagnostic& diagnostic : diagnostics) {
        report += diagnostic.ToString() + "\n";
      }
      if (!seen) {
        note +=
            "ZORMsgCatalog: no catalog " + std::string(iName) + " for language " + iLanguage + "\n";
      }
      note = report + note;
    }
    ioSnapshot.errors.reserve(ioSnapshot.errors.size() + diagnostics.size());
    ioSnapshot.resolved.emplace(std::move(resolvedKey), record);
    // Nothing below throws: the room is reserved and the moves cannot fail.
    for (ZORCatalogDiagnostic& diagnostic : diagnostics) {
      ioSnapshot.errors.push_back(std::move(diagnostic));
    }
    if (!note.empty()) std::fputs(note.c_str(), stderr);
    return record;
  }

  // The record of an opened file, read and parsed again only when the file
  // may have changed since it was last read. Files are known by device and
  // inode, so that every spelling of a folder reaches one record. Errors of
  // reading go to ioErrors (the file then provides nothing: null).
  const FileRecord* Refresh(const std::string& iPath, zor_catalog::OpenedFile& ioFile,
                            std::vector<ZORCatalogDiagnostic>& ioErrors, std::string* ioNote) {
    const zor_catalog::FileIdentity& identity = ioFile.Identity();
    const FileKey fileKey{identity.device, identity.inode};
    const auto stored = _Files.find(fileKey);
    FileRecord* old = stored != _Files.end() ? stored->second.get() : nullptr;
    if (old != nullptr) {
      old->stale = false;
      old->path = iPath;
    }
    if (old != nullptr && old->identity == identity &&
        identity.changedNs + kSettledNs < old->readAtNs) {
      if (ioNote != nullptr) *ioNote += "ZORMsgCatalog: " + iPath + ": unchanged\n";
      return old;
    }
    const std::int64_t readAt = NowNs();
    std::string content;
    if (ioFile.ReadAll(content, ioErrors) != zor_catalog::ReadResult::kRead) return nullptr;
    const std::uint64_t contentHash = zor_catalog::Hash(content);
    if (old != nullptr && old->contentHash == contentHash && old->identity.size == content.size()) {
      old->identity = identity;
      old->readAtNs = readAt;
      if (ioNote != nullptr) *ioNote += "ZORMsgCatalog: " + iPath + ": same contents\n";
      return old;
    }
    auto record = std::make_unique<FileRecord>();
    record->identity = identity;
    record->identity.size = content.size();
    record->readAtNs = readAt;
    record->contentHash = contentHash;
    record->blank = IsBlank(content);
    record->path = iPath;
    auto table = std::make_unique<Table>();
    if (zor_catalog::ParseInto(content, iPath, *table, record->diagnostics)) {
      zor_sentence::CompileInto(*table, content, iPath, record->diagnostics);
      record->table = std::move(table);
    }
    if (ioNote != nullptr && record->table) {
      *ioNote += "ZORMsgCatalog: " + iPath + ": " + std::to_string(record->table->entries.size()) +
                 " messages\n";
    }
    _ToRelease.reserve(_ToRelease.size() + 1);
    _Retired.reserve(_Retired.size() + 1);
    if (old == nullptr && !_StaleMarked) {
      // A file of a new inode most often replaces another, renamed over it;
      // once per reset, as every file renamed meanwhile shows at once.
      MarkStaleRecords();
      _StaleMarked = true;
    }
    if (old == nullptr) {
      FileRecord* made = record.get();
      _Files.emplace(fileKey, std::move(record));
      return made;
    }
    if (old->table) RetireTable(std::move(old->table));
    *old = std::move(*record);
    return old;
  }

  // Marks the records whose file no longer stands at the path that last
  // reached it; a reset drops them.
  void MarkStaleRecords() noexcept {
    for (auto& [key, record] : _Files) {
      struct stat status {};
      if (::stat(record->path.c_str(), &status) != 0 ||
          static_cast<std::uint64_t>(status.st_dev) != key.device ||
          static_cast<std::uint64_t>(status.st_ino) != key.inode) {
        record->stale = true;
      }
    }
  }

  // A table that no new load will use. Room in _ToRelease is reserved.
  void RetireTable(std::unique_ptr<Table> iTable) noexcept {
    _ToRelease.push_back(iTable.get());
    _Retired.push_back(std::move(iTable));
  }

  // An entry that no slot holds any more. Room in _RetiredEntries is reserved.
  void RetireEntry(const LoadEntry* iEntry) noexcept {
    for (std::size_t i = 0; i < _Entries.size(); ++i) {
      if (_Entries[i].get() != iEntry) continue;
      _RetiredEntries.push_back(RetiredEntry{std::move(_Entries[i]), zor_catalog::RetireEpoch()});
      _Entries[i] = std::move(_Entries.back());
      _Entries.pop_back();
      return;
    }
  }

  // Frees the retired entries that nothing can reach any more, and gives
  // back all but the texts of the retired tables that no entry uses.
  void GiveBack() noexcept {
    if (_RetiredEntries.empty() && _ToRelease.empty()) return;
    // The barrier costs a signal to every processor the process runs on:
    // only when an entry that no object holds waits.
    const bool anyFree = std::any_of(
        _RetiredEntries.begin(), _RetiredEntries.end(), [](const RetiredEntry& iRetired) {
          return iRetired.entry->holders.load(std::memory_order_relaxed) == 0;
        });
    if (anyFree) {
      const std::uint64_t oldest = zor_catalog::OldestReading();
      for (std::size_t i = 0; i < _RetiredEntries.size();) {
        RetiredEntry& retired = _RetiredEntries[i];
        if (retired.epoch >= oldest || retired.entry->holders.load(std::memory_order_acquire) != 0) {
          ++i;
          continue;
        }
        for (const Provider& provider : retired.entry->providers) {
          const auto users = _Users.find(provider.table);
          if (users != _Users.end() && --users->second == 0) _Users.erase(users);
        }
        // Freed here, or by pop_back when it is the last.
        if (&retired != &_RetiredEntries.back()) retired = std::move(_RetiredEntries.back());
        _RetiredEntries.pop_back();
      }
    }
    for (std::size_t i = 0; i < _ToRelease.size();) {
      const auto users = _Users.find(_ToRelease[i]);
      if (users != _Users.end() && users->second != 0) {
        ++i;
        continue;
      }
      const_cast<Table*>(_ToRelease[i])->ReleaseIndex();
      _ToRelease[i] = _ToRelease.back();
      _ToRelease.pop_back();
    }
  }

  struct FileKey {
    std::uint64_t device;
    std::uint64_t inode;
    bool operator==(const FileKey& iOther) const noexcept {
      return device == iOther.device && inode == iOther.inode;
    }
  };
  struct FileKeyHash {
    std::size_t operator()(const FileKey& iKey) const noexcept {
      return static_cast<std::size_t>(iKey.inode * 0x9E3779B97F4A7C15ull ^ iKey.device);
    }
  };
  struct RetiredEntry {
    std::unique_ptr<LoadEntry> entry;
    std::uint64_t epoch;  // of its retirement
  };

  std::unique_ptr<Snapshot> _Snapshot;
  std::unordered_map<FileKey, std::unique_ptr<FileRecord>, FileKeyHash> _Files;
  bool _StaleMarked = false;  // since the last reset
  // Tables that no new load uses, kept for their texts, which messages may
  // refer to for the process; each gives back the rest once no entry uses it.
  std::vector<std::unique_ptr<Table>> _Retired;
  std::vector<const Table*> _ToRelease;  // retired, still whole
  std::unordered_map<const Table*, std::size_t> _Users;  // entries not freed that use a table
  std::vector<std::unique_ptr<LoadEntry>> _Entries;  // those that slots hold
  std::vector<RetiredEntry> _RetiredEntries;
};

// Never destroyed: objects and messages of other static objects may still
// refer to its entries while the process ends.
Cache& TheCache() {
  static Cache* const cache = new Cache();
  return *cache;
}

}  // namespace

ZORMsgCatalog::~ZORMsgCatalog() {
  if (_Loaded != nullptr) _Loaded->holders.fetch_sub(1, std::memory_order_release);
}

int ZORMsgCatalog::LoadMsgCatalog(const ZORString& iName, const char* iLanguage) {
  if (_Loaded != nullptr) _Loaded->holders.fetch_sub(1, std::memory_order_release);
  _Loaded = nullptr;
  const zor_catalog::ReadSection reading;
  const LoadEntry* entry = FindEntry(iName.View(), iLanguage);
  if (entry == nullptr || entry->providers.empty()) return 0;
  // Inside the section: the entry cannot be freed before it is held.
  entry->holders.fetch_add(1, std::memory_order_relaxed);
  _Loaded = entry;
  return 1;
}

const zor_catalog::LoadEntry* ZORMsgCatalog::FindEntry(std::string_view iName,
                                                      const char* iLanguage) {
  Cache& cache = TheCache();
  if (iLanguage == nullptr) {
    // Only valid names are ever cached, so a match needs no check.
    const LoadEntry* latest = gRecentDefaults.FindPadded(iName);
    if (latest != nullptr) return latest;
  }
  if (!ZORCatalogFile::IsValidCatalogName(iName)) return nullptr;
  KeyBuilder key;
  key.Append(iName);
  key.Append("\n");
  const bool decided = iLanguage == nullptr || cache.AppendChainKey(iLanguage, key);
  const Slot* slot =
      decided ? cache.index.Find(key.View(), zor_catalog::Hash(key.View())) : nullptr;
  const LoadEntry* entry = slot != nullptr ? slot->entry.load(std::memory_order_acquire) : nullptr;
  if (entry == nullptr) {
    const std::lock_guard<std::mutex> lock(cache.mutex);
    entry = &cache.Load(iName, iLanguage);
  } else if (iLanguage == nullptr) {
    // Pushed out of the recent loads by others: put back, or every later
    // load of this catalog would take this longer way. Only under the lock,
    // and only while the slot still holds it, so that an entry of before a
    // reset never comes back; skipped, not waited for, when the lock is busy.
    std::unique_lock<std::mutex> lock(cache.mutex, std::try_to_lock);
    if (lock.owns_lock() && slot->entry.load(std::memory_order_relaxed) == entry) {
      gRecentDefaults.Remember(entry);
    }
  }
  return entry;
}

namespace {

// The providers after the first, and every one when the first has no view.
[[gnu::noinline]] bool FindInOthers(const LoadEntry& iEntry, std::string_view iKey,
                                    std::uint64_t iHash, std::string_view& oText) noexcept {
  std::size_t i = iEntry.first.probes != 0 ? 1 : 0;
  for (; i < iEntry.providers.size(); ++i) {
    const Table& table = *iEntry.providers[i].table;
    if (const Table::Slot* found = table.Find(iKey, iHash)) {
      oText = table.TextOf(*found);
      return true;
    }
  }
  return false;
}

// The text of a key in the first provider that holds it; false when none
// does. iHash is under the process seed; kPadded when iKey is the text of a
// ZORString, and iHash its HashPadded.
template <bool kPadded = false>
inline bool FindIn(const LoadEntry& iEntry, std::string_view iKey, std::uint64_t iHash,
                   std::string_view& oText) noexcept {
  const Table::Slot* found = kPadded ? Table::FindPaddedIn(iEntry.first, iKey, iHash)
                                     : Table::FindIn(iEntry.first, iKey, iHash);
  if (found != nullptr) {
    oText = Table::TextAt(iEntry.first.texts, *found);
    return true;
  }
  if (iEntry.first.probes != 0 && iEntry.providers.size() == 1) return false;
  return FindInOthers(iEntry, iKey, iHash, oText);
}

}  // namespace

const ZORMsg ZORMsgCatalog::GetCatalogMsg(const ZORString& iKey) const {
  const LoadEntry* entry = _Loaded;
  if (entry == nullptr) return ZORMsg();
  const std::string_view key = iKey.View();
  std::string_view text;
  if (!FindIn<true>(*entry, key, zor_catalog::HashPadded(key), text)) return ZORMsg();
  return ZORMsg(ZORMsg::PermanentText{}, text);
}

std::string ZORMsgCatalog::GetProviderLanguage(const ZORString& iKey) const {
  const LoadEntry* entry = _Loaded;
  if (entry == nullptr) return std::string();
  const std::string_view key = iKey.View();
  const std::uint64_t hash = zor_catalog::Hash(key);
  for (const Provider& provider : entry->providers) {
    if (provider.table->Find(key, hash) != nullptr) return provider.language;
  }
  return std::string();
}

void ZORMsgCatalog::ResetCache() {
  Cache& cache = TheCache();
  const std::lock_guard<std::mutex> lock(cache.mutex);
  cache.Reset();
}

void ZORMsgCatalog::SetLanguage(const char* iLanguage) {
  std::optional<std::string> language;
  if (iLanguage != nullptr) language.emplace(iLanguage);
  Cache& cache = TheCache();
  const std::lock_guard<std::mutex> lock(cache.mutex);
  cache.host.language.swap(language);
  cache.Reset();
}

void ZORMsgCatalog::SetSearchPath(const std::vector<std::string>& iFolders) {
  // Kept whole: the entries that are skipped are told at the next load.
  std::optional<std::vector<std::string>> folders(iFolders);
  Cache& cache = TheCache();
  const std::lock_guard<std::mutex> lock(cache.mutex);
  cache.host.folders.swap(folders);
  cache.Reset();
}

void ZORMsgCatalog::ClearSearchPath() {
  std::optional<std::vector<std::string>> folders;
  Cache& cache = TheCache();
  const std::lock_guard<std::mutex> lock(cache.mutex);
  cache.host.folders.swap(folders);
  cache.Reset();
}

std::vector<ZORCatalogDiagnostic> ZORMsgCatalog::GetLoadErrors() {
  Cache& cache = TheCache();
  const std::lock_guard<std::mutex> lock(cache.mutex);
  return cache.Current().errors;
}

std::vector<std::string> ZORMsgCatalog::GetSearchPath() {
  Cache& cache = TheCache();
  const std::lock_guard<std::mutex> lock(cache.mutex);
  return cache.Current().folders;
}

std::vector<std::string> ZORMsgCatalog::GetShippedFolders() {
  return zor_catalog::ShippedFolders();
}

std::vector<std::string> ZORMsgCatalog::GetLanguageChain(const char* iLanguage) {
  if (iLanguage != nullptr) return ChainFor(iLanguage);
  Cache& cache = TheCache();
  const std::lock_guard<std::mutex> lock(cache.mutex);
  return ChainFor(cache.Current().languageSetting);
}

// The lookups of a program's own literals: nearly always one of the latest
// loads under the process settings, found by its name alone; anything else
// goes through LoadMsgCatalog, so the outcome is the same in every case.
const ZORMsg ZORMsgCatalog::FindMsg(std::string_view iName, std::string_view iKey) {
  const zor_catalog::ReadSection reading;
  const LoadEntry* entry = gRecentDefaults.Find(iName);
  if (entry == nullptr) entry = FindEntry(iName, nullptr);
  std::string_view text;
  if (entry == nullptr || !FindIn(*entry, iKey, zor_catalog::Hash(iKey), text)) return ZORMsg();
  return ZORMsg(ZORMsg::PermanentText{}, text);
}

const ZORMsg ZORMsgCatalog::FindStringMsg(const ZORString& iName, const ZORString& iKey) {
  const std::string_view name = iName.View();
  const zor_catalog::ReadSection reading;
  const LoadEntry* entry = gRecentDefaults.FindPadded(name);
  if (entry == nullptr) entry = FindEntry(name, nullptr);
  const std::string_view key = iKey.View();
  std::string_view text;
  if (entry == nullptr || !FindIn<true>(*entry, key, zor_catalog::HashPadded(key), text)) {
    return ZORMsg();
  }
  return ZORMsg(ZORMsg::PermanentText{}, text);
}

const ZORMsg ZORMsgCatalog::FindMsg(std::string_view iName, const ZORCatalogKey& iKey) {
  const zor_catalog::ReadSection reading;
  const LoadEntry* entry = gRecentDefaults.Find(iName);
  if (entry == nullptr) entry = FindEntry(iName, nullptr);
  if (entry == nullptr) return ZORMsg();
  // The entry came from an acquiring load, after its tables were made: the
  // text found before reads as it was written.
  const void* found = iKey._Found.load(std::memory_order_relaxed);
  if (Table::HoldsText(entry->first, found)) {
    return ZORMsg(ZORMsg::PermanentText{},
                  Table::TextStartingAt(static_cast<const char*>(found)));
  }
  std::uint64_t hash = iKey._Hash.load(std::memory_order_relaxed);
  if (hash == 0) {
    hash = zor_catalog::Hash(iKey._Key);
    if (hash != 0) iKey._Hash.store(hash, std::memory_order_relaxed);
  }
  if (const Table::Slot* slot = Table::FindIn(entry->first, iKey._Key, hash)) {
    const std::string_view text = Table::TextAt(entry->first.texts, *slot);
    iKey._Found.store(text.data(), std::memory_order_relaxed);
    return ZORMsg(ZORMsg::PermanentText{}, text);
  }
  if (entry->first.probes != 0 && entry->providers.size() == 1) return ZORMsg();
  std::string_view text;
  if (!FindInOthers(*entry, iKey._Key, hash, text)) return ZORMsg();
  return ZORMsg(ZORMsg::PermanentText{}, text);
}

std::size_t ZORMsgCatalog::DefaultTables(std::string_view iName, const Table** oTables,
                                         std::size_t iRoom) {
  const LoadEntry* entry = gRecentDefaults.Find(iName);
  if (entry == nullptr) entry = FindEntry(iName, nullptr);
  if (entry == nullptr || !entry->sentences) return 0;
  const std::size_t count = std::min(iRoom, entry->providers.size());
  for (std::size_t i = 0; i < count; ++i) oTables[i] = entry->providers[i].table;
  return count;
}
