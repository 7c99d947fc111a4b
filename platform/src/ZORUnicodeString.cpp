#include "ZORUnicodeString.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ZORNumberFormat.h"

namespace {

// Finds non-overlapping occurrences of a pattern in linear time. The
// library's search, whose worst case is the pattern's length times the
// text's, serves a short pattern (still linear) and a short text (a small
// product, and no table to allocate, as when a diagnosis edits a catalog
// text); otherwise Knuth-Morris-Pratt, so that a pathological text cannot
// make it quadratic.
class Searcher {
 public:
  Searcher(std::string_view iPattern, std::size_t iTextLength) : _Pattern(iPattern) {
    if (_Pattern.size() <= kShortPattern || iTextLength <= kShortText) return;
    _Fallback.assign(_Pattern.size(), 0);
    std::size_t k = 0;
    for (std::size_t q = 1; q < _Pattern.size(); ++q) {
      while (k > 0 && _Pattern[q] != _Pattern[k]) k = _Fallback[k - 1];
      if (_Pattern[q] == _Pattern[k]) ++k;
      _Fallback[q] = k;
    }
  }

  std::size_t Find(std::string_view iText, std::size_t iFrom) const noexcept {
    if (_Fallback.empty()) return iText.find(_Pattern, iFrom);
    std::size_t matched = 0;
    for (std::size_t i = iFrom; i < iText.size(); ++i) {
      while (matched > 0 && iText[i] != _Pattern[matched]) matched = _Fallback[matched - 1];
      if (iText[i] == _Pattern[matched]) ++matched;
      if (matched == _Pattern.size()) return i + 1 - matched;
    }
    return std::string_view::npos;
  }

 private:
  static constexpr std::size_t kShortPattern = 16;
  static constexpr std::size_t kShortText = 512;
  std::string_view _Pattern;
  std::vector<std::size_t> _Fallback;
};

}  // namespace

namespace {

[[noreturn]] void ThrowTooLong() { throw std::length_error("ZORUnicodeString: text too long"); }

std::string_view CheckedText(const char* iUTF8, std::size_t iLength) {
  if (iUTF8 == nullptr && iLength != 0) {
    throw std::invalid_argument("ZORUnicodeString: null text of nonzero length");
  }
  return iUTF8 == nullptr ? std::string_view() : std::string_view(iUTF8, iLength);
}

char* NewBlock(std::size_t iCapacity) { return static_cast<char*>(::operator new(iCapacity)); }

// Writes the pieces at oAt, which has room for them all.
void CopyPieces(char* oAt, std::initializer_list<std::string_view> iTexts) noexcept {
  for (const std::string_view text : iTexts) {
    if (!text.empty()) std::memcpy(oAt, text.data(), text.size());
    oAt += text.size();
  }
}

// The size of the pieces together, which must stay within iMax.
std::size_t TotalSize(std::initializer_list<std::string_view> iTexts, std::size_t iUsed,
                      std::size_t iMax) {
  std::size_t total = iUsed;
  for (const std::string_view text : iTexts) {
    if (text.size() > iMax - total) ThrowTooLong();
    total += text.size();
  }
  return total - iUsed;
}

bool Overlaps(std::string_view iText, const char* iBlock, std::size_t iCapacity) noexcept {
  if (iText.empty()) return false;
  const auto begin = reinterpret_cast<std::uintptr_t>(iBlock);
  const auto at = reinterpret_cast<std::uintptr_t>(iText.data());
  return at < begin + iCapacity && at + iText.size() > begin;
}

}  // namespace

