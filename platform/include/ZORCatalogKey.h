// ZORCatalogKey: a message key that is looked up again and again (a literal
// of the program), which keeps what a lookup works out from its bytes, the
// hash, after its first lookup, so that later lookups go straight to the
// table; and where in the table the key was last found, so that a lookup in
// that same table (the one of nearly every call) needs no probe at all.
//
// Meant to be a function-local or namespace-scope static made from a
// literal: the constructor is constexpr, so such a static needs no guard.
// The hash kept is the platform's, under the seed that the process draws
// once and never changes, so it stays right across cache resets and reloads.
// A catalog whose index met a flood draws a seed of its own, which nothing
// outside the table learns; its lookups hash the key again under that seed
// and never use the kept hash.
// Threads: a key may be used by any number of threads at once; the first
// lookups may each work the hash out and store the same value, and lookups
// in different catalogs store different places, each of which a lookup only
// uses once it has checked that the place lies in its own table.
// Ownership: refers to the key's bytes, which must outlive it (a literal
// does). Not copyable: a copy would not share what the original learnt.
#ifndef ZORCatalogKey_h
#define ZORCatalogKey_h

#include <atomic>
#include <cstdint>
#include <string_view>

#include "ZORPlatformExport.h"

class ZOR_PLATFORM_API ZORCatalogKey {
 public:
  constexpr explicit ZORCatalogKey(std::string_view iKey) noexcept
      : _Key(iKey), _Hash(0), _Found(nullptr) {}
  ZORCatalogKey(const ZORCatalogKey&) = delete;
  ZORCatalogKey& operator=(const ZORCatalogKey&) = delete;

  std::string_view View() const noexcept { return _Key; }

 private:
  friend class ZORMsgCatalog;
  std::string_view _Key;
  // 0 until worked out; a key whose hash is 0 is simply hashed every time.
  mutable std::atomic<std::uint64_t> _Hash;
  // Where this key's text starts in the texts of the catalog table that
  // last gave it, which are never freed; null until a lookup finds it.
  mutable std::atomic<const void*> _Found;
};

#endif
