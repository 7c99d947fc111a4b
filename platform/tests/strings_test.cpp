// Texts: numbers written as the C locale writes them, refused formats,
// ReplaceAll, and the inline/heap storage of ZORString.
#include <gtest/gtest.h>
#include <locale.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZORString.h"
#include "ZORUnicodeString.h"

namespace {

std::string Text(const ZORUnicodeString& iText) { return iText.ConvertToUTF8(); }

// What printf writes for "%g" in the C locale; the process locale is C unless
// a test changes it.
std::string PrintfG(double iValue) {
  // Six significant digits need at most 13 characters, as in "-2.22507e-308", so nothing is cut
  // off.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", iValue);
  return buffer;
}

struct GCase {
  double value;
  const char* expected;
};

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The rows sit on both sides of the switch to exponent form: 0.0001 stays plain while 1e-05 does
// not, and 999999.4 rounds to six digits while 999999.5 rounds up to a seventh and becomes 1e+06.
const GCase kGCases[] = {
    {0.0, "0"},
    {-0.0, "-0"},
    {1.0, "1"},
    {-1.5, "-1.5"},
    {100.0, "100"},
    {0.1, "0.1"},
    {1e-05, "1e-05"},
    {0.0001, "0.0001"},
    {1.0 / 3.0, "0.333333"},
    {2.0 / 3.0, "0.666667"},
    {123456.0, "123456"},
    {999999.4, "999999"},
    {999999.5, "1e+06"},
    {1e+06, "1e+06"},
    {1234567.0, "1.23457e+06"},
    {3.14159265358979, "3.14159"},
    {1e100, "1e+100"},
    {-2.5e-100, "-2.5e-100"},
    {DBL_MIN, "2.22507e-308"},
    {std::numeric_limits<double>::denorm_min(), "4.94066e-324"},
    {1e-310, "1e-310"},
    {DBL_MAX, "1.79769e+308"},
    {-DBL_MAX, "-1.79769e+308"},
    {kInf, "inf"},
    {-kInf, "-inf"},
    {kNaN, "nan"},
    {-kNaN, "-nan"},
};

// Shared by the plain test and the comma-locale test, so both hold BuildFromNum to the same table.
void ExpectGCases() {
  for (const GCase& c : kGCases) {
    SCOPED_TRACE(testing::Message() << "value " << c.expected);
    ZORUnicodeString text;
    EXPECT_EQ(text.BuildFromNum(c.value, "%g"), 0);
    EXPECT_EQ(Text(text), c.expected);
  }
}

TEST(BuildFromNum, GeneralMatchesPrintfInTheCLocale) {
  for (const GCase& c : kGCases) {
    SCOPED_TRACE(testing::Message() << "value " << c.expected);
    // Checks the expected text against printf first, so a wrong row can be told from a wrong
    // BuildFromNum.
    EXPECT_EQ(PrintfG(c.value), c.expected) << "the table itself is wrong";
  }
  ExpectGCases();
}

// "%g" takes a short path for most values; it must agree with printf
// everywhere, above all where six digits round up to a new decade, at the
// switch to exponent form, and on exact ties.
TEST(BuildFromNum, GeneralAgreesWithPrintfAcrossTheShortPathsEdges) {
  std::vector<double> values;
  // Gives 61 decades with 10 multipliers and 4 variants, 2440 values in all. In the decade of 1,
  // 9.9999949999 must print as 9.99999 and 9.99999500001 as 10.
  for (int e = -32; e <= 28; ++e) {
    const double decade = std::pow(10.0, e);
    for (double m : {1.0, 9.999995, 9.9999949999, 9.99999500001, 1.000005, 1.0000050000001,
                     1.234565, 2.5, 5.000005, 0.99999949}) {
      const double v = m * decade;
      // The neighbouring doubles on either side catch a rounding decision that is off by the last
      // bit; the negated value checks that the sign does not affect the digits.
      values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300), -v});
    }
  }
  // A deterministic scatter over the whole short range.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 200000; ++i) {
    // Unsigned arithmetic wraps at 64 bits by definition, so the same sequence comes out on each
    // run and a failure can be repeated.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The shift leaves 53 bits, and the divisor is 2 to the 53rd, so the fraction lies between 0
    // and 1 and the mantissa between 1 and 2.
    const double mantissa = 1.0 + static_cast<double>(state >> 11) / 9007199254740992.0;
    // The remainder runs from 0 to 199, which gives binary exponents from -100 to 99.
    const int exponent = static_cast<int>((state >> 3) % 200) - 100;
    values.push_back(std::ldexp(mantissa, exponent));
  }
  int mismatches = 0;
  for (double v : values) {
    ZORUnicodeString text;
    text.BuildFromNum(v, "%g");
    // The counter rises only on a mismatch. The first ten are printed with their exact bits, the
    // rest are just counted, so a broken short path does not flood the log.
    if (Text(text) != PrintfG(v) && ++mismatches <= 10) {
      ADD_FAILURE() << "value " << std::hexfloat << v << ": " << Text(text) << " vs " << PrintfG(v);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(BuildFromNum, IntegerMatchesPrintf) {
  // INT_MIN is here because its magnitude does not fit an int: code that negates the value before
  // writing its digits would overflow.
  const std::pair<int, const char*> cases[] = {
      {0, "0"}, {7, "7"}, {-7, "-7"}, {2147483647, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.first);
    ZORUnicodeString text;
    EXPECT_EQ(text.BuildFromNum(c.first, "%d"), 0);
    EXPECT_EQ(Text(text), c.second);
  }
}

// The results are "2.5" and then "12", not "earlier2.5" or "2.512": a call overwrites the text and
// does not append to it.
TEST(BuildFromNum, ReplacesWhatTheTextHeld) {
  ZORUnicodeString text("earlier");
  EXPECT_EQ(text.BuildFromNum(2.5, "%g"), 0);
  EXPECT_EQ(Text(text), "2.5");
  EXPECT_EQ(text.BuildFromNum(12, "%d"), 0);
  EXPECT_EQ(Text(text), "12");
}

// A null expected text stands for a result too long to write out; the double test then checks its
// length instead.
struct FormatCase {
  const char* format;
  const char* expected;
};

TEST(BuildFromNum, OtherDoubleFormats) {
  // Text around the conversion is kept and "%%" becomes one percent sign, so "rate: %.2f%%" gives
  // "rate: 3.14%".
  const FormatCase cases[] = {
      {"%.3f", "3.142"},       {"%10.2e", "  3.14e+00"},
      {"%-8g|", "3.14159 |"},  {"%+G", "+3.14159"},
      {"%#.0f", "3."},         {"%05.1f", "003.1"},
      {"% f", " 3.141593"},    {"%E", "3.141593E+00"},
      {"%F", "3.141593"},      {"%a", "0x1.921fb54442d11p+1"},
      {"%.2A", "0X1.92P+1"},   {"rate: %.2f%%", "rate: 3.14%"},
      {"%%%g%%", "%3.14159%"}, {"%.f", "3"},
      {"%999.999f", nullptr},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format);
    ZORUnicodeString text;
    ASSERT_EQ(text.BuildFromNum(3.14159265358979, c.format), 0);
    if (c.expected != nullptr) {
      EXPECT_EQ(Text(text), c.expected);
    } else {
      // One digit, the point and 999 decimals make 1001 bytes. That already exceeds the width of
      // 999, so no padding is added.
      EXPECT_EQ(text.GetLengthInBytes(), 999u + 2u) << "width and precision at their limit";
    }
  }
  ZORUnicodeString longest;
  ASSERT_EQ(longest.BuildFromNum(-DBL_MAX, "%.999f"), 0);
  // Sign, the 309 digits before the point of DBL_MAX, the point and 999 decimals: 1310 bytes,
  // which a small fixed buffer could not hold.
  EXPECT_EQ(longest.GetLengthInBytes(), 1u + 309u + 1u + 999u);
}

TEST(BuildFromNum, OtherIntegerFormats) {
  // In "%%d=%d" the first two characters form a literal percent sign, so the d after them is plain
  // text and only the last conversion takes the 42.
  const FormatCase cases[] = {
      {"%5d", "   42"}, {"%-5d|", "42   |"},  {"%+d", "+42"},      {"%05d", "00042"},
      {"%i", "42"},     {"% d", " 42"},       {"%.3d", "042"},     {"[%d]", "[42]"},
      {"%d%%", "42%"},  {"%-+5i|", "+42  |"}, {"%%d=%d", "%d=42"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format);
    ZORUnicodeString text;
    ASSERT_EQ(text.BuildFromNum(42, c.format), 0);
    EXPECT_EQ(Text(text), c.expected);
  }
}

TEST(BuildFromNum, RefusesFormatsThatAreNotOneFittingConversion) {
  // BuildFromNum passes exactly one double. "%*g" and "%g%g" would read arguments that were not
  // given, "%d" and "%Lg" would read the wrong type, "%n" would write through a pointer, and
  // "100%%" converts nothing. Four-digit widths and repeated flags are refused as well.
  const char* const doubleFormats[] = {
      nullptr,   "",     "value", "100%%", "%",   "abc%", "%g%", "%s",  "%n",   "%*g",   "%.*g",
      "%lg",     "%Lg",  "%d",    "%i",    "%c",  "%p",   "%x",  "%u",  "%g%g", "%g %e", "%1234g",
      "%.1234f", "%--g", "%00g",  "%1$g",  "%'g", "%hg",  "%5",  "%.3", "%#",   "% ",
  };
  // The length modifiers matter here: "%ld" or "%lld" would read a wider argument than the int
  // that is passed. "%g" is valid for the double overload but not for this one.
  const char* const intFormats[] = {
      nullptr, "",     "%",      "%g",      "%f",   "%e",  "%ld", "%hd", "%lld",
      "%zd",   "%s",   "%n",     "%*d",     "%d%d", "%#d", "%u",  "%x",  "%o",
      "%c",    "%1$d", "%1234d", "%.1234d", "%++d", "%'d", "%%",
  };
  for (const char* format : doubleFormats) {
    SCOPED_TRACE(testing::Message() << "double format " << (format ? format : "(null)"));
    // The text starts filled, so the check for emptiness proves that a refused format clears it
    // and does not leave the old content behind.
    ZORUnicodeString text("previous");
    EXPECT_NE(text.BuildFromNum(1.5, format), 0);
    EXPECT_TRUE(text.IsEmpty());
  }
  for (const char* format : intFormats) {
    SCOPED_TRACE(testing::Message() << "int format " << (format ? format : "(null)"));
    ZORUnicodeString text("previous");
    EXPECT_NE(text.BuildFromNum(15, format), 0);
    EXPECT_TRUE(text.IsEmpty());
  }
}

// Sets LC_NUMERIC to a locale with a decimal comma for one test and puts the
// previous setting back.
class CommaLocale : public testing::Test {
 protected:
  void SetUp() override {
    // A null name asks for the setting without changing it. The result is copied into a string
    // because a later setlocale call may overwrite the memory it points to.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    _Previous = previous != nullptr ? previous : "C";
    // Systems spell the same locale differently, so the names are tried in turn until one is
    // accepted.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
      if (std::setlocale(LC_NUMERIC, name) != nullptr) {
        _Name = name;
        break;
      }
    }
    if (_Name.empty()) {
      // Skipping here keeps the test body from running, but TearDown still runs, which is why the
      // previous setting is stored before this point.
      GTEST_SKIP() << "no locale with a decimal comma is installed "
                      "(de_DE.UTF-8 comes with the Debian package locales and locale-gen)";
    }
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    // A locale that loads but writes a point would let the test pass without proving anything.
    ASSERT_STREQ(probe, "0,5") << _Name << " does not write a decimal comma";
  }
  void TearDown() override { std::setlocale(LC_NUMERIC, _Previous.c_str()); }

  std::string _Previous;
  std::string _Name;
};

