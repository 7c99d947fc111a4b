// ZORCatalogCache: the process's cache of catalog loads: the settings and
// files as the loads since the last reset saw them, each file's parsed table
// kept across resets while the file stays the same, and the retirement of
// what a reload replaced. Internal to the platform library.
//
// Threads: lookups read `index`, `known`, `anyLanguage` and gRecentDefaults
// without a lock, within a read section (ZORCatalogReaders.h); everything
// else is guarded by `mutex`, which the annotations below state so that clang
// refuses a use without it. Ownership: the cache owns every record, table
// and entry; slots, providers and entries refer to them without owning.
#ifndef ZORCatalogCache_h
#define ZORCatalogCache_h

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ZORCatalogChain.h"
#include "ZORCatalogDisk.h"
#include "ZORCatalogEntry.h"
#include "ZORCatalogIndex.h"
#include "ZORCatalogTable.h"
#include "ZORMutex.h"

namespace zor_catalog {

// One catalog file as last read. Kept for the process: its table may be
// referred to by messages, and an unchanged file reuses it after a reset.
struct FileRecord {
  FileIdentity identity;
  std::string path;    // that last reached it
  bool stale = false;  // no longer at that path: dropped at the next reset
  std::int64_t readAtNs = 0;
  std::uint64_t contentHash = 0;
  bool blank = false;
  bool sentenceKeys = false;     // whose sentences compile per language
  std::unique_ptr<Table> table;  // null when the file has errors
  // Its errors, reported again after each reset; those of its sentences are
  // kept with them, for each language (Table::sentences).
  std::vector<ZORCatalogDiagnostic> diagnostics;
};

struct KnownLanguage {
  std::string key;
  std::uint64_t hash;
};

// A load key and the entry that the current settings give it; null after a
// reset until the next load. `last` (under the cache's lock) is the entry it
// had, reused when the files did not change.
struct LoadSlot {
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
  std::string languageSetting;          // what the chain under the process settings comes from
  std::string chainKey;                 // that chain, languages that no folder holds left out
  std::vector<std::string> unlistable;  // folders whose languages cannot be listed
  bool debug = false;
  // "language/name" to its file, null when no usable file provides it.
  std::unordered_map<std::string, const FileRecord*> resolved;
  std::vector<ZORCatalogDiagnostic> errors;
};

// The whole cache; one for the process (TheCache), never copied.
class Cache {
 public:
  PublishedIndex<LoadSlot> index;
  PublishedIndex<KnownLanguage> known;
  // Set when a folder could not be listed: a language that `known` lacks may
  // still lie there, which only a probe under the lock tells.
  std::atomic<bool> anyLanguage{false};

  ZORMutex mutex;
  HostSettings host ZOR_GUARDED_BY(mutex);

  bool IsKnown(std::string_view iLanguage) const noexcept {
    return known.Find(iLanguage, Hash(iLanguage)) != nullptr;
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

  // The settings and files as the loads since the last reset saw them, read
  // now when no load did yet.
  Snapshot& Current() ZOR_REQUIRES(mutex);

  // The next load reads settings and files again.
  void Reset() noexcept ZOR_REQUIRES(mutex);

  // The entry for iName under iLanguage (null: the settings).
  const LoadEntry& Load(std::string_view iName, const char* iLanguage) ZOR_REQUIRES(mutex);

 private:
  // The chain key of a setting, probing the folders that cannot be listed
  // for the languages that `known` lacks; those found are learnt, those not
  // found are not kept, so that memory grows only with what lies on disk.
  void AppendProbedChainKey(const Snapshot& iSnapshot, std::string_view iSetting, KeyBuilder& ioKey)
      ZOR_REQUIRES(mutex);
  // For a language not known yet.
  void Learn(std::string_view iLanguage) ZOR_REQUIRES(mutex);

  std::unique_ptr<Snapshot> MakeSnapshot() ZOR_REQUIRES(mutex);
  void NoteDroppedLanguages(std::string_view iSetting, std::string_view iChainKey) const;

  // The file that provides catalog iName in iLanguage: the first folder that
  // holds one decides, even when it is unusable. Once per snapshot.
  const FileRecord* Resolve(Snapshot& ioSnapshot, const std::string& iLanguage,
                            std::string_view iName) ZOR_REQUIRES(mutex);
  // The record of an opened file, read and parsed again only when the file
  // may have changed since it was last read, and its sentences compiled for
  // iLanguage (the folder that reached it) once. Files are known by device
  // and inode, so that every spelling of a folder reaches one record. Errors
  // of reading go to ioErrors (the file then provides nothing: null).
  const FileRecord* Refresh(const std::string& iPath, const std::string& iLanguage,
                            OpenedFile& ioFile, std::vector<ZORCatalogDiagnostic>& ioErrors,
                            std::string* ioNote) ZOR_REQUIRES(mutex);
  // Marks the records whose file no longer stands at the path that last
  // reached it; a reset drops them.
  void MarkStaleRecords() noexcept ZOR_REQUIRES(mutex);

  // A table that no new load will use. Room in _ToRelease and _Retired is
  // reserved.
  void RetireTable(std::unique_ptr<Table> iTable) noexcept ZOR_REQUIRES(mutex);
  // An entry that no slot holds any more. Room in _RetiredEntries is reserved.
  void RetireEntry(const LoadEntry* iEntry) noexcept ZOR_REQUIRES(mutex);
  // Frees the retired entries that nothing can reach any more, and gives
  // back all but the texts of the retired tables that no entry uses.
  void GiveBack() noexcept ZOR_REQUIRES(mutex);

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

  std::unique_ptr<Snapshot> _Snapshot ZOR_GUARDED_BY(mutex);
  std::unordered_map<FileKey, std::unique_ptr<FileRecord>, FileKeyHash> _Files
      ZOR_GUARDED_BY(mutex);
  bool _StaleMarked ZOR_GUARDED_BY(mutex) = false;  // since the last reset
  // Tables that no new load uses, never freed: a table that was searched
  // may still be pointed into by a kept slot, view, key or message (the
  // invariant is stated beside Table::texts). Each gives back its index and
  // keys (ReleaseIndex) once no entry that a lookup may still read uses it.
  std::vector<std::unique_ptr<Table>> _Retired ZOR_GUARDED_BY(mutex);
  // Retired, index not given back yet.
  std::vector<const Table*> _ToRelease ZOR_GUARDED_BY(mutex);
  // Entries not freed that use a table.
  std::unordered_map<const Table*, std::size_t> _Users ZOR_GUARDED_BY(mutex);
  std::vector<std::unique_ptr<LoadEntry>> _Entries ZOR_GUARDED_BY(mutex);  // those slots hold
  // Entries no slot holds; each is freed once no catalog object holds it and
  // no read section begun before its retirement epoch is still open, so
  // that a lookup never reads a freed entry.
  std::vector<RetiredEntry> _RetiredEntries ZOR_GUARDED_BY(mutex);
};

// The process's cache. Never destroyed: objects and messages of other static
// objects may still refer to its entries while the process ends.
Cache& TheCache();

}  // namespace zor_catalog

#endif
