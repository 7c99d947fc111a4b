#include "ZORMsgCatalog.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string_view>
#include <utility>

#include "ZORCatalogCache.h"
#include "ZORCatalogChain.h"
#include "ZORCatalogEntry.h"
#include "ZORCatalogFolders.h"
#include "ZORCatalogReaders.h"
#include "ZORCatalogRecent.h"
#include "ZORCatalogTable.h"
#include "ZORMutex.h"

using zor_catalog::Cache;
using zor_catalog::gRecentDefaults;
using zor_catalog::KeyBuilder;
using zor_catalog::LoadEntry;
using zor_catalog::LoadSlot;
using zor_catalog::Provider;
using zor_catalog::Table;
using zor_catalog::TheCache;

ZORMsgCatalog::~ZORMsgCatalog() {
  if (_Loaded != nullptr) _Loaded->holders.fetch_sub(1, std::memory_order_release);
}

int ZORMsgCatalog::LoadMsgCatalog(const ZORString& iName, const char* iLanguage) {
  if (_Loaded != nullptr) _Loaded->holders.fetch_sub(1, std::memory_order_release);
  _Loaded = nullptr;
  const zor_catalog::ReadSection reading;
  const std::string_view name = iName.View();
  // Only valid names are ever kept among the recent loads, so a match needs
  // no check.
  const LoadEntry* entry = iLanguage == nullptr ? gRecentDefaults.FindPadded(name) : nullptr;
  if (entry == nullptr) entry = FindEntry(name, iLanguage);
  if (entry == nullptr || entry->providers.empty()) return 0;
  // Inside the section: the entry cannot be freed before it is held.
  entry->holders.fetch_add(1, std::memory_order_relaxed);
  _Loaded = entry;
  return 1;
}

