#include "ZORNumberFormat.h"

#include <locale.h>

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace zor_number {
namespace {

// What a validated format is made of: literal text before and after one
// conversion, and the conversion itself, ready for snprintf. Outside
// [specBegin, specEnd) every '%' of the format is the first of a "%%" pair,
// which the writer steps over as one: a lone '%' there would make it step
// past the end of the literal text.
struct FormatParts {
  std::size_t specBegin = 0;  // where the conversion starts in the format
  std::size_t specEnd = 0;    // one past its conversion letter
  char conversion[16] = {};   // the conversion alone, terminated
};

bool IsDigit(char iChar) noexcept { return iChar >= '0' && iChar <= '9'; }

// Splits iFormat into oParts. Accepts literal text ("%%" for a percent
// sign) around exactly one conversion: '%', flags among "-+ #0" (each at
// most once), a width of at most 3 digits, a precision of '.' and at most 3
// digits, and a conversion letter for the argument's type. Anything else is
// refused, so no format reaches snprintf that could read an argument it was
// not given.
bool SplitFormat(const char* iFormat, bool iForDouble, FormatParts& oParts) noexcept {
  if (iFormat == nullptr) return false;
  bool found = false;
  std::size_t i = 0;
  while (iFormat[i] != '\0') {
    if (iFormat[i] != '%') {
      ++i;
      continue;
    }
    if (iFormat[i + 1] == '%') {
      i += 2;
      continue;
    }
    if (found) return false;  // a second conversion
    std::size_t j = i + 1;

    static const char kFlags[] = "-+ #0";
    unsigned int seenFlags = 0;
    bool alternate = false;
    for (;;) {
      unsigned int bit = 0;
      for (unsigned int f = 0; f < sizeof kFlags - 1; ++f) {
        if (iFormat[j] == kFlags[f]) bit = 1u << f;
      }
      if (bit == 0) break;
      if ((seenFlags & bit) != 0) return false;
      seenFlags |= bit;
      if (iFormat[j] == '#') alternate = true;
      ++j;
    }

    std::size_t digits = 0;
    while (IsDigit(iFormat[j])) {
      if (++digits > 3) return false;
      ++j;
    }
    if (iFormat[j] == '.') {
      ++j;
      digits = 0;
      while (IsDigit(iFormat[j])) {
        if (++digits > 3) return false;
        ++j;
      }
    }

    const char letter = iFormat[j];
    bool fits = false;
    if (iForDouble) {
      for (const char* l = "eEfFgGaA"; *l != '\0'; ++l) fits = fits || letter == *l;
    } else {
      // '#' with d or i is undefined for printf.
      fits = (letter == 'd' || letter == 'i') && !alternate;
    }
    if (!fits) return false;  // also a lone '%', '*', length modifiers, %s, %n...

    found = true;
    oParts.specBegin = i;
    oParts.specEnd = j + 1;
    const std::size_t conversionLength = oParts.specEnd - oParts.specBegin;
    if (conversionLength >= sizeof oParts.conversion) return false;  // cannot happen: bounded above
    for (std::size_t k = 0; k < conversionLength; ++k) oParts.conversion[k] = iFormat[i + k];
    oParts.conversion[conversionLength] = '\0';
    i = j + 1;
  }
  return found;
}

// The C locale, made once for the process; uselocale() puts it in force for
// the calling thread only, so other threads and the host's setting are
// untouched.
locale_t CLocale() {
  static const locale_t cLocale = [] {
    const locale_t made = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (made == locale_t{}) throw std::bad_alloc();  // the next call tries again
    return made;
  }();
  return cLocale;
}

class ThreadLocaleScope {
 public:
  explicit ThreadLocaleScope(locale_t iLocale) noexcept : _Previous(uselocale(iLocale)) {}
  ~ThreadLocaleScope() { uselocale(_Previous); }
  ThreadLocaleScope(const ThreadLocaleScope&) = delete;
  ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;

 private:
  locale_t _Previous;
};

// Room for the longest conversion that SplitFormat lets through: "%.999f" of
// -DBL_MAX is 1310 characters, a width is at most 999.
constexpr std::size_t kConversionRoom = 2048;

// Makes oText the format's literal text with its one conversion written out
// by snprintf; returns false, leaving oText as it was, when the conversion
// does not fit its room.
template <typename Number>
bool WriteParts(const char* iFormat, const FormatParts& iParts, Number iValue, std::string& oText) {
  char converted[kConversionRoom];
  int written = 0;
  {
    ThreadLocaleScope inC(CLocale());
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
    // The conversion was checked by SplitFormat and fits Number.
    written = std::snprintf(converted, sizeof converted, iParts.conversion, iValue);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  }
  if (written < 0 || static_cast<std::size_t>(written) >= sizeof converted) return false;

  std::string text;
  text.reserve(iParts.specBegin + static_cast<std::size_t>(written) +
               std::char_traits<char>::length(iFormat + iParts.specEnd));
  auto addLiteral = [&text](const char* iBegin, const char* iEnd) {
    for (const char* p = iBegin; p != iEnd; ++p) {
      text.push_back(*p);
      if (*p == '%') {
        assert(iEnd - p >= 2 && p[1] == '%' && "literal text holds only %% pairs");
        ++p;  // "%%" stands for one percent sign
      }
    }
  };
  addLiteral(iFormat, iFormat + iParts.specBegin);
  text.append(converted, static_cast<std::size_t>(written));
  const char* rest = iFormat + iParts.specEnd;
  addLiteral(rest, rest + std::char_traits<char>::length(rest));
  oText.swap(text);
  return true;
}

// Six significant digits of a value, as "%g" rounds them, and the decimal
// exponent of the first.
struct SixDigits {
  char digit[6];
  int last;      // the last digit kept: trailing zeros go
  int exponent;  // the value is digit[0].digit[1]... times 10^exponent
};

// Finds the six digits of iMagnitude (positive); returns false, when this
// path cannot be sure of printf's rounding (the value is outside
// 1e-30..1e27, not finite, zero, or within a hair of a tie), so that the
// caller takes the exact path.
bool FindSixDigits(double iMagnitude, SixDigits& oDigits) noexcept {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // Not exact, but one rounding more keeps the error far below the margin.
  static constexpr double kNegPow10[] = {1e-0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                         1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                         1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
  if (!(iMagnitude >= 1e-30 && iMagnitude < 1e27)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &iMagnitude, sizeof bits);
  const int binaryExponent = static_cast<int>(bits >> 52) - 1023;
  // floor(log10(magnitude)) is this or one more. floor(e * log10(2)) in
  // integers (exact for |e| up to 1100): the double floor() is a library
  // call on baseline x86-64. The offset keeps the shifted value positive.
  int exponent =
      static_cast<int>(
          (static_cast<std::int64_t>(binaryExponent) * 78913 + (std::int64_t{1} << 30)) >> 18) -
      4096;
  auto scale = [iMagnitude](int iPower) {
    if (iPower < 0) return iMagnitude * kNegPow10[-iPower];
    if (iPower <= 22) return iMagnitude * kPow10[iPower];
    return iMagnitude * 1e22 * kPow10[iPower - 22];
  };
  // Six significant digits: the magnitude scaled into [99999.5, 999999.5).
  double scaled = scale(5 - exponent);
  // The choice of the decade is a rounding too: a value within a hair of
  // 999999.5 goes to the exact path rather than to the wrong decade.
  if (std::fabs(scaled - 999999.5) < 1e-6) return false;
  if (scaled >= 999999.5) {
    ++exponent;
    scaled = scale(5 - exponent);
  }
  // Positive and below 2^32: the conversion truncates, which is floor here.
  const double whole = static_cast<double>(static_cast<std::uint32_t>(scaled));
  const double fraction = scaled - whole;
  // At most three roundings lie behind `scaled` (below 1e-9 here), so only a
  // fraction this close to one half could round the wrong way.
  if (std::fabs(fraction - 0.5) < 1e-6) return false;
  std::uint32_t digits = static_cast<std::uint32_t>(whole) + (fraction > 0.5 ? 1u : 0u);
  if (digits == 1000000u) {
    digits = 100000u;
    ++exponent;
  }
  for (int k = 5; k >= 0; --k) {
    oDigits.digit[k] = static_cast<char>('0' + digits % 10u);
    digits /= 10u;
  }
  int last = 5;
  while (last > 0 && oDigits.digit[last] == '0') --last;
  oDigits.last = last;
  oDigits.exponent = exponent;
  return true;
}

// "%g" of an exponent below -4 or from 6 on: the first digit, the others
// after a point, and the exponent of at least two digits ("1.5e+07").
char* WriteScientific(const SixDigits& iDigits, char* oOut) noexcept {
  char* out = oOut;
  *out++ = iDigits.digit[0];
  if (iDigits.last > 0) {
    *out++ = '.';
    for (int k = 1; k <= iDigits.last; ++k) *out++ = iDigits.digit[k];
  }
  *out++ = 'e';
  int shown = iDigits.exponent;
  if (shown < 0) {
    *out++ = '-';
    shown = -shown;
  } else {
    *out++ = '+';
  }
  *out++ = static_cast<char>('0' + shown / 10);
  *out++ = static_cast<char>('0' + shown % 10);
  return out;
}

// "%g" of an exponent from 0 to 5: the whole part, then a point and the
// fraction's digits if any remain ("123.45").
char* WriteWholeAndFraction(const SixDigits& iDigits, char* oOut) noexcept {
  char* out = oOut;
  for (int k = 0; k <= iDigits.exponent; ++k) *out++ = iDigits.digit[k];
  if (iDigits.last > iDigits.exponent) {
    *out++ = '.';
    for (int k = iDigits.exponent + 1; k <= iDigits.last; ++k) *out++ = iDigits.digit[k];
  }
  return out;
}

// "%g" of an exponent from -4 to -1: "0.", the zeros after the point, then
// the digits ("0.00125").
char* WriteBelowOne(const SixDigits& iDigits, char* oOut) noexcept {
  char* out = oOut;
  *out++ = '0';
  *out++ = '.';
  for (int k = -1; k > iDigits.exponent; --k) *out++ = '0';
  for (int k = 0; k <= iDigits.last; ++k) *out++ = iDigits.digit[k];
  return out;
}

// Writes iValue as printf's "%g" writes it in the C locale, into oOut (room
// for 16 characters), and returns the end; returns nullptr, writing nothing
// of use, when FindSixDigits cannot be sure of the rounding.
char* FormatShortG(double iValue, char* oOut) noexcept {
  SixDigits digits;
  if (!FindSixDigits(std::fabs(iValue), digits)) return nullptr;
  char* out = oOut;
  if (iValue < 0) *out++ = '-';
  if (digits.exponent < -4 || digits.exponent >= 6) return WriteScientific(digits, out);
  if (digits.exponent >= 0) return WriteWholeAndFraction(digits, out);
  return WriteBelowOne(digits, out);
}

}  // namespace

char* FormatShort(double iValue, const char* iFormat, char* oOut) noexcept {
  if (iFormat == nullptr || iFormat[0] != '%' || iFormat[1] != 'g' || iFormat[2] != '\0') {
    return nullptr;
  }
  static_assert(kShortRoom >= 16, "what FormatShortG writes");
  if (char* end = FormatShortG(iValue, oOut)) return end;
  const std::to_chars_result r =
      std::to_chars(oOut, oOut + kShortRoom, iValue, std::chars_format::general, 6);
  return r.ec == std::errc() ? r.ptr : nullptr;
}

char* FormatShort(int iValue, const char* iFormat, char* oOut) noexcept {
  if (iFormat == nullptr || iFormat[0] != '%' || iFormat[1] != 'd' || iFormat[2] != '\0') {
    return nullptr;
  }
  return std::to_chars(oOut, oOut + kShortRoom, iValue).ptr;
}

namespace {

// The checked path: a format refused by SplitFormat writes nothing.
template <typename Number>
bool FormatByPrintf(Number iValue, const char* iFormat, std::string& oText) {
  FormatParts parts;
  return SplitFormat(iFormat, std::is_same<Number, double>::value, parts) &&
         WriteParts(iFormat, parts, iValue, oText);
}

}  // namespace

bool Format(double iValue, const char* iFormat, std::string& oText) {
  return FormatByPrintf(iValue, iFormat, oText);
}

bool Format(int iValue, const char* iFormat, std::string& oText) {
  return FormatByPrintf(iValue, iFormat, oText);
}

bool SixSignificantDigits(double iMagnitude, char (&oDigits)[6], int& oLast,
                          int& oExponent) noexcept {
  SixDigits digits;
  if (!FindSixDigits(iMagnitude, digits)) return false;
  std::memcpy(oDigits, digits.digit, sizeof oDigits);
  oLast = digits.last;
  oExponent = digits.exponent;
  return true;
}

}  // namespace zor_number
