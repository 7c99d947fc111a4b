// ZORMsg: one message of a catalog, handed out by ZORMsgCatalog::GetCatalogMsg.
//
// A message is a small value that refers to text owned by the platform's
// catalog cache. That text is never freed or changed while the process runs
// (a cache reset retires it, it does not free it), so a message stays valid
// as long as the caller keeps it. Intentionally copyable; copies are cheap and
// never allocate.
// Threads: a message may be read on any thread.
#ifndef ZORMsg_h
#define ZORMsg_h

#include <cstddef>
#include <string_view>

#include "ZORPlatformExport.h"
#include "ZORUnicodeString.h"

class ZOR_PLATFORM_API ZORMsg {
 public:
  // An empty message: what a catalog hands out for a key it does not hold.
  ZORMsg() noexcept = default;

  // Nonzero when the message has no text.
  int IsEmpty() const noexcept { return (_Size & ~kPermanentTextBit) == 0 ? 1 : 0; }

  // The message's text as a new string. Catalog texts take no parameters:
  // the library passes null, and a non-null argument is ignored. Inline: on
  // the path of every lookup, and it only wraps the text.
  ZORUnicodeString BuildMessage(ZORUnicodeString* const /*iParameters*/) const {
    if ((_Size & kPermanentTextBit) != 0) {
      return ZORUnicodeString(ZORUnicodeString::PermanentText{}, GetText());
    }
    return ZORUnicodeString(_Data, _Size);
  }

  // The UTF-8 text itself, without a copy.
  std::string_view GetText() const noexcept {
    return std::string_view(_Data, _Size & ~kPermanentTextBit);
  }

 private:
  friend class ZORMsgCatalog;
  struct PermanentText {};
  // Over catalog text, which is never freed nor changed: BuildMessage
  // refers to it instead of copying it. No text is as long as half the
  // address space, so the top bit of the size is free to tell it.
  ZORMsg(PermanentText, std::string_view iText) noexcept
      : _Data(iText.data()), _Size(iText.size() | kPermanentTextBit) {}

  // A flag in the size keeps a message two words, returned in registers.
  static constexpr std::size_t kPermanentTextBit = ~(~std::size_t{0} >> 1);

  const char* _Data = nullptr;
  std::size_t _Size = 0;
};

#endif
