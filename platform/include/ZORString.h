// ZORString: a narrow text, used for catalog names and message keys.
//
// Intentionally copyable and movable; self-assignment is harmless. Texts of
// up to 87 bytes (keys and catalog names are short) are kept inside the
// object, so making one from a literal does not allocate; longer ones live in
// a heap block that the object owns.
// The constructors from a terminated string and from bytes, the destructor
// and the accessors are inline: keys are made at every lookup, mostly from
// literals, whose length the compiler then knows.
// Threads: none of its own.
#ifndef ZORString_h
#define ZORString_h

#include <cstddef>
#include <cstring>
#include <string_view>

#include "ZORPlatformExport.h"

// Forced inline: a key made from a literal then costs a few stores, with the
// length worked out by the compiler, even in a host built with little
// inlining.
#if defined(__GNUC__)
#define ZOR_STRING_INLINE inline __attribute__((always_inline))
#else
#define ZOR_STRING_INLINE inline
#endif

class ZOR_PLATFORM_API ZORString {
 public:
  // The inline buffer is left unset past the terminator: clearing 88 bytes
  // at every lookup would cost more than the copy.
  ZORString() noexcept : _Data(_Inline), _Length(0) { _Inline[0] = '\0'; }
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
  static constexpr std::size_t kInline = 87;

  void Assign(const char* iText, std::size_t iLength);
  void Free() noexcept;
  [[noreturn]] static void ThrowNullText();

  // Fills a new string. Short texts are copied in overlapping words, with no
  // loop: a memcpy of a length known only to be small becomes a `rep movs`
  // or a call, whose start-up costs more than the whole copy of a key, and
  // a loop of word copies is turned back into such a call.
  ZOR_STRING_INLINE void Init(const char* iText, std::size_t iLength) {
    if (iLength > kInline) {
      Assign(iText, iLength);
      return;
    }
    CopyShort(_Inline, iText, iLength);
    _Inline[iLength] = '\0';
    _Length = iLength;
  }
  static ZOR_STRING_INLINE void CopyShort(char* oTo, const char* iFrom, std::size_t iLength) {
    static_assert(kInline <= 96, "four pieces from the front and two from the back");
    if (iLength >= 16) {
      // Pieces from the front, then the last 32 or 16 bytes, overlapping them.
      if (iLength > 32) {
        std::memcpy(oTo, iFrom, 16);
        std::memcpy(oTo + 16, iFrom + 16, 16);
        if (iLength > 64) {
          std::memcpy(oTo + 32, iFrom + 32, 16);
          std::memcpy(oTo + 48, iFrom + 48, 16);
        }
        std::memcpy(oTo + iLength - 32, iFrom + iLength - 32, 16);
      } else {
        std::memcpy(oTo, iFrom, 16);
      }
      std::memcpy(oTo + iLength - 16, iFrom + iLength - 16, 16);
    } else if (iLength >= 8) {
      std::memcpy(oTo, iFrom, 8);
      std::memcpy(oTo + iLength - 8, iFrom + iLength - 8, 8);
    } else if (iLength >= 4) {
      std::memcpy(oTo, iFrom, 4);
      std::memcpy(oTo + iLength - 4, iFrom + iLength - 4, 4);
    } else if (iLength > 0) {
      // One to three bytes: the first, the middle and the last.
      oTo[0] = iFrom[0];
      oTo[iLength / 2] = iFrom[iLength / 2];
      oTo[iLength - 1] = iFrom[iLength - 1];
    }
  }

  char* _Data;  // _Inline, or a heap block for long texts
  std::size_t _Length;
  char _Inline[kInline + 1];
};

#endif
