#include "ZORError.h"

#include <cstring>

#include "ZORFixedText.h"

// Nothing on the way from Throw() to the handler allocates: every text is
// written into the object's fixed buffers with memcpy and std::to_chars.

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
    zor_error::FixedText text(_What + described, sizeof _What - described);
    text.Add(" at ");
    text.Add(_File[0] != '\0' ? _File : "<unknown file>");
    text.Add(":");
    text.AddInt(_Line);
  }
}

void ZORError::Describe(char* oBuffer, std::size_t iSize) const noexcept {
  zor_error::FixedText text(oBuffer, iSize);
  text.Add("ZORError");
}
