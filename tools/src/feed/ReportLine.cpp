/*
 * Reads a report line straight into a FeedReport without building a JSON tree. ReadReportLine
 * walks the keys of the object, Value reads the value of each, and Findings, Finding and Argument
 * read the nested list, all moving the one cursor that a Scanner holds. A false from any of them
 * ends the attempt and means "not for this path", not "wrong": the caller then parses the whole
 * line again, and that parse decides and words the error. So nothing here reports a reason, and
 * after a false the report may be partly overwritten. What this path accepts must be what the
 * general path accepts, with the same values.
 */
#include "feed/ReportLine.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace ombrel_report_tool {

namespace {

// The line's tokens, each read only when it is read in full: a false
// answer sends the whole line to the general parser.
class Scanner {
 public:
  // The scanner borrows the line, and so do the views it hands out: the line's buffer must outlive
  // them and stay unchanged.
  explicit Scanner(std::string_view iLine) noexcept
      : _At(iLine.data()), _End(iLine.data() + iLine.size()) {}

  // On a mismatch only blanks have been passed, so a caller may try one token and then another, as
  // Findings does with ']' before it reads an element.
  bool Take(char iToken) noexcept {
    SkipSpace();
    if (_At == _End || *_At != iToken) return false;
    ++_At;
    return true;
  }
  char Peek() noexcept {
    SkipSpace();
    // '\0' stands for the end of the line, and a NUL byte in the line looks the same.
    return _At == _End ? '\0' : *_At;
  }
  bool AtEnd() noexcept {
    SkipSpace();
    return _At == _End;
  }
  // What follows the word is not looked at: "truex" passes here and is refused by the caller's
  // next Take, which finds neither ',' nor '}'.
  bool Word(std::string_view iWord) noexcept {
    SkipSpace();
    if (static_cast<std::size_t>(_End - _At) < iWord.size() ||
        std::string_view(_At, iWord.size()) != iWord) {
      return false;
    }
    _At += iWord.size();
    return true;
  }

  // A string, its escapes undone; a \u escape is left to the general parser,
  // and so is any byte that is not UTF-8 as JSON has it.
  bool String(std::string& oText) {
    std::string_view clean;
    // Most strings need no rewriting and are copied in one go. When CleanString declines it has
    // moved past blanks at most, so the slower loop can start again at the quote.
    if (CleanString(clean)) {
      oText.assign(clean.data(), clean.size());
      return true;
    }
    oText.clear();
    if (!Take('"')) return false;
    for (;;) {
      const char* run = _At;
      while (_End - _At >= 8 && PlainWord(_At)) _At += 8;
      while (_At != _End && Plain(*_At)) ++_At;
      // Copies the plain run before the byte that stopped it, which is a quote, a backslash, a
      // control character or the start of a multibyte sequence.
      oText.append(run, static_cast<std::size_t>(_At - run));
      // The line ended inside the string.
      if (_At == _End) return false;
      const auto c = static_cast<unsigned char>(*_At);
      if (c == '"') {
        ++_At;
        return true;
      }
      if (c == '\\') {
        if (++_At == _End) return false;
        switch (*_At++) {
          case '"':
            oText += '"';
            break;
          case '\\':
            oText += '\\';
            break;
          case '/':
            oText += '/';
            break;
          case 'b':
            oText += '\b';
            break;
          case 'f':
            oText += '\f';
            break;
          case 'n':
            oText += '\n';
            break;
          case 'r':
            oText += '\r';
            break;
          case 't':
            oText += '\t';
            break;
          default:
            return false;
        }
        continue;
      }
      if (c < 0x80) return false;  // a control character
      const char* sequence = _At;
      // The sequence is checked first and then copied byte for byte, so the text stays UTF-8 as it
      // was written.
      if (!Utf8Sequence()) return false;
      oText.append(sequence, static_cast<std::size_t>(_At - sequence));
    }
  }

  // A string that holds no escape and no byte beyond ASCII, as a view of the
  // line; false, having read nothing, for any other.
  bool CleanString(std::string_view& oText) noexcept {
    SkipSpace();
    if (_At == _End || *_At != '"') return false;
    // Works on a cursor of its own and moves _At only on success; String depends on that to read
    // the same string again.
    const char* start = _At + 1;
    const char* at = start;
    while (_End - at >= 8 && PlainWord(at)) at += 8;
    while (at != _End && Plain(*at)) ++at;
    if (at == _End || *at != '"') return false;
    oText = std::string_view(start, static_cast<std::size_t>(at - start));
    _At = at + 1;
    return true;
  }

