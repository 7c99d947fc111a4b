#include "ZORSentencePattern.h"

#include <unicode/errorcode.h>
#include <unicode/locid.h>
#include <unicode/messagepattern.h>
#include <unicode/msgfmt.h>
#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <new>
#include <vector>

namespace zor_sentence {

namespace {

// A schema names a few arguments; rendering keeps them on the stack.
constexpr std::size_t kMaxArguments = 8;
// The formats a thread keeps, one per pattern it rendered: past this many
// the thread starts afresh, so that a program that makes patterns without
// end (a checker, a fuzzer) keeps a bounded number of them.
constexpr std::size_t kMaxThreadFormats = 64;
// The form of a number written without a style: the digits that "%g" shows,
// six significant ones at most, in the language's own format.
constexpr char16_t kDefaultNumber[] = u", number, ::@#####}";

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

bool IsCount(const ZORSentenceSchema& iSchema, std::string_view iName) noexcept {
  return std::find(iSchema.Counts.begin(), iSchema.Counts.end(), iName) != iSchema.Counts.end();
}

std::string SyntaxMessage(UErrorCode iStatus) {
  switch (iStatus) {
    case U_UNMATCHED_BRACES:
      return "unmatched braces";
    case U_DEFAULT_KEYWORD_MISSING:
      return "a plural lacks its 'other' case, which every plural needs";
    case U_DUPLICATE_KEYWORD:
      return "a plural names one case twice";
    case U_INDEX_OUTOFBOUNDS_ERROR:
      return "the pattern is too long";
    case U_ARGUMENT_TYPE_MISMATCH:
      return "an argument of two kinds";
    default:
      return std::string("syntax error (") + u_errorName(iStatus) + ")";
  }
}

std::unique_ptr<icu::PluralRules> RulesOf(std::string_view iLanguage) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(
      icu::PluralRules::forLocale(LocaleOf(iLanguage), status));
  ThrowOnMemory(status);
  if (U_FAILURE(status)) return nullptr;
  return rules;
}

std::atomic<std::uint64_t> gNextSerial{1};

}  // namespace

struct Pattern::Data {
  icu::UnicodeString text;  // the pattern as ICU builds it, default numbers spelt out
  icu::Locale locale;
  std::array<icu::UnicodeString, kMaxArguments> names;
  std::array<bool, kMaxArguments> counts{};
  std::size_t count = 0;
  std::uint64_t serial = 0;  // tells this pattern's formats apart in a thread's list
};

