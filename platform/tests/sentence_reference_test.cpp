// Sentences rendered by the platform beside ICU's own MessageFormat, run
// here as the reference: random patterns of every form a sentence may take
// (plain numbers, the integer and percent styles, skeletons, plurals with
// '#', inner numbers, offsets and "=N", selectordinal, nesting, quoting),
// over edge values, in twelve languages. The platform departs from
// MessageFormat in one documented way, its default number form; the
// reference spells that form out for each value as a DecimalFormat pattern
// of the same digits, so that every render can be compared byte for byte.
// Where MessageFormat's own default form decides (a '#' or a plural choice
// of a plural with an offset and no inner number), a render is compared
// only when that form and the documented one write the number alike, and
// counted apart otherwise.
#include <gtest/gtest.h>
#include <unicode/msgfmt.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ZORSentence.h"

namespace {

constexpr const char* kKey = "OmbrelReportServices.Sentence.SetFaceRate";
// The arguments of kKey: two counts (ints) and a number.
constexpr const char* kNames[] = {"migrated", "total", "rate"};
constexpr bool kIsCount[] = {true, true, false};

constexpr const char* kLanguages[] = {"en", "fr", "de", "pl", "ru",    "ar",
                                      "ja", "cs", "lt", "cy", "pt_BR", "fr_CA"};

// The documented default form of iValue as a DecimalFormat pattern: every
// digit of a whole value up to 2^53, else six significant digits,
// positional from 1e-4 to 1e6 after rounding, scientific beyond.
std::string DefaultPattern(double iValue) {
  const double magnitude = std::fabs(iValue);
  if (magnitude <= 9007199254740992.0 && magnitude == std::floor(magnitude)) return "#,##0";
  if (magnitude >= 9.999995e-5 && magnitude < 999999.5) {
    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.5e", magnitude);
    const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
    const int fraction = 5 - exponent;
    return fraction > 0 ? "#,##0." + std::string(static_cast<std::size_t>(fraction), '#') : "#,##0";
  }
  return "@#####E0";
}

// A pattern written twice: as the platform takes it, and as the reference
// writes it for the values of one render.
struct Written {
  std::string Ours;
  std::string Reference;
  bool LeansOnIcuDefault = false;      // a '#' or a choice in MessageFormat's own default form
  std::vector<double> DefaultNumbers;  // the numbers written in it
};

class PatternMaker {
 public:
  explicit PatternMaker(std::mt19937_64& ioRandom) : _Random(ioRandom) {}

  // A random pattern as a function of the values.
  struct Node;
  using Tree = std::vector<Node>;
  struct Node {
    enum Kind { kText, kArgument, kHash, kPlural } What = kText;
    std::string Text;   // kText: already quoted as the pattern needs
    int Argument = 0;   // kArgument, kPlural
    std::string Style;  // kArgument: "", "number", "integer", "percent" or "::..."
    bool Ordinal = false;
    int Offset = 0;
    std::vector<std::pair<std::string, Tree>> Cases;  // kPlural
  };

  Tree Make(int iDepth = 0) {
    Tree tree;
    const int pieces = 1 + Pick(3);
    for (int i = 0; i < pieces; ++i) {
      tree.push_back(Text(false));
      tree.push_back(Pick(3) == 0 && iDepth < 2 ? Plural(iDepth) : Argument());
    }
    tree.push_back(Text(false));
    return tree;
  }