  // An integer of at most 18 digits, which no long long overflows on; any
  // other number is left to the general parser.
  bool ShortInteger(long long& oValue) noexcept {
    SkipSpace();
    const char* at = _At;
    const bool negative = at != _End && *at == '-';
    if (negative) ++at;
    const char* digits = at;
    long long value = 0;
    // Eighteen digits reach 999999999999999999, below the 9223372036854775807 of a long long, so
    // neither the sum nor the negation can overflow.
    while (at != _End && *at >= '0' && *at <= '9' && at - digits < 18) {
      value = value * 10 + (*at - '0');
      ++at;
    }
    const auto count = at - digits;
    // Refuses a lone "-" and leading zeros such as 007, while a single 0 passes.
    if (count == 0 || (count > 1 && *digits == '0')) return false;
    // A 19th digit, a fraction or an exponent: not for this path.
    if (at != _End && (*at == '.' || *at == 'e' || *at == 'E' || (*at >= '0' && *at <= '9'))) {
      return false;
    }
    oValue = negative ? -value : value;
    _At = at;
    return true;
  }

  // A number as JSON writes it: its text, and whether it has neither
  // fraction nor exponent.
  bool Number(std::string_view& oText, bool& oInteger) noexcept {
    SkipSpace();
    const char* start = _At;
    oInteger = true;
    if (_At != _End && *_At == '-') ++_At;
    if (_At == _End) return false;
    // JSON allows no digit after a leading zero. For 012 the number read is 0, and the caller's
    // next Take then meets the 1 and gives up the line.
    if (*_At == '0') {
      ++_At;
    } else if (!Digits()) {
      return false;
    }
    if (_At != _End && *_At == '.') {
      ++_At;
      oInteger = false;
      if (!Digits()) return false;
    }
    if (_At != _End && (*_At == 'e' || *_At == 'E')) {
      // Any exponent makes the number a non-integer, even in 1e3, whose value is whole.
      ++_At;
      oInteger = false;
      if (_At != _End && (*_At == '+' || *_At == '-')) ++_At;
      if (!Digits()) return false;
    }
    oText = std::string_view(start, static_cast<std::size_t>(_At - start));
    return true;
  }

 private:
  // Eight bytes at once, none of them a quote, a backslash, a control
  // character or a byte of a multibyte sequence: texts are mostly such runs.
  static bool PlainWord(const char* iAt) noexcept {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    std::uint64_t word = 0;
    // memcpy reads eight bytes at any alignment. The order in which they land in the word does not
    // matter, as the question is only whether one of them is special.
    std::memcpy(&word, iAt, sizeof word);
    // Sets the high bit of a byte that is zero: 0x00 - 0x01 borrows and gives 0xFF. XOR with a
    // word of eight quotes turns each quote (0x22) into such a zero byte, and the same goes for
    // the backslash.
    const auto zeroByte = [](std::uint64_t iWord) { return (iWord - kOnes) & ~iWord & kHighs; };
    // Subtracting 0x20 from each byte makes a control character borrow: 0x0A gives 0xEA, high bit
    // set, while 'A' (0x41) gives 0x21. A borrow can mark the next byte up wrongly, but only when
    // a lower byte is marked already, so the answer for the whole word stays right.
    const std::uint64_t control = (word - kOnes * 0x20) & ~word & kHighs;
    return ((word & kHighs) | control | zeroByte(word ^ (kOnes * '"')) |
            zeroByte(word ^ (kOnes * '\\'))) == 0;
  }
  // Must accept the same bytes as PlainWord: it reads the last few bytes of a run and finds the
  // exact byte that ended it.
  static bool Plain(char iByte) noexcept {
    const auto c = static_cast<unsigned char>(iByte);
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
  }
  void SkipSpace() noexcept {
    while (_At != _End && (*_At == ' ' || *_At == '\t' || *_At == '\r' || *_At == '\n')) ++_At;
  }
  bool Digits() noexcept {
    const char* start = _At;
    while (_At != _End && *_At >= '0' && *_At <= '9') ++_At;
    return _At != start;
  }
  // Takes one byte if it lies in the given range. The first call after some lead bytes narrows the
  // range, which is how the forbidden sequences are kept out.
  bool Continuation(unsigned char iLow, unsigned char iHigh) noexcept {
    if (_At == _End) return false;
    const auto c = static_cast<unsigned char>(*_At);
    if (c < iLow || c > iHigh) return false;
    ++_At;
    return true;
  }
  // The well-formed sequences of RFC 3629: no overlong forms, no
  // surrogates, nothing past U+10FFFF.
  bool Utf8Sequence() noexcept {
    // The caller has made sure that there is a byte to read. C0 and C1 match no case below, as
    // they could only start overlong forms.
    const auto lead = static_cast<unsigned char>(*_At++);
    if (lead >= 0xC2 && lead <= 0xDF) return Continuation(0x80, 0xBF);
    // E0 9F BF would spell U+07FF, which fits in two bytes, so the second byte starts at A0.
    if (lead == 0xE0) return Continuation(0xA0, 0xBF) && Continuation(0x80, 0xBF);
    if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
      return Continuation(0x80, 0xBF) && Continuation(0x80, 0xBF);
    }
    // ED A0 80 would be U+D800, the first surrogate, so the second byte stops at 9F.
    if (lead == 0xED) return Continuation(0x80, 0x9F) && Continuation(0x80, 0xBF);
    if (lead == 0xF0) {
      return Continuation(0x90, 0xBF) && Continuation(0x80, 0xBF) && Continuation(0x80, 0xBF);
    }
    if (lead >= 0xF1 && lead <= 0xF3) {
      return Continuation(0x80, 0xBF) && Continuation(0x80, 0xBF) && Continuation(0x80, 0xBF);
    }
    // F4 8F BF BF is U+10FFFF, the last code point, so the second byte stops at 8F.
    if (lead == 0xF4) {
      return Continuation(0x80, 0x8F) && Continuation(0x80, 0xBF) && Continuation(0x80, 0xBF);
    }
    return false;
  }

