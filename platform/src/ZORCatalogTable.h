// ZORCatalogTable: the parsed form of one catalog file, shared by the public
// reader (ZORCatalogFile) and the catalog cache (ZORCatalogCache). Internal to
// the platform library.
//
// Keys live in one arena and texts in another; an open-addressing index maps
// a key to its entry without building a std::string. Once parsed, a table is
// never changed but by ReleaseIndex, so any number of threads may look keys up
// at once without a lock. Texts are apart from keys because messages refer to
// them: a table that is no longer used can give back all but its texts.
#ifndef ZORCatalogTable_h
#define ZORCatalogTable_h

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ZORCatalogFile.h"
#include "ZORString.h"

namespace zor_sentence {
struct SentenceSet;
}

namespace zor_catalog {

// Offsets into the arena are 32-bit; a catalog file is far smaller than that.
constexpr std::size_t kMaxContentBytes = 0xFFFFFFF0u;

// The hash of keys and names: keyed with a seed drawn once per process, so
// that nobody who writes a catalog can know which keys share a slot.
//
// Contract for callers: Hash(x) is the same for equal bytes within one
// process and differs between processes; never store it or compare it across
// processes. It is cheap enough to compute on every lookup, any thread may
// call it at any time (the seed is made on the first call, once), and it is
// what Table::Find expects, whichever seed the table itself ended up with.
// The index takes the low bits, the slot tags the high ones.
struct HashSeed {
  std::uint64_t k0;
  std::uint64_t k1;
  std::uint64_t k2;
};

// The low and high halves of a full 64 x 64-bit product, folded together:
// every bit of the result depends on every bit of both sides.
inline std::uint64_t FoldedProduct(std::uint64_t iA, std::uint64_t iB) noexcept {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 Wide;
  const Wide product = static_cast<Wide>(iA) * iB;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
#else
  const std::uint64_t aLow = iA & 0xFFFFFFFFu;
  const std::uint64_t aHigh = iA >> 32;
  const std::uint64_t bLow = iB & 0xFFFFFFFFu;
  const std::uint64_t bHigh = iB >> 32;
  const std::uint64_t low = aLow * bLow;
  const std::uint64_t middle1 = aHigh * bLow;
  const std::uint64_t middle2 = aLow * bHigh;
  const std::uint64_t middle = (low >> 32) + (middle1 & 0xFFFFFFFFu) + (middle2 & 0xFFFFFFFFu);
  const std::uint64_t high = aHigh * bHigh + (middle1 >> 32) + (middle2 >> 32) + (middle >> 32);
  return ((middle << 32) | (low & 0xFFFFFFFFu)) ^ high;
#endif
}

inline std::uint64_t Load64(const char* iBytes) noexcept {
  std::uint64_t word;
  std::memcpy(&word, iBytes, 8);
  return word;
}

inline std::uint64_t Load32(const char* iBytes) noexcept {
  std::uint32_t word;
  std::memcpy(&word, iBytes, 4);
  return word;
}

// The room of a key in the arena: its bytes and zeros to the end of their
// 16-byte block, as a ZORString holds it.
constexpr std::size_t PaddedKeySize(std::size_t iKeyLength) noexcept {
  return (iKeyLength & ~std::size_t{15}) + 16;
}

using zor_text::TailBlock;  // the last block of a text, as a ZORString holds it

// Sixteen bytes per multiplication, each side of it masked with a secret:
// the bytes cannot cancel each other out (or blank the product) without
// knowing the seed, whatever an attacker chooses. The last block is
// zero-padded; the length, mixed in first, tells apart the texts that the
// padding would confuse. Blocks go in turn to two chains that start from
// different secrets, so that a key of a few blocks waits for half as many
// multiplications one after the other; a last one mixes the two.
inline std::uint64_t HashBlocks(const char* iBytes, std::size_t iLength, zor_text::Block iLast,
                                const HashSeed& iSeed) noexcept {
  std::uint64_t first = iSeed.k0 ^ static_cast<std::uint64_t>(iLength);
  std::uint64_t second = iSeed.k2 ^ static_cast<std::uint64_t>(iLength);
  const char* p = iBytes;
  const char* end = iBytes + (iLength & ~std::size_t{15});
  for (; end - p >= 32; p += 32) {
    first = FoldedProduct(Load64(p) ^ iSeed.k1, Load64(p + 8) ^ first);
    second = FoldedProduct(Load64(p + 16) ^ iSeed.k1, Load64(p + 24) ^ second);
  }
  if (p != end) {
    first = FoldedProduct(Load64(p) ^ iSeed.k1, Load64(p + 8) ^ first);
    second = FoldedProduct(iLast.low ^ iSeed.k1, iLast.high ^ second);
  } else {
    first = FoldedProduct(iLast.low ^ iSeed.k1, iLast.high ^ first);
  }
  return FoldedProduct(first ^ iSeed.k2, second ^ iSeed.k0 ^ 0x9E3779B97F4A7C15ull);
}

inline std::uint64_t HashWith(std::string_view iBytes, const HashSeed& iSeed) noexcept {
  return HashBlocks(iBytes.data(), iBytes.size(), TailBlock(iBytes.data(), iBytes.size()), iSeed);
}

// The same for the bytes of a ZORString, which are followed by zeros to the
// end of their 16-byte block: the last block is read whole, as the string
// wrote it, rather than pieced together from loads that overlap (which a
// processor cannot serve from the stores that have just made the string).
inline std::uint64_t HashPaddedWith(std::string_view iPadded, const HashSeed& iSeed) noexcept {
  const char* last = iPadded.data() + (iPadded.size() & ~std::size_t{15});
  return HashBlocks(iPadded.data(), iPadded.size(), zor_text::Block{Load64(last), Load64(last + 8)},
                    iSeed);
}

// Three secret words from one number, for a seed given as a number.
inline HashSeed SeedFromNumber(std::uint64_t iNumber) noexcept {
  auto next = [&iNumber]() noexcept {
    std::uint64_t z = (iNumber += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  HashSeed seed{};
  seed.k0 = next();
  seed.k1 = next();
  seed.k2 = next();
  return seed;
}

// The seed of this process, from the system's random source unless a test
// fixed it with ZORMsgCatalog::FixHashSeed before the first hash. Nothing
// in the environment can fix it; and a table that meets a long run draws a
// fresh seed of its own from FreshSeed(), which nothing outside sets.
HashSeed MakeProcessSeed() noexcept;
HashSeed FreshSeed() noexcept;

inline const HashSeed& ProcessSeed() noexcept {
  static const HashSeed seed = MakeProcessSeed();
  return seed;
}

inline std::uint64_t Hash(std::string_view iBytes) noexcept {
  return HashWith(iBytes, ProcessSeed());
}

// Hash(iPadded) for the bytes of a ZORString.
inline std::uint64_t HashPadded(std::string_view iPadded) noexcept {
  return HashPaddedWith(iPadded, ProcessSeed());
}

// Whether iLength bytes at iA and iB are equal. Keys and names are a few
// words long: comparing words here costs less than the call to memcmp, and
// less than a call at all, so it is always inlined. Reads only the iLength
// bytes of each side.
[[gnu::always_inline]] inline bool SameBytes(const char* iA, const char* iB,
                                             std::size_t iLength) noexcept {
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

// Whether the key of iLength bytes at iStored, in the arena, is the text of
// a ZORString at iPadded: both are zero-padded to the end of their block, so
// they are compared in whole words, the padding with them.
inline bool SamePaddedBytes(const char* iStored, const char* iPadded,
                            std::size_t iLength) noexcept {
  const std::size_t end = PaddedKeySize(iLength);
  for (std::size_t i = 0; i != end; i += 16) {
    if (((Load64(iStored + i) ^ Load64(iPadded + i)) |
         (Load64(iStored + i + 8) ^ Load64(iPadded + i + 8))) != 0) {
      return false;
    }
  }
  return true;
}

// The two comparisons as types, so that a probe inlines the one it is given.
struct ByBytes {
  bool operator()(const char* iStored, const char* iKey, std::size_t iLength) const noexcept {
    return SameBytes(iStored, iKey, iLength);
  }
};
struct ByPaddedBytes {
  bool operator()(const char* iStored, const char* iKey, std::size_t iLength) const noexcept {
    return SamePaddedBytes(iStored, iKey, iLength);
  }
};

// Keys in the index are found within a bounded distance of their home slot,
// whatever the file holds. A run longer than kMaxProbe while building means
// either bad luck (about once in 10^9 tables of a million honest keys) or
// keys chosen to collide under the seed: the index is then rebuilt under a
// fresh seed, at most kMaxReseeds times per table. Past that the bound is
// lifted rather than failing the load, which only keys colliding under every
// seed could reach.
constexpr std::size_t kMaxProbe = 128;
// A small catalog keeps eight slots a key, so that nearly every lookup of a
// key it does not hold stops at the first slot, for 20 kB at most; past that
// the index stays at least half free.
constexpr std::size_t kSparseSlots = 1024;
constexpr int kMaxReseeds = 8;

struct Table {
  // Each key is stored zero-padded as a ZORString holds it (PaddedKeySize),
  // so that a lookup compares it in whole words.
  struct Entry {
    std::uint32_t keyOffset;
    std::uint32_t keyLength;
    std::uint32_t textOffset;
    std::uint32_t textLength;
    int line;
    int column;
    std::uint64_t hash;  // under the table's seed
  };
  // What a lookup needs, without going through `entries`. A free slot has a
  // key length of 0 (keys have at least one character).
  struct KeySlot {
    std::uint32_t tag;
    std::uint32_t keyOffset;
    std::uint32_t keyLength;
    std::uint32_t textOffset;
    std::uint32_t textLength;
    std::uint32_t entry;
  };

  std::string arena;  // the keys
  // Each text behind its length (kTextLengthBytes, native order), so that a
  // place in the texts tells the text that starts there. Never moved nor
  // freed once parsed: messages refer to it, and a place found once in a
  // table's texts names that text for the process.
  //
  // So a table that was searched (one a LoadEntry refers to) is never freed
  // while a kept slot, view or key may point into it: the cache retires a
  // replaced table for the process (Cache::_Retired, ZORCatalogCache.h) and
  // gives back its index and keys alone, through ReleaseIndex, once no entry
  // that a lookup may still read uses it. Debug builds check it when a table
  // is destroyed.
  std::string texts;
  std::vector<Entry> entries;  // in file order; grown through Add only
  static constexpr std::size_t kTextLengthBytes = 4;
  // The file's sentences, compiled for each language whose folder reached
  // the file (through a link de_CH -> de, one file serves two languages,
  // each with its own plural rules and number forms); ZORSentenceTable.h.
  // Grown under the cache's lock only, before a load publishes an entry
  // that refers to one of them: lookups reach a set through their entry's
  // provider, never through this list.
  std::vector<std::shared_ptr<const zor_sentence::SentenceSet>> sentences;

  std::string_view KeyOf(const Entry& iEntry) const noexcept {
    return std::string_view(arena.data() + iEntry.keyOffset, iEntry.keyLength);
  }
  std::string_view TextOf(const Entry& iEntry) const noexcept {
    return std::string_view(texts.data() + iEntry.textOffset, iEntry.textLength);
  }
  std::string_view TextOf(const KeySlot& iSlot) const noexcept {
    return TextAt(texts.data(), iSlot);
  }
  static std::string_view TextAt(const char* iTexts, const KeySlot& iSlot) noexcept {
    return std::string_view(iTexts + iSlot.textOffset, iSlot.textLength);
  }
  // The text that starts at iText, a place of some table's texts.
  static std::string_view TextStartingAt(const char* iText) noexcept {
    return std::string_view(iText, static_cast<std::size_t>(Load32(iText - kTextLengthBytes)));
  }

  // The hash that Add and Prefetch expect for a key of this table.
  std::uint64_t HashOf(std::string_view iKey) const noexcept {
    return _Reseeded ? HashWith(iKey, _Seed) : Hash(iKey);
  }

  // What a probe of the index reads, in a few words that a caller may keep
  // beside its own data, one dependent load nearer the key. `probes` is 0
  // for an empty table and for one whose index drew a seed of its own: the
  // kept hashes are under the process seed, so such a table is searched
  // through Find only. Valid as long as the table, which never changes once
  // parsed.
  struct IndexView {
    const KeySlot* slots = nullptr;
    const char* arena = nullptr;
    const char* texts = nullptr;
    std::uint32_t mask = 0;
    std::uint32_t probes = 0;  // no key lies further than this from its home slot
    std::uint32_t textsSize = 0;
  };
  IndexView View() const noexcept {
    IndexView view;
    if (_Slots.empty() || _Reseeded) return view;
    view.slots = _Slots.data();
    view.arena = arena.data();
    view.texts = texts.data();
    view.textsSize = static_cast<std::uint32_t>(texts.size());
    view.mask = static_cast<std::uint32_t>(_Slots.size() - 1);
    view.probes = static_cast<std::uint32_t>(_Farthest + 1);
    return view;
  }

  // Whether iText is a place in the view's texts (false for an empty view):
  // then it is where a text of this table starts, if it was ever one.
  static bool HoldsText(const IndexView& iView, const void* iText) noexcept {
    const std::uintptr_t offset =
        reinterpret_cast<std::uintptr_t>(iText) - reinterpret_cast<std::uintptr_t>(iView.texts);
    return iView.probes != 0 && offset < iView.textsSize;
  }

  // The slot of iKey through a view, or null; iHash under the process seed.
  static const KeySlot* FindIn(const IndexView& iView, std::string_view iKey,
                               std::uint64_t iHash) noexcept {
    return Probe(iView.slots, iView.arena, iView.mask, iView.probes, iKey, iHash, ByBytes{});
  }
  // The same for the bytes of a ZORString (HashPadded).
  static const KeySlot* FindPaddedIn(const IndexView& iView, std::string_view iPadded,
                                     std::uint64_t iHash) noexcept {
    return Probe(iView.slots, iView.arena, iView.mask, iView.probes, iPadded, iHash,
                 ByPaddedBytes{});
  }

  // iHash is Hash(iKey), under the process seed, as every caller has it.
  const KeySlot* Find(std::string_view iKey, std::uint64_t iHash) const noexcept {
    if (_Slots.empty()) return nullptr;
    if (_Reseeded) iHash = RehashForOwnSeed(iKey);
    return Probe(_Slots.data(), arena.data(), _Slots.size() - 1, _Farthest + 1, iKey, iHash,
                 ByBytes{});
  }

  // A hint that Add(…) or Find(…) of a key with this HashOf follows soon.
  void Prefetch(std::uint64_t iHash) const noexcept {
#if defined(__GNUC__)
    if (!_Slots.empty())
      __builtin_prefetch(&_Slots[static_cast<std::size_t>(iHash) & (_Slots.size() - 1)]);
#else
    (void)iHash;
#endif
  }

  // Adds iEntry (its key already in the arena, its hash from HashOf) unless
  // its key is there already; then returns the entry that holds it, and adds
  // nothing. The duplicate check is the insertion's own bounded walk.
  const Entry* Add(const Entry& iEntry) {
    // Room first: after this nothing below throws, so a failure leaves the
    // table as it was.
    if (entries.size() == entries.capacity()) {
      entries.reserve(entries.empty() ? 16 : entries.size() * 2);
    }
    const std::size_t perKey = _Slots.size() < kSparseSlots ? 8 : 2;
    if ((entries.size() + 1) * perKey > _Slots.size()) Grow();
    const std::string_view key = KeyOf(iEntry);
    std::uint64_t hash = iEntry.hash;
    for (;;) {
      const std::size_t limit = _Reseeds > kMaxReseeds ? _Slots.size() : kMaxProbe;
      const std::size_t mask = _Slots.size() - 1;
      const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
      std::size_t i = static_cast<std::size_t>(hash) & mask;
      for (std::size_t distance = 0; distance < limit; ++distance, i = (i + 1) & mask) {
        KeySlot& slot = _Slots[i];
        if (slot.keyLength == 0) {
          entries.push_back(iEntry);
          entries.back().hash = hash;
          slot = KeySlot{tag,
                         iEntry.keyOffset,
                         iEntry.keyLength,
                         iEntry.textOffset,
                         iEntry.textLength,
                         static_cast<std::uint32_t>(entries.size() - 1)};
          if (distance > _Farthest) _Farthest = distance;
          return nullptr;
        }
        if (slot.tag == tag && slot.keyLength == key.size() &&
            SameBytes(arena.data() + slot.keyOffset, key.data(), key.size())) {
          return &entries[slot.entry];
        }
      }
      // No free slot and no copy of the key within the bound: a new seed.
      Reseed();
      hash = HashWith(key, _Seed);
    }
  }

  // Gives back the keys, the entries, the index and the compiled sentences,
  // keeping the texts where they are; the table then holds no key. Only once
  // no lookup can reach the table any more.
  void ReleaseIndex() noexcept {
    // The sentences go with the keys: they are reached through them alone.
    std::vector<std::shared_ptr<const zor_sentence::SentenceSet>>().swap(sentences);
    std::string().swap(arena);
    std::vector<Entry>().swap(entries);
    std::vector<KeySlot>().swap(_Slots);
    _Farthest = 0;
  }

  // Called for each table that a load publishes: from then on the table is
  // never destroyed (see `texts`).
  void MarkSearched() const noexcept {
#ifndef NDEBUG
    _Searched.searched = true;
#endif
  }

  // The number of times the index was rebuilt under a fresh seed.
  int Reseeds() const noexcept { return _Reseeds; }
  // The longest distance of a key from its home slot.
  std::size_t Farthest() const noexcept { return _Farthest; }

 private:
  // Out of line and marked cold: only a flooded table takes it, and inlined
  // its set-up would run ahead of every lookup of every other table.
  [[gnu::noinline, gnu::cold]] std::uint64_t RehashForOwnSeed(
      std::string_view iKey) const noexcept {
    return HashWith(iKey, _Seed);
  }

  // No key lies further from its home than the longest distance met while
  // building, so a miss stops there even inside a long run of slots; in an
  // empty table iProbes is 0 and nothing is read.
  // iSame(stored, key, length) compares the bytes.
  template <class Same>
  static const KeySlot* Probe(const KeySlot* iSlots, const char* iArena, std::size_t iMask,
                              std::size_t iProbes, std::string_view iKey, std::uint64_t iHash,
                              Same iSame) noexcept {
    const std::uint32_t tag = static_cast<std::uint32_t>(iHash >> 32);
    std::size_t i = static_cast<std::size_t>(iHash) & iMask;
    for (std::size_t left = iProbes; left != 0; --left, i = (i + 1) & iMask) {
      const KeySlot& slot = iSlots[i];
      if (slot.keyLength == 0) return nullptr;
      if (slot.tag == tag && slot.keyLength == iKey.size() &&
          iSame(iArena + slot.keyOffset, iKey.data(), iKey.size())) {
        return &slot;
      }
    }
    return nullptr;
  }

  // Doubles the index; throws std::bad_alloc with the table unchanged.
  void Grow() {
    std::vector<KeySlot> grown(_Slots.empty() ? 64 : _Slots.size() * 2, KeySlot{});
    _Slots.swap(grown);
    if (!PlaceAll()) Reseed();
  }

  // Rebuilds the index under fresh seeds until every key sits within the
  // bound (or the bound is lifted). Never throws: the slots are reused.
  void Reseed() noexcept {
    do {
      ++_Reseeds;
      _Seed = FreshSeed();
      _Reseeded = true;
      for (Entry& entry : entries) entry.hash = HashWith(KeyOf(entry), _Seed);
    } while (!PlaceAll());
  }

  // Places every entry anew; false when one would lie beyond the bound.
  bool PlaceAll() noexcept {
    std::fill(_Slots.begin(), _Slots.end(), KeySlot{});
    _Farthest = 0;
    const std::size_t limit = _Reseeds > kMaxReseeds ? _Slots.size() : kMaxProbe;
    const std::size_t mask = _Slots.size() - 1;
    for (std::size_t e = 0; e < entries.size(); ++e) {
      const Entry& entry = entries[e];
      std::size_t i = static_cast<std::size_t>(entry.hash) & mask;
      std::size_t distance = 0;
      while (_Slots[i].keyLength != 0) {
        if (++distance == limit) return false;
        i = (i + 1) & mask;
      }
      _Slots[i] = KeySlot{static_cast<std::uint32_t>(entry.hash >> 32),
                          entry.keyOffset,
                          entry.keyLength,
                          entry.textOffset,
                          entry.textLength,
                          static_cast<std::uint32_t>(e)};
      if (distance > _Farthest) _Farthest = distance;
    }
    return true;
  }

  std::vector<KeySlot> _Slots;  // open addressing, linear probing, a power of two
  HashSeed _Seed{};             // meaningful once _Reseeded
  bool _Reseeded = false;
  int _Reseeds = 0;
  std::size_t _Farthest = 0;
#ifndef NDEBUG
  struct SearchedCheck {
    mutable bool searched = false;
    ~SearchedCheck() { assert(!searched && "a table that a load published is never destroyed"); }
  };
  SearchedCheck _Searched;
#endif
};

}  // namespace zor_catalog

#endif