TEST_F(CommaLocale, NumbersStillUseThePoint) {
  // The table's texts contain points, so a number written through the comma locale would fail
  // here, on the short path for "%g" as well as on any other.
  ExpectGCases();
  const FormatCase cases[] = {{"%.2f", "0.50"}, {"%e", "5.000000e-01"}, {"%8.3g|", "     0.5|"}};
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format);
    ZORUnicodeString text;
    ASSERT_EQ(text.BuildFromNum(0.5, c.format), 0);
    EXPECT_EQ(Text(text), c.expected);
  }
  // The thread's own setting is back afterwards.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  EXPECT_STREQ(probe, "0,5");
}

struct ReplaceCase {
  const char* text;
  const char* find;
  const char* replacement;
  const char* expected;
};

TEST(ReplaceAll, Cases) {
  const ReplaceCase cases[] = {
      {"abc", "", "X", "abc"},                     // empty find changes nothing
      {"", "a", "X", ""},                          //
      {"abc", "x", "y", "abc"},                    // no occurrence
      {"ab", "abc", "x", "ab"},                    // find longer than the text
      {"a-b-c", "-", " + ", "a + b + c"},          //
      {"aaaa", "aa", "b", "bb"},                   // non-overlapping, left to right
      {"aaa", "aa", "b", "ba"},                    //
      {"ab", "a", "aa", "aab"},                    // the replacement is not searched again
      {"aaa", "a", "aa", "aaaaaa"},                //
      {"a..b..", "..", "", "ab"},                  // removal
      {"abc", "abc", "", ""},                      // the whole text
      {"café au café", "é", "e", "cafe au cafe"},  // multi-byte UTF-8
      {"日本語の日本", "日本", "Japan", "Japan語のJapan"},
      {"x ≤ y", "≤", "<=", "x <= y"},
      // Long texts to find in long texts take another search (the padded
      // round below); it must agree.
      {"xyxyxyxyxyxyxyxyxyxyxz-xyxyxyxyxyxyxyxyxz", "xyxyxyxyxyxyxyxyxz", "R", "xyxyR-R"},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "aaaaaaaaaaaaaaaaaaaab", "!",
       "aaaaaaaaaaaaaaaaaaaaa!"},
      {"abcdefghijklmnopqrstuvwxyz|abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz", "_",
       "_|_"},
  };
  // Makes the same cases run on a text of more than 600 bytes. Because the padding matches no
  // pattern, it must come out unchanged behind the expected result.
  const std::string padding(600, '#');  // in no pattern
  for (const ReplaceCase& c : cases) {
    for (const std::string& pad : {std::string(), padding}) {
      SCOPED_TRACE(testing::Message() << "text '" << c.text << "' find '" << c.find << "' by '"
                                      << c.replacement << "' padded " << pad.size());
      ZORUnicodeString text((c.text + pad).c_str());
      text.ReplaceAll(ZORUnicodeString(c.find), ZORUnicodeString(c.replacement));
      EXPECT_EQ(Text(text), c.expected + pad);
    }
  }
}

