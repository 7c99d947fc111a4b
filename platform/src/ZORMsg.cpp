/*
 * Turns a message into a string, ignoring the parameters.
 */
#include "ZORMsg.h"

ZORUnicodeString ZORMsg::BuildMessage(ZORUnicodeString* const /*iParameters*/) const {
  if ((_Size & kLastingBit) != 0) {
    return ZORUnicodeString(ZORUnicodeString::Lasting{}, GetText());
  }
  // The flag bit is clear here, so _Size needs no masking.
  return ZORUnicodeString(_Data, _Size);
}