namespace {

// Checks one pattern's parts; false with oProblem at the first refused one.
// Fills oText with the pattern to build: arguments without a style are
// given the default form.
bool CheckParts(const ZORSentenceSchema& iSchema, const icu::MessagePattern& iParts,
                const icu::UnicodeString& iText, const icu::PluralRules* iRules,
                icu::UnicodeString& oText, ZORSentenceProblem& oProblem) {
  std::vector<std::string> categories;
  if (iRules != nullptr) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::StringEnumeration> keywords(iRules->getKeywords(status));
    ThrowOnMemory(status);
    if (U_SUCCESS(status) && keywords) {
      while (const icu::UnicodeString* keyword = keywords->snext(status)) {
        categories.push_back(ToUTF8(*keyword));
      }
    }
  }
  const auto refuse = [&](int32_t iIndex, std::string iMessage) {
    oProblem.Offset = Utf8Offset(iText, iIndex);
    oProblem.Message = std::move(iMessage);
    return false;
  };
  int32_t copied = 0;
  const int32_t parts = iParts.countParts();
  for (int32_t i = 0; i < parts; ++i) {
    const icu::MessagePattern::Part& start = iParts.getPart(i);
    if (start.getType() != UMSGPAT_PART_TYPE_ARG_START) continue;
    const icu::MessagePattern::Part& namePart = iParts.getPart(i + 1);
    const std::string name = ToUTF8(iParts.getSubstring(namePart));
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
    const int32_t limitIndex = iParts.getLimitPartIndex(i);
    bool defaultForm = false;
    switch (start.getArgType()) {
      case UMSGPAT_ARG_TYPE_NONE:
        defaultForm = true;
        break;
      case UMSGPAT_ARG_TYPE_SIMPLE: {
        const icu::MessagePattern::Part& type = iParts.getPart(i + 2);
        if (!iParts.partSubstringMatches(type, u"number")) {
          return refuse(type.getIndex(), "argument '" + name + "': '" +
                                             ToUTF8(iParts.getSubstring(type)) +
                                             "' is not for numbers; use number or plural");
        }
        const icu::MessagePattern::Part& style = iParts.getPart(i + 3);
        if (style.getType() != UMSGPAT_PART_TYPE_ARG_STYLE) {
          defaultForm = true;
          break;
        }
        // The style runs from the comma: blanks lead it.
        icu::UnicodeString styleText = iParts.getSubstring(style);
        styleText.trim();
        int32_t styleIndex = style.getIndex();
        while (styleIndex < iText.length() && u_isWhitespace(iText.charAt(styleIndex))) {
          ++styleIndex;
        }
        if (styleText.startsWith(u"::")) {
          UParseError where{};
          UErrorCode status = U_ZERO_ERROR;
          icu::number::NumberFormatter::forSkeleton(styleText.tempSubString(2), where, status);
          ThrowOnMemory(status);
          if (U_FAILURE(status)) {
            return refuse(styleIndex + 2 + std::max(0, where.offset),
                          "argument '" + name + "': not a number skeleton");
          }
        } else if (styleText != u"integer" && styleText != u"percent") {
          return refuse(styleIndex, "argument '" + name +
                                        "': the styles of a number are integer, percent "
                                              "and ::skeletons");
        }
        break;
      }
      case UMSGPAT_ARG_TYPE_PLURAL: {
        if (categories.empty()) break;
        std::vector<std::string> missing = categories;
        for (int32_t j = i + 2; j < limitIndex; ++j) {
          const icu::MessagePattern::Part& part = iParts.getPart(j);
          if (part.getType() == UMSGPAT_PART_TYPE_ARG_SELECTOR) {
            const std::string selector = ToUTF8(iParts.getSubstring(part));
            missing.erase(std::remove(missing.begin(), missing.end(), selector), missing.end());
          }
          // Nested arguments are checked on their own turn.
          if (part.getType() == UMSGPAT_PART_TYPE_MSG_START) j = iParts.getLimitPartIndex(j);
        }
        if (!missing.empty()) {
          std::string list;
          for (const std::string& category : missing) list += (list.empty() ? "" : ", ") + category;
          return refuse(start.getIndex(), "argument '" + name + "': the plural lacks the " +
                                              "categories of the language: " + list);
        }
        break;
      }
      case UMSGPAT_ARG_TYPE_SELECTORDINAL:
        break;
      case UMSGPAT_ARG_TYPE_SELECT:
        return refuse(start.getIndex(), "argument '" + name +
                                            "': select chooses by a text and the arguments are "
                                            "numbers; use plural");
      default:
        return refuse(start.getIndex(), "argument '" + name + "': choice is not supported; use "
                                                              "plural");
    }
    if (defaultForm && !IsCount(iSchema, name)) {
      const int32_t from = start.getIndex();
      const int32_t to = iParts.getPart(limitIndex).getLimit();
      oText.append(iText, copied, from - copied).append(u'{');
      oText.append(iParts.getSubstring(namePart)).append(kDefaultNumber);
      copied = to;
      i = limitIndex;
    }
  }
  oText.append(iText, copied, iText.length() - copied);
  if (oText.isBogus()) OutOfMemory();
  return true;
}

struct ThreadFormat {
  std::uint64_t serial;
  std::unique_ptr<icu::MessageFormat> format;
};

