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
// was (strong guarantee), in every operation; so does std::length_error for
// a text that would pass 2^56 - 1 bytes (2^24 - 1 where a pointer takes
// four bytes), whose size the text could not hold.
//
// Moved-from texts are empty. A text of up to 23 bytes (11 where a pointer
// takes four) lives inside the object, and its View() with it.
#ifndef ZORUnicodeString_h
#define ZORUnicodeString_h

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "ZORPlatformExport.h"

class ZOR_PLATFORM_API ZORUnicodeString {
 public:
  ZORUnicodeString() noexcept : _Bytes{} {}
  // UTF-8 text; null gives the empty text.
  ZORUnicodeString(const char* iUTF8);
  // UTF-8 text of a given length in bytes, which may hold NUL bytes. A null
  // pointer with a nonzero length throws std::invalid_argument.
  ZORUnicodeString(const char* iUTF8, std::size_t iLength);
  ZORUnicodeString(const ZORUnicodeString& iOther);
  ZORUnicodeString(ZORUnicodeString&& iOther) noexcept {
    std::memcpy(_Bytes, iOther._Bytes, kSize);
    iOther.SetEmpty();
  }
  ZORUnicodeString& operator=(const ZORUnicodeString& iOther);
  ZORUnicodeString& operator=(ZORUnicodeString&& iOther) noexcept {
    if (Tag() == kOwnedTag || this == &iOther) return MoveIntoOwned(std::move(iOther));
    std::memcpy(_Bytes, iOther._Bytes, kSize);
    iOther.SetEmpty();
    return *this;
  }
  ~ZORUnicodeString() {
    if (Tag() == kOwnedTag) Free();
  }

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
  // A view of the UTF-8 bytes, valid until the text is next changed or
  // moved.
  std::string_view View() const noexcept {
    const unsigned char tag = Tag();
    if (tag <= kInline) return std::string_view(_Bytes, tag);
    return std::string_view(RemoteData(), RemoteSize());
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
  ZORUnicodeString(PermanentText, std::string_view iText) noexcept : _Bytes{} {
    if (!iText.empty()) SetRemote(iText.data(), iText.size(), 0, kPermanentTag);
  }

  // Three words, in one of three forms, told apart by the last byte:
  // - inline: up to kInline bytes of text, the last byte their count;
  // - owned: a pointer to a heap block of the text's own, the size, and the
  //   block's capacity in the last word, whose last byte is kOwnedTag. Every
  //   block has room for more than kInline bytes (a text that fits inline is
  //   made inline, and a block never shrinks), so any short text can be
  //   written into the room of any block;
  // - permanent: a pointer to catalog text, which is never freed nor
  //   changed, and its size; the last byte is kPermanentTag.
  // A text is the size of three pointers, not of a std::string and a view
  // beside it: every report holds one. All zeros is the empty inline text.
  static constexpr std::size_t kWord = sizeof(std::size_t);
  static constexpr std::size_t kSize = 3 * kWord;
  static constexpr unsigned char kInline = kSize - 1;
  static constexpr unsigned char kOwnedTag = 0x80;
  static constexpr unsigned char kPermanentTag = 0xC0;
  // Capacities take the last word less its tag byte.
  static constexpr std::size_t kMaxSize = (std::size_t{1} << (8 * kWord - 8)) - 1;

  unsigned char Tag() const noexcept { return static_cast<unsigned char>(_Bytes[kSize - 1]); }
  const char* RemoteData() const noexcept {
    const char* data;
    std::memcpy(&data, _Bytes, sizeof data);
    return data;
  }
  std::size_t RemoteSize() const noexcept {
    std::size_t size;
    std::memcpy(&size, _Bytes + kWord, sizeof size);
    return size;
  }
  // The tag goes into the last byte of the last word whatever the byte
  // order, the capacity into the rest of it.
  void SetRemote(const char* iData, std::size_t iSize, std::size_t iCapacity,
                 unsigned char iTag) noexcept {
    std::memcpy(_Bytes, &iData, sizeof iData);
    std::memcpy(_Bytes + kWord, &iSize, sizeof iSize);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    const std::size_t word = iCapacity << 8 | iTag;
#else
    const std::size_t word = iCapacity | std::size_t{iTag} << (8 * kWord - 8);
#endif
    std::memcpy(_Bytes + 2 * kWord, &word, sizeof word);
  }
  void SetEmpty() noexcept { std::memset(_Bytes, 0, kSize); }
  void SetRemoteSize(std::size_t iSize) noexcept {
    std::memcpy(_Bytes + kWord, &iSize, sizeof iSize);
  }

  void Free() noexcept;
  ZORUnicodeString& MoveIntoOwned(ZORUnicodeString&& iOther) noexcept;
  ZOR_PLATFORM_LOCAL std::size_t OwnedCapacity() const noexcept;
  ZOR_PLATFORM_LOCAL void SetText(std::string_view iText);
  ZOR_PLATFORM_LOCAL void SetShortText(const char* iBytes, std::size_t iSize) noexcept;
  ZOR_PLATFORM_LOCAL void CommitInline(char (&iBytes)[kSize], std::size_t iSize) noexcept;
  ZOR_PLATFORM_LOCAL void CopyIntoRoom(std::string_view iText) noexcept;
  ZOR_PLATFORM_LOCAL void Adopt(char* iBlock, std::size_t iSize, std::size_t iCapacity) noexcept;
  ZOR_PLATFORM_LOCAL void AppendBeyondRoom(std::initializer_list<std::string_view> iTexts);
  template <typename Number>
  ZOR_PLATFORM_LOCAL int BuildNumber(Number iValue, const char* iFormat);

  static_assert(sizeof(const char*) == kWord, "a pointer and a size take a word each");
  alignas(std::size_t) char _Bytes[kSize];
};

#endif
