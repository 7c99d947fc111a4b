#include "ZORSentencePattern.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/messagepattern.h>
#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <new>
#include <unordered_map>
#include <vector>

#include "ZORMutex.h"
#include "ZORNumberFormat.h"

namespace zor_sentence {

namespace {

constexpr std::string_view kCategoryOrder[] = {"zero", "one", "two", "few", "many", "other"};

[[noreturn]] void OutOfMemory() { throw std::bad_alloc(); }

// Throws std::bad_alloc for ICU's report of memory running out.
void ThrowOnMemory(UErrorCode iStatus) {
  if (iStatus == U_MEMORY_ALLOCATION_ERROR) OutOfMemory();
}

icu::UnicodeString FromUTF8(std::string_view iText) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(iText.data(), static_cast<int32_t>(iText.size())));
  if (text.isBogus()) OutOfMemory();
  return text;
}

std::string ToUTF8(const icu::UnicodeString& iText) {
  std::string text;
  iText.toUTF8String(text);
  return text;
}

// The offset in UTF-8 bytes of a UTF-16 index of iText.
std::size_t Utf8Offset(const icu::UnicodeString& iText, int32_t iIndex) {
  std::size_t bytes = 0;
  const int32_t end = std::min(iIndex, iText.length());
  for (int32_t i = 0; i < end; ++i) {
    const char16_t unit = iText.charAt(i);
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (U16_IS_LEAD(unit) && i + 1 < end && U16_IS_TRAIL(iText.charAt(i + 1))) {
      bytes += 4;
      ++i;
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

icu::Locale LocaleOf(std::string_view iLanguage) {
  std::string name(iLanguage);
  std::replace(name.begin(), name.end(), '-', '_');
  return icu::Locale(name.c_str());
}

std::string ArgumentList(const ZORSentenceSchema& iSchema) {
  std::string list;
  for (const std::string_view name : iSchema.Arguments) {
    if (!list.empty()) list += ", ";
    list.append(name.data(), name.size());
  }
  return list;
}

// A name or word of a pattern as a message shows it: a few dozen bytes at
// most, whatever the pattern holds.
std::string Shown(std::string iName) {
  constexpr std::size_t kShown = 40;
  if (iName.size() <= kShown) return iName;
  std::size_t end = kShown;
  while (end > 0 && (static_cast<unsigned char>(iName[end]) & 0xC0) == 0x80) --end;
  iName.resize(end);
  return iName + "\u2026";
}

bool IsCount(const ZORSentenceSchema& iSchema, std::string_view iName) noexcept {
  return std::find(iSchema.Counts.begin(), iSchema.Counts.end(), iName) != iSchema.Counts.end();
}

std::string SyntaxMessage(UErrorCode iStatus) {
  switch (iStatus) {
    case U_UNMATCHED_BRACES:
      return "a brace is never closed, or closes none";
    case U_DEFAULT_KEYWORD_MISSING:
      return "a plural lacks its 'other' case, which every plural needs";
    case U_DUPLICATE_KEYWORD:
      return "a plural names one case twice";
    case U_INDEX_OUTOFBOUNDS_ERROR:
      return "the pattern is too long";
    case U_ARGUMENT_TYPE_MISMATCH:
      return "an argument of two kinds";
    default:
      // ICU's own name of the error means nothing to a translator.
      return "this is not a sentence of ICU MessageFormat here: an argument is written {name}, "
             "{name, number, STYLE} or {name, plural, CATEGORY {text} ... other {text}}";
  }
}

// What one pass over a pattern finds before ICU parses it: ICU's parser
// recurses once for each argument nested in another, so a pattern nested
// past what the thread's stack holds would end the process, and it places
// its errors of braces and of a missing "other" at the start of the
// pattern, which tells a translator nothing.
struct Outline {
  std::size_t refusedAt = 0;  // where a limit is passed, when `refused`
  bool refused = false;
  std::string why;
  // In bytes of the pattern: the outermost opening brace never closed; and
  // the opening
  // brace of the first plural, selectordinal or select that closes without
  // an "other" case. npos when there is none.
  std::size_t unmatched = std::string_view::npos;
  std::size_t withoutOther = std::string_view::npos;
};

bool IsBlank(char iChar) noexcept {
  return iChar == ' ' || iChar == '\t' || iChar == '\n' || iChar == '\r' || iChar == '\f' ||
         iChar == '\v';
}

bool SameWord(std::string_view iWord, std::string_view iLower) noexcept {
  if (iWord.size() != iLower.size()) return false;
  for (std::size_t i = 0; i < iWord.size(); ++i) {
    const char c = iWord[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != iLower[i]) return false;
  }
  return true;
}

// One stack-based pass in ICU's grammar, with its quoting: in a message, ''
// is one apostrophe, and one before a brace (before '#' inside a plural,
// '|' inside a choice) quotes up to the next lone one; a number style
// quotes and nests braces of its own. Where this reads a pattern otherwise
// than ICU, it sees more nesting, never less, so ICU never recurses deeper
// than the limit; a pattern that ICU refuses on the way ends the pass there.
Outline Outlined(std::string_view iText) {
  enum class Kind : unsigned char { kMessage, kArgument, kPlural, kSelect, kChoice, kStyle };
  enum class Parent : unsigned char { kNone, kPlural, kSelect, kChoice };
  struct Frame {
    Kind kind;
    Parent parent;         // of a message
    std::size_t at;        // of an argument: its opening brace
    int part = 0;          // of an argument: 0 its name, 1 its type
    bool other = false;    // of a plural or select
    std::size_t word = 0;  // of an argument: where its type starts; of a plural: its selector
    int braces = 0;        // of a number style: those it opened
  };
  Outline outline;
  std::vector<Frame> stack;
  stack.push_back(Frame{Kind::kMessage, Parent::kNone, 0});
  int arguments = 0;
  int nesting = 0;
  const std::size_t size = iText.size();
  // The index past the quoted run whose opening apostrophe is at iAt.
  const auto pastQuote = [&](std::size_t iAt) {
    for (std::size_t i = iAt + 1;; ++i) {
      i = iText.find('\'', i);
      if (i == std::string_view::npos) return size;
      if (i + 1 < size && iText[i + 1] == '\'') {
        ++i;
        continue;
      }
      return i + 1;
    }
  };
  const auto endArgument = [&]() {
    stack.pop_back();
    --nesting;
  };
  for (std::size_t i = 0; i < size;) {
    Frame& frame = stack.back();
    const char c = iText[i];
    switch (frame.kind) {
      case Kind::kMessage: {
        if (c == '\'' && i + 1 < size) {
          const char next = iText[i + 1];
          if (next == '\'') {
            i += 2;
          } else if (next == '{' || next == '}' ||
                     (next == '#' && frame.parent == Parent::kPlural) ||
                     (next == '|' && frame.parent == Parent::kChoice)) {
            i = pastQuote(i);
          } else {
            ++i;
          }
          continue;
        }
        if (c == '{') {
          if (++arguments > ZORSentence::kMaxArgumentCount) {
            outline.refused = true;
            outline.refusedAt = i;
            outline.why = "more than " + std::to_string(ZORSentence::kMaxArgumentCount) +
                          " arguments, which no sentence needs";
            return outline;
          }
          if (++nesting > ZORSentence::kMaxNesting) {
            outline.refused = true;
            outline.refusedAt = i;
            outline.why = "arguments nested more than " + std::to_string(ZORSentence::kMaxNesting) +
                          " deep, which no sentence needs";
            return outline;
          }
          stack.push_back(Frame{Kind::kArgument, Parent::kNone, i});
          ++i;
          continue;
        }
        if (c == '}' && frame.parent == Parent::kNone) {  // text, to ICU
          ++i;
          continue;
        }
        if (c == '}' || (c == '|' && frame.parent == Parent::kChoice)) {
          const bool closesChoice = c == '}' && frame.parent == Parent::kChoice;
          stack.pop_back();  // back to the plural, select or choice
          if (closesChoice) endArgument();
          if (!closesChoice) stack.back().word = i + 1;  // the next selector starts here
        }
        ++i;
        continue;
      }
      case Kind::kArgument: {
        if (c == '{') return outline;  // not an argument: ICU refuses it here
        if (c == '}') {
          endArgument();
        } else if (c == ',' && frame.part == 0) {
          frame.part = 1;
          frame.word = i + 1;
        } else if (c == ',') {
          std::string_view type = iText.substr(frame.word, i - frame.word);
          while (!type.empty() && IsBlank(type.front())) type.remove_prefix(1);
          while (!type.empty() && IsBlank(type.back())) type.remove_suffix(1);
          frame.kind = SameWord(type, "plural") || SameWord(type, "selectordinal") ? Kind::kPlural
                       : SameWord(type, "select")                                  ? Kind::kSelect
                       : SameWord(type, "choice")                                  ? Kind::kChoice
                                                                                   : Kind::kStyle;
          frame.word = i + 1;
        }
        ++i;
        continue;
      }
      case Kind::kPlural:
      case Kind::kSelect: {
        if (c == '{') {
          // The selector is the last word before the message.
          std::string_view before = iText.substr(frame.word, i - frame.word);
          while (!before.empty() && IsBlank(before.back())) before.remove_suffix(1);
          const std::size_t blank = before.find_last_of(" \t\n\r\f\v");
          if (before.substr(blank == std::string_view::npos ? 0 : blank + 1) == "other") {
            frame.other = true;
          }
          const Parent parent = frame.kind == Kind::kPlural ? Parent::kPlural : Parent::kSelect;
          stack.push_back(Frame{Kind::kMessage, parent, i});
        } else if (c == '}') {
          if (!frame.other && outline.withoutOther == std::string_view::npos) {
            outline.withoutOther = frame.at;
          }
          endArgument();
        }
        ++i;
        continue;
      }
      case Kind::kChoice: {
        if (c == '{') return outline;  // ICU wants a number here
        if (c == '}') {
          endArgument();
        } else if (c == '#' || c == '<' ||
                   (c == '\xE2' && iText.substr(i, 3) == "\xE2\x89\xA4")) {  // or less-or-equal
          stack.push_back(Frame{Kind::kMessage, Parent::kChoice, i});
        }
        ++i;
        continue;
      }
      case Kind::kStyle: {
        if (c == '\'') {
          i = pastQuote(i);
          continue;
        }
        if (c == '{') ++frame.braces;
        if (c == '}' && frame.braces-- == 0) endArgument();
        ++i;
        continue;
      }
    }
  }
  // The outermost argument never closed.
  if (stack.size() > 1) outline.unmatched = stack[1].at;
  return outline;
}

std::unique_ptr<icu::PluralRules> RulesOf(const icu::Locale& iLocale,
                                          UPluralType iType = UPLURAL_TYPE_CARDINAL) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(iLocale, iType, status));
  ThrowOnMemory(status);
  if (U_FAILURE(status)) return nullptr;
  return rules;
}

}  // namespace

