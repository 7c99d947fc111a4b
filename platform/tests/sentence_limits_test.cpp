// The limits that a sentence pattern meets before ICU reads it: how deep
// its arguments nest, how many it writes, how many skeletons a file makes;
// and that quoted braces neither count nor hide what they stand beside.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "ZORSentence.h"

namespace {

constexpr const char* kRatio = "OmbrelReportServices.Sentence.SetVolumeRatio";

// iDepth plurals, each the other case of the one around it.
std::string Nested(int iDepth, const std::string& iInnermost = "x") {
  std::string pattern;
  for (int i = 0; i < iDepth; ++i) pattern += "{ratio, plural, other {";
  pattern += iInnermost;
  for (int i = 0; i < iDepth; ++i) pattern += "}}";
  return pattern;
}

std::string Repeated(const std::string& iPiece, int iCount) {
  std::string text;
  for (int i = 0; i < iCount; ++i) text += iPiece;
  return text;
}

struct Outcome {
  bool Accepted;
  std::size_t Offset;
  std::string Message;
};

Outcome CheckPattern(const std::string& iPattern) {
  ZORSentenceProblem problem;
  const bool accepted = ZORSentence::Check(kRatio, iPattern, "en", false, problem);
  return {accepted, accepted ? 0 : problem.Offset, accepted ? "" : problem.Message};
}

const std::string kTooDeep = "arguments nested more than 10 deep, which no sentence needs";
const std::string kTooMany = "more than 100 arguments, which no sentence needs";
const std::string kTooDense =
    "more syntax than a sentence needs: over 256 parts ('#', '', cases, arguments), and one for "
    "every 6 bytes";
// Arguments amid words, as dense as sentences have them.
const std::string kArgument = "{ratio} of the words that go with it, ";
const std::string kPlural = "{ratio, plural, other {some words}} and more words, ";

TEST(SentenceLimits, NestingArgumentsAndQuotes) {
  const std::size_t level = std::string("{ratio, plural, other {").size();
  const struct {
    const char* What;
    std::string Pattern;
    Outcome Expected;
  } cases[] = {
      {"ten deep", Nested(10), {true, 0, ""}},
      {"eleven deep, at the eleventh brace", Nested(11), {false, 10 * level, kTooDeep}},
      // ICU's parser would recurse 40,000 times: past any thread's stack.
      {"40,000 deep", Nested(40000), {false, 10 * level, kTooDeep}},
      {"40,000 deep, the innermost without other",
       Nested(39999, "{ratio, plural, one {x}}"),
       {false, 10 * level, kTooDeep}},
      {"a hundred arguments", Repeated(kArgument, 100), {true, 0, ""}},
      {"a hundred and one, at the last",
       Repeated(kArgument, 101),
       {false, 100 * kArgument.size(), kTooMany}},
      {"arguments at one level count once each",
       Repeated(kPlural, 101),
       {false, 100 * kPlural.size(), kTooMany}},
      {"quoted braces are text", "'{'" + Repeated("'{{{{'", 20) + " {ratio}", {true, 0, ""}},
      // Each '#' is a part that ICU keeps, of some 24 bytes: refused at the
      // first past the bound (five parts stand before the first '#').
      {"dense syntax",
       "{ratio, plural, other {" + Repeated("#", 2000) + "}}",
       {false, 23 + (2025 / 6 + 256 - 5), kTooDense}},
      {"two counts nested, each in six categories",
       [] {
         const std::string categories[] = {"zero", "one", "two", "few", "many", "other"};
         std::string inner = "{ratio, plural,";
         for (const std::string& c : categories) inner += " " + c + " {# de " + c + "}";
         inner += "}";
         std::string outer = "{ratio, plural,";
         for (const std::string& c : categories) outer += " " + c + " {# " + c + " " + inner + "}";
         return outer + "}";
       }(),
       {true, 0, ""}},
      {"as dense as the text allows",
       "{ratio, plural, other {" + Repeated("# word", 2000) + "}}",
       {true, 0, ""}},
      {"'' is one apostrophe: the brace after it opens",
       "''" + Nested(11),
       {false, 2 + 10 * level, kTooDeep}},
      // Outside a plural, an apostrophe before '#' quotes nothing.
      {"'# at the top quotes nothing", "'#" + Nested(11), {false, 2 + 10 * level, kTooDeep}},
      {"'# inside a plural quotes", "{ratio, plural, other {'#{'}}", {true, 0, ""}},
      {"a closing brace at the top is text", "}" + Nested(11), {false, 1 + 10 * level, kTooDeep}},
      // A number style nests braces of its own, which ICU does not recurse into.
      {"a style's braces are no arguments",
       "{ratio, number, ::" + Repeated("{", 30) + "}",
       {false, 0, "a brace is never closed, or closes none"}},
  };
  for (const auto& c : cases) {
    const Outcome outcome = CheckPattern(c.Pattern);
    EXPECT_EQ(outcome.Accepted, c.Expected.Accepted) << c.What;
    EXPECT_EQ(outcome.Message, c.Expected.Message) << c.What;
    EXPECT_EQ(outcome.Offset, c.Expected.Offset) << c.What;
  }
}

// Where ICU says only that something is wrong, the place of the fault.
TEST(SentenceLimits, PlacesOfBracesAndMissingOther) {
  const struct {
    std::string Pattern;
    std::size_t Offset;
    std::string Message;
  } cases[] = {
      {"a {ratio} {ratio, plural, other {{ratio}", 10, "a brace is never closed, or closes none"},
      {"a {ratio", 2, "a brace is never closed, or closes none"},
      {"{ratio, plural, other {a}} {ratio, plural, one {b}}", 27,
       "a plural lacks its 'other' case, which every plural needs"},
      // The first to close without it is the innermost, which ICU meets first.
      {"{ratio, plural, one {{ratio, plural, one {b}}}}", 21,
       "a plural lacks its 'other' case, which every plural needs"},
      {"{ratio, plural, other {a} one {'{'}}  {ratio, plural, =1 {other}}", 38,
       "a plural lacks its 'other' case, which every plural needs"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = CheckPattern(c.Pattern);
    EXPECT_FALSE(outcome.Accepted) << c.Pattern;
    EXPECT_EQ(outcome.Message, c.Message) << c.Pattern;
    EXPECT_EQ(outcome.Offset, c.Offset) << c.Pattern;
  }
}

// A thread of a host may have a small stack: 1,000 levels once ended the
// process on one of 256 KiB.
TEST(SentenceLimits, DeepNestingOnASmallStack) {
  struct Run {
    std::string pattern = Nested(1000);
    Outcome outcome{true, 0, ""};
  } run;
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* iRun) -> void* {
                  Run& r = *static_cast<Run*>(iRun);
                  r.outcome = CheckPattern(r.pattern);
                  return nullptr;
                },
                &run),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_FALSE(run.outcome.Accepted);
  EXPECT_EQ(run.outcome.Message, kTooDeep);
}

// One skeleton written many times is made once; distinct ones are capped.
TEST(SentenceLimits, Skeletons) {
  EXPECT_TRUE(
      CheckPattern(Repeated("{ratio, number, ::percent} and then some words ", 100)).Accepted);
  std::string distinct;
  for (std::size_t i = 1; i <= ZORSentence::kMaxSkeletons; ++i) {
    distinct += "{ratio, number, ::scale/" + std::to_string(i) + "}";
  }
  EXPECT_TRUE(CheckPattern(distinct).Accepted);
  const std::string extra = "{ratio, number, ::scale/99}";
  const Outcome outcome = CheckPattern(distinct + extra);
  EXPECT_FALSE(outcome.Accepted);
  EXPECT_EQ(outcome.Message,
            "argument 'ratio': more than 8 different number skeletons in one file");
  EXPECT_EQ(outcome.Offset, distinct.size() + std::string("{ratio, number, ").size());
}

}  // namespace
