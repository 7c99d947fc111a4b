// ZORMsgCatalog: access to a message catalog by name.
//
// The file of catalog NAME in language L in folder D is D/L/NAME.catalog.
//
// Folders, the first that applies:
//   1. those given to SetSearchPath (any character, ':' included);
//   2. those of ZOR_CATALOG_PATH, separated by ':', when it is set and not
//      empty;
//   3. the shipped folders (GetShippedFolders()): for the shared library,
//      ../share/OmbrelReportServices/catalog from the library's real file,
//      its symbolic links resolved (not from the path the loader gave it,
//      which may lead out of the installation: /lib -> usr/lib);
//      for the static library, the same from the program's folder, then,
//      built inside another project, that project's build tree for the
//      programs that lie in it. Both end with the folder the build installs
//      to.
// 1 and 2 replace the shipped folders, they do not come in front of them:
// a host that adds its own folder and keeps the shipped texts passes
// GetShippedFolders() behind it. Empty and relative entries are skipped in
// 1 and 2, so that the host's current folder never decides which file is
// opened; ZOR_CATALOG_DEBUG names each one.
//
// Language, the first that applies; the value gives a chain of languages:
//   1. the argument of LoadMsgCatalog, when not null;
//   2. the value given to SetLanguage;
//   3. ZOR_LANGUAGE;
//   4. when the messages locale (only queried, never set) is other than C
//      or POSIX: LANGUAGE, else that locale;
//   5. otherwise the environment: LANGUAGE, unless the first of LC_ALL,
//      LC_MESSAGES and LANG that is set says C or POSIX, else that first
//      one. A host that set the C locale on purpose cannot be told from one
//      that never set any (both read back C), so this applies to both: a
//      host that wants English whatever the environment says calls
//      SetLanguage("en").
//   Variables set but empty count as not set.
//
//   value                  chain
//   fr_CA.UTF-8            fr_CA, fr, en
//   fr_CA:de               fr_CA, fr, de, en
//   de:en:fr               de, en        (English holds every key: a list stops there)
//   C, POSIX, "", ../x     en
// Values 1 to 5 are all read this way: a ':' list of languages or locale
// names, codeset and modifier dropped, entries not made of letters, digits,
// '_' and '-' skipped, at most 16 languages (the 15 first named, English
// last). A load then leaves out the languages that no folder holds.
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
// write nothing shared but what a ZORCatalogKey keeps of its own lookups and
// the count of the catalog objects that hold a load.
//
// Memory of a reset: files are known by device and inode, whatever the
// spelling of their folder, and after a reset a file whose identity (size,
// times) or contents did not change reuses its parsed catalog. A changed
// file is parsed anew; messages handed out refer to the old catalog's texts,
// so these stay for the process, and the rest of it (keys, index, compiled
// sentences) is freed once no catalog object loaded before holds it and no
// lookup still reads it. So resets cost no memory while nothing changes, and each reload of a
// changed file of n texts T + 4n + c bytes: T the bytes of its texts,
// decoded, and c about 200 bytes. (Where the system lacks the process-wide
// memory barrier that tells when no lookup reads a catalog any more, Linux
// before 4.14 or a sandbox that forbids it, a replaced catalog stays whole.)
// A folder that cannot be listed costs a probe of it for each language of a
// chain that no folder was seen to hold (15 at most); only languages found
// are kept, so distinct values share the entries of the chains they give.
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
#include <cstdint>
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
struct Provider;
}  // namespace zor_catalog

class ZOR_PLATFORM_API ZORMsgCatalog {
 public:
  ZORMsgCatalog() noexcept : _Loaded(nullptr) {}
  ~ZORMsgCatalog();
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
  // ZORStrings already.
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
  // The catalog folders, in search order, instead of ZOR_CATALOG_PATH and
  // the shipped folders. To search a folder of the host's first:
  //   std::vector<std::string> folders = ZORMsgCatalog::GetShippedFolders();
  //   folders.insert(folders.begin(), "/opt/app/catalogs");
  //   ZORMsgCatalog::SetSearchPath(folders);
  // A language's catalog then comes from the host's folder when it holds
  // one, whole: the shipped file of that language is not read, and English
  // fills what it lacks.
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
  // The shipped folders in search order, whatever the settings.
  static std::vector<std::string> GetShippedFolders();

  // For tests that must know which keys share a slot of an index: the
  // process's hash seed is made from iSeed instead of the system's random
  // source. Only before anything is hashed; false, with nothing changed,
  // after. A table that meets a long run of colliding keys still draws a
  // seed of its own, which nothing outside can set.
  static bool FixHashSeed(std::uint64_t iSeed);

  // The language chain for iLanguage (null: the process settings), before
  // languages that no folder holds are left out: a load uses this chain
  // less those, and no language beyond it (ZOR_CATALOG_DEBUG=1 prints the
  // chain used).
  static std::vector<std::string> GetLanguageChain(const char* iLanguage);

 private:
  // The cache's entry for a load of iName under iLanguage (null: the process
  // settings), null for a name that is not a plain one; only within a read
  // section of the cache. The caller looks among the recent loads first, in
  // the way that its name's bytes allow.
  static const zor_catalog::LoadEntry* FindEntry(std::string_view iName, const char* iLanguage);

  friend class ZORSentence;
  // The providers (each language's table and its sentences) of what
  // LoadMsgCatalog(iName, nullptr) loads, most preferred first, and their
  // number; 0 when the load fails or none of them has a sentence. Only
  // within a read section of the cache, which keeps them whole while the
  // caller reads them.
  static std::size_t DefaultProviders(std::string_view iName,
                                      const zor_catalog::Provider*& oProviders);

  // The cache's immutable entry for this load, or null; held, so that the
  // cache keeps it while this object lives.
  const zor_catalog::LoadEntry* _Loaded;
};

#endif
