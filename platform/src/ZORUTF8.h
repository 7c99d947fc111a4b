// ZORUTF8: the one decoder of UTF-8 sequences of the project, used by the
// catalog parser, which refuses what is not UTF-8, and by the report writer,
// which replaces it. Header-only, so that the report library uses it without
// the platform exporting it; stateless, safe from any thread.
#ifndef ZORUTF8_h
#define ZORUTF8_h

#include <cstddef>
#include <cstdint>

namespace zor_utf8 {

struct Sequence {
  // Of the sequence, or of its maximal invalid subpart: the lead byte and the
  // continuation bytes that were right so far, which takes one U+FFFD, as the
  // Unicode standard recommends and decoders do. At least 1.
  std::size_t length;
  std::uint32_t code;  // when valid
  bool valid;
};

// The sequence that starts at iBytes, of which iAvailable >= 1 bytes may be
// read. Overlong forms, surrogates, values past U+10FFFF and sequences cut
// short are not valid.
inline Sequence Decode(const unsigned char* iBytes, std::size_t iAvailable) noexcept {
  const unsigned char lead = iBytes[0];
  if (lead < 0x80) return Sequence{1, lead, true};
  std::size_t length = 0;
  std::uint32_t code = 0;
  // The range of the second byte; those after it are any continuation byte.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return Sequence{1, 0, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= iAvailable || iBytes[i] < low || iBytes[i] > high) return Sequence{i, 0, false};
    code = code << 6 | (iBytes[i] & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  return Sequence{length, code, true};
}

}  // namespace zor_utf8

#endif