// A number format of the pattern: ICU's LocalizedNumberFormatter is
// immutable and may format on any number of threads at once.
using NumberFormat = icu::number::LocalizedNumberFormatter;

namespace {

// How an argument writes its number, and so how a plural whose number it
// shows reads that number to choose a form.
enum class Form : std::uint8_t { kDefault, kInteger, kPercent, kSkeleton };

// The integers whose plural categories a kit keeps, so that a count finds
// its form without asking ICU.
constexpr std::size_t kSmallCounts = 256;
constexpr std::uint8_t kOther = 5;  // the index of "other" in kCategoryOrder

// The default form: whole values up to here print every digit; a double
// holds every integer up to it exactly.
constexpr double kExactWhole = 9007199254740992.0;  // 2^53
// Others keep the six significant digits of "%g", positional where "%g" is:
// from 1e-4 up to 1e6, after the rounding to six digits. The least value
// that rounds to 0.0001 is the double nearest 9.999995e-5, whose shortest
// decimal form is that tie, which ICU rounds to even, upwards; the first
// that rounds to 1e6 is 999999.5, exact in binary.
constexpr double kLeastPositional = 9.999995e-5;
constexpr double kPastPositional = 999999.5;

// The kit's formats, by these indexes.
constexpr std::size_t kWhole = 0;  // also the integer style
constexpr std::size_t kPositional = 1;
constexpr std::size_t kScientific = 2;
constexpr std::size_t kPercent = 3;

// MessageFormat groups its default, integer and percent numbers from the
// first thousand, whatever CLDR's minimum grouping digits say (Polish
// "1 000"); these forms do the same, so that its translators read what
// they know. A "::" skeleton keeps ICU's own grouping, as in MessageFormat.
constexpr const char16_t* kFormSkeletons[] = {
    u"precision-integer group-on-aligned",
    u"@##### group-on-aligned",
    u"scientific @#####",
    u"percent scale/100 precision-integer group-on-aligned",
};

}  // namespace

// What the patterns of one language share. Its formats never move (a
// deque keeps them in place), so patterns point at them. Immutable once
// made, and shared by every catalog of the language.
struct LanguageForms {
  icu::Locale locale;
  std::unique_ptr<icu::PluralRules> cardinal;  // for plural
  std::unique_ptr<icu::PluralRules> ordinal;   // for selectordinal; null when ICU has none
  std::deque<NumberFormat> formats;            // by kWhole...
  // The category (an index of kCategoryOrder) of each small integer.
  std::array<std::uint8_t, kSmallCounts> cardinalOf{};
  std::array<std::uint8_t, kSmallCounts> ordinalOf{};
  // The default form written without ICU, where the language's digits are
  // ASCII and its groups threes, as checked against ICU when made.
  bool direct = false;
  std::string decimal, group, minus;
};

// What the patterns of one file share: its language's forms, and the
// skeletons that they name, each made once however often they name it, and
// at most ZORSentence::kMaxSkeletons of them. Filled while the file's
// patterns are made, on the loading thread; read-only once they render.
struct LanguageKit {
  std::shared_ptr<const LanguageForms> forms;
  std::deque<NumberFormat> skeletonFormats;
  std::vector<std::pair<icu::UnicodeString, const NumberFormat*>> skeletons;
  std::vector<const NumberFormat*> warmed;  // those whose fast form is built
};

namespace {

// One argument of a pattern: where its value is and how it is written;
// for a plural or selectordinal, how it chooses its sub-message.
struct Argument {
  std::uint8_t slot = 0;  // the index of its value in the schema's order
  bool count = false;
  Form form = Form::kDefault;
  const NumberFormat* skeleton = nullptr;
  bool plural = false;
  bool ordinal = false;
  double offset = 0;
  Form choice = Form::kDefault;  // the form of the number that the choice reads
  // Whether a case names a category other than "other": only then is the
  // number's category asked for, so that a plural of "other" alone takes
  // NaN, as MessageFormat's does.
  bool keywords = false;
  std::array<int32_t, 6> byCategory{};            // the MSG_START of each category
  std::vector<std::pair<double, int32_t>> exact;  // "=N" selectors, in order
};

}  // namespace

