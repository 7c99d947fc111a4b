// ZORUnicodeString: the platform's text, UTF-8 inside.
//
// Value semantics: a copy or an assigned text is equal to its source, and
// later changes to one never show in the other. Intentionally copyable and
// movable.
//
// Numbers are written by BuildFromNum exactly as printf writes them in the C
// locale, whatever the process locale: a report's text must read the same on
// every host.
//
// A text made from a catalog message refers to the catalog's text, which is
// never freed nor changed, until it is first changed: lookups and copies of
// their results then neither allocate nor copy bytes.
//
// Threads: none of its own; one thread at a time per text.
// Failures: allocation failures throw std::bad_alloc and leave the text as it
// was (strong guarantee), in every operation.
#ifndef ZORUnicodeString_h
#define ZORUnicodeString_h

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "ZORPlatformExport.h"

class ZOR_PLATFORM_API ZORUnicodeString {
 public:
  ZORUnicodeString() noexcept = default;
  // UTF-8 text; null gives the empty text.
  ZORUnicodeString(const char* iUTF8);
  // UTF-8 text of a given length in bytes, which may hold NUL bytes. A null
  // pointer with a nonzero length throws std::invalid_argument.
  ZORUnicodeString(const char* iUTF8, std::size_t iLength);
  ZORUnicodeString(const ZORUnicodeString& iOther);
  ZORUnicodeString(ZORUnicodeString&& iOther) noexcept;
  ZORUnicodeString& operator=(const ZORUnicodeString& iOther);
  // Inline for a catalog text, what a diagnosis assigns: a few stores.
  ZORUnicodeString& operator=(ZORUnicodeString&& iOther) noexcept {
    if (iOther._PermanentText == nullptr || this == &iOther) return MoveAssign(std::move(iOther));
    _UTF8.clear();  // its room stays for a later change
    _PermanentText = iOther._PermanentText;
    _PermanentLength = iOther._PermanentLength;
    iOther.DropPermanentText();
    return *this;
  }
  ~ZORUnicodeString() = default;

  // Adds the other text at the end; returns this text.
  ZORUnicodeString& Append(const ZORUnicodeString& iOther);

  // The same as appending each of iTexts in turn, or as assigning the first
  // and appending the others, with one allocation at most: for a text that
  // is written from several pieces at once. The pieces may be views of this
  // text.
  ZORUnicodeString& AppendTexts(std::initializer_list<std::string_view> iTexts);
  ZORUnicodeString& AssignTexts(std::initializer_list<std::string_view> iTexts);

  // Makes this text the number written with iFormat, which must be a single
  // printf conversion for the argument's type, with optional flags, width and
  // precision (at most 3 digits each) and literal text around it ("%%" for a
  // percent sign): e, E, f, F, g, G, a or A for a double; d or i for an int.
  // Returns 0 on success; any other format is refused: the result is nonzero
  // and the text is left empty. "%g" and "%d" take a fast path.
  int BuildFromNum(double iValue, const char* iFormat);
  int BuildFromNum(int iValue, const char* iFormat);

  // Replaces, left to right, every occurrence of iFind by iReplacement. The
  // replacement is never searched again, and an empty iFind changes nothing.
  void ReplaceAll(const ZORUnicodeString& iFind, const ZORUnicodeString& iReplacement);

  // The text as UTF-8.
  std::string ConvertToUTF8() const;
  // A view of the UTF-8 bytes, valid until the text is next changed.
  std::string_view View() const noexcept {
    return _PermanentText != nullptr ? std::string_view(_PermanentText, _PermanentLength)
                                     : std::string_view(_UTF8);
  }
  // The length in bytes of the UTF-8 form.
  std::size_t GetLengthInBytes() const noexcept { return View().size(); }
  bool IsEmpty() const noexcept { return View().empty(); }

  bool operator==(const ZORUnicodeString& iOther) const noexcept;
  bool operator!=(const ZORUnicodeString& iOther) const noexcept;

 private:
  friend class ZORMsg;
  struct PermanentText {};
  // Refers to iText, which must never be freed nor changed (catalog text).
  ZORUnicodeString(PermanentText, std::string_view iText) noexcept
      : _PermanentText(iText.data()),
        _PermanentLength(iText.data() != nullptr ? iText.size() : 0) {}
  // Makes the permanent text this string's own, with room for iExtra more
  // bytes; changes nothing if that room cannot be had.
  inline void Own(std::size_t iExtra);
  ZORUnicodeString& MoveAssign(ZORUnicodeString&& iOther) noexcept;
  void DropPermanentText() noexcept {
    _PermanentText = nullptr;
    _PermanentLength = 0;
  }

  std::string _UTF8;                     // the text, unless _PermanentText is set
  const char* _PermanentText = nullptr;  // the permanent text, when not null; _UTF8 is then empty
  std::size_t _PermanentLength = 0;
};

#endif