  void Write(const Tree& iTree, const double* iValues, Written& ioOut, int iPlural = -1,
             int iOffset = 0) const {
    for (const Node& node : iTree) {
      switch (node.What) {
        case Node::kText:
          ioOut.Ours += node.Text;
          ioOut.Reference += node.Text;
          break;
        case Node::kArgument: {
          const std::string name = kNames[node.Argument];
          const std::string mine =
              node.Style.empty() ? "{" + name + "}"
                                 : "{" + name + ", number" +
                                       (node.Style == "number" ? "" : ", " + node.Style) + "}";
          ioOut.Ours += mine;
          if (node.Style.empty() || node.Style == "number") {
            ioOut.Reference +=
                "{" + name + ", number," + DefaultPattern(iValues[node.Argument]) + "}";
          } else {
            ioOut.Reference += mine;
          }
          break;
        }
        case Node::kHash: {
          ioOut.Ours += "#";
          const double number = iValues[iPlural] - iOffset;
          if (iOffset == 0) {
            ioOut.Reference +=
                "{" + std::string(kNames[iPlural]) + ", number," + DefaultPattern(number) + "}";
          } else {
            ioOut.Reference += "#";
            ioOut.LeansOnIcuDefault = true;
            ioOut.DefaultNumbers.push_back(number);
          }
          break;
        }
        case Node::kPlural: {
          const std::string head =
              "{" + std::string(kNames[node.Argument]) +
              (node.Ordinal ? ", selectordinal," : ", plural,") +
              (node.Offset != 0 ? " offset:" + std::to_string(node.Offset) : "");
          ioOut.Ours += head;
          ioOut.Reference += head;
          // Without a number of its own in "other" before any '#', the
          // choice reads MessageFormat's own default form.
          const ChoiceSource source = SourceOf(node);
          if (source == ChoiceSource::kNone ||
              (source == ChoiceSource::kHash && node.Offset != 0)) {
            ioOut.LeansOnIcuDefault = true;
            ioOut.DefaultNumbers.push_back(iValues[node.Argument] - node.Offset);
          }
          // With an offset, an inner default number is written for the
          // value and chosen by for the value less the offset: the
          // reference's pattern for the one must be that of the other.
          if (node.Offset != 0 && DefaultPattern(iValues[node.Argument]) !=
                                      DefaultPattern(iValues[node.Argument] - node.Offset)) {
            ioOut.LeansOnIcuDefault = true;
            ioOut.DefaultNumbers.push_back(std::numeric_limits<double>::quiet_NaN());
          }
          for (const auto& c : node.Cases) {
            ioOut.Ours += " " + c.first + " {";
            ioOut.Reference += " " + c.first + " {";
            Write(c.second, iValues, ioOut, node.Argument, node.Offset);
            ioOut.Ours += "}";
            ioOut.Reference += "}";
          }
          ioOut.Ours += "}";
          ioOut.Reference += "}";
          break;
        }
      }
    }
  }

 private:
  int Pick(int iCount) { return static_cast<int>(_Random() % static_cast<unsigned>(iCount)); }

  Node Text(bool iInPlural) {
    static const char* const kTexts[] = {"",    " ",      " of ", " faces, ",  "it''s ", "'{'x'}' ",
                                         " é ", " 日本 ", "''",   " '{a}' b ", " — ",    "x"};
    Node node;
    node.Text = kTexts[Pick(sizeof kTexts / sizeof *kTexts)];
    if (iInPlural && Pick(4) == 0) node.Text += "'#' ";
    return node;
  }

  Node Argument() {
    static const char* const kStyles[] = {"",
                                          "number",
                                          "integer",
                                          "percent",
                                          "::.00",
                                          "::precision-integer",
                                          "::@@@",
                                          "::percent",
                                          "::scientific",
                                          "::.0#",
                                          "::sign-always",
                                          "::group-off",
                                          "::compact-short",
                                          "::precision-increment/0.5"};
    Node node;
    node.What = Node::kArgument;
    node.Argument = Pick(3);
    node.Style = kStyles[Pick(sizeof kStyles / sizeof *kStyles)];
    return node;
  }

