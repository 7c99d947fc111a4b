// ZORFixedText: a bounded writer over a fixed buffer, for the texts of the
// error objects, which must not allocate on their way to a handler. Internal
// to the platform library.
#ifndef ZORFixedText_h
#define ZORFixedText_h

#include <charconv>
#include <cstddef>
#include <cstring>

namespace zor_error {

// A bounded writer over a fixed buffer; whatever does not fit is dropped and
// the buffer stays terminated.
class FixedText {
 public:
  FixedText(char* oBuffer, std::size_t iSize) noexcept : _Buffer(oBuffer), _Size(iSize) {
    if (_Size > 0) _Buffer[0] = '\0';
  }

  void Add(const char* iText, std::size_t iLength) noexcept {
    if (_Size == 0) return;
    const std::size_t room = _Size - 1 - _Used;
    const std::size_t n = iLength < room ? iLength : room;
    std::memcpy(_Buffer + _Used, iText, n);
    _Used += n;
    _Buffer[_Used] = '\0';
  }
  void Add(const char* iText) noexcept { Add(iText, std::strlen(iText)); }
  void AddInt(long long iValue, int iBase = 10) noexcept {
    char digits[32];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, iValue, iBase);
    // Upper-case hex digits, by hand: toupper() would consult the locale.
    for (char* p = digits; p != r.ptr; ++p) {
      if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    }
    Add(digits, static_cast<std::size_t>(r.ptr - digits));
  }

 private:
  char* _Buffer;
  std::size_t _Size;
  std::size_t _Used = 0;
};

}  // namespace zor_error

#endif
