// ZORNumberFormat: the numbers of the diagnoses written as printf writes them
// in the C locale, whatever locale the host has set. Internal to the platform
// library; ZORUnicodeString::BuildFromNum is its only caller.
//
// Three paths, fastest first; FormatShort takes the first two, Format the
// third:
// - "%g" of a value between 1e-30 and 1e27: written by hand, in integers.
//   Every diagnosis writes its measured numbers this way, so this path is
//   what a report costs. printf itself must be run under the C locale
//   (uselocale on every call, or a host's decimal comma would leak into the
//   report), and std::to_chars with a precision of six is several times
//   slower than six digits found by one scaling; the hand-written path gives
//   up (returns to the next one) wherever it cannot be sure of printf's
//   rounding: near a tie, near a decade, outside its range.
// - "%g" of any other value: std::to_chars in general form with six digits,
//   which is what "%g" writes in the C locale.
// - Any other format: checked to hold exactly one conversion of the
//   argument's type (so that no format can read an argument it was not
//   given), then snprintf under the C locale.
//
// Thread-safe: the C locale is made once and put in force for the calling
// thread only.
#ifndef ZORNumberFormat_h
#define ZORNumberFormat_h

#include <cstddef>
#include <string>

namespace zor_number {

// Room for what FormatShort writes.
constexpr std::size_t kShortRoom = 32;

// The fast paths ("%g" and "%d"): writes iValue at oOut, which has room for
// kShortRoom bytes, and returns the end; returns nullptr when the format or
// the value needs Format.
char* FormatShort(double iValue, const char* iFormat, char* oOut) noexcept;
char* FormatShort(int iValue, const char* iFormat, char* oOut) noexcept;

// oText becomes iValue written with iFormat by the checked path, for any
// format (FormatShort is the faster one for those it takes); returns false,
// leaving oText unspecified, when the format is refused.
bool Format(double iValue, const char* iFormat, std::string& oText);
bool Format(int iValue, const char* iFormat, std::string& oText);

// The six significant digits that "%g" shows of iMagnitude (positive), in
// oDigits, with the index of the last that is not a trailing zero and the
// decimal exponent of the first; false where the fast path of "%g" cannot
// be sure of the rounding (near a tie, outside 1e-30..1e27, not finite).
bool SixSignificantDigits(double iMagnitude, char (&oDigits)[6], int& oLast,
                          int& oExponent) noexcept;

}  // namespace zor_number

#endif