  const char* _At;
  const char* _End;
};

// An integer out of range gives false like a malformed one; the general path then tells the two
// apart in its message.
bool Integer(Scanner& ioScanner, long long iLow, long long iHigh, long long& oValue) noexcept {
  long long value = 0;
  if (!ioScanner.ShortInteger(value)) return false;
  oValue = value;
  return value >= iLow && value <= iHigh;
}

// A finding's number: a JSON number, or the names of the values that JSON
// has no number for.
bool Argument(Scanner& ioScanner, std::string& ioScratch, double& oValue) {
  if (ioScanner.Peek() == '"') {
    if (!ioScanner.String(ioScratch)) return false;
    if (ioScratch == "NaN") {
      oValue = std::nan("");
    } else if (ioScratch == "Infinity") {
      oValue = HUGE_VAL;
    } else if (ioScratch == "-Infinity") {
      oValue = -HUGE_VAL;
    } else {
      return false;
    }
    return true;
  }
  std::string_view text;
  bool integer = false;
  if (!ioScanner.Number(text, integer)) return false;
  // An integer is read as an integer, and -0 is then 0.
  if (integer && text == "-0") {
    oValue = 0;
    return true;
  }
  // from_chars does not depend on the locale, so the decimal point is a point everywhere. For
  // 1e999 it reports an error, and the general path then names the number as out of range.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), oValue);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(oValue);
}

bool Finding(Scanner& ioScanner, std::string& ioScratch, FeedFinding& oFinding) {
  // Names and identifiers hold no escape: one that does is none of them.
  std::string_view word;
  // "id" must come first and "args" second, with nothing else in the object; any other layout goes
  // to the general path.
  if (!ioScanner.Take('{') || !ioScanner.CleanString(word) || word != "id" ||
      !ioScanner.Take(':') || !ioScanner.CleanString(word)) {
    return false;
  }
  const OmbrelFindingInfo* info = OmbrelFindFinding(word);
  if (info == nullptr) return false;
  oFinding.Id = info->Id;
  if (!ioScanner.Take(',') || !ioScanner.CleanString(word) || word != "args" ||
      !ioScanner.Take(':') || !ioScanner.Take('{')) {
    return false;
  }
  const auto count = static_cast<std::size_t>(info->ArgumentCount);
  oFinding.Arguments.resize(count);
  // One bit for each argument already read, by its place in the table. The shifts need an argument
  // count below the bit width of unsigned.
  unsigned seen = 0;
  if (!ioScanner.Take('}')) {
    do {
      if (!ioScanner.CleanString(word) || !ioScanner.Take(':')) return false;
      std::size_t a = 0;
      while (a < count && info->Arguments[a].Name != word) ++a;
      // A name given twice is not resolved here but left to the general parser.
      if (a == count || (seen & (1u << a)) != 0) return false;
      seen |= 1u << a;
      double& value = oFinding.Arguments[a];
      if (!Argument(ioScanner, ioScratch, value)) return false;
      if (info->Arguments[a].IsCount && !(std::isfinite(value) && value == std::floor(value) &&
                                          value >= INT_MIN && value <= INT_MAX)) {
        return false;
      }
    } while (ioScanner.Take(','));
    if (!ioScanner.Take('}')) return false;
  }
  // With two arguments the mask must be (1 << 2) - 1 = 3, both bits set. With none it must be 0,
  // which an empty "args" object gives. The last Take closes the finding itself.
  return seen == (1u << count) - 1 && ioScanner.Take('}');
}