struct Pattern::Data {
  icu::UnicodeString text;
  UErrorCode madeParts = U_ZERO_ERROR;   // of the empty parts below
  icu::MessagePattern parts{madeParts};  // in place: one allocation less per pattern
  std::shared_ptr<LanguageKit> kit;
  // The text, for literals copied as they are: the caller's, which outlives
  // the pattern, or `ownUtf8`: a copy for a shared pattern, or what ICU
  // made of a text that was not valid UTF-8.
  std::string_view utf8;
  std::string ownUtf8;
  // The UTF-8 offsets of each part's start and limit (two per part): the
  // only places a literal starts or ends, so a table per UTF-16 unit, four
  // times the text, is not kept.
  std::vector<std::uint32_t> partUtf8;
  std::vector<Argument> arguments;
  std::vector<int32_t> argumentAt;  // the index in arguments of each ARG_START part's, else -1

  const Argument& ArgumentAt(int32_t iPart) const noexcept {
    return arguments[static_cast<std::size_t>(argumentAt[static_cast<std::size_t>(iPart)])];
  }
  Argument& ArgumentAt(int32_t iPart) noexcept {
    return arguments[static_cast<std::size_t>(argumentAt[static_cast<std::size_t>(iPart)])];
  }
};

namespace {

// A formatter of ICU builds its fast form on a call and publishes it
// through atomics of its own, which ThreadSanitizer cannot see. Each is
// made to build it on its first call (threshold 1), and that call is made
// here, on the loading thread, when a pattern first uses the formatter:
// before a load publishes the pattern, so that every rendering thread only
// reads it.
void WarmOnce(LanguageKit& ioKit, const NumberFormat& iFormat) {
  if (std::find(ioKit.warmed.begin(), ioKit.warmed.end(), &iFormat) != ioKit.warmed.end()) return;
  UErrorCode status = U_ZERO_ERROR;
  iFormat.formatDouble(1.5, status);
  ThrowOnMemory(status);
  ioKit.warmed.push_back(&iFormat);
}

// The format of a skeleton in iLocale, added to ioFormats; false with
// oStatus when ICU refuses the skeleton.
bool AddFormat(std::deque<NumberFormat>& ioFormats, const icu::Locale& iLocale,
               const icu::UnicodeString& iSkeleton, UParseError& oWhere, UErrorCode& oStatus) {
  ioFormats.push_back(icu::number::NumberFormatter::forSkeleton(iSkeleton, oWhere, oStatus)
                          .locale(iLocale)
                          .threshold(1));
  ThrowOnMemory(oStatus);
  return U_SUCCESS(oStatus);
}

int CategoryIndex(const icu::UnicodeString& iKeyword) noexcept {
  for (int k = 0; k < 6; ++k) {
    const std::string_view name = kCategoryOrder[k];
    if (iKeyword.length() == static_cast<int32_t>(name.size())) {
      bool same = true;
      for (std::size_t c = 0; c < name.size() && same; ++c) {
        same = iKeyword.charAt(static_cast<int32_t>(c)) == static_cast<char16_t>(name[c]);
      }
      if (same) return k;
    }
  }
  return -1;
}

void AppendUtf8(const icu::UnicodeString& iText, std::string& ioOut, UErrorCode& ioStatus) {
  if (iText.isBogus()) {
    ioStatus = U_MEMORY_ALLOCATION_ERROR;
    return;
  }
  iText.toUTF8String(ioOut);
}

// iValue in iFormat, appended to ioOut; an integer of the int64 range is
// handed to ICU as one.
void AppendFormatted(const NumberFormat& iFormat, double iValue, bool iInteger, std::string& ioOut,
                     UErrorCode& ioStatus) {
  const icu::number::FormattedNumber number =
      iInteger ? iFormat.formatInt(static_cast<int64_t>(iValue), ioStatus)
               : iFormat.formatDouble(iValue, ioStatus);
  if (U_FAILURE(ioStatus)) return;
  const icu::UnicodeString text = number.toString(ioStatus);
  if (U_SUCCESS(ioStatus)) AppendUtf8(text, ioOut, ioStatus);
}

// Whether iMagnitude (not negative) is a whole number of the exact range.
bool IsExactWhole(double iMagnitude) noexcept {
  return iMagnitude <= kExactWhole &&
         static_cast<double>(static_cast<std::uint64_t>(iMagnitude)) == iMagnitude;
}

// The kit's format of the default form of iValue, and whether ICU gets it
// as an integer (-0 goes as the double it is, to keep its sign).
const NumberFormat& DefaultFormatOf(const LanguageForms& iKit, double iValue, bool& oInteger) {
  const double magnitude = std::fabs(iValue);
  oInteger = false;
  if (IsExactWhole(magnitude)) {
    oInteger = !(iValue == 0 && std::signbit(iValue));
    return iKit.formats[kWhole];
  }
  if (magnitude >= kLeastPositional && magnitude < kPastPositional) {
    return iKit.formats[kPositional];
  }
  return iKit.formats[kScientific];
}

void AppendDefaultByIcu(const LanguageForms& iKit, double iValue, std::string& ioOut,
                        UErrorCode& ioStatus) {
  bool integer = false;
  const NumberFormat& format = DefaultFormatOf(iKit, iValue, integer);
  AppendFormatted(format, iValue, integer, ioOut, ioStatus);
}

// The longest symbol that the direct form writes, in bytes, and the room
// of a number written that way: 16 digits, 5 groups, a sign, a point.
constexpr std::size_t kSymbolRoom = 8;
constexpr std::size_t kDirectRoom = 16 + 7 * kSymbolRoom;

// A number written directly: characters added at the end of a buffer of
// kDirectRoom, then appended to the text in one go.
struct DirectText {
  char text[kDirectRoom];
  std::size_t size = 0;

  void Add(const char* iFrom, std::size_t iCount) noexcept {
    std::memcpy(text + size, iFrom, iCount);
    size += iCount;
  }
  void Add(const std::string& iSymbol) noexcept { Add(iSymbol.data(), iSymbol.size()); }
  void Add(char iChar) noexcept { text[size++] = iChar; }

