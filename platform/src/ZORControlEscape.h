// The escape of control characters that catalog files use (\n, \t, \r,
// \u001B), shared by the writer of quoted catalog texts and by the tool,
// which echoes keys and file names through it so that they cannot move the
// cursor or recolour a terminal. Header-only, so that the tool can use it
// without the library exporting it; stateless, safe from any thread.
#ifndef ZORControlEscape_h
#define ZORControlEscape_h

#include <cstddef>
#include <string>
#include <string_view>

#include "ZORHex.h"

namespace zor_escape {

// When iText[ioAt] starts a control character (C0, DEL, or a C1 control in
// its two UTF-8 bytes C2 80 to C2 9F), appends its escape to oOut, steps
// ioAt onto its last byte and returns true; else appends nothing and
// returns false. A NUL byte comes out as \u0000.
inline bool AppendControlEscape(std::string& oOut, std::string_view iText, std::size_t& ioAt) {
  const auto byte = static_cast<unsigned char>(iText[ioAt]);
  unsigned int control = 0;
  switch (byte) {
    case '\n':
      oOut += "\\n";
      return true;
    case '\t':
      oOut += "\\t";
      return true;
    case '\r':
      oOut += "\\r";
      return true;
    default:
      if (byte < 0x20 || byte == 0x7F) {
        control = byte;
      } else if (byte == 0xC2 && ioAt + 1 < iText.size()) {
        const auto next = static_cast<unsigned char>(iText[ioAt + 1]);
        if (next < 0x80 || next > 0x9F) return false;
        control = next;
        ++ioAt;
      } else {
        return false;
      }
  }
  oOut += "\\u00";
  oOut += zor_hex::kUpperDigits[control >> 4];
  oOut += zor_hex::kUpperDigits[control & 0xF];
  return true;
}

}  // namespace zor_escape

#endif
