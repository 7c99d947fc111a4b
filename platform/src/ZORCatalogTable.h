// ZORCatalogTable: the parsed form of one catalog file, shared by the public
// reader (ZORCatalogFile) and the catalog cache (ZORMsgCatalog). Internal to
// the platform library.
//
// Every key and text lives in one arena; an open-addressing index maps a key
// to its entry without building a std::string. Once parsed, a table is never
// changed, so any number of threads may look keys up at once without a lock.
#ifndef ZORCatalogTable_h
#define ZORCatalogTable_h

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ZORCatalogFile.h"

namespace zor_catalog {

// Offsets into the arena are 32-bit; a catalog file is far smaller than that.
constexpr std::size_t kMaxContentBytes = 0xFFFFFFF0u;

// A word-at-a-time hash; the index takes its low bits, the tags its high bits.
inline std::uint64_t Hash(std::string_view iBytes) noexcept {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  const char* p = iBytes.data();
  std::size_t n = iBytes.size();
  std::uint64_t h = 0x243F6A8885A308D3ull ^ (static_cast<std::uint64_t>(n) * kMul);
  while (n >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = ((h << 5 | h >> 59) ^ w) * kMul;
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    // The tail in one load that ends where the key ends: a copy of n bytes
    // into a word, then reading the word, stalls the processor. On a
    // little-endian machine this is the zero-padded tail; elsewhere it is
    // another function of the same bytes, which is all a hash needs.
    std::uint64_t w = 0;
    if (iBytes.size() >= 8) {
      std::memcpy(&w, p + n - 8, 8);
      w >>= (8 - n) * 8;
    } else {
      std::memcpy(&w, p, n);
    }
    h = ((h << 5 | h >> 59) ^ w) * kMul;
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

// Whether iLength bytes at iA and iB are equal. Keys and names are a few
// words long: comparing words here costs less than the call to memcmp.
// Reads only the iLength bytes of each side.
inline bool SameBytes(const char* iA, const char* iB, std::size_t iLength) noexcept {
  if (iLength >= 8) {
    std::uint64_t a;
    std::uint64_t b;
    for (std::size_t i = 0; i + 8 < iLength; i += 8) {
      std::memcpy(&a, iA + i, 8);
      std::memcpy(&b, iB + i, 8);
      if (a != b) return false;
    }
    std::memcpy(&a, iA + iLength - 8, 8);  // the last word, overlapping the one before
    std::memcpy(&b, iB + iLength - 8, 8);
    return a == b;
  }
  if (iLength >= 4) {
    std::uint32_t a0;
    std::uint32_t b0;
    std::uint32_t a1;
    std::uint32_t b1;
    std::memcpy(&a0, iA, 4);
    std::memcpy(&b0, iB, 4);
    std::memcpy(&a1, iA + iLength - 4, 4);
    std::memcpy(&b1, iB + iLength - 4, 4);
    return a0 == b0 && a1 == b1;
  }
  for (std::size_t i = 0; i < iLength; ++i) {
    if (iA[i] != iB[i]) return false;
  }
  return true;
}

struct Table {
  // Each key is stored right before its text, so that a lookup reads one
  // place of the arena for both.
  struct Entry {
    std::uint32_t keyOffset;
    std::uint32_t keyLength;
    std::uint32_t textLength;
    int line;
    int column;
    std::uint64_t hash;
  };
  // What a lookup needs, without going through `entries`. A free slot has a
  // key length of 0 (keys have at least one character).
  struct Slot {
    std::uint32_t tag;
    std::uint32_t keyOffset;
    std::uint32_t keyLength;
    std::uint32_t textLength;
    std::uint32_t entry;
  };

  std::string arena;
  std::vector<Entry> entries;  // in file order
  std::vector<Slot> slots;     // open addressing, linear probing, a power of two

  std::string_view KeyOf(const Entry& iEntry) const noexcept {
    return std::string_view(arena.data() + iEntry.keyOffset, iEntry.keyLength);
  }
  std::string_view TextOf(const Entry& iEntry) const noexcept {
    return std::string_view(arena.data() + iEntry.keyOffset + iEntry.keyLength, iEntry.textLength);
  }
  std::string_view TextOf(const Slot& iSlot) const noexcept {
    return std::string_view(arena.data() + iSlot.keyOffset + iSlot.keyLength, iSlot.textLength);
  }

  const Slot* Find(std::string_view iKey, std::uint64_t iHash) const noexcept {
    if (slots.empty()) return nullptr;
    const std::size_t mask = slots.size() - 1;
    const std::uint32_t tag = static_cast<std::uint32_t>(iHash >> 32);
    for (std::size_t i = static_cast<std::size_t>(iHash) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots[i];
      if (slot.keyLength == 0) return nullptr;
      if (slot.tag == tag && slot.keyLength == iKey.size() &&
          SameBytes(arena.data() + slot.keyOffset, iKey.data(), iKey.size())) {
        return &slot;
      }
    }
  }

  // A hint that Find(…, iHash) follows soon.
  void Prefetch(std::uint64_t iHash) const noexcept {
#if defined(__GNUC__)
    if (!slots.empty())
      __builtin_prefetch(&slots[static_cast<std::size_t>(iHash) & (slots.size() - 1)]);
#else
    (void)iHash;
#endif
  }

  // Adds the last entry of `entries` to the index, growing it at half load.
  void IndexLast() {
    if ((entries.size() * 2) > slots.size()) {
      std::vector<Slot> grown(slots.empty() ? 64 : slots.size() * 2, Slot{});
      slots.swap(grown);
      for (std::size_t e = 0; e + 1 < entries.size(); ++e) Place(e);
    }
    Place(entries.size() - 1);
  }

 private:
  void Place(std::size_t iEntry) noexcept {
    const std::size_t mask = slots.size() - 1;
    const Entry& entry = entries[iEntry];
    std::size_t i = static_cast<std::size_t>(entry.hash) & mask;
    while (slots[i].keyLength != 0) i = (i + 1) & mask;
    slots[i] = Slot{static_cast<std::uint32_t>(entry.hash >> 32), entry.keyOffset, entry.keyLength,
                    entry.textLength, static_cast<std::uint32_t>(iEntry)};
  }
};

// Parses catalog text into oTable (which must be empty). Errors are appended
// to oErrors; returns true when there was none. On false the table holds
// nothing usable.
bool ParseInto(std::string_view iContent, const std::string& iFileName, Table& oTable,
               std::vector<ZORCatalogDiagnostic>& oErrors);

enum class ReadResult { kRead, kAbsent, kFailed };

// The largest catalog file that is read. A catalog is a few hundred kilobytes;
// the bound keeps a wrong or hostile file from filling the memory of a host.
constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

// What tells a file apart from its earlier versions without reading it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;  // status change: any write, rename or chmod moves it

  bool operator==(const FileIdentity& iOther) const noexcept {
    return device == iOther.device && inode == iOther.inode && size == iOther.size &&
           modifiedNs == iOther.modifiedNs && changedNs == iOther.changedNs;
  }
};

// A catalog file opened and examined, not read yet, so that a caller can
// decide from its identity whether reading is needed. Owns its descriptor.
class OpenedFile {
 public:
  OpenedFile() noexcept = default;
  ~OpenedFile();
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  // kAbsent when nothing stands at the path (a folder on the way is missing
  // or is a file, or the path is too long), with the reason in oAbsentErrno
  // when given; kFailed, with one diagnostic appended, when what stands there
  // is not a regular file, cannot be opened, or is larger than kMaxFileBytes.
  ReadResult Open(const std::string& iPath, std::vector<ZORCatalogDiagnostic>& oErrors,
                  int* oAbsentErrno = nullptr);
  // After a successful Open.
  const FileIdentity& Identity() const noexcept { return _Identity; }
  // Reads to the end, whatever the size seen at Open; kFailed with one
  // diagnostic when reading fails or the file grows past kMaxFileBytes.
  ReadResult ReadAll(std::string& oContent, std::vector<ZORCatalogDiagnostic>& oErrors);

 private:
  int _Fd = -1;
  std::string _Path;
  FileIdentity _Identity;
};

// Opens and reads a whole regular file, as OpenedFile does.
ReadResult ReadWholeFile(const std::string& iPath, std::string& oContent,
                         std::vector<ZORCatalogDiagnostic>& oErrors, int* oAbsentErrno = nullptr);

}  // namespace zor_catalog

#endif