const zor_catalog::LoadEntry* ZORMsgCatalog::FindEntry(std::string_view iName,
                                                       const char* iLanguage) {
  Cache& cache = TheCache();
  if (!ZORCatalogFile::IsValidCatalogName(iName)) return nullptr;
  KeyBuilder key;
  key.Append(iName);
  key.Append("\n");
  const bool decided = iLanguage == nullptr || cache.AppendChainKey(iLanguage, key);
  const LoadSlot* slot =
      decided ? cache.index.Find(key.View(), zor_catalog::Hash(key.View())) : nullptr;
  const LoadEntry* entry = slot != nullptr ? slot->entry.load(std::memory_order_acquire) : nullptr;
  if (entry == nullptr) {
    const ZORMutexLock lock(cache.mutex);
    entry = &cache.Load(iName, iLanguage);
  } else if (iLanguage == nullptr) {
    // Pushed out of the recent loads by others: put back, or every later
    // load of this catalog would take this longer way. Only under the lock,
    // and only while the slot still holds it, so that an entry of before a
    // reset never comes back; skipped, not waited for, when the lock is busy.
    if (cache.mutex.try_lock()) {
      const ZORMutexLock lock(cache.mutex, ZORMutexLock::kAdopt);
      if (slot->entry.load(std::memory_order_relaxed) == entry) gRecentDefaults.Remember(entry);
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
    if (const Table::KeySlot* found = table.Find(iKey, iHash)) {
      oText = table.TextOf(*found);
      return true;
    }
  }
  return false;
}

// The text of a key that the first provider lacks, from the first of the
// others that holds it; no call at all when there are no others.
inline bool FindAfterFirst(const LoadEntry& iEntry, std::string_view iKey, std::uint64_t iHash,
                           std::string_view& oText) noexcept {
  if (iEntry.first.probes != 0 && iEntry.providers.size() == 1) return false;
  return FindInOthers(iEntry, iKey, iHash, oText);
}

// The text of a key in the first provider that holds it; false when none
// does. iHash is under the process seed; kPadded when iKey is the text of a
// ZORString, and iHash its HashPadded.
template <bool kPadded = false>
inline bool FindIn(const LoadEntry& iEntry, std::string_view iKey, std::uint64_t iHash,
                   std::string_view& oText) noexcept {
  const Table::KeySlot* found = kPadded ? Table::FindPaddedIn(iEntry.first, iKey, iHash)
                                        : Table::FindIn(iEntry.first, iKey, iHash);
  if (found != nullptr) {
    oText = Table::TextAt(iEntry.first.texts, *found);
    return true;
  }
  return FindAfterFirst(iEntry, iKey, iHash, oText);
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
  const ZORMutexLock lock(cache.mutex);
  cache.Reset();
}

void ZORMsgCatalog::SetLanguage(const char* iLanguage) {
  std::optional<std::string> language;
  if (iLanguage != nullptr) language.emplace(iLanguage);
  Cache& cache = TheCache();
  const ZORMutexLock lock(cache.mutex);
  cache.host.language.swap(language);
  cache.Reset();
}

void ZORMsgCatalog::SetSearchPath(const std::vector<std::string>& iFolders) {
  // Kept whole: the entries that are skipped are told at the next load.
  std::optional<std::vector<std::string>> folders(iFolders);
  Cache& cache = TheCache();
  const ZORMutexLock lock(cache.mutex);
  cache.host.folders.swap(folders);
  cache.Reset();
}

void ZORMsgCatalog::ClearSearchPath() {
  std::optional<std::vector<std::string>> folders;
  Cache& cache = TheCache();
  const ZORMutexLock lock(cache.mutex);
  cache.host.folders.swap(folders);
  cache.Reset();
}

std::vector<ZORCatalogDiagnostic> ZORMsgCatalog::GetLoadErrors() {
  Cache& cache = TheCache();
  const ZORMutexLock lock(cache.mutex);
  return cache.Current().errors;
}

std::vector<std::string> ZORMsgCatalog::GetSearchPath() {
  Cache& cache = TheCache();
  const ZORMutexLock lock(cache.mutex);
  return cache.Current().folders;
}

std::vector<std::string> ZORMsgCatalog::GetShippedFolders() {
  return zor_catalog::ShippedFolders();
}

std::vector<std::string> ZORMsgCatalog::GetLanguageChain(const char* iLanguage) {
  if (iLanguage != nullptr) return zor_catalog::ChainFor(iLanguage);
  Cache& cache = TheCache();
  const ZORMutexLock lock(cache.mutex);
  return zor_catalog::ChainFor(cache.Current().languageSetting);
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

// Reads the name and the key in whole words, their zero padding included,
// which a ZORString allows and a bare view does not: the shortest way for a
// caller that was handed ZORStrings.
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
    return ZORMsg(ZORMsg::PermanentText{}, Table::TextStartingAt(static_cast<const char*>(found)));
  }
  std::uint64_t hash = iKey._Hash.load(std::memory_order_relaxed);
  if (hash == 0) {
    hash = zor_catalog::Hash(iKey._Key);
    if (hash != 0) iKey._Hash.store(hash, std::memory_order_relaxed);
  }
  if (const Table::KeySlot* slot = Table::FindIn(entry->first, iKey._Key, hash)) {
    const std::string_view text = Table::TextAt(entry->first.texts, *slot);
    iKey._Found.store(text.data(), std::memory_order_relaxed);
    return ZORMsg(ZORMsg::PermanentText{}, text);
  }
  std::string_view text;
  if (!FindAfterFirst(*entry, iKey._Key, hash, text)) return ZORMsg();
  return ZORMsg(ZORMsg::PermanentText{}, text);
}

std::size_t ZORMsgCatalog::DefaultProviders(std::string_view iName,
                                            const zor_catalog::Provider*& oProviders) {
  const LoadEntry* entry = gRecentDefaults.Find(iName);
  if (entry == nullptr) entry = FindEntry(iName, nullptr);
  if (entry == nullptr || !entry->sentences) return 0;
  oProviders = entry->providers.data();
  return entry->providers.size();
}
