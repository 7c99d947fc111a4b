// The UTF-8 decoder that the catalog parser and the report writer share,
// against ICU's: which sequences are valid, their code points, and the
// length of each maximal invalid subpart, which the writer replaces with
// one U+FFFD.
#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ZORUTF8.h"

namespace {

std::string Hex(const unsigned char* iBytes, std::size_t iSize) {
  std::string out;
  char byte[4];
  for (std::size_t i = 0; i < iSize; ++i) {
    std::snprintf(byte, sizeof byte, "%02X ", iBytes[i]);
    out += byte;
  }
  return out;
}

// Every lead byte, followed by bytes at the edges of each range that a
// second or later byte may have to lie in, cut at every length.
TEST(UTF8Test, AgreesWithICUOnEveryLeadAndEdgeByte) {
  const unsigned char kEdges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90,
                                  0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xFF};
  std::size_t disagreements = 0;
  unsigned char bytes[4];
  for (int lead = 0; lead < 256; ++lead) {
    bytes[0] = static_cast<unsigned char>(lead);
    for (unsigned char b1 : kEdges) {
      for (unsigned char b2 : kEdges) {
        for (unsigned char b3 : kEdges) {
          bytes[1] = b1;
          bytes[2] = b2;
          bytes[3] = b3;
          for (std::size_t available = 1; available <= 4; ++available) {
            const zor_utf8::Sequence got = zor_utf8::Decode(bytes, available);
            std::int32_t at = 0;
            UChar32 code = 0;
            U8_NEXT(bytes, at, static_cast<std::int32_t>(available), code);
            const bool valid = code >= 0;
            const bool same = got.valid == valid && got.length == static_cast<std::size_t>(at) &&
                              (!valid || got.code == static_cast<std::uint32_t>(code));
            if (!same && ++disagreements <= 10) {
              ADD_FAILURE() << Hex(bytes, available) << ": got length " << got.length << " valid "
                            << got.valid << " code " << got.code << ", ICU length " << at
                            << " code " << code;
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(disagreements, 0u);
}

// The subparts that the Unicode standard shows, one U+FFFD each.
TEST(UTF8Test, SplitsIllFormedTextIntoMaximalSubparts) {
  struct Case {
    const char* text;
    std::vector<std::size_t> lengths;  // of the sequences in order
    std::vector<bool> valid;
  };
  const Case cases[] = {
      {"\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41",
       {1, 1, 1, 1, 1, 1, 1, 1, 1},
       {0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41",
       {1, 1, 1, 1, 1, 1, 1, 1, 1},
       {0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42",
       {1, 1, 1, 1, 1, 1, 1, 1, 1},
       {0, 0, 0, 0, 0, 1, 0, 0, 1}},
      {"\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", {2, 1, 3, 2, 1}, {0, 0, 0, 0, 1}},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", {1, 1, 1, 2, 1, 4}, {1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::vector<std::size_t> lengths;
    std::vector<bool> valid;
    for (std::size_t at = 0; at < text.size();) {
      const zor_utf8::Sequence sequence = zor_utf8::Decode(bytes + at, text.size() - at);
      lengths.push_back(sequence.length);
      valid.push_back(sequence.valid);
      at += sequence.length;
    }
    EXPECT_EQ(lengths, c.lengths) << Hex(bytes, text.size());
    EXPECT_EQ(valid, c.valid) << Hex(bytes, text.size());
  }
}

}  // namespace