  // A sub-message of a plural over iArgument: text, '#', numbers of its
  // own argument or another, or a plural nested in it.
  Tree Branch(int iArgument, int iDepth) {
    Tree tree;
    tree.push_back(Text(true));
    const int pieces = 1 + Pick(2);
    for (int i = 0; i < pieces; ++i) {
      const int kind = Pick(6);
      if (kind <= 1) {
        Node hash;
        hash.What = Node::kHash;
        tree.push_back(hash);
      } else if (kind <= 3) {
        Node own = Argument();
        own.Argument = iArgument;
        tree.push_back(own);
      } else if (kind == 4 && iDepth < 2) {
        tree.push_back(Plural(iDepth + 1));
      } else {
        tree.push_back(Argument());
      }
      tree.push_back(Text(true));
    }
    return tree;
  }

  Node Plural(int iDepth) {
    static const char* const kKeywords[] = {"zero", "one", "two", "few", "many"};
    Node node;
    node.What = Node::kPlural;
    node.Argument = Pick(3);
    node.Ordinal = Pick(4) == 0;
    node.Offset = node.Ordinal || Pick(3) != 0 ? 0 : 1 + Pick(2);
    if (Pick(3) == 0)
      node.Cases.push_back({"=" + std::to_string(Pick(3)), Branch(node.Argument, iDepth)});
    // One case a shared branch, so that the choice shows in the text.
    const Tree shared = Branch(node.Argument, iDepth);
    for (const char* keyword : kKeywords) {
      if (Pick(2) == 0) {
        Tree branch = shared;
        Node mark;
        mark.Text = std::string(" <") + keyword + "> ";
        branch.insert(branch.begin(), mark);
        node.Cases.push_back({keyword, branch});
      }
    }
    Tree other = shared;
    Node mark;
    mark.Text = " <other> ";
    other.insert(other.begin(), mark);
    node.Cases.push_back({"other", other});
    return node;
  }

  // What the "other" case writes first of a '#' and a number of the
  // plural's own argument, outside nested plurals: what the choice reads.
  enum class ChoiceSource { kNone, kHash, kOwnNumber };
  static ChoiceSource SourceOf(const Node& iPlural) {
    for (const Node& node : iPlural.Cases.back().second) {
      if (node.What == Node::kHash) return ChoiceSource::kHash;
      if (node.What == Node::kArgument && node.Argument == iPlural.Argument) {
        return ChoiceSource::kOwnNumber;
      }
    }
    return ChoiceSource::kNone;
  }

  std::mt19937_64& _Random;
};

// What MessageFormat writes, or false when it refuses.
bool Reference(const std::string& iPattern, const char* iLanguage, const double* iValues,
               std::string& oText) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  icu::MessageFormat format(icu::UnicodeString::fromUTF8(iPattern), icu::Locale(iLanguage), where,
                            status);
  if (U_FAILURE(status)) return false;
  const icu::UnicodeString names[] = {kNames[0], kNames[1], kNames[2]};
  icu::Formattable arguments[3];
  for (int i = 0; i < 3; ++i) {
    if (kIsCount[i]) {
      arguments[i] = icu::Formattable(static_cast<int32_t>(iValues[i]));
    } else {
      arguments[i] = icu::Formattable(iValues[i]);
    }
  }
  icu::UnicodeString text;
  format.format(names, arguments, 3, text, status);
  if (U_FAILURE(status)) return false;
  oText.clear();
  text.toUTF8String(oText);
  return true;
}

// Whether MessageFormat's own default form writes iNumber as the
// documented one does.
bool DefaultFormsAgree(const char* iLanguage, double iNumber) {
  if (std::isnan(iNumber)) return false;
  std::string theirs;
  std::string documented;
  const double values[] = {0, 0, iNumber};
  return Reference("{rate, number}", iLanguage, values, theirs) &&
         Reference("{rate, number," + DefaultPattern(iNumber) + "}", iLanguage, values,
                   documented) &&
         theirs == documented;
}