TEST(ReplaceAll, ArgumentsMayBeTheTextItself) {
  ZORUnicodeString text("ab");
  // The replacement is the text being rewritten. It must count as "ab" throughout: the a becomes
  // "ab", the old b follows, and the result is "abb".
  text.ReplaceAll(ZORUnicodeString("a"), text);
  EXPECT_EQ(Text(text), "abb");
  // Here the text is its own search pattern, so it matches once as a whole and only the
  // replacement remains.
  text.ReplaceAll(text, ZORUnicodeString("x"));
  EXPECT_EQ(Text(text), "x");
}

TEST(UnicodeString, ValueSemantics) {
  ZORUnicodeString original("one");
  ZORUnicodeString copy(original);
  ZORUnicodeString assigned;
  assigned = original;
  original.Append(ZORUnicodeString(" two"));
  EXPECT_EQ(Text(original), "one two");
  EXPECT_EQ(Text(copy), "one");
  EXPECT_EQ(Text(assigned), "one");
  EXPECT_TRUE(copy == assigned);
  EXPECT_TRUE(copy != original);

  // The source is the text that grows, so its bytes must still be readable if the append moves
  // them to a larger block.
  original.Append(original);
  EXPECT_EQ(Text(original), "one twoone two");

  // With a length given, the zero byte is content, so the text has three bytes and differs from
  // plain "a".
  ZORUnicodeString withNul("a\0b", 3);
  EXPECT_EQ(withNul.GetLengthInBytes(), 3u);
  EXPECT_NE(withNul, ZORUnicodeString("a"));
  EXPECT_TRUE(ZORUnicodeString(nullptr).IsEmpty());
  EXPECT_TRUE(ZORUnicodeString(nullptr, 0).IsEmpty());
  // Null stands for an empty text, alone or with length 0; with any other length there would be
  // bytes to read, so it throws.
  EXPECT_THROW(ZORUnicodeString(nullptr, 2), std::invalid_argument);
}