// This thread's format of a pattern, built at its first use here; null
// when ICU cannot build it for another reason than memory.
icu::MessageFormat* FormatFor(const Pattern::Data& iData) {
  thread_local std::vector<ThreadFormat> formats;
  for (ThreadFormat& kept : formats) {
    if (kept.serial == iData.serial) return kept.format.get();
  }
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  // ICU's objects come from ICU's allocator, which gives null when memory
  // runs out.
  std::unique_ptr<icu::MessageFormat> format(
      new icu::MessageFormat(iData.text, iData.locale, where, status));
  if (!format) OutOfMemory();
  ThrowOnMemory(status);
  if (U_FAILURE(status)) return nullptr;
  if (formats.size() >= kMaxThreadFormats) formats.clear();
  formats.reserve(formats.size() + 1);
  formats.push_back(ThreadFormat{iData.serial, std::move(format)});
  return formats.back().format.get();
}

}  // namespace

Pattern::Pattern(std::unique_ptr<Data> iData) noexcept : _Data(std::move(iData)) {}
Pattern::~Pattern() = default;

std::unique_ptr<Pattern> Pattern::Make(const ZORSentenceSchema& iSchema, std::string_view iText,
                                       std::string_view iLanguage, bool iStrictPlurals,
                                       ZORSentenceProblem& oProblem) {
  const icu::UnicodeString text = FromUTF8(iText);
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  icu::MessagePattern parts(text, &where, status);
  ThrowOnMemory(status);
  if (U_FAILURE(status)) {
    oProblem.Offset = Utf8Offset(text, std::max(0, where.offset));
    oProblem.Message = SyntaxMessage(status);
    return nullptr;
  }
  std::unique_ptr<icu::PluralRules> rules = iStrictPlurals ? RulesOf(iLanguage) : nullptr;
  auto data = std::make_unique<Data>();
  if (!CheckParts(iSchema, parts, text, rules.get(), data->text, oProblem)) return nullptr;
  data->locale = LocaleOf(iLanguage);
  if (data->locale.isBogus()) OutOfMemory();
  data->count = std::min(iSchema.Arguments.size(), kMaxArguments);
  std::size_t i = 0;
  for (const std::string_view name : iSchema.Arguments) {
    if (i == data->count) break;
    data->names[i] = FromUTF8(name);
    data->counts[i] = IsCount(iSchema, name);
    ++i;
  }
  data->serial = gNextSerial.fetch_add(1, std::memory_order_relaxed);
  std::unique_ptr<Pattern> pattern(new Pattern(std::move(data)));
  pattern->_Schema = &iSchema;
  return pattern;
}

bool Pattern::Render(const double* iValues, std::size_t iCount, std::string& oText) const {
  icu::MessageFormat* format = FormatFor(*_Data);
  if (format == nullptr) return false;
  std::array<icu::Formattable, kMaxArguments> arguments;
  const std::size_t count = std::min(iCount, _Data->count);
  for (std::size_t i = 0; i < count; ++i) {
    // A count keeps its integer type: plural rules and digits of an int.
    if (_Data->counts[i]) {
      arguments[i].setLong(static_cast<int32_t>(iValues[i]));
    } else {
      arguments[i].setDouble(iValues[i]);
    }
  }
  icu::UnicodeString rendered;
  UErrorCode status = U_ZERO_ERROR;
  format->format(_Data->names.data(), arguments.data(), static_cast<int32_t>(count), rendered,
                 status);
  ThrowOnMemory(status);
  if (rendered.isBogus()) OutOfMemory();
  if (U_FAILURE(status)) return false;
  int32_t length = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &length, rendered.getBuffer(), rendered.length(), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
  oText.resize(static_cast<std::size_t>(length));
  status = U_ZERO_ERROR;
  u_strToUTF8(oText.data(), length, &length, rendered.getBuffer(), rendered.length(), &status);
  if (U_FAILURE(status)) return false;
  return true;
}

std::vector<std::string> PluralCategories(std::string_view iLanguage) {
  std::vector<std::string> categories;
  const std::unique_ptr<icu::PluralRules> rules = RulesOf(iLanguage);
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
  const std::unique_ptr<icu::PluralRules> rules = RulesOf(iLanguage);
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