double Edge(std::mt19937_64& ioRandom, bool iCount) {
  static const int kCounts[] = {0,  1,  2,     3,       4,       5,       7,          11,
                                12, 21, 22,    100,     101,     1000,    2100,       1000000,
                                -1, -2, -1000, 6849922, 2000000, 1000001, 2147483647, -2147483647};
  static const double kNumbers[] = {0.0,
                                    -0.0,
                                    0.5,
                                    1.5,
                                    1.0,
                                    2.0,
                                    0.995,
                                    1.4,
                                    1.0000005,
                                    0.9995,
                                    0.84,
                                    84.0,
                                    1e-7,
                                    1e15,
                                    999999.5,
                                    999999.4,
                                    1.000005,
                                    123456.5,
                                    6849922.0,
                                    6849922.5,
                                    -9.2233720368547748e18,
                                    9.2233720368547748e18,
                                    9007199254740993.0,
                                    9007199254740991.0,
                                    DBL_MAX,
                                    -DBL_MAX,
                                    4.9e-324,
                                    2.2250738585072014e-308,
                                    9.999995e-5,
                                    9.99999e-5,
                                    0.0001,
                                    1234.5,
                                    -1234.5678,
                                    0.333333333,
                                    1e6,
                                    2.5,
                                    -1.5,
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN(),
                                    -std::numeric_limits<double>::quiet_NaN()};
  std::uniform_int_distribution<int> whole(-10000000, 10000000);
  if (iCount) {
    return ioRandom() % 3 == 0 ? whole(ioRandom)
                               : kCounts[ioRandom() % (sizeof kCounts / sizeof *kCounts)];
  }
  switch (ioRandom() % 4) {
    case 0:
      return whole(ioRandom);
    case 1:
      return std::uniform_real_distribution<double>(-1e7, 1e7)(ioRandom);
    default:
      return kNumbers[ioRandom() % (sizeof kNumbers / sizeof *kNumbers)];
  }
}

std::string RenderedByUs(const char* iLanguage, const std::string& iPattern, double iRate,
                         bool& oRendered) {
  std::string text;
  ZORSentenceProblem problem;
  oRendered = ZORSentence::Render(kKey, iPattern, iLanguage,
                                  {{kNames[0], 1000}, {kNames[1], 2100}, {kNames[2], iRate}}, text,
                                  problem);
  return text;
}

// Patterns whose every number has a style of MessageFormat's own, so that
// the reference takes them as they are.
struct ReferenceCase {
  const char* Language;
  const char* Pattern;
  double Rate;
};

void ExpectAsMessageFormat(const std::vector<ReferenceCase>& iCases) {
  for (const ReferenceCase& c : iCases) {
    const double values[] = {1000, 2100, c.Rate};
    std::string expected;
    const bool theyRender = Reference(c.Pattern, c.Language, values, expected);
    bool weRender = false;
    const std::string actual = RenderedByUs(c.Language, c.Pattern, c.Rate, weRender);
    EXPECT_EQ(weRender, theyRender) << c.Language << " " << c.Pattern << " rate=" << c.Rate;
    if (weRender && theyRender) {
      EXPECT_EQ(actual, expected) << c.Language << " " << c.Pattern << " rate=" << c.Rate;
    }
  }
}

// A plural chooses by the number as its branch writes it: rounded by the
// integer and percent styles, plain under a skeleton, as MessageFormat.
TEST(SentenceReference, APluralChoosesByTheNumberItsBranchShows) {
  const char* integer =
      "{rate, plural, one {{rate, number, integer} unit} other {{rate, number, integer} units}}";
  const char* decimals =
      "{rate, plural, one {{rate, number, ::.00} unit} other {{rate, number, ::.00} units}}";
  const char* whole =
      "{rate, plural, one {{rate, number, ::precision-integer} unit} "
      "other {{rate, number, ::precision-integer} units}}";
  const char* offsetPercent =
      "{rate, plural, offset:2 one {{rate, number, percent} A} other {{rate, number, percent} B}}";
  const char* hashFirst =
      "{rate, plural, one {# {rate, number, integer} A} other {# {rate, number, integer} B}}";
  ExpectAsMessageFormat({
      {"en", integer, 0.995},
      {"en", integer, 1.4},
      {"en", integer, 2.5},
      {"fr", integer, 1.6},
      {"ru", integer, 21.2},
      {"pl", integer, 4.6},
      {"en", decimals, 1.0000005},
      {"fr", decimals, 0.999},
      {"en", whole, 1.4},
      {"en", offsetPercent, 3},
      {"cy", offsetPercent, 2.01},
      {"cs", hashFirst, 1.4},
      {"ar", integer, 2.2},
      {"lt", decimals, 1.5},
  });
}