bool Findings(Scanner& ioScanner, std::string& ioScratch, std::vector<FeedFinding>& oFindings) {
  if (!ioScanner.Take('[')) return false;
  std::size_t n = 0;
  if (!ioScanner.Take(']')) {
    do {
      // Entries left from the previous report are overwritten in place, which reuses their
      // argument buffers; the list grows only past their number.
      if (n == oFindings.size()) oFindings.emplace_back();
      if (!Finding(ioScanner, ioScratch, oFindings[n++])) return false;
    } while (ioScanner.Take(','));
    if (!ioScanner.Take(']')) return false;
  }
  // Drops what a longer earlier report left: after five findings then two, entries 0 and 1 are new
  // and the other three go.
  oFindings.resize(n);
  return true;
}

// Each value is both an index into kNames and a bit in the mask of ReadReportLine, so the two
// lists must keep the same order. A new field needs a name, a case in Value and the matching read
// in FeedReader::Next.
enum Field : unsigned {
  kPosition,
  kElementId,
  kElementKind,
  kClass,
  kStatus,
  kSeverity,
  kPathology,
  kPathologyName,
  kV4Datum,
  kGeometryCount,
  kBodyInError,
  kText,
  kFindings,
  kFields
};

constexpr std::string_view kNames[kFields] = {
    "position",      "element_id", "element_kind",   "class",    "status",
    "severity",      "pathology",  "pathology_name", "v4_datum", "geometry_count",
    "body_in_error", "text",       "findings"};

// The ranges here are those that FeedReader::Next applies to the same fields, and they must change
// together. The int fields are read into a long long and narrowed only after the check.
bool Value(Scanner& ioScanner, unsigned iField, std::string& ioScratch, FeedReport& oReport) {
  long long value = 0;
  switch (iField) {
    case kPosition:
      return Integer(ioScanner, 1, LLONG_MAX, oReport.Position);
    case kElementId:
      return Integer(ioScanner, LLONG_MIN, LLONG_MAX, oReport.ElementId);
    case kElementKind:
      return ioScanner.String(oReport.ElementKind);
    case kClass:
      return ioScanner.String(oReport.Class);
    case kStatus:
      return ioScanner.String(oReport.Status);
    case kSeverity:
      return ioScanner.String(oReport.Severity);
    case kPathology:
      if (!Integer(ioScanner, INT_MIN, INT_MAX, value)) return false;
      oReport.Pathology = static_cast<int>(value);
      return true;
    case kPathologyName:
      return ioScanner.String(oReport.PathologyName);
    case kV4Datum:
      if (!Integer(ioScanner, INT_MIN, INT_MAX, value)) return false;
      oReport.V4Datum = static_cast<int>(value);
      return true;
    case kGeometryCount:
      if (!Integer(ioScanner, 0, INT_MAX, value)) return false;
      oReport.GeometryCount = static_cast<int>(value);
      return true;
    case kBodyInError:
      if (ioScanner.Word("true")) {
        oReport.BodyInError = true;
        return true;
      }
      oReport.BodyInError = false;
      return ioScanner.Word("false");
    case kText:
      return ioScanner.String(oReport.Text);
    // Serves kFindings, and would also catch an enumerator that has no case of its own.
    default:
      return Findings(ioScanner, ioScratch, oReport.Findings);
  }
}

}  // namespace

bool ReadReportLine(std::string_view iLine, FeedReport& oReport) {
  Scanner scanner(iLine);
  // One buffer for the arguments given as strings, shared by all findings of the line.
  std::string scratch;
  if (!scanner.Take('{')) return false;
  unsigned seen = 0;
  unsigned next = 0;  // the field that follows in the library's order
  do {
    // The names of the fields hold no escape: a key that does is none of them.
    std::string_view key;
    if (!scanner.CleanString(key) || !scanner.Take(':')) return false;
    // Tries the expected field first, so a line in the usual order costs one comparison a key. If
    // "class" follows "position", the guess element_id fails, the search finds 3, and the next
    // guess is 4.
    unsigned field = next;
    // After findings the guess is kFields, one past the end of kNames, so the bound has to be
    // tested before the name.
    if (field >= kFields || kNames[field] != key) {
      field = 0;
      while (field < kFields && kNames[field] != key) ++field;
    }
    next = field + 1;
    // An unknown key, such as the "summary" of the last line, or a repeated one sends the line to
    // the general path. The test for kFields comes first, so only real fields reach the shift.
    if (field == kFields || (seen & (1u << field)) != 0) return false;
    seen |= 1u << field;
    if (!Value(scanner, field, scratch, oReport)) return false;
  } while (scanner.Take(','));
  // All 13 bits must be set (mask 8191), so a missing field is left to the general path to name,
  // as is anything but blanks after the closing brace.
  return scanner.Take('}') && scanner.AtEnd() && seen == (1u << kFields) - 1;
}

}  // namespace ombrel_report_tool
