#include "ZORMsgCatalog.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "ZORCatalogTable.h"

#ifndef ZOR_CATALOG_RELATIVE_DIR
#define ZOR_CATALOG_RELATIVE_DIR "../share/OmbrelReportServices/catalog"
#endif

namespace {

using zor_catalog::Table;

// The catalog of one language that a load found.
struct Provider {
  std::string language;
  const Table* table;
};

// The outcome of one load, kept for every later load with the same name and
// language argument. Immutable once published.
struct LoadEntry {
  std::string name;
  bool explicitLanguage = false;
  std::string language;  // the argument, when explicitLanguage
  std::uint64_t hash = 0;
  std::vector<Provider> providers;  // in chain order; only languages that have a catalog
  const LoadEntry* next = nullptr;  // in the same bucket
};

constexpr std::size_t kBuckets = 256;

std::uint64_t LoadHash(std::string_view iName, const char* iLanguage) noexcept {
  const std::uint64_t hash = zor_catalog::Hash(iName);
  if (iLanguage == nullptr) return hash;
  return hash ^ (zor_catalog::Hash(iLanguage) * 3 + 1);
}

bool IsLanguageChar(char iChar) noexcept {
  return (iChar >= 'A' && iChar <= 'Z') || (iChar >= 'a' && iChar <= 'z') ||
         (iChar >= '0' && iChar <= '9') || iChar == '_' || iChar == '-';
}

std::vector<std::string> ChainFor(std::string_view iSetting) {
  constexpr std::size_t kMaxLanguageLength = 64;
  const std::size_t cut = iSetting.find_first_of(".@");  // codeset and modifier
  if (cut != std::string_view::npos) iSetting = iSetting.substr(0, cut);
  bool valid = !iSetting.empty() && iSetting.size() <= kMaxLanguageLength && iSetting != "C" &&
               iSetting != "POSIX";
  for (const char c : iSetting) valid = valid && IsLanguageChar(c);

  std::vector<std::string> chain;
  if (valid) {
    chain.emplace_back(iSetting);
    const std::size_t separator = iSetting.find_first_of("_-");
    if (separator != std::string_view::npos && separator > 0) {
      chain.emplace_back(iSetting.substr(0, separator));
    }
  }
  if (std::find(chain.begin(), chain.end(), "en") == chain.end()) chain.emplace_back("en");
  return chain;
}

const char* GetSetting(const char* iName) noexcept {
  const char* value = std::getenv(iName);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

std::string_view ProcessLanguage() noexcept {
  for (const char* name : {"ZOR_LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = GetSetting(name)) return value;
  }
  return std::string_view();
}

// Folds "." and ".." of an absolute path, as a reader of the path expects
// (the folder of the library may be reached through a symbolic link).
std::string NormalizePath(const std::string& iPath) {
  std::vector<std::string_view> parts;
  std::string_view rest(iPath);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string normalized;
  for (const std::string_view part : parts) {
    normalized += '/';
    normalized += part;
  }
  return normalized.empty() ? std::string("/") : normalized;
}

const char kLibraryAnchor = 0;

std::string ShippedFolder() {
  Dl_info info{};
  if (dladdr(&kLibraryAnchor, &info) == 0 || info.dli_fname == nullptr) return std::string();
  std::string library(info.dli_fname);
  if (library.empty()) return std::string();
  if (library[0] != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return std::string();
    library = std::string(cwd) + "/" + library;
  }
  const std::size_t slash = library.rfind('/');
  return NormalizePath(library.substr(0, slash) + "/" + ZOR_CATALOG_RELATIVE_DIR);
}

std::vector<std::string> FoldersFromSettings() {
  std::vector<std::string> folders;
  if (const char* path = GetSetting("ZOR_CATALOG_PATH")) {
    std::string_view rest(path);
    for (;;) {
      const std::size_t colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      // A relative entry would depend on the current folder of the host:
      // outside input must not choose which file is opened.
      if (!entry.empty() && entry[0] == '/') folders.emplace_back(entry);
      if (colon == std::string_view::npos) break;
      rest = rest.substr(colon + 1);
    }
    return folders;
  }
  std::string shipped = ShippedFolder();
  if (!shipped.empty()) folders.push_back(std::move(shipped));
  return folders;
}

// Everything cached between two resets. Settings are read when the state is
// made and never change. Loaded catalogs are published in `buckets`, lists
// that only grow at their head with release stores, so that readers take no
// lock; everything else is guarded by `mutex` and used only by first loads.
// A state is never freed: messages handed out point into its tables.
struct State {
  std::vector<std::string> languageChain;
  std::vector<std::string> folders;
  bool debug = false;

  std::atomic<const LoadEntry*> buckets[kBuckets];
  // The latest load under the process settings: nearly every load names the
  // same catalog, which this finds without checking or hashing the name.
  std::atomic<const LoadEntry*> latestDefault{nullptr};

  std::mutex mutex;
  // "language/name" to its parsed catalog; null when no usable file exists.
  std::unordered_map<std::string, std::unique_ptr<Table>> files;
  std::vector<ZORCatalogDiagnostic> errors;
  State* retiredBefore = nullptr;

  State() {
    for (std::atomic<const LoadEntry*>& bucket : buckets) {
      bucket.store(nullptr, std::memory_order_relaxed);
    }
    languageChain = ChainFor(ProcessLanguage());
    folders = FoldersFromSettings();
    const char* debugSetting = GetSetting("ZOR_CATALOG_DEBUG");
    debug = debugSetting != nullptr && std::string_view(debugSetting) != "0";
  }

  const LoadEntry* Find(std::uint64_t iHash, std::string_view iName,
                        const char* iLanguage) const noexcept {
    for (const LoadEntry* entry = buckets[iHash % kBuckets].load(std::memory_order_acquire);
         entry != nullptr; entry = entry->next) {
      if (entry->hash != iHash || entry->name != iName) continue;
      if (iLanguage == nullptr ? !entry->explicitLanguage
                               : entry->explicitLanguage && entry->language == iLanguage) {
        return entry;
      }
    }
    return nullptr;
  }

  const LoadEntry& Load(std::uint64_t iHash, std::string_view iName, const char* iLanguage) {
    const std::lock_guard<std::mutex> lock(mutex);
    if (const LoadEntry* loaded = Find(iHash, iName, iLanguage)) return *loaded;

    auto entry = std::make_unique<LoadEntry>();
    entry->name.assign(iName);
    entry->explicitLanguage = iLanguage != nullptr;
    if (iLanguage != nullptr) entry->language.assign(iLanguage);
    entry->hash = iHash;
    const std::vector<std::string> chain =
        iLanguage != nullptr ? ChainFor(iLanguage) : languageChain;
    for (const std::string& language : chain) {
      std::string fileKey = language + "/" + std::string(iName);
      auto found = files.find(fileKey);
      if (found == files.end()) found = LoadFile(std::move(fileKey), language, iName);
      if (found->second) entry->providers.push_back(Provider{language, found->second.get()});
    }

    std::atomic<const LoadEntry*>& bucket = buckets[iHash % kBuckets];
    entry->next = bucket.load(std::memory_order_relaxed);
    const LoadEntry* published = entry.release();
    bucket.store(published, std::memory_order_release);
    if (iLanguage == nullptr) latestDefault.store(published, std::memory_order_release);
    return *published;
  }

  // Reads the catalog of one language from the first folder that holds it.
  // Whatever fails before the commit leaves the cache as it was.
  std::unordered_map<std::string, std::unique_ptr<Table>>::iterator LoadFile(
      std::string iFileKey, const std::string& iLanguage, std::string_view iName) {
    std::unique_ptr<Table> table;
    std::vector<ZORCatalogDiagnostic> found;
    std::string note;
    std::string content;
    bool seen = false;
    for (const std::string& folder : folders) {
      const std::string path = folder + "/" + iLanguage + "/" + std::string(iName) + ".catalog";
      const zor_catalog::ReadResult read = zor_catalog::ReadWholeFile(path, content, found);
      if (read == zor_catalog::ReadResult::kAbsent) continue;
      seen = true;
      if (read == zor_catalog::ReadResult::kRead) {
        auto parsed = std::make_unique<Table>();
        if (zor_catalog::ParseInto(content, path, *parsed, found)) {
          table = std::move(parsed);
          if (debug) {
            note = "ZORMsgCatalog: " + path + ": " + std::to_string(table->entries.size()) +
                   " messages\n";
          }
        }
      }
      break;  // the first folder that holds the file decides, even when it is bad
    }
    if (debug) {
      std::string report;
      for (const ZORCatalogDiagnostic& error : found) report += error.ToString() + "\n";
      if (!seen) {
        note =
            "ZORMsgCatalog: no catalog " + std::string(iName) + " for language " + iLanguage + "\n";
      }
      note = report + note;
    }

    errors.reserve(errors.size() + found.size());
    auto inserted = files.emplace(std::move(iFileKey), std::move(table)).first;
    // Nothing below throws: the room is reserved and the moves cannot fail.
    for (ZORCatalogDiagnostic& error : found) errors.push_back(std::move(error));
    if (!note.empty()) std::fputs(note.c_str(), stderr);
    return inserted;
  }
};

std::mutex gStateMutex;
std::atomic<State*> gState{nullptr};
State* gRetired = nullptr;  // states dropped by ResetCache, kept for their messages

State& CurrentState() {
  if (State* state = gState.load(std::memory_order_acquire)) return *state;
  const std::lock_guard<std::mutex> lock(gStateMutex);
  if (State* state = gState.load(std::memory_order_acquire)) return *state;
  auto made = std::make_unique<State>();
  State* state = made.release();
  gState.store(state, std::memory_order_release);
  return *state;
}

}  // namespace

int ZORMsgCatalog::LoadMsgCatalog(const ZORString& iName, const char* iLanguage) {
  _Loaded = nullptr;
  const std::string_view name = iName.View();
  State& state = CurrentState();
  if (iLanguage == nullptr) {
    // Only valid names are ever cached, so a match needs no check.
    const LoadEntry* latest = state.latestDefault.load(std::memory_order_acquire);
    if (latest != nullptr && latest->name.size() == name.size() &&
        zor_catalog::SameBytes(latest->name.data(), name.data(), name.size())) {
      if (latest->providers.empty()) return 0;
      _Loaded = latest;
      return 1;
    }
  }
  if (!ZORCatalogFile::IsValidCatalogName(name)) return 0;
  const std::uint64_t hash = LoadHash(name, iLanguage);
  const LoadEntry* entry = state.Find(hash, name, iLanguage);
  if (entry == nullptr) entry = &state.Load(hash, name, iLanguage);
  if (entry->providers.empty()) return 0;
  _Loaded = entry;
  return 1;
}

const ZORMsg ZORMsgCatalog::GetCatalogMsg(const ZORString& iKey) const {
  const LoadEntry* entry = static_cast<const LoadEntry*>(_Loaded);
  if (entry == nullptr) return ZORMsg();
  const std::string_view key = iKey.View();
  const std::uint64_t hash = zor_catalog::Hash(key);
  for (const Provider& provider : entry->providers) {
    if (const Table::Slot* found = provider.table->Find(key, hash)) {
      return ZORMsg(ZORMsg::Lasting{}, provider.table->TextOf(*found));
    }
  }
  return ZORMsg();
}

std::string ZORMsgCatalog::GetProviderLanguage(const ZORString& iKey) const {
  const LoadEntry* entry = static_cast<const LoadEntry*>(_Loaded);
  if (entry == nullptr) return std::string();
  const std::string_view key = iKey.View();
  const std::uint64_t hash = zor_catalog::Hash(key);
  for (const Provider& provider : entry->providers) {
    if (provider.table->Find(key, hash) != nullptr) return provider.language;
  }
  return std::string();
}

void ZORMsgCatalog::ResetCache() {
  const std::lock_guard<std::mutex> lock(gStateMutex);
  State* old = gState.exchange(nullptr, std::memory_order_acq_rel);
  if (old != nullptr) {
    old->retiredBefore = gRetired;
    gRetired = old;
  }
}

std::vector<ZORCatalogDiagnostic> ZORMsgCatalog::GetLoadErrors() {
  State& state = CurrentState();
  const std::lock_guard<std::mutex> lock(state.mutex);
  return state.errors;
}

std::vector<std::string> ZORMsgCatalog::GetSearchPath() { return CurrentState().folders; }

std::vector<std::string> ZORMsgCatalog::GetLanguageChain(const char* iLanguage) {
  if (iLanguage != nullptr) return ChainFor(iLanguage);
  return CurrentState().languageChain;
}
