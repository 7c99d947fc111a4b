// LimitTable: the least work that a keyed lookup of a text can do on this
// machine, the "limit" rows set the library's lookup beside: one hash of the
// key (a multiply-fold per 16 bytes), one probe of an open-addressing table
// whose slots hold the hash, the key and the text, one comparison, and a view
// of the text. Made big enough that every key of the suite sits in the slot
// its hash names (Collisions() tells when that fails).
//
// Threads: built on the main thread before the rows run, then only read.
// Copying: a plain value; its views refer to texts that the caller keeps.
#ifndef limit_table_h
#define limit_table_h

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace ombrel_bench {

inline std::uint64_t LimitLoad8(const char* iBytes) noexcept {
  std::uint64_t word;
  std::memcpy(&word, iBytes, 8);
  return word;
}

__extension__ typedef unsigned __int128 LimitWide;

inline std::uint64_t LimitFold(std::uint64_t iA, std::uint64_t iB) noexcept {
  const LimitWide product = static_cast<LimitWide>(iA) * iB;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

inline std::uint64_t LimitHash(std::string_view iKey) noexcept {
  constexpr std::uint64_t kA = 0xA0761D6478BD642Full;
  constexpr std::uint64_t kB = 0xE7037ED1A0B428DBull;
  const char* p = iKey.data();
  std::size_t n = iKey.size();
  std::uint64_t h = kA ^ n;
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  if (n >= 16) {
    while (n > 16) {
      h = LimitFold(LimitLoad8(p) ^ kB, LimitLoad8(p + 8) ^ h);
      p += 16;
      n -= 16;
    }
    a = LimitLoad8(p + n - 16);
    b = LimitLoad8(p + n - 8);
  } else if (n >= 8) {
    a = LimitLoad8(p);
    b = LimitLoad8(p + n - 8);
  } else {
    for (std::size_t i = 0; i < n; ++i) a = a << 8 | static_cast<unsigned char>(p[i]);
  }
  return LimitFold(a ^ kB, b ^ h);
}

class LimitTable {
 public:
  // iTexts[k] is the text of iKeys[k]; both stay alive as long as the table.
  LimitTable(const std::vector<std::string_view>& iKeys,
             const std::vector<std::string_view>& iTexts) {
    std::size_t size = 64;
    while (size < iKeys.size() * 8) size *= 2;
    // A larger table until no key shares its first slot, within reason.
    for (int attempt = 0; attempt < 8 && Build(iKeys, iTexts, size) != 0; ++attempt) size *= 2;
  }

  // The text of iKey, or a null view.
  std::string_view Find(std::string_view iKey) const noexcept {
    return FindHashed(iKey, LimitHash(iKey));
  }
  std::string_view FindHashed(std::string_view iKey, std::uint64_t iHash) const noexcept {
    for (std::size_t i = iHash & _Mask;; i = (i + 1) & _Mask) {
      const Slot& slot = _Slots[i];
      if (slot.Key == nullptr) return std::string_view();
      if (slot.Hash == iHash && slot.KeyLength == iKey.size() && Same(slot.Key, iKey)) {
        return std::string_view(slot.Text, slot.TextLength);
      }
    }
  }

  std::size_t Collisions() const noexcept { return _Collisions; }

 private:
  std::size_t Build(const std::vector<std::string_view>& iKeys,
                    const std::vector<std::string_view>& iTexts, std::size_t iSize) {
    _Slots.assign(iSize, Slot{});
    _Mask = iSize - 1;
    _Collisions = 0;
    for (std::size_t k = 0; k < iKeys.size(); ++k) {
      const std::uint64_t hash = LimitHash(iKeys[k]);
      std::size_t i = hash & _Mask;
      if (_Slots[i].Key != nullptr) ++_Collisions;
      while (_Slots[i].Key != nullptr) i = (i + 1) & _Mask;
      _Slots[i] =
          Slot{hash, iKeys[k].data(), iTexts[k].data(), static_cast<std::uint32_t>(iKeys[k].size()),
               static_cast<std::uint32_t>(iTexts[k].size())};
    }
    return _Collisions;
  }

  struct Slot {
    std::uint64_t Hash;
    const char* Key;
    const char* Text;
    std::uint32_t KeyLength;
    std::uint32_t TextLength;
  };

  // Keys are at least 8 bytes long in the suite; a word at a time, the last
  // word overlapping the one before.
  static bool Same(const char* iStored, std::string_view iKey) noexcept {
    const std::size_t n = iKey.size();
    if (n < 8) return std::memcmp(iStored, iKey.data(), n) == 0;
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      if (LimitLoad8(iStored + i) != LimitLoad8(iKey.data() + i)) return false;
    }
    return LimitLoad8(iStored + n - 8) == LimitLoad8(iKey.data() + n - 8);
  }

  std::vector<Slot> _Slots;
  std::size_t _Mask = 0;
  std::size_t _Collisions = 0;
};

}  // namespace ombrel_bench

#endif
