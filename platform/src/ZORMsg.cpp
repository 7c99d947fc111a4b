#include "ZORMsg.h"

ZORMsg::ZORMsg() noexcept = default;

ZORMsg::ZORMsg(std::string_view iText) noexcept : _Text(iText) {}

int ZORMsg::IsEmpty() const noexcept { return _Text.empty() ? 1 : 0; }

ZORUnicodeString ZORMsg::BuildMessage(ZORUnicodeString* const /*iParameters*/) const {
  return ZORUnicodeString(_Text.data(), _Text.size());
}

std::string_view ZORMsg::GetText() const noexcept { return _Text; }
