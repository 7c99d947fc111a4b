#include "ZORError.h"

#include <charconv>
#include <cstring>

#include "OmbrelGeometryInternalError.h"

// Nothing on the way from Throw() to the handler allocates: every text is
// written into the object's fixed buffers with memcpy and std::to_chars.

namespace {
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
}  // namespace

ZORError::ZORError() noexcept : _File{}, _Line(0), _What{} { SetLocation(nullptr, 0); }

ZORError::ZORError(const ZORError& iOther) noexcept
    : ZORBaseUnknown(iOther), std::exception(iOther), _Line(iOther._Line) {
  std::memcpy(_File, iOther._File, sizeof _File);
  std::memcpy(_What, iOther._What, sizeof _What);
}

ZORError& ZORError::operator=(const ZORError& iOther) noexcept {
  if (this != &iOther) {
    ZORBaseUnknown::operator=(iOther);
    std::exception::operator=(iOther);
    std::memcpy(_File, iOther._File, sizeof _File);
    _Line = iOther._Line;
    std::memcpy(_What, iOther._What, sizeof _What);
  }
  return *this;
}

ZORError::~ZORError() = default;

void ZORError::Throw(const char* iFile, int iLine, void* /*iReserved*/) {
  SetLocation(iFile, iLine);
  ZORError raised(*this);
  delete this;
  throw raised;
}

const char* ZORError::GetFile() const noexcept { return _File; }

int ZORError::GetLine() const noexcept { return _Line; }

const char* ZORError::what() const noexcept { return _What; }

void ZORError::SetLocation(const char* iFile, int iLine) noexcept {
  constexpr std::size_t capacity = sizeof _File - 1;
  if (iFile == nullptr) {
    _File[0] = '\0';
  } else {
    const std::size_t length = std::strlen(iFile);
    if (length <= capacity) {
      // memmove: the caller may hand back GetFile() itself.
      std::memmove(_File, iFile, length + 1);
    } else {
      // The end of a long path names the file; keep it behind "...", starting
      // on a whole UTF-8 character.
      static const char kEllipsis[] = "...";
      constexpr std::size_t ellipsis = sizeof kEllipsis - 1;
      const char* tail = iFile + (length - (capacity - ellipsis));
      while ((static_cast<unsigned char>(*tail) & 0xC0u) == 0x80u) ++tail;
      const std::size_t kept = std::strlen(tail);
      std::memmove(_File + ellipsis, tail, kept + 1);
      std::memcpy(_File, kEllipsis, ellipsis);
    }
  }
  _Line = iLine;

  Describe(_What, sizeof _What);
  if (_File[0] != '\0' || _Line != 0) {
    const std::size_t described = std::strlen(_What);
    FixedText text(_What + described, sizeof _What - described);
    text.Add(" at ");
    text.Add(_File[0] != '\0' ? _File : "<unknown file>");
    text.Add(":");
    text.AddInt(_Line);
  }
}

void ZORError::Describe(char* oBuffer, std::size_t iSize) const noexcept {
  FixedText text(oBuffer, iSize);
  text.Add("ZORError");
}

OmbrelGeometryInternalError::OmbrelGeometryInternalError(unsigned int iIdentifier) noexcept
    : _Identifier(iIdentifier) {
  // The base built its text before the identifier was known.
  SetLocation(nullptr, 0);
}

OmbrelGeometryInternalError::OmbrelGeometryInternalError(
    const OmbrelGeometryInternalError& iOther) noexcept
    : ZORError(iOther), _Identifier(iOther._Identifier) {}

OmbrelGeometryInternalError& OmbrelGeometryInternalError::operator=(
    const OmbrelGeometryInternalError& iOther) noexcept {
  ZORError::operator=(iOther);
  _Identifier = iOther._Identifier;
  return *this;
}

OmbrelGeometryInternalError::~OmbrelGeometryInternalError() = default;

void OmbrelGeometryInternalError::Throw(const char* iFile, int iLine, void* /*iReserved*/) {
  SetLocation(iFile, iLine);
  OmbrelGeometryInternalError raised(*this);
  delete this;
  throw raised;
}

unsigned int OmbrelGeometryInternalError::GetId() const noexcept { return _Identifier; }

void OmbrelGeometryInternalError::Describe(char* oBuffer, std::size_t iSize) const noexcept {
  FixedText text(oBuffer, iSize);
  text.Add("OmbrelGeometryInternalError 0x");
  text.AddInt(_Identifier, 16);
}