// A text lives inline up to 23 bytes and in a block of its own beyond:
// copies, moves and assignments between every pair of forms keep both sides
// right, and a moved-from text is empty.
TEST(UnicodeString, CopyMoveAndAssignAcrossTheInlineBoundary) {
  // Lengths 23 and 24 are the last inline and the first separate form; together with empty and 300
  // they give 16 pairs of source and target.
  const std::string texts[] = {"", std::string(23, 's'), std::string(24, 'L'),
                               std::string(300, 'h')};
  for (const std::string& from : texts) {
    for (const std::string& to : texts) {
      SCOPED_TRACE(testing::Message()
                   << "from length " << from.size() << " to length " << to.size());
      ZORUnicodeString source(from.c_str());
      ZORUnicodeString copied(source);
      EXPECT_EQ(Text(copied), from);

      ZORUnicodeString assigned(to.c_str());
      assigned = source;
      EXPECT_EQ(Text(assigned), from);
      EXPECT_EQ(Text(source), from);

      ZORUnicodeString moveAssigned(to.c_str());
      moveAssigned = std::move(copied);
      EXPECT_EQ(Text(moveAssigned), from);
      EXPECT_TRUE(copied.IsEmpty());  // moved from

      ZORUnicodeString moved(std::move(moveAssigned));
      EXPECT_EQ(Text(moved), from);
      EXPECT_TRUE(moveAssigned.IsEmpty());

      // Each still changes on its own.
      moved.Append(ZORUnicodeString("+"));
      // The append can cross the boundary too: a source of 23 bytes with an empty target text
      // becomes 24 bytes here.
      assigned.AppendTexts({"-", to});
      EXPECT_EQ(Text(moved), from + "+");
      EXPECT_EQ(Text(assigned), from + "-" + to);
      EXPECT_EQ(Text(source), from);
    }
  }
  ZORUnicodeString self(std::string(40, 'x').c_str());
  ZORUnicodeString& alias = self;
  self = alias;
  // Unlike a move between two texts, a move onto itself must not leave the text empty. At 40 bytes
  // it owns a block, which must not be freed before it is read.
  self = std::move(alias);
  EXPECT_EQ(Text(self), std::string(40, 'x'));
}