  // iCount digits grouped by threes from the right, from the fourth on.
  void AddGrouped(const char* iDigits, std::size_t iCount, const std::string& iGroup) noexcept {
    std::size_t first = iCount % 3;
    if (first == 0 || iCount <= 3) first = std::min<std::size_t>(iCount, 3);
    Add(iDigits, first);
    for (std::size_t i = first; i < iCount; i += 3) {
      Add(iGroup);
      Add(iDigits + i, 3);
    }
  }
};

// The default form of iValue written without ICU; false, writing nothing,
// where ICU must write it (a scientific form, a rounding tie, not finite).
bool AppendDefaultDirectly(const LanguageForms& iKit, double iValue, std::string& ioOut) {
  const double magnitude = std::fabs(iValue);
  DirectText out;
  if (IsExactWhole(magnitude)) {
    char digits[24];
    const std::to_chars_result end =
        std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(magnitude));
    if (std::signbit(iValue)) out.Add(iKit.minus);
    out.AddGrouped(digits, static_cast<std::size_t>(end.ptr - digits), iKit.group);
    ioOut.append(out.text, out.size);
    return true;
  }
  if (!(magnitude >= kLeastPositional && magnitude < kPastPositional)) return false;
  char digits[6];
  int last = 0;
  int exponent = 0;
  if (!zor_number::SixSignificantDigits(magnitude, digits, last, exponent) || exponent < -4 ||
      exponent > 5) {
    return false;
  }
  if (iValue < 0) out.Add(iKit.minus);
  if (exponent >= 0) {
    out.AddGrouped(digits, static_cast<std::size_t>(exponent + 1), iKit.group);
    if (last > exponent) {
      out.Add(iKit.decimal);
      out.Add(digits + exponent + 1, static_cast<std::size_t>(last - exponent));
    }
  } else {
    out.Add('0');
    out.Add(iKit.decimal);
    for (int k = -1; k > exponent; --k) out.Add('0');
    out.Add(digits, static_cast<std::size_t>(last + 1));
  }
  ioOut.append(out.text, out.size);
  return true;
}

void AppendDefault(const LanguageForms& iKit, double iValue, std::string& ioOut,
                   UErrorCode& ioStatus) {
  if (iKit.direct && AppendDefaultDirectly(iKit, iValue, ioOut)) return;
  AppendDefaultByIcu(iKit, iValue, ioOut, ioStatus);
}

std::string SymbolOf(const icu::DecimalFormatSymbols& iSymbols,
                     icu::DecimalFormatSymbols::ENumberFormatSymbol iWhich) {
  return ToUTF8(iSymbols.getConstSymbol(iWhich));
}

// Whether the default form written directly is what ICU writes, on values
// that reach each of its ways; decides the kit's `direct`.
bool DirectFormMatches(const LanguageForms& iKit) {
  static constexpr double kProbes[] = {
      0,           -0.0,    7,        -42,         999,      1000,      -1234,  12345,
      123456,      1234567, 1e15,     kExactWhole, 0.5,      -0.25,     1234.5, -98765.4,
      0.000123456, 0.001,   999999.4, 3.14159265,  100000.5, 0.1 + 0.2, -0.0001};
  for (const double value : kProbes) {
    std::string direct;
    if (!AppendDefaultDirectly(iKit, value, direct)) continue;
    std::string byIcu;
    UErrorCode status = U_ZERO_ERROR;
    AppendDefaultByIcu(iKit, value, byIcu, status);
    ThrowOnMemory(status);
    if (U_FAILURE(status) || byIcu != direct) return false;
  }
  return true;
}

void FillCategories(const icu::PluralRules& iRules, std::array<std::uint8_t, kSmallCounts>& oOf) {
  for (std::size_t n = 0; n < kSmallCounts; ++n) {
    const int index = CategoryIndex(iRules.select(static_cast<double>(n)));
    oOf[n] = static_cast<std::uint8_t>(index < 0 ? kOther : index);
  }
}

// The index in the schema's order of the argument that iName names; -1
// when the schema has none of that name (the schema's names are ASCII).
int SlotOf(const ZORSentenceSchema& iSchema, const icu::MessagePattern& iParts,
           const icu::MessagePattern::Part& iName) {
  const icu::UnicodeString& text = iParts.getPatternString();
  const int32_t from = iName.getIndex();
  const int32_t length = iName.getLength();
  int slot = 0;
  for (const std::string_view name : iSchema.Arguments) {
    bool same = static_cast<int32_t>(name.size()) == length;
    for (int32_t c = 0; same && c < length; ++c) {
      same = text.charAt(from + c) == static_cast<char16_t>(name[static_cast<std::size_t>(c)]);
    }
    if (same) return slot;
    ++slot;
  }
  return -1;
}

// The MSG_START of the "other" sub-message of the plural at part iArg.
int32_t OtherMessage(const icu::MessagePattern& iParts, int32_t iArg) {
  const int32_t limit = iParts.getLimitPartIndex(iArg);
  for (int32_t j = iArg + 2; j < limit; ++j) {
    const icu::MessagePattern::Part& part = iParts.getPart(j);
    if (part.getType() == UMSGPAT_PART_TYPE_ARG_SELECTOR &&
        iParts.partSubstringMatches(part, u"other")) {
      return j + 1;
    }
    if (part.getType() == UMSGPAT_PART_TYPE_MSG_START) j = iParts.getLimitPartIndex(j);
  }
  return -1;
}

// What the plural at part iArg reads to choose: the form of the first
// number of its own argument in its "other" sub-message, not nested in
// another argument and before any '#'; else the default form, which is
// what '#' writes. MessageFormat reads a "::" skeleton's number as the
// plain value, and so does this.
Form ChoiceOf(const Pattern::Data& iData, int32_t iArg) {
  const icu::MessagePattern& parts = iData.parts;
  const int32_t other = OtherMessage(parts, iArg);
  if (other < 0) return Form::kDefault;
  const icu::MessagePattern::Part& name = parts.getPart(iArg + 1);
  for (int32_t j = other + 1;; ++j) {
    const icu::MessagePattern::Part& part = parts.getPart(j);
    const UMessagePatternPartType type = part.getType();
    if (type == UMSGPAT_PART_TYPE_MSG_LIMIT || type == UMSGPAT_PART_TYPE_REPLACE_NUMBER) break;
    if (type != UMSGPAT_PART_TYPE_ARG_START) continue;
    const UMessagePatternArgType argType = part.getArgType();
    if ((argType == UMSGPAT_ARG_TYPE_NONE || argType == UMSGPAT_ARG_TYPE_SIMPLE) &&
        parts.getSubstring(parts.getPart(j + 1)) == parts.getSubstring(name)) {
      return iData.ArgumentAt(j).form;
    }
    j = parts.getLimitPartIndex(j);
  }
  return Form::kDefault;
}

// The sub-messages of the plural at part iArg, by category and by "=N".
void CompileChoice(Pattern::Data& ioData, int32_t iArg) {
  const icu::MessagePattern& parts = ioData.parts;
  Argument& argument = ioData.ArgumentAt(iArg);
  argument.offset = parts.getPluralOffset(iArg + 2);
  argument.choice = ChoiceOf(ioData, iArg);
  argument.byCategory.fill(-1);
  int32_t other = -1;
  const int32_t limit = parts.getLimitPartIndex(iArg);
  int32_t j = iArg + 2;
  if (icu::MessagePattern::Part::hasNumericValue(parts.getPart(j).getType())) ++j;  // the offset
  while (j < limit) {
    const icu::MessagePattern::Part& selector = parts.getPart(j++);
    if (icu::MessagePattern::Part::hasNumericValue(parts.getPart(j).getType())) {
      argument.exact.emplace_back(parts.getNumericValue(parts.getPart(j)), j + 1);
      ++j;
    } else {
      const int category = CategoryIndex(parts.getSubstring(selector));
      if (category != kOther) argument.keywords = true;
      if (category == kOther && other < 0) other = j;
      if (category >= 0 && argument.byCategory[static_cast<std::size_t>(category)] < 0) {
        argument.byCategory[static_cast<std::size_t>(category)] = j;
      }
    }
    j = parts.getLimitPartIndex(j) + 1;  // past the message
  }
  for (int32_t& message : argument.byCategory) {
    if (message < 0) message = other;
  }
}

