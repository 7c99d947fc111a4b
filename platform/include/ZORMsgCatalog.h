// ZORMsgCatalog: access to a message catalog by name.
//
// The file of catalog NAME in language L in folder D is D/L/NAME.catalog.
//
// Folders, the first that applies:
//   1. those given to SetSearchPath (any character, ':' included);
//   2. those of ZOR_CATALOG_PATH, separated by ':', when it is set and not
//      empty;
//   3. the shipped folder: for the shared library, found from the library's
//      own place on disk; for the static library, ../share/OmbrelReportServices
//      /catalog beside the program, then the folder the build installs to.
// Empty and relative entries are skipped in 1 and 2: the host's current
// folder must not decide which file is opened.
//
// Language, the first that applies; the value gives a chain of languages:
//   1. the argument of LoadMsgCatalog, when not null;
//   2. the value given to SetLanguage;
//   3. ZOR_LANGUAGE;
//   4. when the host set a messages locale other than C or POSIX with
//      setlocale (it is only queried, never set): LANGUAGE, else that locale;
//   5. otherwise, for a host that never set its locale, the environment:
//      LANGUAGE, unless the first of LC_ALL, LC_MESSAGES and LANG that is
//      set says C or POSIX, else that first one.
//   Variables set but empty count as not set.
//
//   value                  chain
//   fr_CA.UTF-8            fr_CA, fr, en
//   fr_CA:de               fr_CA, fr, de, en
//   de:en:fr               de, en        (English holds every key: a list stops there)
//   C, POSIX, "", ../x     en
// Values 1 to 5 are all read this way: a ':' list of languages or locale
// names, codeset and modifier dropped, entries not made of letters, digits,
// '_' and '-' skipped, at most 16 languages, English last.
//
// For each language of the chain the first folder that holds its catalog
// file provides it; a file with errors provides nothing (an error inside a
// sentence leaves out that sentence alone: see ZORSentence.h), and so does
// anything else found there that is not a readable regular file (a folder,
// a FIFO, a symbolic link loop) or a file larger than 256 MiB, refused from
// its size: the later folders are not searched for that language. A key's
// text comes from the first language of the chain whose catalog holds the
// key. A translation that is empty (or only a byte order mark and blanks)
// while English is not is used as the empty catalog it is, with a warning in
// GetLoadErrors(): it is most likely a file being rewritten in place, so
// replace a catalog by writing a new file and renaming it over the old one.
//
// Caching: the settings (host settings, environment, locale) are read at the
// first load after a reset, and each file once; both are kept until the next
// ResetCache(), SetLanguage(), SetSearchPath() or ClearSearchPath(). A host
// that changes its locale or environment later calls ResetCache(). Loads
// with values that give the same chain share one entry, so the cache grows
// with the catalogs and languages on disk, not with the values passed.
// Lookups after the first load of a catalog do no file I/O, take no lock and
// write nothing shared but what a ZORCatalogKey keeps of its own lookups.
//
// Memory of a reset: messages handed out refer to the parsed catalogs, so
// these live as long as the process. After a reset a file whose identity
// (device, inode, size, times) or contents did not change reuses its parsed
// catalog; a changed file adds its new catalog, and the old one stays. So
// resets cost no memory while nothing changes, and otherwise the size of the
// changed files.
//
// Threads: catalog objects may be created and used on any number of threads
// at once, one object per thread at a time. ResetCache and the host settings
// may be called on any thread at any time, also while others load: a load
// at the same time sees the catalogs of before or of after, never a mix, and
// objects loaded before keep the catalogs they had.
// Ownership: an object refers to the cache only; copying is disabled because
// an object stands for one load.
#ifndef ZORMsgCatalog_h
#define ZORMsgCatalog_h

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ZORCatalogFile.h"
#include "ZORCatalogKey.h"
#include "ZORMsg.h"
#include "ZORPlatformExport.h"
#include "ZORString.h"