// What MessageFormat cannot render (a plural of NaN) falls back; the rest
// renders as it does, infinities included.
TEST(SentenceReference, NotANumberAndInfinities) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const char* plural =
      "{rate, plural, one {{rate, number, integer} A} other {{rate, number, integer} B}}";
  const char* ordinal = "{rate, selectordinal, one {A} two {B} few {C} other {D}}";
  const char* otherAlone = "{rate, plural, other {{rate, number, percent} x}}";
  const char* skeleton = "{rate, number, ::scientific} {rate, number, ::.00}";
  std::vector<ReferenceCase> cases;
  for (const double value : {nan, -nan, inf, -inf}) {
    for (const char* pattern : {plural, ordinal, otherAlone, skeleton}) {
      cases.push_back({"en", pattern, value});
    }
    cases.push_back({"fr", plural, value});
  }
  ExpectAsMessageFormat(cases);
  // And the default form of each, which MessageFormat writes alike.
  for (const double value : {nan, -nan, inf, -inf}) {
    bool rendered = false;
    const std::string ours = RenderedByUs("en", "{rate}", value, rendered);
    std::string theirs;
    const double values[] = {0, 0, value};
    ASSERT_TRUE(Reference("{rate, number}", "en", values, theirs));
    EXPECT_TRUE(rendered) << value;
    EXPECT_EQ(ours, theirs) << value;
  }
}

// MessageFormat groups Polish four-digit numbers in its own styles ("1 000",
// "2 100%") but a skeleton by CLDR's minimum grouping ("2100"): so does the
// platform.
TEST(SentenceReference, PolishGroupsAsMessageFormat) {
  ExpectAsMessageFormat({
      {"pl", "{rate, number, integer}", 1000},
      {"pl", "{rate, number, percent}", 21},
      {"pl", "{rate, number, ::precision-integer}", 2100},
  });
  bool rendered = false;
  EXPECT_EQ(RenderedByUs("pl", "{migrated} {total}", 0, rendered), "1\u00A0000 2\u00A0100");
}

// The default form: every digit of a whole value up to 2^53, else the six
// significant digits of "%g", scientific where "%g" is, in the language's
// symbols; '#' and a plural's choice read it too.
TEST(SentenceReference, TheDefaultFormShowsNoDigitTheValueLacks) {
  const struct {
    const char* Language;
    const char* Pattern;
    double Rate;
    const char* Expected;
  } cases[] = {
      {"en", "{rate}", 6849922, "6,849,922"},
      {"en", "{rate}", 6849922.5, "6.84992E6"},
      {"en", "{rate}", 999999.5, "1E6"},
      {"en", "{rate}", 999999.4, "999,999"},
      {"en", "{rate}", -9.2233720368547748e18, "-9.22337E18"},
      {"en", "{rate}", 9007199254740992.0, "9,007,199,254,740,992"},
      {"en", "{rate}", 0.0001, "0.0001"},
      {"en", "{rate}", 0.00001, "1E-5"},
      {"en", "{rate}", -0.0, "-0"},
      {"de", "{rate, number}", 1234.5678, "1.234,57"},
      {"fr", "{rate}", 1e-7, "1E-7"},
      {"lt", "{rate}", -1e-7, "\u22121\u00D710^\u22127"},
      {"en", "{rate, plural, one {# unit} other {# units}}", 1.0000005, "1 unit"},
      {"en", "{rate, plural, one {# unit} other {# units}}", 0.9995, "0.9995 units"},
      {"en", "{rate, plural, offset:1 one {# more} other {# more}}", 2, "1 more"},
  };
  for (const auto& c : cases) {
    bool rendered = false;
    EXPECT_EQ(RenderedByUs(c.Language, c.Pattern, c.Rate, rendered), c.Expected)
        << c.Language << " " << c.Pattern << " rate=" << c.Rate;
    EXPECT_TRUE(rendered) << c.Pattern;
  }
  // A count that a caller gave with a fraction keeps it.
  std::string text;
  ZORSentenceProblem problem;
  ASSERT_TRUE(ZORSentence::Render(kKey, "{migrated, number, ::.00} {total}", "en",
                                  {{kNames[0], 2.5}, {kNames[1], 2.5}, {kNames[2], 0}}, text,
                                  problem));
  EXPECT_EQ(text, "2.50 2.5");
}

