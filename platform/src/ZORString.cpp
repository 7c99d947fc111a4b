#include "ZORString.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

// Keys are made at every lookup, mostly from literals: the header's
// constructors from a terminated string and from bytes, the destructor and
// the accessors are inline, forced where a compiler may decline, so that a
// key made from a literal costs a few stores with its length worked out by
// the compiler, even in a host built with little inlining. For the same
// reason the default constructor clears only the first block of the inline
// buffer: clearing it all at every lookup would cost more than the copy.
//
// The zero padding after the text lets the catalog's lookups hash and
// compare a key in whole words, without the overlapping loads that a
// processor cannot serve from the stores that have just made the string.
//
// Init copies a short text in whole blocks, then the zero-padded last block,
// with no loop: a memcpy of a length known only to be small becomes a
// `rep movs` or a call, whose start-up costs more than the whole copy of a
// key, and a loop of block copies is turned back into such a call.

void ZORString::ThrowNullText() {
  throw std::invalid_argument("ZORString: null text of nonzero length");
}

ZORString::ZORString(const ZORString& iOther) : ZORString() {
  Assign(iOther._Data, iOther._Length);
}

ZORString::ZORString(ZORString&& iOther) noexcept : ZORString() { *this = std::move(iOther); }

ZORString& ZORString::operator=(const ZORString& iOther) {
  if (this != &iOther) Assign(iOther._Data, iOther._Length);
  return *this;
}

ZORString& ZORString::operator=(ZORString&& iOther) noexcept {
  if (this == &iOther) return *this;
  Free();
  if (iOther._Data == iOther._Inline) {
    std::memcpy(_Inline, iOther._Inline, PaddedSize(iOther._Length));
    _Data = _Inline;
  } else {
    _Data = iOther._Data;  // the heap block changes hands
  }
  _Length = iOther._Length;
  iOther._Data = iOther._Inline;
  iOther._Length = 0;
  std::memset(iOther._Inline, 0, 16);
  return *this;
}

bool ZORString::operator==(const ZORString& iOther) const noexcept {
  return _Length == iOther._Length && std::memcmp(_Data, iOther._Data, _Length) == 0;
}

bool ZORString::operator!=(const ZORString& iOther) const noexcept { return !(*this == iOther); }

// Strong guarantee: the new block is made before the old one is given back.
// iText may point into this string's own bytes.
void ZORString::Assign(const char* iText, std::size_t iLength) {
  if (iLength <= kInline) {
    std::memmove(_Inline, iText, iLength);
    std::memset(_Inline + iLength, 0, PaddedSize(iLength) - iLength);
    Free();
    _Data = _Inline;
  } else {
    if (iLength >= static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()) - 16) {
      throw std::length_error("ZORString: text too long");
    }
    char* block = new char[PaddedSize(iLength)];
    std::memcpy(block, iText, iLength);
    std::memset(block + iLength, 0, PaddedSize(iLength) - iLength);
    Free();
    _Data = block;
  }
  _Length = iLength;
}

void ZORString::Free() noexcept {
  if (_Data != _Inline) delete[] _Data;
  _Data = _Inline;
}