// Checks one pattern's parts; false with oProblem at the first refused one.
// Gives each argument its value's place, its form and, for a plural, its
// choice.
bool CheckParts(const ZORSentenceSchema& iSchema, const icu::PluralRules* iStrictRules,
                Pattern::Data& ioData, ZORSentenceProblem& oProblem) {
  const icu::MessagePattern& parts = ioData.parts;
  const icu::UnicodeString& text = ioData.text;
  std::vector<std::string> categories;
  if (iStrictRules != nullptr) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::StringEnumeration> keywords(iStrictRules->getKeywords(status));
    ThrowOnMemory(status);
    if (U_SUCCESS(status) && keywords) {
      while (const icu::UnicodeString* keyword = keywords->snext(status)) {
        categories.push_back(ToUTF8(*keyword));
      }
    }
  }
  const auto refuse = [&](int32_t iIndex, std::string iMessage) {
    oProblem.Offset = Utf8Offset(text, iIndex);
    oProblem.Message = std::move(iMessage);
    return false;
  };
  const int32_t partCount = parts.countParts();
  ioData.argumentAt.assign(static_cast<std::size_t>(partCount), -1);
  std::size_t argumentCount = 0;
  for (int32_t i = 0; i < partCount; ++i) {
    if (parts.getPartType(i) == UMSGPAT_PART_TYPE_ARG_START) ++argumentCount;
  }
  ioData.arguments.reserve(argumentCount);
  LanguageKit& kit = *ioData.kit;
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  for (int32_t i = 0; i < partCount; ++i) {
    const icu::MessagePattern::Part& start = parts.getPart(i);
    if (start.getType() != UMSGPAT_PART_TYPE_ARG_START) continue;
    const icu::MessagePattern::Part& namePart = parts.getPart(i + 1);
    if (namePart.getType() == UMSGPAT_PART_TYPE_ARG_NUMBER) {
      return refuse(namePart.getIndex(),
                    "argument {" + Shown(ToUTF8(parts.getSubstring(namePart))) +
                        "}: arguments go by name; this sentence has " + ArgumentList(iSchema));
    }
    const int slot = SlotOf(iSchema, parts, namePart);
    if (slot < 0) {
      return refuse(namePart.getIndex(), "unknown argument '" +
                                             Shown(ToUTF8(parts.getSubstring(namePart))) +
                                             "'; this sentence has " + ArgumentList(iSchema));
    }
    // Short: kept in the string itself, with no allocation.
    const std::string name(*(iSchema.Arguments.begin() + slot));
    ioData.argumentAt[static_cast<std::size_t>(i)] = static_cast<int32_t>(ioData.arguments.size());
    ioData.arguments.emplace_back();
    Argument& argument = ioData.arguments.back();
    argument.slot = static_cast<std::uint8_t>(slot);
    argument.count = IsCount(iSchema, name);
    const int32_t limitIndex = parts.getLimitPartIndex(i);
    switch (start.getArgType()) {
      case UMSGPAT_ARG_TYPE_NONE:
        break;
      case UMSGPAT_ARG_TYPE_SIMPLE: {
        const icu::MessagePattern::Part& type = parts.getPart(i + 2);
        if (!parts.partSubstringMatches(type, u"number")) {
          return refuse(type.getIndex(), "argument '" + name + "': '" +
                                             Shown(ToUTF8(parts.getSubstring(type))) +
                                             "' is not for numbers; use number or plural");
        }
        const icu::MessagePattern::Part& style = parts.getPart(i + 3);
        if (style.getType() != UMSGPAT_PART_TYPE_ARG_STYLE) break;
        // The style runs from the comma: blanks lead it.
        icu::UnicodeString styleText = parts.getSubstring(style);
        styleText.trim();
        int32_t styleIndex = style.getIndex();
        while (styleIndex < text.length() && u_isWhitespace(text.charAt(styleIndex))) {
          ++styleIndex;
        }
        if (styleText.startsWith(u"::")) {
          const icu::UnicodeString skeleton(styleText, 2);  // a copy of its own, kept by the kit
          const auto known =
              std::find_if(kit.skeletons.begin(), kit.skeletons.end(),
                           [&](const std::pair<icu::UnicodeString, const NumberFormat*>& iKnown) {
                             return iKnown.first == skeleton;
                           });
          if (known != kit.skeletons.end()) {
            argument.form = Form::kSkeleton;
            argument.skeleton = known->second;
            break;
          }
          if (kit.skeletons.size() == ZORSentence::kMaxSkeletons) {
            return refuse(styleIndex, "argument '" + name + "': more than " +
                                          std::to_string(ZORSentence::kMaxSkeletons) +
                                          " different number skeletons in one file");
          }
          where = UParseError{};
          status = U_ZERO_ERROR;
          if (!AddFormat(kit.skeletonFormats, kit.forms->locale, skeleton, where, status)) {
            kit.skeletonFormats.pop_back();
            return refuse(styleIndex + 2 + std::max(0, where.offset),
                          "argument '" + name + "': not a number skeleton");
          }
          argument.form = Form::kSkeleton;
          argument.skeleton = &kit.skeletonFormats.back();
          kit.skeletons.emplace_back(skeleton, argument.skeleton);
        } else if (styleText == u"integer") {
          argument.form = Form::kInteger;
        } else if (styleText == u"percent") {
          argument.form = Form::kPercent;
        } else {
          return refuse(styleIndex, "argument '" + name +
                                        "': the styles of a number are integer, percent and "
                                        "::skeletons");
        }
        break;
      }
      case UMSGPAT_ARG_TYPE_PLURAL:
      case UMSGPAT_ARG_TYPE_SELECTORDINAL: {
        argument.plural = true;
        argument.ordinal = start.getArgType() == UMSGPAT_ARG_TYPE_SELECTORDINAL;
        if (argument.ordinal && !kit.forms->ordinal) {
          return refuse(start.getIndex(), "ICU has no ordinal rules for the language");
        }
        if (argument.ordinal || categories.empty()) break;
        std::vector<std::string> missing = categories;
        for (int32_t j = i + 2; j < limitIndex; ++j) {
          const icu::MessagePattern::Part& part = parts.getPart(j);
          if (part.getType() == UMSGPAT_PART_TYPE_ARG_SELECTOR) {
            const std::string selector = ToUTF8(parts.getSubstring(part));
            missing.erase(std::remove(missing.begin(), missing.end(), selector), missing.end());
          }
          // Nested arguments are checked on their own turn.
          if (part.getType() == UMSGPAT_PART_TYPE_MSG_START) j = parts.getLimitPartIndex(j);
        }
        if (!missing.empty()) {
          std::string list;
          for (const std::string& category : missing) list += (list.empty() ? "" : ", ") + category;
          return refuse(start.getIndex(), "argument '" + name + "': the plural lacks the " +
                                              "categories of the language: " + list);
        }
        break;
      }
      case UMSGPAT_ARG_TYPE_SELECT:
        return refuse(start.getIndex(), "argument '" + name +
                                            "': select chooses by a text and the arguments are "
                                            "numbers; use plural");
      default:
        return refuse(start.getIndex(), "argument '" + name +
                                            "': choice is not supported; use "
                                            "plural");
    }
    if (argument.skeleton != nullptr) WarmOnce(kit, *argument.skeleton);
  }
  // A plural's choice reads the form of an argument inside it: all are known now.
  for (int32_t i = 0; i < partCount; ++i) {
    const int32_t at = ioData.argumentAt[static_cast<std::size_t>(i)];
    if (at >= 0 && ioData.arguments[static_cast<std::size_t>(at)].plural) CompileChoice(ioData, i);
  }
  return true;
}

