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
  int IsEmpty() const noexcept { return _Size == 0 ? 1 : 0; }

  // The message's text as a new string. Catalog texts take no parameters:
  // the library passes null, and a non-null argument is ignored.
  ZORUnicodeString BuildMessage(ZORUnicodeString* const /*iParameters*/) const {
    return ZORUnicodeString(ZORUnicodeString::PermanentText{}, GetText());
  }

  // The UTF-8 text itself, without a copy.
  std::string_view GetText() const noexcept { return std::string_view(_Data, _Size); }

 private:
  friend class ZORMsgCatalog;
  struct PermanentText {};
  // Over catalog text, which is never freed nor changed, the only text a
  // message ever holds: BuildMessage refers to it instead of copying it.
  ZORMsg(PermanentText, std::string_view iText) noexcept
      : _Data(iText.data()), _Size(iText.size()) {}

  const char* _Data = nullptr;
  std::size_t _Size = 0;
};

#endif