// Pieces written at once read as the same pieces appended one by one, with
// room or without, and pieces may be views of the text they go into.
TEST(UnicodeString, TextsWrittenFromPieces) {
  struct Case {
    const char* start;
    bool roomy;  // the text has room for the result beforehand
    bool assign;
    const char* expected;
  };
  const Case cases[] = {
      {"ab", false, false, "ab<ab>-"},
      {"ab", true, false, "ab<ab>-"},
      {"ab", false, true, "<ab>-"},
      {"ab", true, true, "<ab>-"},
      {"", false, false, "<>-"},
      {"", true, true, "<>-"},
      {"a longer text, past any inline room", false, false,
       "a longer text, past any inline room<a longer text, past any inline room>-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "start '" << c.start << "' roomy " << c.roomy << " assign " << c.assign);
    ZORUnicodeString text;
    if (c.roomy) text = ZORUnicodeString(std::string(200, 'r').c_str());
    text = ZORUnicodeString(c.start);
    // Taken after the last assignment, so the view points at the bytes the text holds when the
    // pieces are written.
    const std::string_view self = text.View();
    if (c.assign) {
      // Writing "<" straight over the first byte would destroy the a of "ab" before the view is
      // read; the result must still be "<ab>-".
      text.AssignTexts({"<", self, ">", "", "-"});
    } else {
      text.AppendTexts({"<", self, ">", "", "-"});
    }
    EXPECT_EQ(Text(text), c.expected);
  }
  ZORUnicodeString unchanged("same");
  unchanged.AppendTexts({});
  unchanged.AppendTexts({"", ""});
  EXPECT_EQ(Text(unchanged), "same");
  // No pieces means nothing to append above, but for an assignment it means an empty text.
  unchanged.AssignTexts({});
  EXPECT_TRUE(unchanged.IsEmpty());
}

bool StoredInside(const ZORString& iString) {
  // Compares addresses: inline characters lie within the object's own bytes, those of a heap block
  // do not.
  const char* begin = reinterpret_cast<const char*>(&iString);
  const char* data = iString.CastToCharPtr();
  return data >= begin && data < begin + sizeof iString;
}

// Whether the bytes after the text are zero up to the end of its 16-byte
// block, as the catalog's lookups read them.
bool ZeroPadded(const ZORString& iString) {
  const std::size_t length = iString.GetLengthInBytes();
  // Rounds up to the next block, with a whole extra block when the length is a multiple of 16: 5
  // gives 16, 79 gives 80 and 80 gives 96. At least the terminator is therefore checked, and the
  // storage must be readable up to that end.
  const std::size_t end = (length / 16 + 1) * 16;
  for (std::size_t i = length; i < end; ++i) {
    if (iString.CastToCharPtr()[i] != '\0') return false;
  }
  return true;
}

TEST(String, InlineUpTo79BytesHeapBeyond) {
  // With their zero byte, 79 bytes fill five blocks of 16 exactly; at 80 the padding needs a sixth
  // block, and the text moves to the heap.
  const std::pair<std::size_t, bool> cases[] = {{0, true},  {1, true},   {78, true},
                                                {79, true}, {80, false}, {300, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.first);
    const std::string bytes(c.first, 'k');
    const ZORString s(bytes.c_str());
    EXPECT_EQ(StoredInside(s), c.second);
    EXPECT_EQ(s.GetLengthInBytes(), c.first);
    EXPECT_EQ(s.View(), bytes);
    EXPECT_TRUE(ZeroPadded(s));
  }
}

// Short texts are copied in blocks and a padded last block: every length up
// to past the inline limit, from a terminated string, from bytes and a
// length, and from a source that ends where its memory does, so that a read
// past it shows under the sanitizers.
TEST(String, EveryShortLengthCopiesExactly) {
  std::string source;
  for (std::size_t length = 0; length <= 96; ++length) {
    SCOPED_TRACE(testing::Message() << "length " << length);
    const ZORString terminated(source.c_str());
    const ZORString counted(source.data(), length);
    // The copy has no terminator, so the constructor must rely on the length alone. Length 0 still
    // gets one byte, to have a real address to pass.
    const std::unique_ptr<char[]> exact(new char[length == 0 ? 1 : length]);
    std::memcpy(exact.get(), source.data(), length);
    const ZORString fromExact(exact.get(), length);
    for (const ZORString* s : {&terminated, &counted, &fromExact}) {
      EXPECT_EQ(s->View(), source);
      EXPECT_TRUE(ZeroPadded(*s));
    }
    // Grows the source by one letter per round, so its size equals the loop's length. Letters that
    // change with the position reveal a block copied to the wrong place.
    source.push_back(static_cast<char>('a' + length % 26));
  }
}

TEST(String, CopyMoveAndAssignAcrossTheBoundary) {
  const std::string shortText(79, 's');
  const std::string longText(80, 'L');
  const std::string texts[] = {"", shortText, longText};
  for (const std::string& from : texts) {
    for (const std::string& to : texts) {
      SCOPED_TRACE(testing::Message()
                   << "from length " << from.size() << " to length " << to.size());
      ZORString source(from.c_str());
      ZORString copied(source);
      EXPECT_EQ(copied.View(), from);

      ZORString assigned(to.c_str());
      assigned = source;
      EXPECT_EQ(assigned.View(), from);
      EXPECT_EQ(source.View(), from);
      EXPECT_TRUE(assigned == source);

      ZORString moveAssigned(to.c_str());
      moveAssigned = std::move(copied);
      EXPECT_EQ(moveAssigned.View(), from);
      // The target may have held 79 bytes before; when an empty text moves in, the old letters in
      // its first block must have been zeroed.
      EXPECT_TRUE(ZeroPadded(moveAssigned));
      EXPECT_TRUE(ZeroPadded(assigned));
      // Only the padding is checked here, not that the string is empty: what is left must still be
      // readable in whole blocks.
      EXPECT_TRUE(ZeroPadded(copied));  // moved from

      ZORString moved(std::move(moveAssigned));
      EXPECT_EQ(moved.View(), from);
      EXPECT_TRUE(ZeroPadded(moved));
      // The form follows the length of the moved text alone, whatever the string it passed through
      // held earlier.
      EXPECT_EQ(StoredInside(moved), from.size() <= 79);
    }
  }
}

TEST(String, SelfAssignmentAndEmbeddedNul) {
  ZORString longOne(std::string(200, 'x').c_str());
  ZORString& alias = longOne;
  longOne = alias;
  EXPECT_EQ(longOne.View(), std::string(200, 'x'));
  // The string owns a heap block of 200 bytes; freeing it before taking over the source would lose
  // the text, as both are the same object.
  longOne = std::move(alias);
  EXPECT_EQ(longOne.View(), std::string(200, 'x'));

  const ZORString withNul("k\0ey", 4);
  // All four bytes count, including the two after the zero byte, and comparison looks at them too,
  // so this string differs from "k".
  EXPECT_EQ(withNul.GetLengthInBytes(), 4u);
  EXPECT_NE(withNul, ZORString("k"));
  EXPECT_EQ(withNul, ZORString("k\0ey", 4));
  EXPECT_EQ(ZORString(nullptr).GetLengthInBytes(), 0u);
  EXPECT_THROW(ZORString(nullptr, 1), std::invalid_argument);
}

}  // namespace