std::size_t ZORUnicodeString::OwnedCapacity() const noexcept {
  std::size_t word;
  std::memcpy(&word, _Bytes + 2 * kWord, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return word >> 8;
#else
  return word & kMaxSize;
#endif
}

void ZORUnicodeString::Free() noexcept { ::operator delete(const_cast<char*>(RemoteData())); }

// The block of iSize bytes and room for iCapacity becomes this text's; what
// it held before is given back.
void ZORUnicodeString::Adopt(char* iBlock, std::size_t iSize, std::size_t iCapacity) noexcept {
  assert(iCapacity > kInline && iSize <= iCapacity && "a block has room for any inline text");
  if (Tag() == kOwnedTag) Free();
  SetRemote(iBlock, iSize, iCapacity, kOwnedTag);
}

// An owned text with room for iText becomes it, in its own block; iText may
// lie in that block.
void ZORUnicodeString::CopyIntoRoom(std::string_view iText) noexcept {
  if (!iText.empty()) std::memmove(const_cast<char*>(RemoteData()), iText.data(), iText.size());
  SetRemoteSize(iText.size());
}

// This text becomes a copy of iText, which may be a view of it: in the room
// of its block when that is large enough (a text keeps its block for later
// changes), else inline or in a new block of its size.
void ZORUnicodeString::SetText(std::string_view iText) {
  if (Tag() == kOwnedTag && OwnedCapacity() >= iText.size()) {
    CopyIntoRoom(iText);
    return;
  }
  if (iText.size() <= kInline) {
    char bytes[kSize] = {};
    if (!iText.empty()) std::memcpy(bytes, iText.data(), iText.size());
    CommitInline(bytes, iText.size());
    return;
  }
  if (iText.size() > kMaxSize) ThrowTooLong();
  char* block = NewBlock(iText.size());
  std::memcpy(block, iText.data(), iText.size());
  Adopt(block, iText.size(), iText.size());
}

// The inline text of iSize bytes built in iBytes becomes this text; a block
// it had is given back (after the bytes were read from it, if they were).
void ZORUnicodeString::CommitInline(char (&iBytes)[kSize], std::size_t iSize) noexcept {
  iBytes[kSize - 1] = static_cast<char>(iSize);
  if (Tag() == kOwnedTag) Free();
  std::memcpy(_Bytes, iBytes, kSize);
}

// SetText of a number's few bytes, iSize at iBytes, which may be read for a
// whole inline text: a copy of fixed size, with no call.
void ZORUnicodeString::SetShortText(const char* iBytes, std::size_t iSize) noexcept {
  static_assert(zor_number::kShortRoom >= kSize, "a number's buffer holds an inline text");
  if (Tag() == kOwnedTag) {
    CopyIntoRoom(std::string_view(iBytes, iSize));  // every block has more than kInline
    return;
  }
  std::memcpy(_Bytes, iBytes, kSize);
  _Bytes[kSize - 1] = static_cast<char>(iSize);
}

ZORUnicodeString::ZORUnicodeString(const char* iUTF8) : _Bytes{} {
  if (iUTF8 != nullptr) SetText(std::string_view(iUTF8));
}

ZORUnicodeString::ZORUnicodeString(const char* iUTF8, std::size_t iLength) : _Bytes{} {
  SetText(CheckedText(iUTF8, iLength));
}

ZORUnicodeString::ZORUnicodeString(const ZORUnicodeString& iOther) : _Bytes{} {
  if (iOther.Tag() != kOwnedTag) {
    std::memcpy(_Bytes, iOther._Bytes, kSize);  // inline, or the catalog's text referred to
  } else {
    SetText(iOther.View());
  }
}

ZORUnicodeString& ZORUnicodeString::operator=(const ZORUnicodeString& iOther) {
  if (this == &iOther) return *this;
  const std::string_view other = iOther.View();
  if (Tag() == kOwnedTag && OwnedCapacity() >= other.size()) {
    CopyIntoRoom(other);
  } else if (iOther.Tag() != kOwnedTag) {
    if (Tag() == kOwnedTag) Free();
    std::memcpy(_Bytes, iOther._Bytes, kSize);
  } else {
    SetText(other);
  }
  return *this;
}

// The move assignment into a text with a block of its own: a short or
// permanent text that fits goes into its room, which stays for later
// changes; anything else is taken over as it is. The rest of the move
// assignment is inline in the header: what a diagnosis assigns, a catalog
// text or a short one into a text without a block of its own, then costs a
// few stores.
ZORUnicodeString& ZORUnicodeString::MoveIntoOwned(ZORUnicodeString&& iOther) noexcept {
  if (this == &iOther) return *this;
  const std::string_view other = iOther.View();
  if (iOther.Tag() != kOwnedTag && OwnedCapacity() >= other.size()) {
    CopyIntoRoom(other);
  } else {
    Free();
    std::memcpy(_Bytes, iOther._Bytes, kSize);
  }
  iOther.SetEmpty();
  return *this;
}

ZORUnicodeString& ZORUnicodeString::Append(const ZORUnicodeString& iOther) {
  const std::string_view other = iOther.View();
  if (other.empty()) return *this;
  const bool owned = Tag() == kOwnedTag;
  // A catalog text after nothing: refer to it, as a copy of it would, unless
  // the text's own block has the room for it.
  if (iOther.Tag() == kPermanentTag && IsEmpty() && !(owned && OwnedCapacity() >= other.size())) {
    if (owned) Free();
    std::memcpy(_Bytes, iOther._Bytes, kSize);
    return *this;
  }
  if (owned) return AppendTexts({other});
  AppendBeyondRoom({other});
  return *this;
}

ZORUnicodeString& ZORUnicodeString::AppendTexts(std::initializer_list<std::string_view> iTexts) {
  if (Tag() == kOwnedTag) {
    // Within the room: nothing moves, so pieces that view this text stay
    // valid while it grows (only bytes past its end are written).
    const std::size_t size = RemoteSize();
    const std::size_t room = OwnedCapacity() - size;
    std::size_t added = 0;
    for (const std::string_view text : iTexts) {
      if (text.size() > room - added) {
        AppendBeyondRoom(iTexts);
        return *this;
      }
      added += text.size();
    }
    CopyPieces(const_cast<char*>(RemoteData()) + size, iTexts);
    SetRemoteSize(size + added);
    return *this;
  }
  AppendBeyondRoom(iTexts);
  return *this;
}

// AppendTexts of pieces that do not fit in the text's block, or of a text
// without one.
void ZORUnicodeString::AppendBeyondRoom(std::initializer_list<std::string_view> iTexts) {
  const std::string_view current = View();
  const std::size_t added = TotalSize(iTexts, current.size(), kMaxSize);
  if (added == 0) return;
  const std::size_t total = current.size() + added;
  const bool owned = Tag() == kOwnedTag;
  if (total <= kInline) {
    char bytes[kSize] = {};
    if (!current.empty()) std::memcpy(bytes, current.data(), current.size());
    CopyPieces(bytes + current.size(), iTexts);
    CommitInline(bytes, total);
    return;
  }
  // A text that had no block gets one of its size: a new report's text is
  // written once. One that outgrows its block gets at least twice the room,
  // so that appending again and again costs time in proportion to the text.
  std::size_t capacity = total;
  if (owned) {
    const std::size_t doubled = OwnedCapacity() > kMaxSize / 2 ? kMaxSize : 2 * OwnedCapacity();
    if (doubled > capacity) capacity = doubled;
  }
  char* block = NewBlock(capacity);
  if (!current.empty()) std::memcpy(block, current.data(), current.size());
  CopyPieces(block + current.size(), iTexts);
  Adopt(block, total, capacity);
}

ZORUnicodeString& ZORUnicodeString::AssignTexts(std::initializer_list<std::string_view> iTexts) {
  const std::size_t total = TotalSize(iTexts, 0, kMaxSize);
  if (Tag() == kOwnedTag && OwnedCapacity() >= total) {
    bool apart = true;
    for (const std::string_view text : iTexts) {
      apart = apart && !Overlaps(text, RemoteData(), OwnedCapacity());
    }
    if (apart) {
      char* block = const_cast<char*>(RemoteData());
      CopyPieces(block, iTexts);
      SetRemoteSize(total);
      return *this;
    }
  }
  if (total <= kInline) {
    char bytes[kSize] = {};
    CopyPieces(bytes, iTexts);
    CommitInline(bytes, total);
    return *this;
  }
  char* block = NewBlock(total);
  CopyPieces(block, iTexts);
  Adopt(block, total, total);
  return *this;
}

template <typename Number>
int ZORUnicodeString::BuildNumber(Number iValue, const char* iFormat) {
  char digits[zor_number::kShortRoom] = {};
  if (const char* end = zor_number::FormatShort(iValue, iFormat, digits)) {
    const auto size = static_cast<std::size_t>(end - digits);
    if (size <= kInline) {
      SetShortText(digits, size);
    } else {
      SetText(std::string_view(digits, size));
    }
    return 0;
  }
  std::string text;
  const bool written = zor_number::Format(iValue, iFormat, text);
  SetText(written ? std::string_view(text) : std::string_view());
  return written ? 0 : -1;
}

int ZORUnicodeString::BuildFromNum(double iValue, const char* iFormat) {
  return BuildNumber(iValue, iFormat);
}

int ZORUnicodeString::BuildFromNum(int iValue, const char* iFormat) {
  return BuildNumber(iValue, iFormat);
}

void ZORUnicodeString::ReplaceAll(const ZORUnicodeString& iFind,
                                  const ZORUnicodeString& iReplacement) {
  // Either argument may be this text: it is only read until the new text is
  // complete, then put in place.
  const std::string_view text = View();
  const std::string_view find = iFind.View();
  const std::string_view replacement = iReplacement.View();
  if (find.empty() || find.size() > text.size()) return;

  if (find.size() == text.size() && iReplacement.Tag() == kPermanentTag) {
    // The whole text is the pattern (a catalog text that a diagnosis swaps
    // for another): it becomes the replacement, as an assignment of it would
    // make it, with nothing allocated.
    if (find == text && this != &iReplacement) *this = iReplacement;
    return;
  }

  const Searcher searcher(find, text.size());
  std::size_t hit = searcher.Find(text, 0);
  if (hit == std::string_view::npos) return;

  // Counted first, so that the new text is written once, at its size.
  std::size_t hits = 0;
  for (std::size_t at = hit; at != std::string_view::npos;
       at = searcher.Find(text, at + find.size())) {
    ++hits;
  }
  std::size_t total = text.size() - hits * find.size();
  if (replacement.size() != 0 && hits > (kMaxSize - total) / replacement.size()) ThrowTooLong();
  total += hits * replacement.size();

  char bytes[kSize] = {};
  char* block = total <= kInline ? bytes : NewBlock(total);
  char* out = block;
  std::size_t done = 0;
  while (hit != std::string_view::npos) {
    std::memcpy(out, text.data() + done, hit - done);
    out += hit - done;
    if (!replacement.empty()) std::memcpy(out, replacement.data(), replacement.size());
    out += replacement.size();
    done = hit + find.size();
    hit = searcher.Find(text, done);
  }
  std::memcpy(out, text.data() + done, text.size() - done);
  if (block != bytes) {
    Adopt(block, total, total);
    return;
  }
  CommitInline(bytes, total);
}

std::string ZORUnicodeString::ConvertToUTF8() const { return std::string(View()); }

bool ZORUnicodeString::operator==(const ZORUnicodeString& iOther) const noexcept {
  return View() == iOther.View();
}

bool ZORUnicodeString::operator!=(const ZORUnicodeString& iOther) const noexcept {
  return !(*this == iOther);
}
