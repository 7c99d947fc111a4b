#include "ZORUnicodeString.h"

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

ZORUnicodeString::ZORUnicodeString(const char* iUTF8) {
  if (iUTF8 != nullptr) _UTF8.assign(iUTF8);
}

namespace {

std::string_view CheckedText(const char* iUTF8, std::size_t iLength) {
  if (iUTF8 == nullptr && iLength != 0) {
    throw std::invalid_argument("ZORUnicodeString: null text of nonzero length");
  }
  return iUTF8 == nullptr ? std::string_view() : std::string_view(iUTF8, iLength);
}

}  // namespace

ZORUnicodeString::ZORUnicodeString(const char* iUTF8, std::size_t iLength)
    : _UTF8(CheckedText(iUTF8, iLength)) {}

ZORUnicodeString::ZORUnicodeString(const ZORUnicodeString& iOther)
    : _UTF8(iOther._UTF8),
      _PermanentText(iOther._PermanentText),
      _PermanentLength(iOther._PermanentLength) {}

ZORUnicodeString::ZORUnicodeString(ZORUnicodeString&& iOther) noexcept
    : _UTF8(std::move(iOther._UTF8)),
      _PermanentText(iOther._PermanentText),
      _PermanentLength(iOther._PermanentLength) {
  iOther._PermanentText = nullptr;
  iOther._PermanentLength = 0;
}

ZORUnicodeString& ZORUnicodeString::operator=(const ZORUnicodeString& iOther) {
  if (this == &iOther) return *this;
  if (iOther._PermanentText != nullptr) {
    _UTF8.clear();  // its room stays for a later change
  } else {
    _UTF8 = iOther._UTF8;
  }
  _PermanentText = iOther._PermanentText;
  _PermanentLength = iOther._PermanentLength;
  return *this;
}

ZORUnicodeString& ZORUnicodeString::MoveAssign(ZORUnicodeString&& iOther) noexcept {
  if (this == &iOther) return *this;
  if (iOther._PermanentText != nullptr) {
    _UTF8.clear();  // its room stays for a later change
  } else {
    _UTF8 = std::move(iOther._UTF8);
  }
  _PermanentText = iOther._PermanentText;
  _PermanentLength = iOther._PermanentLength;
  iOther._PermanentText = nullptr;
  iOther._PermanentLength = 0;
  return *this;
}

inline void ZORUnicodeString::Own(std::size_t iExtra) {
  if (_PermanentText == nullptr) return;
  if (_UTF8.capacity() < _PermanentLength + iExtra) _UTF8.reserve(_PermanentLength + iExtra);
  _UTF8.assign(_PermanentText, _PermanentLength);  // within the room: cannot throw
  _PermanentText = nullptr;
  _PermanentLength = 0;
}

ZORUnicodeString& ZORUnicodeString::Append(const ZORUnicodeString& iOther) {
  // Read before Own: when iOther is this text, its permanent bytes stay put.
  const std::string_view other = iOther.View();
  if (other.empty()) return *this;
  if (iOther._PermanentText != nullptr && IsEmpty()) {
    // PermanentText text after nothing: refer to it, as a copy of it would.
    _UTF8.clear();
    _PermanentText = iOther._PermanentText;
    _PermanentLength = iOther._PermanentLength;
    return *this;
  }
  if (_PermanentText != nullptr) Own(other.size());  // room for both: the append cannot throw
  _UTF8.append(other.data(), other.size());
  return *this;
}

namespace {

// Writes the pieces at oAt, which has room for them all.
void CopyPieces(char* oAt, std::initializer_list<std::string_view> iTexts) noexcept {
  for (const std::string_view text : iTexts) {
    if (!text.empty()) std::memcpy(oAt, text.data(), text.size());
    oAt += text.size();
  }
}

std::size_t TotalSize(std::initializer_list<std::string_view> iTexts) noexcept {
  std::size_t total = 0;
  for (const std::string_view text : iTexts) total += text.size();
  return total;
}

bool Overlaps(std::string_view iText, const std::string& iStorage) noexcept {
  if (iText.empty()) return false;
  const char* begin = iStorage.data();
  const char* end = begin + iStorage.capacity();
  return !(iText.data() + iText.size() <= begin || iText.data() >= end);
}

}  // namespace