// One rendering: the values in the schema's order, the text so far, and
// the first failure (ICU's status), after which nothing more is written.
struct Rendering {
  const Pattern::Data& data;
  const double* values;
  std::string& text;
  UErrorCode status = U_ZERO_ERROR;
};

// A plural of a number that is not one: MessageFormat refuses it too.
constexpr UErrorCode kNotANumber = U_ILLEGAL_ARGUMENT_ERROR;

void AppendNumber(Rendering& ioRendering, const Argument& iArgument, double iValue) {
  const LanguageForms& kit = *ioRendering.data.kit->forms;
  // A count is handed to ICU as the integer it is; one that a caller gave
  // with a fraction, as the number it is.
  const bool integer = iArgument.count && IsExactWhole(std::fabs(iValue));
  switch (iArgument.form) {
    case Form::kDefault:
      AppendDefault(kit, iValue, ioRendering.text, ioRendering.status);
      return;
    case Form::kInteger:
      AppendFormatted(kit.formats[kWhole], iValue, integer, ioRendering.text, ioRendering.status);
      return;
    case Form::kPercent:
      AppendFormatted(kit.formats[kPercent], iValue, integer, ioRendering.text, ioRendering.status);
      return;
    case Form::kSkeleton:
      AppendFormatted(*iArgument.skeleton, iValue, integer, ioRendering.text, ioRendering.status);
      return;
  }
}

// The category (an index of kCategoryOrder) of iNumber, the plural's value
// less its offset, read as the plural's choice says; -1 on a failure.
int CategoryOf(Rendering& ioRendering, const Argument& iArgument, double iNumber) {
  if (std::isnan(iNumber)) {
    ioRendering.status = kNotANumber;
    return -1;
  }
  const LanguageForms& kit = *ioRendering.data.kit->forms;
  const icu::PluralRules& rules = iArgument.ordinal ? *kit.ordinal : *kit.cardinal;
  // A whole number reads the same in the default, integer and plain forms.
  const double magnitude = std::fabs(iNumber);
  if (iArgument.choice != Form::kPercent && magnitude < static_cast<double>(kSmallCounts) &&
      static_cast<double>(static_cast<unsigned>(magnitude)) == magnitude) {
    const auto& table = iArgument.ordinal ? kit.ordinalOf : kit.cardinalOf;
    return table[static_cast<unsigned>(magnitude)];
  }
  UErrorCode& status = ioRendering.status;
  icu::UnicodeString keyword;
  // The default and integer forms of a whole number of the exact range show
  // it as it is: the plain value reads the same, with no number to format.
  if (iArgument.choice == Form::kSkeleton ||
      (iArgument.choice != Form::kPercent && IsExactWhole(magnitude))) {
    keyword = rules.select(iNumber);
  } else {
    bool integer = false;
    const NumberFormat& format = iArgument.choice == Form::kDefault
                                     ? DefaultFormatOf(kit, iNumber, integer)
                                 : iArgument.choice == Form::kPercent ? kit.formats[kPercent]
                                                                      : kit.formats[kWhole];
    integer = integer || (iArgument.count && magnitude < 9.0e18 && IsExactWhole(magnitude));
    const icu::number::FormattedNumber number =
        integer ? format.formatInt(static_cast<int64_t>(iNumber), status)
                : format.formatDouble(iNumber, status);
    if (U_FAILURE(status)) return -1;
    keyword = rules.select(number, status);
    if (U_FAILURE(status)) return -1;
  }
  const int category = CategoryIndex(keyword);
  return category < 0 ? kOther : category;
}

// The message from part iStart (a MSG_START) to its MSG_LIMIT; inside a
// plural, iNumber is what its '#' writes.
void RenderMessage(Rendering& ioRendering, int32_t iStart, const double* iNumber);

void RenderArgument(Rendering& ioRendering, int32_t iArg) {
  const Pattern::Data& data = ioRendering.data;
  const Argument& argument = data.ArgumentAt(iArg);
  const double value = ioRendering.values[argument.slot];
  if (!argument.plural) {
    AppendNumber(ioRendering, argument, value);
    return;
  }
  const double number = value - argument.offset;
  int32_t message = -1;
  for (const auto& exact : argument.exact) {
    if (exact.first == value) {
      message = exact.second;
      break;
    }
  }
  if (message < 0 && !argument.keywords) {
    message = argument.byCategory[kOther];
  } else if (message < 0) {
    const int category = CategoryOf(ioRendering, argument, number);
    if (category < 0) return;
    message = argument.byCategory[static_cast<std::size_t>(category)];
  }
  if (message < 0) {
    ioRendering.status = U_INTERNAL_PROGRAM_ERROR;
    return;
  }
  RenderMessage(ioRendering, message, &number);
}

void RenderMessage(Rendering& ioRendering, int32_t iStart, const double* iNumber) {
  const Pattern::Data& data = ioRendering.data;
  const icu::MessagePattern& parts = data.parts;
  const auto startOf = [&](int32_t iPart) {
    return data.partUtf8[2 * static_cast<std::size_t>(iPart)];
  };
  const auto limitOf = [&](int32_t iPart) {
    return data.partUtf8[2 * static_cast<std::size_t>(iPart) + 1];
  };
  std::uint32_t copied = limitOf(iStart);
  for (int32_t i = iStart + 1; U_SUCCESS(ioRendering.status); ++i) {
    const icu::MessagePattern::Part& part = parts.getPart(i);
    const UMessagePatternPartType type = part.getType();
    const std::uint32_t to = startOf(i);
    if (to > copied) ioRendering.text.append(data.utf8.data() + copied, to - copied);
    if (type == UMSGPAT_PART_TYPE_MSG_LIMIT) return;
    copied = limitOf(i);
    if (type == UMSGPAT_PART_TYPE_REPLACE_NUMBER) {
      if (iNumber != nullptr)
        AppendDefault(*data.kit->forms, *iNumber, ioRendering.text, ioRendering.status);
    } else if (type == UMSGPAT_PART_TYPE_ARG_START) {
      RenderArgument(ioRendering, i);
      i = parts.getLimitPartIndex(i);
      copied = limitOf(i);
    }
  }
}

// oAt: the UTF-8 offset in iUtf8 of each UTF-16 index of its decoded
// text, iLength units long; false when iUtf8 is not valid UTF-8.
bool MapUtf8(std::string_view iUtf8, int32_t iLength, std::vector<std::uint32_t>& oAt) {
  oAt.resize(static_cast<std::size_t>(iLength) + 1);
  std::size_t i = 0;
  int32_t unit = 0;
  while (i < iUtf8.size()) {
    const auto byte = [&](std::size_t iAt) { return static_cast<unsigned char>(iUtf8[iAt]); };
    const unsigned char lead = byte(i);
    std::size_t length = 1;
    std::uint32_t code = lead;
    if (lead >= 0x80) {
      length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
      if (length == 0 || lead >= 0xF8 || i + length > iUtf8.size()) return false;
      code = lead & (0x7Fu >> length);
      for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return false;
        code = (code << 6) | (byte(i + k) & 0x3Fu);
      }
      const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
      if (code < least || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
    }
    const int32_t units = code >= 0x10000 ? 2 : 1;
    if (unit + units > iLength) return false;
    oAt[static_cast<std::size_t>(unit)] = static_cast<std::uint32_t>(i);
    if (units == 2)
      oAt[static_cast<std::size_t>(unit) + 1] = static_cast<std::uint32_t>(i + length);
    unit += units;
    i += length;
  }
  if (unit != iLength) return false;
  oAt[static_cast<std::size_t>(unit)] = static_cast<std::uint32_t>(i);
  return true;
}

