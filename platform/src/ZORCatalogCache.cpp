/*
 * Answers a load of a catalog name under a language chain with a LoadEntry, reusing whatever
 * earlier loads left valid. Load turns the chain into a key and looks up its slot; on a miss it
 * asks Resolve for the deciding file of each language, and Resolve has Refresh reuse or reparse
 * that file. The snapshot remembers settings and resolved files until Reset, which empties the
 * slots but keeps the records, so unchanged files lead back to the same entries. What gets
 * replaced moves to retirement lists that GiveBack works off at the start of Load and the end of
 * Reset. Vector room is reserved before state changes, so a failed allocation cannot leave a
 * retirement half done.
 */
#include "ZORCatalogCache.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <system_error>
#include <utility>

#include "ZORCatalogFolders.h"
#include "ZORCatalogParser.h"
#include "ZORCatalogReaders.h"
#include "ZORCatalogRecent.h"
#include "ZORRoom.h"
#include "ZORSentenceTable.h"

namespace zor_catalog {

namespace {

// Tables are compared by address: a file that Refresh found unchanged keeps its table, while a
// reparsed one has a new table. Retired tables are never freed, so a new table cannot take the
// address of an old one. Order counts, as providers follow the language chain.
bool SameProviders(const std::vector<Provider>& iA, const std::vector<Provider>& iB) noexcept {
  if (iA.size() != iB.size()) return false;
  for (std::size_t i = 0; i < iA.size(); ++i) {
    if (iA[i].table != iB[i].table || iA[i].language != iB[i].language) return false;
  }
  return true;
}

// Uses the wall clock rather than a monotonic one because the result is compared with the change
// times of files. 1 s and 5 ns give 1000000005.
std::int64_t NowNs() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A file's times move in steps of a clock tick, so a file changed twice in
// one tick keeps its identity; an identity is trusted only once the file
// was last changed this long before it was read.
constexpr std::int64_t kSettledNs = 2000000000;

// Content of no bytes counts as blank too, and so does a lone byte order mark. On content shorter
// than three bytes substr returns what there is, so the test stays in range.
bool IsBlank(std::string_view iContent) noexcept {
  if (iContent.substr(0, 3) == "\xEF\xBB\xBF") iContent.remove_prefix(3);
  for (const char c : iContent) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

}  // namespace

void Cache::AppendProbedChainKey(const Snapshot& iSnapshot, std::string_view iSetting,
                                 KeyBuilder& ioKey) {
  // Called back before AppendChain returns, so still under the lock.
  AppendChain(iSetting, ioKey, [this, &iSnapshot](std::string_view iLanguage) {
    mutex.AssertHeld();
    if (IsKnown(iLanguage)) return true;
    // Disk is probed only for languages that the index lacks. The first folder that holds the
    // language settles it, and learning it spares later chains the probe.
    for (const std::string& folder : iSnapshot.unlistable) {
      if (HoldsLanguage(folder, iLanguage)) {
        Learn(iLanguage);
        return true;
      }
    }
    return false;
  });
}

// The key and hash are complete before Insert, because lookups read the index without the lock.
// The hash has to come from the same function that IsKnown uses.
void Cache::Learn(std::string_view iLanguage) {
  auto language = std::make_unique<KnownLanguage>();
  language->key.assign(iLanguage.data(), iLanguage.size());
  language->hash = Hash(iLanguage);
  known.Insert(std::move(language));
}

Snapshot& Cache::Current() {
  if (!_Snapshot) _Snapshot = MakeSnapshot();
  return *_Snapshot;
}

void Cache::Reset() noexcept {
  // The snapshot goes first because its map holds plain pointers to the records that the loop
  // below may erase.
  _Snapshot.reset();
  _StaleMarked = false;
  gRecentDefaults.Clear();
  // Only the published pointer is cleared. The slot's last entry stays, so that the next Load can
  // compare providers and publish the same entry again.
  index.ForEach([](LoadSlot& ioSlot) { ioSlot.entry.store(nullptr, std::memory_order_release); });
  NewLoadGeneration();
  // No snapshot refers to a record now: those whose file is gone go,
  // unless there is no room to keep their tables' texts.
  try {
    // At worst every record is stale and has a table, so room for one table per file lets
    // RetireTable below push without allocating.
    MakeRoom(_ToRelease, _Files.size());
    MakeRoom(_Retired, _Files.size());
  } catch (const std::bad_alloc&) {
    // The records stay marked and in the map, so a later reset can drop them; the next load still
    // starts from a new snapshot.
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

const LoadEntry& Cache::Load(std::string_view iName, const char* iLanguage) {
  // Done before this call picks an entry, so nothing chosen below can be freed by it.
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
  const std::uint64_t hash = Hash(key);
  LoadSlot* slot = index.FindToChange(key, hash);
  // A missing slot and a slot emptied by Reset both lead to a rebuild. Relaxed order is enough
  // here since slots are written only under the lock.
  const LoadEntry* entry = slot != nullptr ? slot->entry.load(std::memory_order_relaxed) : nullptr;
  if (entry == nullptr) {
    if (snapshot.debug)
      NoteDroppedLanguages(iLanguage != nullptr ? iLanguage : snapshot.languageSetting, chainKey);
    std::vector<Provider> providers;
    ForEachPart(chainKey, [&](std::string_view iPart) {
      mutex.AssertHeld();
      const std::string language(iPart);
      // A language without a usable file is skipped, so the providers keep the order of the chain
      // with gaps closed up.
      if (const FileRecord* file = Resolve(snapshot, language, iName)) {
        if (file->table) {
          const zor_sentence::SentenceSet* sentences =
              zor_sentence::CompiledFor(*file->table, language);
          if (sentences != nullptr && sentences->patterns.empty()) sentences = nullptr;
          providers.push_back(Provider{language, file->table.get(), sentences});
        }
      }
    });
    if (slot == nullptr) {
      auto made = std::make_unique<LoadSlot>();
      made->key = key;
      made->hash = hash;
      slot = index.Insert(std::move(made));
    }
    // Publishing the old entry again keeps its address and its user counts, and nothing has to be
    // retired.
    if (slot->last != nullptr && SameProviders(slot->last->providers, providers)) {
      entry = slot->last;
    } else {
      auto made = std::make_unique<LoadEntry>();
      made->Fill(iName, std::move(providers));
      MakeRoom(_Entries, 1);
      MakeRoom(_RetiredEntries, 1);
      // Adding zero creates the missing map nodes, which may throw, without counting anything yet.
      // If it does throw, the leftover counts are harmless: GiveBack reads zero as unused. The
      // second loop then only increments nodes that exist.
      for (const Provider& provider : made->providers) _Users[provider.table] += 0;
      // Nothing below throws.
      for (const Provider& provider : made->providers) ++_Users[provider.table];
      entry = made.get();
      _Entries.push_back(std::move(made));
      // Reset has already emptied the slots that showed this entry, so no new lookup finds it;
      // lookups begun earlier are covered by the retirement epoch.
      if (slot->last != nullptr) RetireEntry(slot->last);
    }
    slot->last = entry;
    // The release store comes after the entry is filled, so a reader without the lock that
    // acquires the pointer sees a finished entry.
    slot->entry.store(entry, std::memory_order_release);
  }
  if (iLanguage == nullptr) {
    // A load under the process settings is also published under the name and a newline alone,
    // \"Part\\n\" for Part, so that it can be found without working out the chain. This slot's
    // last is left alone: retirement goes through the slot of the full key.
    const std::string defaultKey = std::string(iName) + "\n";
    const std::uint64_t defaultHash = Hash(defaultKey);
    LoadSlot* defaultSlot = index.FindToChange(defaultKey, defaultHash);
    if (defaultSlot == nullptr) {
      auto made = std::make_unique<LoadSlot>();
      made->key = defaultKey;
      made->hash = defaultHash;
      defaultSlot = index.Insert(std::move(made));
    }
    defaultSlot->entry.store(entry, std::memory_order_release);
    gRecentDefaults.Remember(entry);
  }
  NewLoadGeneration();
  return *entry;
}

std::unique_ptr<Snapshot> Cache::MakeSnapshot() {
  auto snapshot = std::make_unique<Snapshot>();
  const char* debugSetting = GetSetting("ZOR_CATALOG_DEBUG");
  // Unset or exactly \"0\" means off; \"1\" and also \"00\" turn the notes on.
  snapshot->debug = debugSetting != nullptr && std::string_view(debugSetting) != "0";

  std::string folderOrigin;
  std::string skipped;
  snapshot->folders =
      SearchFolders(host.folders, snapshot->debug ? &skipped : nullptr, folderOrigin);

  std::string languageOrigin;
  snapshot->languageSetting = LanguageSetting(host.language, languageOrigin);

  std::string note;
  // The languages must be learnt before the chain key is built below, since a language that is
  // neither known nor found by a probe is left out of it.
  for (const std::string& folder : snapshot->folders) {
    const bool listed = ListLanguages(folder, snapshot->debug ? &note : nullptr,
                                      [this](std::string_view iLanguage) {
                                        mutex.AssertHeld();
                                        if (!IsKnown(iLanguage)) Learn(iLanguage);
                                      });
    if (!listed) {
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
    ForEachPart(snapshot->chainKey, [&chain](std::string_view iLanguage) {
      chain += ' ';
      chain += iLanguage;
    });
    note = "ZORMsgCatalog: catalog folders (" + folderOrigin +
           "):" + (folders.empty() ? std::string(" none") : folders) + "\n" + skipped + note +
           "ZORMsgCatalog: language chain (" + languageOrigin + "):" + chain + "\n";
    // The report goes out in one call, so that stdio output of other threads cannot land between
    // its lines.
    std::fputs(note.c_str(), stderr);
  }
  return snapshot;
}

// Compares the wanted chain with the key that was kept: if the setting asks for fr and en and the
// key holds only en, one line names fr.
void Cache::NoteDroppedLanguages(std::string_view iSetting, std::string_view iChainKey) const {
  std::string note;
  for (const std::string& language : ChainFor(iSetting)) {
    if (!ChainHas(iChainKey, language)) {
      note += "ZORMsgCatalog: language " + language + ": in no catalog folder\n";
    }
  }
  if (!note.empty()) std::fputs(note.c_str(), stderr);
}

const FileRecord* Cache::Resolve(Snapshot& ioSnapshot, const std::string& iLanguage,
                                 std::string_view iName) {
  std::string resolvedKey = iLanguage + "/" + std::string(iName);
  const auto found = ioSnapshot.resolved.find(resolvedKey);
  // A stored null is an answer too: the language has no usable file, and the folders are not
  // searched again before the next reset.
  if (found != ioSnapshot.resolved.end()) return found->second;

  std::vector<ZORCatalogDiagnostic> diagnostics;
  std::string note;
  const FileRecord* record = nullptr;
  std::string decided;  // the path of the file that decides
  bool seen = false;
  for (const std::string& folder : ioSnapshot.folders) {
    const std::string path = folder + "/" + iLanguage + "/" + std::string(iName) + ".catalog";
    OpenedFile file;
    int absent = 0;
    const ReadResult opened = file.Open(path, diagnostics, &absent);
    // Only an absent file lets the search go on. A file that exists but cannot be opened ends it
    // with no record, so a later folder never hides the error.
    if (opened == ReadResult::kAbsent) {
      if (ioSnapshot.debug) {
        note += "ZORMsgCatalog: " + path + ": " + std::generic_category().message(absent) + "\n";
      }
      continue;
    }
    seen = true;
    decided = path;
    if (opened == ReadResult::kRead) {
      record = Refresh(path, iLanguage, file, diagnostics, ioSnapshot.debug ? &note : nullptr);
    }
    break;  // the first folder that holds the file decides, even when it is bad
  }
  if (record != nullptr) {
    // Copied, not moved: the record outlives the snapshot and has to report the same errors after
    // the next reset.
    diagnostics.insert(diagnostics.end(), record->diagnostics.begin(), record->diagnostics.end());
    if (const zor_sentence::SentenceSet* sentences =
            record->table ? zor_sentence::CompiledFor(*record->table, iLanguage) : nullptr) {
      diagnostics.insert(diagnostics.end(), sentences->errors.begin(), sentences->errors.end());
    }
    // A translation emptied while English is not is most likely a file
    // being rewritten in place.
    const FileRecord* english = record->blank && record->table && iLanguage != "en"
                                    ? Resolve(ioSnapshot, "en", iName)
                                    : nullptr;
    // The nested Resolve asks for en, which never nests again, so the depth is one. A blank fr
    // file beside an en file with content gets the warning; if both are blank, neither does.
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
  // Reserving and inserting may throw, so both come before the first error is stored; a load
  // repeated after such a failure does not record the errors twice.
  MakeRoom(ioSnapshot.errors, diagnostics.size());
  ioSnapshot.resolved.emplace(std::move(resolvedKey), record);
  // Nothing below throws: the room is reserved and the moves cannot fail.
  for (ZORCatalogDiagnostic& diagnostic : diagnostics) {
    ioSnapshot.errors.push_back(std::move(diagnostic));
  }
  if (!note.empty()) std::fputs(note.c_str(), stderr);
  return record;
}

const FileRecord* Cache::Refresh(const std::string& iPath, const std::string& iLanguage,
                                 OpenedFile& ioFile, std::vector<ZORCatalogDiagnostic>& ioErrors,
                                 std::string* ioNote) {
  const FileIdentity& identity = ioFile.Identity();
  const FileKey fileKey{identity.device, identity.inode};
  const auto stored = _Files.find(fileKey);
  FileRecord* old = stored != _Files.end() ? stored->second.get() : nullptr;
  if (old != nullptr) {
    // The file was just opened at this path, so an earlier stale mark no longer holds and the next
    // reset must keep the record.
    old->stale = false;
    old->path = iPath;
  }
  // A file that reaches a language for the first time is read again to
  // compile its sentences for that language, but parsed only once.
  const bool compiled = old == nullptr || !old->table || !old->sentenceKeys ||
                        zor_sentence::CompiledFor(*old->table, iLanguage) != nullptr;
  // With a settling time of 2 s, a file changed at 10 s and read at 11 s is read again, as 12 is
  // not below 11; had it been read at 12.5 s, its identity would be enough.
  if (old != nullptr && old->identity == identity &&
      identity.changedNs + kSettledNs < old->readAtNs && compiled) {
    if (ioNote != nullptr) *ioNote += "ZORMsgCatalog: " + iPath + ": unchanged\n";
    return old;
  }
  // Taken before reading, so that a change made during the read cannot seem older than it is.
  const std::int64_t readAt = NowNs();
  std::string content;
  if (ioFile.ReadAll(content, ioErrors) != ReadResult::kRead) return nullptr;
  const std::uint64_t contentHash = Hash(content);
  // The file was touched or not yet settled, but its bytes hash the same: the table stays, and the
  // new identity and read time may let the next check skip reading.
  if (old != nullptr && old->contentHash == contentHash && old->identity.size == content.size()) {
    if (!compiled) zor_sentence::CompileInto(*old->table, content, iPath, iLanguage);
    old->identity = identity;
    old->readAtNs = readAt;
    if (ioNote != nullptr) *ioNote += "ZORMsgCatalog: " + iPath + ": same contents\n";
    return old;
  }
  auto record = std::make_unique<FileRecord>();
  record->identity = identity;
  // The size of what was really read, which can differ from the size at opening if the file was
  // being written; later contents are compared with it.
  record->identity.size = content.size();
  record->readAtNs = readAt;
  record->contentHash = contentHash;
  record->blank = IsBlank(content);
  record->path = iPath;
  auto table = std::make_unique<Table>();
  // When parsing fails the table stays null, but the record is still stored, so its errors can be
  // repeated without parsing the same bytes again.
  if (ParseInto(content, iPath, *table, record->diagnostics)) {
    record->sentenceKeys = zor_sentence::HasSentenceKeys(*table);
    if (record->sentenceKeys) zor_sentence::CompileInto(*table, content, iPath, iLanguage);
    record->table = std::move(table);
  }
  if (ioNote != nullptr && record->table) {
    *ioNote += "ZORMsgCatalog: " + iPath + ": " + std::to_string(record->table->entries.size()) +
               " messages\n";
  }
  MakeRoom(_ToRelease, 1);
  MakeRoom(_Retired, 1);
  // Runs before the new record is inserted, so only older records are checked against their paths.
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
  // The old table is moved out before the assignment below would destroy it. The record itself is
  // overwritten in place, so pointers to it in the snapshot stay valid.
  if (old->table) RetireTable(std::move(old->table));
  *old = std::move(*record);
  return old;
}

// Only marks, since the snapshot may still point to these records. If a rename puts inode 12 where
// inode 11 stood, the record of 11 is marked; a path that stat cannot reach counts the same.
void Cache::MarkStaleRecords() noexcept {
  for (auto& [key, record] : _Files) {
    struct stat status {};
    if (::stat(record->path.c_str(), &status) != 0 ||
        static_cast<std::uint64_t>(status.st_dev) != key.device ||
        static_cast<std::uint64_t>(status.st_ino) != key.inode) {
      record->stale = true;
    }
  }
}

void Cache::RetireTable(std::unique_ptr<Table> iTable) noexcept {
  // The plain pointer is noted first, because the move on the next line empties iTable.
  _ToRelease.push_back(iTable.get());
  _Retired.push_back(std::move(iTable));
}

void Cache::RetireEntry(const LoadEntry* iEntry) noexcept {
  for (std::size_t i = 0; i < _Entries.size(); ++i) {
    if (_Entries[i].get() != iEntry) continue;
    _RetiredEntries.push_back(RetiredEntry{std::move(_Entries[i]), RetireEpoch()});
    // The last entry fills the gap, so the order of _Entries means nothing.
    _Entries[i] = std::move(_Entries.back());
    _Entries.pop_back();
    return;
  }
}

void Cache::GiveBack() noexcept {
  if (_RetiredEntries.empty() && _ToRelease.empty()) return;
  // The barrier costs a signal to every processor the process runs on:
  // only when an entry that no object holds waits.
  const bool anyFree =
      std::any_of(_RetiredEntries.begin(), _RetiredEntries.end(), [](const RetiredEntry& iRetired) {
        // This relaxed read is only a hint whether the barrier is worth its cost; the holders are
        // read again after it, before anything is freed.
        return iRetired.entry->holders.load(std::memory_order_relaxed) == 0;
      });
  if (anyFree) {
    const std::uint64_t oldest = OldestReading();
    for (std::size_t i = 0; i < _RetiredEntries.size();) {
      RetiredEntry& retired = _RetiredEntries[i];
      // An entry retired in epoch 7 waits while the oldest open reading is 7 or less and can go
      // once it is 8, provided no object holds it.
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
      // The index is not advanced, as the entry moved into this place has yet to be examined.
      _RetiredEntries.pop_back();
    }
  }
  // Runs after the entries are freed, so a table whose last user went just now gives back its
  // index in the same pass. A table missing from _Users has no entry left.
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

// A local static is initialised once even when several threads call first, and a plain pointer
// leaves no destructor to run at exit.
Cache& TheCache() {
  static Cache* const cache = new Cache();
  return *cache;
}

}  // namespace zor_catalog