ZORUnicodeString& ZORUnicodeString::AppendTexts(std::initializer_list<std::string_view> iTexts) {
  const std::size_t added = TotalSize(iTexts);
  if (added == 0) return *this;
  if (_PermanentText == nullptr && _UTF8.capacity() - _UTF8.size() >= added) {
    // Within the room: nothing moves, so pieces that view this text stay
    // valid while it grows (the bytes past the end are written last).
    const std::size_t size = _UTF8.size();
    _UTF8.resize(size + added);  // cannot throw: within the room
    CopyPieces(&_UTF8[size], iTexts);
    return *this;
  }
  // Made at its size in one allocation (a resize of an empty string would
  // take the general path of a replace), then moved in: a move takes over
  // the block where a swap would also hand the old room to the result.
  const std::string_view current = View();
  std::string result(current.size() + added, '\0');
  if (!current.empty()) std::memcpy(&result[0], current.data(), current.size());
  CopyPieces(&result[current.size()], iTexts);
  _UTF8 = std::move(result);
  DropPermanentText();
  return *this;
}

ZORUnicodeString& ZORUnicodeString::AssignTexts(std::initializer_list<std::string_view> iTexts) {
  const std::size_t total = TotalSize(iTexts);
  bool inPlace = _UTF8.capacity() >= total;
  for (const std::string_view text : iTexts) inPlace = inPlace && !Overlaps(text, _UTF8);
  if (inPlace) {
    _UTF8.resize(total);  // cannot throw: within the room
    CopyPieces(&_UTF8[0], iTexts);
  } else {
    // As in AppendTexts: made at its size, then moved in.
    std::string result(total, '\0');
    CopyPieces(&result[0], iTexts);
    _UTF8 = std::move(result);
  }
  DropPermanentText();
  return *this;
}

int ZORUnicodeString::BuildFromNum(double iValue, const char* iFormat) {
  const bool written = zor_number::Format(iValue, iFormat, _UTF8);
  if (!written) _UTF8.clear();
  DropPermanentText();
  return written ? 0 : -1;
}

int ZORUnicodeString::BuildFromNum(int iValue, const char* iFormat) {
  const bool written = zor_number::Format(iValue, iFormat, _UTF8);
  if (!written) _UTF8.clear();
  DropPermanentText();
  return written ? 0 : -1;
}

void ZORUnicodeString::ReplaceAll(const ZORUnicodeString& iFind,
                                  const ZORUnicodeString& iReplacement) {
  // Either argument may be this text: it is only read until the new text is
  // complete, then swapped in.
  const std::string_view text = View();
  const std::string_view find = iFind.View();
  const std::string_view replacement = iReplacement.View();
  if (find.empty() || find.size() > text.size()) return;

  if (find.size() == text.size() && iReplacement._PermanentText != nullptr) {
    // The whole text is the pattern (a catalog text that a diagnosis swaps
    // for another): it becomes the replacement, referred to as an
    // assignment of it would be, with nothing copied.
    if (find != text) return;
    if (this != &iReplacement) {
      _UTF8.clear();  // its room stays for a later change
      _PermanentText = iReplacement._PermanentText;
      _PermanentLength = iReplacement._PermanentLength;
    }
    return;
  }

  const Searcher searcher(find, text.size());
  std::size_t hit = searcher.Find(text, 0);
  if (hit == std::string_view::npos) return;

  // A permanent text is read from the catalog, so the result can go straight
  // into this text's own room, unless a pattern lives there.
  const bool intoOwn =
      _PermanentText != nullptr && !Overlaps(find, _UTF8) && !Overlaps(replacement, _UTF8);
  std::string result;
  std::string& out = intoOwn ? _UTF8 : result;
  try {
    out.clear();
    out.reserve(text.size() - find.size() + replacement.size());
    std::size_t done = 0;
    while (hit != std::string_view::npos) {
      out.append(text.data() + done, hit - done);
      out.append(replacement.data(), replacement.size());
      done = hit + find.size();
      hit = searcher.Find(text, done);
    }
    out.append(text.data() + done, text.size() - done);
  } catch (...) {
    if (intoOwn) _UTF8.clear();  // the text is still the permanent one
    throw;
  }
  if (!intoOwn) _UTF8.swap(result);
  DropPermanentText();
}

std::string ZORUnicodeString::ConvertToUTF8() const { return std::string(View()); }

bool ZORUnicodeString::operator==(const ZORUnicodeString& iOther) const noexcept {
  return View() == iOther.View();
}

bool ZORUnicodeString::operator!=(const ZORUnicodeString& iOther) const noexcept {
  return !(*this == iOther);
}
