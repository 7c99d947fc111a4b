// ZORString: a narrow text, used for catalog names and message keys.
//
// Intentionally copyable and movable; self-assignment is harmless. Texts of
// up to 87 bytes (keys and catalog names are short) are kept inside the
// object, so making one from a literal does not allocate; longer ones live in
// a heap block that the object owns.
// The constructors from a terminated string, the destructor and the
// accessors are inline: keys are made at every lookup, mostly from literals,
// whose length the compiler then knows.
// Threads: none of its own.
#ifndef ZORString_h
#define ZORString_h

#include <cstddef>
#include <cstring>
#include <string_view>

#include "ZORPlatformExport.h"

class ZOR_PLATFORM_API ZORString {
 public:
  // The inline buffer is left unset past the terminator: clearing 88 bytes
  // at every lookup would cost more than the copy.
  ZORString() noexcept : _Data(_Inline), _Length(0) { _Inline[0] = '\0'; }
  // A copy of the terminated string; null gives the empty string.
  ZORString(const char* iText) : ZORString() {
    if (iText == nullptr) return;
    const std::size_t length = std::strlen(iText);
    if (length <= kInline) {
      std::memcpy(_Inline, iText, length + 1);
      _Length = length;
      return;
    }
    Assign(iText, length);
  }
  // iLength bytes; a null pointer with a nonzero length throws
  // std::invalid_argument.
  ZORString(const char* iText, std::size_t iLength);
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

  char* _Data;  // _Inline, or a heap block for long texts
  std::size_t _Length;
  char _Inline[kInline + 1];
};

#endif
