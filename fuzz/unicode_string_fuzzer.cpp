// Fuzz target of the platform text: its number formatting, its replacement
// and, through sequences of operations, how it keeps its bytes.
//
// BuildFromNum is given arbitrary formats and values: a format it accepts
// must be one that printf can take with that one argument, and the text must
// then be exactly what printf writes in the C locale; a format it refuses
// leaves the text empty. ReplaceAll is given arbitrary texts, the text itself
// among them, and must agree with a plain left-to-right replacement.
//
// Input: the first byte picks the operation; then, for a double or an int,
// its bytes and the format; for a replacement, two lengths, the text to find,
// its replacement and the text. A first byte of 0xC0 or more starts a
// sequence of operations on three texts instead (CheckSequence).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ZORUnicodeString.h"
#include "fuzz_check.h"

namespace {

struct Reader {
  const std::uint8_t* data;
  std::size_t size;

  std::uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  std::string Bytes(std::size_t iCount) {
    if (iCount > size) iCount = size;
    std::string out(reinterpret_cast<const char*>(data), iCount);
    data += iCount;
    size -= iCount;
    return out;
  }
  std::string Rest() { return Bytes(size); }
};

// Whether a format is literal text around exactly one conversion of the
// kind that the argument's type allows: flags, a width and a precision of at
// most three digits each, and a conversion letter. With iStrict, each flag
// may stand once and '#' (undefined for integers) not with d or i: what the
// text promises to accept. Without, any flags: what printf can take safely.
bool FormatFits(const std::string& iFormat, bool iForDouble, bool iStrict) {
  int conversions = 0;
  for (std::size_t i = 0; i < iFormat.size(); ++i) {
    if (iFormat[i] != '%') continue;
    if (i + 1 < iFormat.size() && iFormat[i + 1] == '%') {
      ++i;
      continue;
    }
    ++i;
    std::string seen;
    while (i < iFormat.size() && std::strchr("-+ #0", iFormat[i]) != nullptr &&
           iFormat[i] != '\0') {
      if (iStrict && seen.find(iFormat[i]) != std::string::npos) return false;
      seen += iFormat[i++];
    }
    int digits = 0;
    while (i < iFormat.size() && iFormat[i] >= '0' && iFormat[i] <= '9') {
      ++i;
      if (++digits > 3) return false;
    }
    if (i < iFormat.size() && iFormat[i] == '.') {
      ++i;
      digits = 0;
      while (i < iFormat.size() && iFormat[i] >= '0' && iFormat[i] <= '9') {
        ++i;
        if (++digits > 3) return false;
      }
    }
    if (i >= iFormat.size()) return false;
    const char letter = iFormat[i];
    const bool fits =
        iForDouble ? std::strchr("eEfFgGaA", letter) != nullptr : (letter == 'd' || letter == 'i');
    if (!fits || letter == '\0') return false;
    if (iStrict && !iForDouble && seen.find('#') != std::string::npos) return false;
    ++conversions;
  }
  return conversions == 1;
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
// printf's own output, for a format that FormatFits let through.
template <typename Number>
std::string Printed(const std::string& iFormat, Number iValue) {
  const int length = std::snprintf(nullptr, 0, iFormat.c_str(), iValue);
  FUZZ_CHECK(length >= 0);
  std::vector<char> out(static_cast<std::size_t>(length) + 1);
  std::snprintf(out.data(), out.size(), iFormat.c_str(), iValue);
  return std::string(out.data(), static_cast<std::size_t>(length));
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

template <typename Number>
void CheckNumber(const std::string& iFormat, Number iValue, bool iForDouble) {
  ZORUnicodeString text("earlier text");
  const int result = text.BuildFromNum(iValue, iFormat.c_str());
  if (result != 0) {
    FUZZ_CHECK(text.IsEmpty());
    FUZZ_CHECK(!FormatFits(iFormat, iForDouble, true));
    return;
  }
  FUZZ_CHECK(FormatFits(iFormat, iForDouble, false));
  FUZZ_CHECK(text.ConvertToUTF8() == Printed(iFormat, iValue));
  FUZZ_CHECK(text.GetLengthInBytes() == text.View().size());
}

std::string ReplacedPlainly(const std::string& iText, const std::string& iFind,
                            const std::string& iReplacement) {
  if (iFind.empty()) return iText;
  std::string out;
  std::size_t done = 0;
  for (std::size_t hit = iText.find(iFind); hit != std::string::npos;
       hit = iText.find(iFind, done)) {
    out.append(iText, done, hit - done);
    out += iReplacement;
    done = hit + iFind.size();
  }
  out.append(iText, done, std::string::npos);
  return out;
}

// The size that ReplacedPlainly would give, without building it: a long
// replacement of a short find can make a text of hundreds of megabytes,
// whose making alone would take the fuzzer's time.
std::size_t ReplacedSize(const std::string& iText, const std::string& iFind,
                         const std::string& iReplacement) {
  if (iFind.empty()) return iText.size();
  std::size_t size = iText.size();
  for (std::size_t hit = iText.find(iFind); hit != std::string::npos;
       hit = iText.find(iFind, hit + iFind.size())) {
    size = size - iFind.size() + iReplacement.size();
  }
  return size;
}

void CheckReplaceAll(Reader& ioInput, std::uint8_t iFlags) {
  const std::size_t findLength = ioInput.Byte();
  const std::size_t replacementLength = ioInput.Byte();
  const std::string find = ioInput.Bytes(findLength);
  const std::string replacement = ioInput.Bytes(replacementLength);
  const std::string original = ioInput.Rest();

  ZORUnicodeString text(original.data(), original.size());
  FUZZ_CHECK(text.ConvertToUTF8() == original);
  const ZORUnicodeString findText(find.data(), find.size());
  const ZORUnicodeString replacementText(replacement.data(), replacement.size());
  const bool findItself = (iFlags & 0x10u) != 0;
  const bool replaceByItself = (iFlags & 0x20u) != 0;
  const std::string& effectiveFind = findItself ? original : find;
  const std::string& effectiveReplacement = replaceByItself ? original : replacement;
  text.ReplaceAll(findItself ? text : findText, replaceByItself ? text : replacementText);
  FUZZ_CHECK(text.ConvertToUTF8() ==
             ReplacedPlainly(original, effectiveFind, effectiveReplacement));
}

// A sequence of operations on three texts, each checked against a
// std::string that has the same operations applied: copies, moves and
// assignments between texts inline and in blocks of their own, appends and
// assignments from pieces that view the texts themselves, replacements and
// numbers. Every text must read as its model after every step.
void CheckSequence(Reader& ioInput) {
  constexpr std::size_t kTexts = 3;
  constexpr std::size_t kMaxLength = 1 << 14;  // keeps doubling appends bounded
  ZORUnicodeString texts[kTexts];
  std::string models[kTexts];
  for (int step = 0; step < 64 && ioInput.size != 0; ++step) {
    const std::uint8_t op = ioInput.Byte();
    const std::uint8_t operands = ioInput.Byte();
    const std::size_t i = operands % kTexts;
    const std::size_t j = (operands / kTexts) % kTexts;
    const std::size_t k = (operands / (kTexts * kTexts)) % kTexts;
    ZORUnicodeString& text = texts[i];
    std::string& model = models[i];
    switch (op % 9) {
      case 0: {
        const std::string bytes = ioInput.Bytes(ioInput.Byte() % 64);
        text = ZORUnicodeString(bytes.data(), bytes.size());
        model = bytes;
        break;
      }
      case 1:
        text = texts[j];
        model = models[j];
        break;
      case 2:
        if (i == j) break;  // a moved-to-itself text is only valid, not its model
        text = std::move(texts[j]);
        model = std::move(models[j]);
        models[j].clear();
        break;
      case 3:
        if (model.size() + models[j].size() > kMaxLength) break;
        text.Append(texts[j]);
        model += std::string(models[j]);
        break;
      case 4:
      case 5: {
        const std::string bytes = ioInput.Bytes(ioInput.Byte() % 32);
        if (model.size() * 2 + models[j].size() + bytes.size() > kMaxLength) break;
        const std::string pieces = models[j] + bytes + model;
        if (op % 9 == 4) {
          text.AppendTexts({texts[j].View(), bytes, text.View()});
          model += pieces;
        } else {
          text.AssignTexts({texts[j].View(), bytes, text.View()});
          model = pieces;
        }
        break;
      }
      case 6: {
        if (ReplacedSize(model, models[j], models[k]) > kMaxLength) break;
        text.ReplaceAll(texts[j], texts[k]);
        model = ReplacedPlainly(model, models[j], models[k]);
        break;
      }
      case 7: {
        const int value = static_cast<std::int8_t>(ioInput.Byte()) * 1000003;
        text.BuildFromNum(value, "%d");
        model = std::to_string(value);
        break;
      }
      default: {
        ZORUnicodeString copy(texts[j]);
        text = std::move(copy);
        model = models[j];
        break;
      }
    }
    for (std::size_t t = 0; t < kTexts; ++t) {
      FUZZ_CHECK(texts[t].View() == models[t]);
      FUZZ_CHECK(texts[t].IsEmpty() == models[t].empty());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  Reader input{iData, iSize};
  const std::uint8_t flags = input.Byte();
  if (flags >= 0xC0) {
    CheckSequence(input);
    return 0;
  }
  switch (flags % 3) {
    case 0: {
      double value = 0;
      const std::string bytes = input.Bytes(sizeof value);
      std::memcpy(&value, bytes.data(), bytes.size());
      const std::string format = input.Rest();
      CheckNumber(format.substr(0, format.find('\0')), value, true);
      break;
    }
    case 1: {
      int value = 0;
      const std::string bytes = input.Bytes(sizeof value);
      std::memcpy(&value, bytes.data(), bytes.size());
      const std::string format = input.Rest();
      CheckNumber(format.substr(0, format.find('\0')), value, false);
      break;
    }
    default:
      CheckReplaceAll(input, flags);
      break;
  }
  return 0;
}
