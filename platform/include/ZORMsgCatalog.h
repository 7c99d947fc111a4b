// ZORMsgCatalog: access to a message catalog by name.
//
// The file of catalog NAME in language L in folder D is D/L/NAME.catalog.
// Folders: those of ZOR_CATALOG_PATH (separated by ':'; empty and relative
// entries are skipped) when it is set and not empty, otherwise the catalog
// folder installed with the platform library, found from the library's own
// place on disk.
// Language: the argument of LoadMsgCatalog when not null, otherwise
// ZOR_LANGUAGE, otherwise the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty. "fr_CA.UTF-8" gives the chain fr_CA, fr, en; "C",
// "POSIX" or nothing give en alone. A language that is not made of letters,
// digits, '_' and '-' is ignored.
// For each language of the chain the first folder that holds its catalog
// file provides it; a file with errors provides nothing, and so does
// anything else found there that is not a readable regular file (a folder,
// a FIFO, a symbolic link loop): the later folders are not searched for that
// language. A key's text comes from the first language of the chain whose
// catalog holds the key.
//
// Caching: each file is read and parsed once, and the settings above are read
// once; both are kept until ResetCache(). Lookups after the first load of a
// catalog do no file I/O, take no lock and write nothing shared.
//
// Threads: catalog objects may be created and used on any number of threads
// at once, one object per thread at a time.
// Ownership: an object refers to the cache only; copying is disabled because
// an object stands for one load.
#ifndef ZORMsgCatalog_h
#define ZORMsgCatalog_h

#include <string>
#include <vector>

#include "ZORCatalogFile.h"
#include "ZORMsg.h"
#include "ZORPlatformExport.h"
#include "ZORString.h"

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

  // The language whose catalog provides iKey ("fr", "en", ...), empty when
  // none does.
  std::string GetProviderLanguage(const ZORString& iKey) const;

  // Drops every cached catalog and setting; the next load reads the
  // environment and the files again. For hosts and tests that change them
  // while running. Messages handed out before stay valid.
  static void ResetCache();

  // The errors of the catalog files that loads met since the last reset, in
  // the order they were met. With ZOR_CATALOG_DEBUG=1 they are also written
  // to standard error when met; otherwise loading is silent.
  static std::vector<ZORCatalogDiagnostic> GetLoadErrors();

  // The catalog folders in search order, as the current settings give them.
  static std::vector<std::string> GetSearchPath();

  // The language chain for iLanguage (null: the process settings).
  static std::vector<std::string> GetLanguageChain(const char* iLanguage);

 private:
  const void* _Loaded;  // the cache's immutable entry for this load, or null
};

#endif
