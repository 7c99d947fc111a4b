// ZORString: a narrow text, used for catalog names and message keys.
//
// Intentionally copyable and movable; self-assignment is harmless. Texts of
// up to 79 bytes (keys and catalog names are short) are kept inside the
// object, so making one from a literal does not allocate; longer ones live in
// a heap block that the object owns.
// The bytes of the text are followed by zeros up to the end of their 16-byte
// block (the terminator is the first of them), inside the object and in a
// heap block alike: a reader may load the text in whole 16-byte blocks.
// Threads: none of its own.
#ifndef ZORString_h
#define ZORString_h

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "ZORPlatformExport.h"

// Inline even where the host's compiler would decline (why: ZORString.cpp).
#if defined(__GNUC__)
#define ZOR_STRING_INLINE inline __attribute__((always_inline))
#else
#define ZOR_STRING_INLINE inline
#endif

namespace zor_text {

// 16 bytes of a text as two words loaded from memory: `low` holds the first
// eight bytes, `high` the next eight, in the machine's own byte order, so
// that storing them gives the bytes back.
struct Block {
  std::uint64_t low;
  std::uint64_t high;
};

// The last iLength % 16 bytes at iBytes, zero-padded to 16 bytes: the last
// block of a text as a ZORString holds it. Reads only the iLength bytes, and
// branches on nothing but where iLength lies below 16.
ZOR_STRING_INLINE Block TailBlock(const char* iBytes, std::size_t iLength) noexcept {
  const std::size_t rest = iLength & 15;
  const char* tail = iBytes + (iLength - rest);
  std::uint64_t low = 0;
  std::uint64_t high = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  // The shifts of the other branch move bytes towards the start of a
  // little-endian word only. Here the bytes are copied into a cleared block:
  // the same result, without their speed.
  unsigned char padded[16] = {};
  std::memcpy(padded, tail, rest);
  std::memcpy(&low, padded, 8);
  std::memcpy(&high, padded + 8, 8);
#else
  if (iLength >= 16) {
    // The last 16 bytes, shifted down past those of the block before; all of
    // it dropped when the text ends at a block's end.
    std::memcpy(&low, iBytes + iLength - 16, 8);
    std::memcpy(&high, iBytes + iLength - 8, 8);
    const unsigned shift = static_cast<unsigned>(8 * (16 - rest)) & 127;
    const std::uint64_t keep = rest != 0 ? ~std::uint64_t{0} : 0;
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 Wide;
    const Wide both = (static_cast<Wide>(high) << 64 | low) >> shift;
    return Block{static_cast<std::uint64_t>(both) & keep,
                 static_cast<std::uint64_t>(both >> 64) & keep};
#else
    if (shift >= 64) {
      low = high >> (shift - 64);
      high = 0;
    } else if (shift != 0) {
      low = low >> shift | high << (64 - shift);
      high >>= shift;
    }
    return Block{low & keep, high & keep};
#endif
  }
  if (rest >= 8) {
    std::memcpy(&low, tail, 8);
    if (rest > 8) {
      std::memcpy(&high, tail + rest - 8, 8);
      high >>= 8 * (16 - rest);
    }
  } else if (rest >= 4) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, tail, 4);
    std::memcpy(&last, tail + rest - 4, 4);
    low = first | (static_cast<std::uint64_t>(last) >> (8 * (8 - rest))) << 32;
  } else if (rest > 0) {
    // One to three bytes: the first, the middle and the last.
    low =
        static_cast<std::uint64_t>(static_cast<unsigned char>(tail[0])) |
        static_cast<std::uint64_t>(static_cast<unsigned char>(tail[rest / 2])) << (8 * (rest / 2)) |
        static_cast<std::uint64_t>(static_cast<unsigned char>(tail[rest - 1])) << (8 * (rest - 1));
  }
#endif
  return Block{low, high};
}

}  // namespace zor_text

class ZOR_PLATFORM_API ZORString {
 public:
  ZORString() noexcept : _Data(_Inline), _Length(0) { std::memset(_Inline, 0, 16); }
  // A copy of the terminated string; null gives the empty string.
  ZOR_STRING_INLINE ZORString(const char* iText) : ZORString() {
    if (iText == nullptr) return;
    Init(iText, std::strlen(iText));
  }
  // iLength bytes; a null pointer with a nonzero length throws
  // std::invalid_argument.
  ZOR_STRING_INLINE ZORString(const char* iText, std::size_t iLength) : ZORString() {
    if (iText == nullptr) {
      if (iLength != 0) ThrowNullText();
      return;
    }
    Init(iText, iLength);
  }
  ZORString(const ZORString& iOther);
  ZORString(ZORString&& iOther) noexcept;
  ZORString& operator=(const ZORString& iOther);
  ZORString& operator=(ZORString&& iOther) noexcept;
  ~ZORString() {
    if (_Data != _Inline) Free();
  }

  // The bytes, terminated; may hold NUL bytes before the end.
  const char* CastToCharPtr() const noexcept { return _Data; }
  std::size_t GetLengthInBytes() const noexcept { return _Length; }
  std::string_view View() const noexcept { return std::string_view(_Data, _Length); }

  bool operator==(const ZORString& iOther) const noexcept;
  bool operator!=(const ZORString& iOther) const noexcept;

 private:
  static constexpr std::size_t kInline = 79;

  // The bytes that a text of iLength bytes takes with its zero padding.
  static constexpr std::size_t PaddedSize(std::size_t iLength) noexcept {
    return (iLength & ~std::size_t{15}) + 16;
  }

  void Assign(const char* iText, std::size_t iLength);
  void Free() noexcept;
  [[noreturn]] static void ThrowNullText();

  // Fills a new string.
  ZOR_STRING_INLINE void Init(const char* iText, std::size_t iLength) {
    if (iLength > kInline) {
      Assign(iText, iLength);
      return;
    }
    CopyShort(_Inline, iText, iLength);
    _Length = iLength;
  }
  static ZOR_STRING_INLINE void CopyShort(char* oTo, const char* iFrom, std::size_t iLength) {
    static_assert(kInline + 1 == 80, "four whole blocks at most, then the last");
    const std::size_t whole = iLength & ~std::size_t{15};
    if (whole >= 16) {
      std::memcpy(oTo, iFrom, 16);
      if (whole >= 32) {
        std::memcpy(oTo + 16, iFrom + 16, 16);
        if (whole >= 48) {
          std::memcpy(oTo + 32, iFrom + 32, 16);
          if (whole >= 64) std::memcpy(oTo + 48, iFrom + 48, 16);
        }
      }
    }
    const zor_text::Block last = zor_text::TailBlock(iFrom, iLength);
    std::memcpy(oTo + whole, &last.low, 8);
    std::memcpy(oTo + whole + 8, &last.high, 8);
  }

  char* _Data;  // _Inline, or a heap block for long texts
  std::size_t _Length;
  char _Inline[kInline + 1];
};

#endif