// The forms of a language, made anew.
std::shared_ptr<const LanguageForms> BuildLanguageForms(std::string_view iLanguage) {
  auto forms = std::make_shared<LanguageForms>();
  forms->locale = LocaleOf(iLanguage);
  if (forms->locale.isBogus()) OutOfMemory();
  forms->cardinal = RulesOf(forms->locale, UPLURAL_TYPE_CARDINAL);
  if (!forms->cardinal) return nullptr;
  forms->ordinal = RulesOf(forms->locale, UPLURAL_TYPE_ORDINAL);
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  for (const char16_t* form : kFormSkeletons) {
    if (!AddFormat(forms->formats, forms->locale, form, where, status)) return nullptr;
    // Its fast form built here, before any thread renders with it.
    forms->formats.back().formatDouble(1.5, status);
    ThrowOnMemory(status);
  }
  FillCategories(*forms->cardinal, forms->cardinalOf);
  if (forms->ordinal) FillCategories(*forms->ordinal, forms->ordinalOf);
  const icu::DecimalFormatSymbols symbols(forms->locale, status);
  ThrowOnMemory(status);
  if (U_SUCCESS(status)) {
    forms->decimal = SymbolOf(symbols, icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
    forms->group = SymbolOf(symbols, icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
    forms->minus = SymbolOf(symbols, icu::DecimalFormatSymbols::kMinusSignSymbol);
    forms->direct = SymbolOf(symbols, icu::DecimalFormatSymbols::kZeroDigitSymbol) == "0" &&
                    forms->decimal.size() <= kSymbolRoom && forms->group.size() <= kSymbolRoom &&
                    forms->minus.size() <= kSymbolRoom && DirectFormMatches(*forms);
  }
  return forms;
}

// Forms already made, by language: every load of a language shares them. A
// process meets few languages; past this many, forms are made for each
// load and not kept.
constexpr std::size_t kKeptForms = 32;

std::shared_ptr<const LanguageForms> FormsOf(std::string_view iLanguage) {
  static ZORMutex lock;
  static std::vector<std::pair<std::string, std::shared_ptr<const LanguageForms>>> kept
      ZOR_GUARDED_BY(lock);
  {
    const ZORMutexLock guard(lock);
    for (const auto& entry : kept) {
      if (entry.first == iLanguage) return entry.second;
    }
  }
  std::shared_ptr<const LanguageForms> forms = BuildLanguageForms(iLanguage);
  if (!forms) return nullptr;
  const ZORMutexLock guard(lock);
  for (const auto& entry : kept) {
    if (entry.first == iLanguage) return entry.second;
  }
  if (kept.size() < kKeptForms) kept.emplace_back(std::string(iLanguage), forms);
  return forms;
}

}  // namespace

Pattern::Pattern(std::unique_ptr<Data> iData) noexcept : _Data(std::move(iData)) {}
Pattern::~Pattern() = default;

std::shared_ptr<LanguageKit> MakeLanguageKit(std::string_view iLanguage) {
  std::shared_ptr<const LanguageForms> forms = FormsOf(iLanguage);
  if (!forms) return nullptr;
  auto kit = std::make_shared<LanguageKit>();
  kit->forms = std::move(forms);
  return kit;
}

std::unique_ptr<Pattern> Pattern::Make(const ZORSentenceSchema& iSchema, std::string_view iText,
                                       std::string_view iLanguage, bool iStrictPlurals,
                                       ZORSentenceProblem& oProblem) {
  const std::shared_ptr<LanguageKit> kit = MakeLanguageKit(iLanguage);
  if (!kit) {
    oProblem.Offset = 0;
    oProblem.Message = "ICU has no plural rules or number formats for the language";
    return nullptr;
  }
  return Make(iSchema, iText, kit, iStrictPlurals, oProblem);
}

std::unique_ptr<Pattern> Pattern::Make(const ZORSentenceSchema& iSchema, std::string_view iText,
                                       const std::shared_ptr<LanguageKit>& iKit,
                                       bool iStrictPlurals, ZORSentenceProblem& oProblem) {
  const Outline outline = Outlined(iText);
  if (outline.refused) {
    oProblem.Offset = outline.refusedAt;
    oProblem.Message = outline.why;
    return nullptr;
  }
  auto data = std::make_unique<Data>();
  data->kit = iKit;
  data->text = FromUTF8(iText);
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  ThrowOnMemory(data->madeParts);
  data->parts.parse(data->text, &where, status);
  ThrowOnMemory(status);
  if (U_FAILURE(status)) {
    std::size_t at = Utf8Offset(data->text, std::max(0, where.offset));
    const std::size_t brace = status == U_UNMATCHED_BRACES          ? outline.unmatched
                              : status == U_DEFAULT_KEYWORD_MISSING ? outline.withoutOther
                                                                    : std::string_view::npos;
    if (at == 0 && brace != std::string_view::npos) at = brace;
    oProblem.Offset = at;
    oProblem.Message = SyntaxMessage(status);
    return nullptr;
  }
  // Each part that ICU finds ('#', '', a case, an argument) costs some 24
  // bytes kept, whatever its text: a pattern dense with them would keep many
  // times its size. Real sentences hold a part for every 4 to 20 bytes, and
  // no more than a few dozen in all.
  const std::size_t allowed = iText.size() / ZORSentence::kBytesPerPart + ZORSentence::kFreeParts;
  if (static_cast<std::size_t>(data->parts.countParts()) > allowed) {
    const int32_t at = data->parts.getPart(static_cast<int32_t>(allowed)).getIndex();
    oProblem.Offset = Utf8Offset(data->text, at);
    oProblem.Message = "more syntax than a sentence needs: over " +
                       std::to_string(ZORSentence::kFreeParts) +
                       " parts ('#', '', cases, arguments), and one for every " +
                       std::to_string(ZORSentence::kBytesPerPart) + " bytes";
    return nullptr;
  }
  if (!CheckParts(iSchema, iStrictPlurals ? iKit->forms->cardinal.get() : nullptr, *data,
                  oProblem)) {
    return nullptr;
  }
  // Literals are copied from the UTF-8 text: the offset of each UTF-16
  // index. A text that was not valid UTF-8 is written anew from what ICU
  // made of it.
  const int32_t length = data->text.length();
  std::vector<std::uint32_t> utf8At;  // the UTF-8 offset of each UTF-16 index
  if (MapUtf8(iText, length, utf8At)) {
    data->utf8 = iText;
  } else {
    data->ownUtf8 = ToUTF8(data->text);
    data->utf8 = data->ownUtf8;
    utf8At.resize(static_cast<std::size_t>(length) + 1);
    std::uint32_t offset = 0;
    for (int32_t i = 0; i < length; ++i) {
      utf8At[static_cast<std::size_t>(i)] = offset;
      const char16_t unit = data->text.charAt(i);
      offset += unit < 0x80          ? 1
                : unit < 0x800       ? 2
                : U16_IS_LEAD(unit)  ? 4
                : U16_IS_TRAIL(unit) ? 0
                                     : 3;
    }
    utf8At[static_cast<std::size_t>(length)] = offset;
  }
  const int32_t count = data->parts.countParts();
  data->partUtf8.resize(2 * static_cast<std::size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const icu::MessagePattern::Part& part = data->parts.getPart(i);
    data->partUtf8[2 * static_cast<std::size_t>(i)] =
        utf8At[static_cast<std::size_t>(part.getIndex())];
    data->partUtf8[2 * static_cast<std::size_t>(i) + 1] =
        utf8At[static_cast<std::size_t>(part.getLimit())];
  }
  std::unique_ptr<Pattern> pattern(new Pattern(std::move(data)));
  pattern->_Schema = &iSchema;
  return pattern;
}

void Pattern::OwnText() {
  if (_Data->utf8.data() == _Data->ownUtf8.data()) return;
  _Data->ownUtf8.assign(_Data->utf8.data(), _Data->utf8.size());
  _Data->utf8 = _Data->ownUtf8;
}

namespace {

// The shared patterns, by their text: weak, so that a pattern goes with
// the last catalog that holds it; at most kSharedPatterns, the expired
// ones dropped to make room, and beyond that a pattern is not shared.
constexpr std::size_t kSharedPatterns = 1024;

struct SharedPatterns {
  struct Slot {
    const ZORSentenceSchema* schema;
    const LanguageForms* forms;            // alive while the pattern is: the pattern holds it
    std::weak_ptr<const Pattern> pattern;  // its own text is the key's
  };
  ZORMutex lock;
  std::unordered_multimap<std::size_t, Slot> slots ZOR_GUARDED_BY(lock);  // by the text's hash
  std::size_t unshared ZOR_GUARDED_BY(lock) = 0;
};

SharedPatterns& TheSharedPatterns() {
  static SharedPatterns* const patterns = new SharedPatterns();  // never freed: used until exit
  return *patterns;
}

}  // namespace

std::shared_ptr<const Pattern> Pattern::Shared(const ZORSentenceSchema& iSchema,
                                               std::string_view iText,
                                               const std::shared_ptr<LanguageKit>& iKit,
                                               ZORSentenceProblem& oProblem) {
  SharedPatterns& shared = TheSharedPatterns();
  const std::size_t hash = std::hash<std::string_view>()(iText);
  // The pattern of a slot that holds iText for the same key and kit, else
  // null (an expired slot holds nothing).
  const auto held = [&](const SharedPatterns::Slot& iSlot) {
    if (iSlot.schema != &iSchema || iSlot.forms != iKit->forms.get())
      return std::shared_ptr<const Pattern>();
    std::shared_ptr<const Pattern> pattern = iSlot.pattern.lock();
    if (pattern && pattern->_Data->utf8 != iText) pattern.reset();
    return pattern;
  };
  {
    const ZORMutexLock guard(shared.lock);
    const auto range = shared.slots.equal_range(hash);
    for (auto slot = range.first; slot != range.second; ++slot) {
      if (std::shared_ptr<const Pattern> found = held(slot->second)) return found;
    }
  }
  std::unique_ptr<Pattern> made = Make(iSchema, iText, iKit, false, oProblem);
  if (!made) return nullptr;
  made->OwnText();
  std::shared_ptr<const Pattern> pattern(std::move(made));
  const ZORMutexLock guard(shared.lock);
  const auto range = shared.slots.equal_range(hash);
  for (auto slot = range.first; slot != range.second; ++slot) {
    // Made meanwhile on another thread: that one is shared.
    if (std::shared_ptr<const Pattern> found = held(slot->second)) return found;
  }
  // Full: the expired are dropped once a quarter of the room's worth of
  // patterns went unshared since the last time, so that a full cache costs
  // each pattern a constant share of the pass.
  if (shared.slots.size() >= kSharedPatterns && ++shared.unshared >= kSharedPatterns / 4) {
    shared.unshared = 0;
    for (auto slot = shared.slots.begin(); slot != shared.slots.end();) {
      slot = slot->second.pattern.expired() ? shared.slots.erase(slot) : std::next(slot);
    }
  }
  if (shared.slots.size() < kSharedPatterns) {
    shared.slots.emplace(hash, SharedPatterns::Slot{&iSchema, iKit->forms.get(), pattern});
  }
  return pattern;
}

bool Pattern::Render(const double* iValues, std::size_t iCount, std::string& oText) const {
  std::array<double, kMaxArguments> values{};
  std::copy(iValues, iValues + std::min(iCount, kMaxArguments), values.begin());
  // ICU reports some failures of memory under other names (an internal
  // error from a number format that could not make its parts): such a
  // failure is tried once more, and reported as memory unless it was
  // memory's alone. The formats and rules were checked when the pattern
  // was made; a plural of a number that is none fails every time.
  UErrorCode failure = U_ZERO_ERROR;
  for (int attempt = 0; attempt < 2; ++attempt) {
    oText.clear();
    Rendering rendering{*_Data, values.data(), oText};
    RenderMessage(rendering, 0, nullptr);
    failure = rendering.status;
    if (U_SUCCESS(failure) || failure == kNotANumber) break;
  }
  ThrowOnMemory(failure);
  if (U_FAILURE(failure)) {
    oText.clear();
    return false;
  }
  return true;
}

std::vector<std::string> PluralCategories(std::string_view iLanguage) {
  std::vector<std::string> categories;
  const std::unique_ptr<icu::PluralRules> rules = RulesOf(LocaleOf(iLanguage));
  if (!rules) return {"other"};
  for (const std::string_view category : kCategoryOrder) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString keyword(FromUTF8(category));
    if (rules->isKeyword(keyword)) categories.emplace_back(category);
    ThrowOnMemory(status);
  }
  return categories;
}