// The seed is fixed so that a failure is the same on every run; the
// message names the pattern, language and values, enough to make it a row.
TEST(SentenceReference, RandomPatternsRenderAsMessageFormatDoes) {
  constexpr std::uint64_t kSeed = 20270105;
  constexpr int kPatternsPerLanguage = 250;
  constexpr int kValuesPerPattern = 12;
  std::mt19937_64 random(kSeed);
  PatternMaker maker(random);
  long compared = 0;
  long refusedAlike = 0;
  long explained = 0;
  long overLimits = 0;
  int failures = 0;
  for (const char* language : kLanguages) {
    for (int p = 0; p < kPatternsPerLanguage && failures < 20; ++p) {
      // A pattern past the platform's limits on nesting, arguments and
      // syntax (which no sentence reaches) is drawn again.
      PatternMaker::Tree tree = maker.Make();
      for (;;) {
        Written probe;
        const double zeros[] = {0, 0, 0};
        maker.Write(tree, zeros, probe);
        ZORSentenceProblem limit;
        if (ZORSentence::Check(kKey, probe.Ours, language, false, limit)) break;
        ++overLimits;
        tree = maker.Make();
      }
      for (int v = 0; v < kValuesPerPattern && failures < 20; ++v) {
        const double values[] = {Edge(random, true), Edge(random, true), Edge(random, false)};
        Written written;
        maker.Write(tree, values, written);
        std::string expected;
        const bool theyRender = Reference(written.Reference, language, values, expected);
        if (written.LeansOnIcuDefault) {
          bool agree = true;
          for (const double number : written.DefaultNumbers) {
            agree = agree && DefaultFormsAgree(language, number);
          }
          if (!agree && theyRender) {
            ++explained;
            continue;
          }
        }
        std::string actual;
        ZORSentenceProblem problem;
        const std::vector<ZORSentenceArgument> arguments = {
            {kNames[0], values[0]}, {kNames[1], values[1]}, {kNames[2], values[2]}};
        const bool weRender =
            ZORSentence::Render(kKey, written.Ours, language, arguments, actual, problem);
        char shown[160];
        std::snprintf(shown, sizeof shown, "%s: migrated=%.17g total=%.17g rate=%.17g", language,
                      values[0], values[1], values[2]);
        if (theyRender != weRender || (weRender && actual != expected)) {
          ++failures;
          ADD_FAILURE() << shown << "\n  pattern:   " << written.Ours
                        << "\n  reference: " << written.Reference
                        << "\n  ICU:       " << (theyRender ? expected : "(refused)")
                        << "\n  platform:  "
                        << (weRender ? actual : "(refused: " + problem.Message + ")");
        }
        if (theyRender) {
          ++compared;
        } else {
          ++refusedAlike;
        }
      }
    }
  }
  std::printf(
      "seed %llu: %ld renders compared, %ld refused by both, %ld left to the default form; %ld "
      "patterns past the limits drawn again\n",
      static_cast<unsigned long long>(kSeed), compared, refusedAlike, explained, overLimits);
  EXPECT_GT(compared, 10 * explained) << "the comparison must cover the renders";
}

}  // namespace
