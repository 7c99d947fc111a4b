// ZORHex: hexadecimal digits, read and written, for the escapes of catalog
// texts, JSON, URIs and terminal output. Header-only, so that the report
// library and the tool use it without the platform exporting it; stateless,
// safe from any thread.
#ifndef ZORHex_h
#define ZORHex_h

namespace zor_hex {

// Uppercase where the format's readers expect it (catalog escapes, URIs),
// lowercase where the output is JSON, which most writers give in lowercase.
inline constexpr char kUpperDigits[] = "0123456789ABCDEF";
inline constexpr char kLowerDigits[] = "0123456789abcdef";

// The value of a hexadecimal digit in either case, or -1.
constexpr int Value(unsigned char iChar) noexcept {
  if (iChar >= '0' && iChar <= '9') return iChar - '0';
  if (iChar >= 'a' && iChar <= 'f') return iChar - 'a' + 10;
  if (iChar >= 'A' && iChar <= 'F') return iChar - 'A' + 10;
  return -1;
}

}  // namespace zor_hex

#endif