std::vector<double> PluralSamples(std::string_view iLanguage) {
  // 0, 1 and 2, then the first integer of this list that reaches each
  // category not yet reached, then a fraction.
  static constexpr double kIntegers[] = {0,  1,  2,  3,  4,   5,   6,   7,
                                         11, 12, 21, 22, 100, 101, 102, 1000000};
  static constexpr double kFractions[] = {0.5, 1.5, 2.5};
  const std::unique_ptr<icu::PluralRules> rules = RulesOf(LocaleOf(iLanguage));
  std::vector<double> samples = {0, 1, 2};
  if (!rules) return {0, 1, 2, 1.5};
  std::vector<icu::UnicodeString> reached;
  const auto category = [&](double iValue) { return rules->select(iValue); };
  for (const double value : samples) reached.push_back(category(value));
  const auto isReached = [&](const icu::UnicodeString& iCategory) {
    return std::find(reached.begin(), reached.end(), iCategory) != reached.end();
  };
  for (const double value : kIntegers) {
    const icu::UnicodeString selected = category(value);
    if (!isReached(selected)) {
      samples.push_back(value);
      reached.push_back(selected);
    }
  }
  double fraction = 1.5;
  for (const double value : kFractions) {
    if (!isReached(category(value))) {
      fraction = value;
      break;
    }
  }
  samples.push_back(fraction);
  return samples;
}

}  // namespace zor_sentence