namespace zor_catalog {
// The outcome of one load, shared by every object that made the same load;
// kept inside the platform library.
struct LoadEntry;
struct Table;
}  // namespace zor_catalog

class ZOR_PLATFORM_API ZORMsgCatalog {
 public:
  ZORMsgCatalog() noexcept : _Loaded(nullptr) {}
  ~ZORMsgCatalog() = default;
  ZORMsgCatalog(const ZORMsgCatalog&) = delete;
  ZORMsgCatalog& operator=(const ZORMsgCatalog&) = delete;

  // Loads catalog iName for the language chain of iLanguage (null: the
  // process settings). Nonzero when at least one catalog of the chain loaded,
  // 0 otherwise (and for a name that is not a plain name). Throws
  // std::bad_alloc when memory runs out; nothing half-built is then kept.
  int LoadMsgCatalog(const ZORString& iName, const char* iLanguage);

  // The message of a key after a successful load; an empty message for a key
  // that no catalog of the chain holds, or when nothing is loaded.
  const ZORMsg GetCatalogMsg(const ZORString& iKey) const;

  // The message of iKey in catalog iName under the process settings: the
  // same as LoadMsgCatalog(iName, nullptr) on a new object, then
  // GetCatalogMsg(iKey) when the load succeeded, in one call and without
  // building any string. The second form also keeps the key's hash in the
  // key, for the next call.
  static const ZORMsg FindMsg(std::string_view iName, std::string_view iKey);
  static const ZORMsg FindMsg(std::string_view iName, const ZORCatalogKey& iKey);
  // FindMsg(iName.View(), iKey.View()), for a name and a key that are
  // ZORStrings already: reads their bytes in whole words, which a ZORString
  // allows, and so is the shortest way for a caller that was handed them.
  static const ZORMsg FindStringMsg(const ZORString& iName, const ZORString& iKey);

  // The language whose catalog provides iKey ("fr", "en", ...), empty when
  // none does.
  std::string GetProviderLanguage(const ZORString& iKey) const;

  // Drops the cached settings and load errors; the next load reads the
  // settings again and checks each file for a change. For hosts and tests
  // that change them while running. Messages handed out before stay valid.
  // The host settings below are kept.
  static void ResetCache();

  // Host settings: process-wide, for the loads that follow (each call resets
  // the cache); kept across ResetCache().
  // The language of loads without an argument, read like ZOR_LANGUAGE (a
  // ':' list too); ahead of every environment variable. Null: back to the
  // environment and the locale.
  static void SetLanguage(const char* iLanguage);
  // The catalog folders, in search order, ahead of ZOR_CATALOG_PATH.
  static void SetSearchPath(const std::vector<std::string>& iFolders);
  // Back to ZOR_CATALOG_PATH or the shipped folder.
  static void ClearSearchPath();

  // The errors and warnings of the catalog files that loads met since the
  // last reset, in the order they were met. With ZOR_CATALOG_DEBUG=1 they
  // are also written to standard error when met, with every file tried and
  // why it was not used; otherwise loading is silent.
  static std::vector<ZORCatalogDiagnostic> GetLoadErrors();

  // The catalog folders in search order, as the current settings give them.
  static std::vector<std::string> GetSearchPath();

  // The language chain for iLanguage (null: the process settings), before
  // languages that no folder holds are left out.
  static std::vector<std::string> GetLanguageChain(const char* iLanguage);

 private:
  friend class ZORSentence;
  // The tables of what LoadMsgCatalog(iName, nullptr) loads, most preferred
  // first, at most iRoom of them; 0 when the load fails or none of them has
  // a sentence.
  static std::size_t DefaultTables(std::string_view iName, const zor_catalog::Table** oTables,
                                   std::size_t iRoom);

  // What LoadMsgCatalog(iName, nullptr) loads: the cache's entry, null when
  // the load fails.
  static const zor_catalog::LoadEntry* LoadDefault(std::string_view iName);

  const zor_catalog::LoadEntry* _Loaded;  // the cache's immutable entry for this load, or null
};

#endif
