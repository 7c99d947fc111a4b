#include "ZORSentencePattern.h"

#include <unicode/locid.h>
#include <unicode/messagepattern.h>
#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <new>
#include <vector>

namespace zor_sentence {

namespace {

// A schema names a few arguments; rendering keeps them on the stack.
constexpr std::size_t kMaxArguments = 8;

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

// What the patterns of one language share. Its formats never move (a
// deque keeps them in place), so patterns point at them.
struct LanguageKit {
  icu::Locale locale;
  std::unique_ptr<icu::PluralRules> cardinal;  // for plural
  std::unique_ptr<icu::PluralRules> ordinal;   // for selectordinal; made by the first that uses it
  std::deque<NumberFormat> formats;            // the forms without a skeleton, by kCount...
  // The skeletons of its patterns, each made once however often they name
  // it, and at most ZORSentence::kMaxSkeletons of them.
  std::deque<NumberFormat> skeletonFormats;
  std::vector<std::pair<icu::UnicodeString, const NumberFormat*>> skeletons;
  std::vector<const NumberFormat*> warmed;  // those whose fast form is built
};

struct Pattern::Data {
  icu::UnicodeString text;
  std::unique_ptr<icu::MessagePattern> parts;
  std::shared_ptr<LanguageKit> kit;
  std::array<icu::UnicodeString, kMaxArguments> names;
  std::array<bool, kMaxArguments> counts{};
  std::size_t count = 0;
  // The format of each argument, by the index of its ARG_START part; for a
  // plural, the format of its '#' and of the number it selects by.
  std::vector<const NumberFormat*> formatOf;
};

namespace {

// The skeletons of the forms that a pattern names without one.
constexpr char16_t kCountForm[] = u"";                  // ICU's default: every digit of an int
constexpr char16_t kRealForm[] = u"@#####";             // the digits that "%g" shows
constexpr char16_t kPercentForm[] = u"percent scale/100 precision-integer";
constexpr char16_t kIntegerForm[] = u"precision-integer";

constexpr std::size_t kCount = 0;
constexpr std::size_t kReal = 1;
constexpr std::size_t kPercent = 2;
constexpr std::size_t kInteger = 3;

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

// Checks one pattern's parts; false with oProblem at the first refused one.
// Gives each argument its number format.
bool CheckParts(const ZORSentenceSchema& iSchema, const icu::PluralRules* iStrictRules,
                Pattern::Data& ioData, ZORSentenceProblem& oProblem) {
  const icu::MessagePattern& parts = *ioData.parts;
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
  ioData.formatOf.assign(static_cast<std::size_t>(partCount), nullptr);
  LanguageKit& kit = *ioData.kit;
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  for (int32_t i = 0; i < partCount; ++i) {
    const icu::MessagePattern::Part& start = parts.getPart(i);
    if (start.getType() != UMSGPAT_PART_TYPE_ARG_START) continue;
    const icu::MessagePattern::Part& namePart = parts.getPart(i + 1);
    const std::string name = Shown(ToUTF8(parts.getSubstring(namePart)));
    if (namePart.getType() == UMSGPAT_PART_TYPE_ARG_NUMBER) {
      return refuse(namePart.getIndex(), "argument {" + name +
                                             "}: arguments go by name; this sentence has " +
                                             ArgumentList(iSchema));
    }
    if (std::find(iSchema.Arguments.begin(), iSchema.Arguments.end(), name) ==
        iSchema.Arguments.end()) {
      return refuse(namePart.getIndex(), "unknown argument '" + name + "'; this sentence has " +
                                             ArgumentList(iSchema));
    }
    const NumberFormat* plain = &kit.formats[IsCount(iSchema, name) ? kCount : kReal];
    const NumberFormat*& format = ioData.formatOf[static_cast<std::size_t>(i)];
    const int32_t limitIndex = parts.getLimitPartIndex(i);
    switch (start.getArgType()) {
      case UMSGPAT_ARG_TYPE_NONE:
        format = plain;
        break;
      case UMSGPAT_ARG_TYPE_SIMPLE: {
        const icu::MessagePattern::Part& type = parts.getPart(i + 2);
        if (!parts.partSubstringMatches(type, u"number")) {
          return refuse(type.getIndex(), "argument '" + name + "': '" +
                                             Shown(ToUTF8(parts.getSubstring(type))) +
                                             "' is not for numbers; use number or plural");
        }
        const icu::MessagePattern::Part& style = parts.getPart(i + 3);
        if (style.getType() != UMSGPAT_PART_TYPE_ARG_STYLE) {
          format = plain;
          break;
        }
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
            format = known->second;
            break;
          }
          if (kit.skeletons.size() == ZORSentence::kMaxSkeletons) {
            return refuse(styleIndex, "argument '" + name + "': more than " +
                                          std::to_string(ZORSentence::kMaxSkeletons) +
                                          " different number skeletons in one file");
          }
          where = UParseError{};
          status = U_ZERO_ERROR;
          if (!AddFormat(kit.skeletonFormats, kit.locale, skeleton, where, status)) {
            kit.skeletonFormats.pop_back();
            return refuse(styleIndex + 2 + std::max(0, where.offset),
                          "argument '" + name + "': not a number skeleton");
          }
          format = &kit.skeletonFormats.back();
          kit.skeletons.emplace_back(skeleton, format);
        } else if (styleText == u"integer") {
          format = &kit.formats[kInteger];
        } else if (styleText == u"percent") {
          format = &kit.formats[kPercent];
        } else {
          return refuse(styleIndex, "argument '" + name +
                                        "': the styles of a number are integer, percent and "
                                        "::skeletons");
        }
        break;
      }
      case UMSGPAT_ARG_TYPE_PLURAL:
      case UMSGPAT_ARG_TYPE_SELECTORDINAL: {
        format = plain;
        if (start.getArgType() == UMSGPAT_ARG_TYPE_SELECTORDINAL && !kit.ordinal) {
          kit.ordinal = RulesOf(kit.locale, UPLURAL_TYPE_ORDINAL);
          if (!kit.ordinal) return refuse(start.getIndex(), "ICU has no ordinal rules for the language");
        }
        if (start.getArgType() != UMSGPAT_ARG_TYPE_PLURAL || categories.empty()) break;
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
        return refuse(start.getIndex(), "argument '" + name + "': choice is not supported; use "
                                                              "plural");
    }
    if (format != nullptr) WarmOnce(kit, *format);
  }
  return true;
}

// One rendering: the values in the schema's order, the text so far, and
// the first failure (ICU's status), after which nothing more is written.
struct Rendering {
  const Pattern::Data& data;
  const double* values;
  icu::UnicodeString& text;
  UErrorCode status = U_ZERO_ERROR;
};

// The value of the argument named by part iName.
bool ValueOf(const Pattern::Data& iData, const icu::MessagePattern::Part& iName,
             const double* iValues, double& oValue, bool& oCount) {
  for (std::size_t k = 0; k < iData.count; ++k) {
    if (iData.parts->partSubstringMatches(iName, iData.names[k])) {
      oValue = iValues[k];
      oCount = iData.counts[k];
      return true;
    }
  }
  return false;
}

// A count is formatted as the integer it is; a count that a caller gave
// out of an integer's range, or with a fraction, as the number it is.
icu::number::FormattedNumber Formatted(const NumberFormat& iFormat, double iValue, bool iCount,
                                       UErrorCode& ioStatus) {
  const bool integer = iCount && std::fabs(iValue) < 9.0e18 && iValue == std::floor(iValue);
  return integer ? iFormat.formatInt(static_cast<int64_t>(iValue), ioStatus)
                 : iFormat.formatDouble(iValue, ioStatus);
}

void AppendNumber(Rendering& ioRendering, const icu::number::FormattedNumber& iNumber) {
  const icu::UnicodeString digits = iNumber.toString(ioRendering.status);
  if (U_SUCCESS(ioRendering.status)) ioRendering.text.append(digits);
}

// The message from part iStart (a MSG_START) to its MSG_LIMIT; inside a
// plural, iNumber is what its '#' writes.
void RenderMessage(Rendering& ioRendering, int32_t iStart,
                   const icu::number::FormattedNumber* iNumber);

// The sub-message that a plural or selectordinal at part iArg chooses for
// iValue: an explicit "=N" first, then the category, then "other".
int32_t ChooseMessage(Rendering& ioRendering, int32_t iArg, double iValue,
                      const icu::number::FormattedNumber& iSelecting,
                      const icu::PluralRules& iRules) {
  const icu::MessagePattern& parts = *ioRendering.data.parts;
  const int32_t limit = parts.getLimitPartIndex(iArg);
  int32_t j = iArg + 2;
  if (icu::MessagePattern::Part::hasNumericValue(parts.getPart(j).getType())) ++j;  // the offset
  const icu::UnicodeString category = iRules.select(iSelecting, ioRendering.status);
  int32_t explicitMessage = -1;
  int32_t categoryMessage = -1;
  int32_t otherMessage = -1;
  while (j < limit && U_SUCCESS(ioRendering.status)) {
    const icu::MessagePattern::Part& selector = parts.getPart(j++);
    if (icu::MessagePattern::Part::hasNumericValue(parts.getPart(j).getType())) {
      if (explicitMessage < 0 && parts.getNumericValue(parts.getPart(j)) == iValue) {
        explicitMessage = j + 1;
      }
      ++j;
    } else if (parts.partSubstringMatches(selector, u"other")) {
      if (otherMessage < 0) otherMessage = j;
    } else if (categoryMessage < 0 && parts.partSubstringMatches(selector, category)) {
      categoryMessage = j;
    }
    j = parts.getLimitPartIndex(j) + 1;  // past the message
  }
  return explicitMessage >= 0 ? explicitMessage
                              : categoryMessage >= 0 ? categoryMessage : otherMessage;
}

void RenderArgument(Rendering& ioRendering, int32_t iArg) {
  const Pattern::Data& data = ioRendering.data;
  const icu::MessagePattern::Part& start = data.parts->getPart(iArg);
  double value = 0;
  bool count = false;
  if (!ValueOf(data, data.parts->getPart(iArg + 1), ioRendering.values, value, count)) {
    ioRendering.status = U_ILLEGAL_ARGUMENT_ERROR;
    return;
  }
  const NumberFormat& format = *data.formatOf[static_cast<std::size_t>(iArg)];
  const UMessagePatternArgType type = start.getArgType();
  if (type != UMSGPAT_ARG_TYPE_PLURAL && type != UMSGPAT_ARG_TYPE_SELECTORDINAL) {
    AppendNumber(ioRendering, Formatted(format, value, count, ioRendering.status));
    return;
  }
  const double offset = data.parts->getPluralOffset(iArg + 2);
  // A count less a whole offset stays a count; any other offset makes it a
  // number with a fraction (and keeps a huge one out of an int's range).
  const bool whole = count && std::fabs(offset) < 1e9 && offset == std::floor(offset);
  const icu::number::FormattedNumber selecting =
      Formatted(format, value - offset, whole, ioRendering.status);
  if (U_FAILURE(ioRendering.status)) return;
  const icu::PluralRules& rules =
      type == UMSGPAT_ARG_TYPE_PLURAL ? *data.kit->cardinal : *data.kit->ordinal;
  const int32_t message = ChooseMessage(ioRendering, iArg, value, selecting, rules);
  if (U_FAILURE(ioRendering.status)) return;
  if (message < 0) {
    ioRendering.status = U_INTERNAL_PROGRAM_ERROR;
    return;
  }
  RenderMessage(ioRendering, message, &selecting);
}

void RenderMessage(Rendering& ioRendering, int32_t iStart,
                   const icu::number::FormattedNumber* iNumber) {
  const icu::MessagePattern& parts = *ioRendering.data.parts;
  const icu::UnicodeString& text = ioRendering.data.text;
  int32_t copied = parts.getPart(iStart).getLimit();
  for (int32_t i = iStart + 1; U_SUCCESS(ioRendering.status); ++i) {
    const icu::MessagePattern::Part& part = parts.getPart(i);
    const UMessagePatternPartType type = part.getType();
    ioRendering.text.append(text, copied, part.getIndex() - copied);
    if (type == UMSGPAT_PART_TYPE_MSG_LIMIT) return;
    copied = part.getLimit();
    if (type == UMSGPAT_PART_TYPE_REPLACE_NUMBER) {
      if (iNumber != nullptr) AppendNumber(ioRendering, *iNumber);
    } else if (type == UMSGPAT_PART_TYPE_ARG_START) {
      RenderArgument(ioRendering, i);
      i = parts.getLimitPartIndex(i);
      copied = parts.getPart(i).getLimit();
    }
  }
}

}  // namespace

Pattern::Pattern(std::unique_ptr<Data> iData) noexcept : _Data(std::move(iData)) {}
Pattern::~Pattern() = default;

std::shared_ptr<LanguageKit> MakeLanguageKit(std::string_view iLanguage) {
  auto kit = std::make_shared<LanguageKit>();
  kit->locale = LocaleOf(iLanguage);
  if (kit->locale.isBogus()) OutOfMemory();
  kit->cardinal = RulesOf(kit->locale, UPLURAL_TYPE_CARDINAL);
  if (!kit->cardinal) return nullptr;
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  for (const char16_t* form : {kCountForm, kRealForm, kPercentForm, kIntegerForm}) {
    if (!AddFormat(kit->formats, kit->locale, form, where, status)) return nullptr;
  }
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
  data->parts.reset(new icu::MessagePattern(data->text, &where, status));
  if (!data->parts) OutOfMemory();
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
  const std::size_t allowed =
      iText.size() / ZORSentence::kBytesPerPart + ZORSentence::kFreeParts;
  if (static_cast<std::size_t>(data->parts->countParts()) > allowed) {
    const int32_t at = data->parts->getPart(static_cast<int32_t>(allowed)).getIndex();
    oProblem.Offset = Utf8Offset(data->text, at);
    oProblem.Message = "more syntax than a sentence needs: over " +
                       std::to_string(ZORSentence::kFreeParts) +
                       " parts ('#', '', cases, arguments), and one for every " +
                       std::to_string(ZORSentence::kBytesPerPart) + " bytes";
    return nullptr;
  }
  if (!CheckParts(iSchema, iStrictPlurals ? iKit->cardinal.get() : nullptr, *data, oProblem)) {
    return nullptr;
  }
  data->count = std::min(iSchema.Arguments.size(), kMaxArguments);
  std::size_t i = 0;
  for (const std::string_view name : iSchema.Arguments) {
    if (i == data->count) break;
    data->names[i] = FromUTF8(name);
    data->counts[i] = IsCount(iSchema, name);
    ++i;
  }
  std::unique_ptr<Pattern> pattern(new Pattern(std::move(data)));
  pattern->_Schema = &iSchema;
  return pattern;
}

bool Pattern::Render(const double* iValues, std::size_t iCount, std::string& oText) const {
  std::array<double, kMaxArguments> values{};
  std::copy(iValues, iValues + std::min(iCount, _Data->count), values.begin());
  icu::UnicodeString rendered;
  // ICU reports some failures of memory under other names (an internal
  // error from a number format that could not make its parts): a failure
  // is tried once more, and reported as memory unless it was memory's
  // alone. The formats and rules were checked when the pattern was made.
  UErrorCode failure = U_ZERO_ERROR;
  for (int attempt = 0; attempt < 2; ++attempt) {
    rendered.remove();
    Rendering rendering{*_Data, values.data(), rendered};
    RenderMessage(rendering, 0, nullptr);
    failure = rendered.isBogus() ? U_MEMORY_ALLOCATION_ERROR : rendering.status;
    if (U_SUCCESS(failure)) break;
  }
  ThrowOnMemory(failure);
  if (U_FAILURE(failure)) return false;
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &length, rendered.getBuffer(), rendered.length(), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
  oText.resize(static_cast<std::size_t>(length));
  status = U_ZERO_ERROR;
  u_strToUTF8(oText.data(), length, &length, rendered.getBuffer(), rendered.length(), &status);
  return U_SUCCESS(status);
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
  static constexpr double kIntegers[] = {0,  1,  2,  3,   4,   5,   6,   7,      11,
                                         12, 21, 22, 100, 101, 102, 1000000};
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
