// ZORCatalogKey: a message key that is looked up again and again (a literal
// of the program), which keeps what a lookup works out from its bytes, the
// hash, after its first lookup, so that later lookups go straight to the
// table.
//
// Meant to be a function-local or namespace-scope static made from a
// literal: the constructor is constexpr, so such a static needs no guard.
// The hash kept is the platform's, under the seed that the process draws
// once and never changes, so it stays right across cache resets and reloads.
// A catalog whose index met a flood draws a seed of its own, which nothing
// outside the table learns; its lookups hash the key again under that seed
// and never use the kept hash.
// Threads: a key may be used by any number of threads at once; the first
// lookups may each work the hash out and store the same value.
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
  constexpr explicit ZORCatalogKey(std::string_view iKey) noexcept : _Key(iKey), _Hash(0) {}
  ZORCatalogKey(const ZORCatalogKey&) = delete;
  ZORCatalogKey& operator=(const ZORCatalogKey&) = delete;

  std::string_view View() const noexcept { return _Key; }

 private:
  friend class ZORMsgCatalog;
  std::string_view _Key;
  // 0 until worked out; a key whose hash is 0 is simply hashed every time.
  mutable std::atomic<std::uint64_t> _Hash;
};

#endif
