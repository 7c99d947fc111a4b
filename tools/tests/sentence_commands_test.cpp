// The translators' side of sentences: check finds what a load would refuse
// and what a language lacks, PO files flag and explain them, preview renders
// them for every plural category, pseudo keeps their syntax.
#include <string>
#include <vector>

#include "SentenceLint.h"
#include "ZORSentence.h"
#include "tool_test_support.h"

namespace ombrel_report_tool {
namespace {

using SentenceCommandsTest = ToolTest;

const std::string kDeepSentence = [] {
  std::string line = "OmbrelReportServices.Sentence.SetGravityGap = \"";
  for (int i = 0; i < 40000; ++i) line += "{gap, plural, other {";
  for (int i = 0; i < 40000; ++i) line += "}}";
  return line + "\";";
}();

TEST_F(SentenceCommandsTest, CheckFindsSyntaxArgumentsAndPluralCategories) {
  struct Case {
    const char* Line;  // the entry, on line 1 of a French catalog
    std::string Finding;
  };
  const std::vector<Case> cases = {
      {"OmbrelReportServices.Sentence.SetGravityGap = \"moved {gap\";",
       ":1:54: error: sentence 'OmbrelReportServices.Sentence.SetGravityGap': a brace is never "
       "closed, or closes none"},
      {"OmbrelReportServices.Sentence.SetGravityGap = \"moved {distance}\";",
       ":1:55: error: sentence 'OmbrelReportServices.Sentence.SetGravityGap': unknown argument "
       "'distance'; this sentence has gap"},
      {"OmbrelReportServices.Sentence.SetNumberOfSimplifiedFaces = "
       "\" {faces, plural, one {# face} other {# faces}}\";",
       ":1:62: error: sentence 'OmbrelReportServices.Sentence.SetNumberOfSimplifiedFaces': "
       "argument 'faces': the plural lacks the categories of the language: many"},
      {"OmbrelReportServices.Sentence.SetGravityGap = \"{gap, select, other {x}}\";",
       ":1:48: error: sentence 'OmbrelReportServices.Sentence.SetGravityGap': argument 'gap': "
       "select chooses by a text and the arguments are numbers; use plural"},
      {"OmbrelReportServices.Sentence.SetGravityGap = \"{gap, number, ::precision-bogus}\";",
       ":1:64: error: sentence 'OmbrelReportServices.Sentence.SetGravityGap': argument 'gap': "
       "not a number skeleton"},
      // What a load refuses comes first, in its words, before what check
      // adds (the categories of the language, which this plural lacks).
      {"OmbrelReportServices.Sentence.SetGravityGap = \"{gap, plural, other {x}} {distance}\";",
       ":1:74: error: sentence 'OmbrelReportServices.Sentence.SetGravityGap': unknown argument "
       "'distance'; this sentence has gap"},
      // A load's limit: at the brace that passes it, before ICU recurses.
      {kDeepSentence.c_str(),
       ":1:258: error: sentence 'OmbrelReportServices.Sentence.SetGravityGap': arguments nested "
       "more than 10 deep, which no sentence needs"},
      // What a load lets pass, and loses a number or a branch by.
      {"OmbrelReportServices.Sentence.SetGravityGap = \"déplacé d'{gap}\";",
       ":1:57: error: sentence 'OmbrelReportServices.Sentence.SetGravityGap': this ' starts an "
       "ICU quote, so the {gap} after it is shown as it is written"},
      {"OmbrelReportServices.Sentence.SmallElement = \"L’arête est trop petite\";",
       ":1:47: error: sentence 'OmbrelReportServices.Sentence.SmallElement': {length} is left "
       "out, so its number is never shown"},
      {"OmbrelReportServices.Sentence.SetNumberOfSimplifiedFaces = "
       "\" {faces, plural, one {# face} mnay {# de faces} other {# faces}}\";",
       ":1:91: error: sentence 'OmbrelReportServices.Sentence.SetNumberOfSimplifiedFaces': 'mnay' "
       "is not a plural category; French has one, many, other"},
  };
  for (const Case& c : cases) {
    const std::string file = WriteCatalog("fr", std::string(c.Line) + "\n");
    const Outcome o = RunTool({"check", "--reference", SourceCatalog("en").string(), file});
    EXPECT_EQ(o.Status, 1) << c.Line;
    EXPECT_NE(o.Out.find(file + c.Finding), std::string::npos) << c.Line << "\n" << o.Out;
  }
}

// A brace quoted on purpose shows as a brace: no number hides behind it.
TEST_F(SentenceCommandsTest, ABraceQuotedOnPurposeIsNoFault) {
  const std::string file = WriteCatalog(
      "fr",
      "OmbrelReportServices.Sentence.SetVolumeRatio = \"le rapport '{'V'}' est de {ratio}\";\n");
  const Outcome o =
      RunTool({"check", "--strict", "--reference", SourceCatalog("en").string(), file});
  EXPECT_EQ(o.Status, 0) << o.Out;
}

TEST_F(SentenceCommandsTest, PoFilesFlagSentencesAndNameTheirArguments) {
  const Outcome o = RunTool({"po", "export", "--lang", "fr", "-o", "-"});
  ASSERT_EQ(o.Status, 0) << o.Err;
  const std::string entry =
      "#. {total}: the faces in all (the first count), for example 25.\n"
      "#. {rate}: the success rate as the caller gives it, a fraction or a percentage by its "
      "convention, for example "
      "0.84.\n"
      "#. Write an apostrophe as \u2019, not ': ICU takes a ' before a brace for a quote, which "
      "hides the number that follows; '' writes a straight one.\n"
      "#. Plural categories of fr: one, many, other (every plural needs other).\n"
      "#: OmbrelGeo/src/OmbrelGeomReport.cpp\n"
      "#, icu-message-format, icu-flags:-types:-submessage_selectors\n"
      "msgctxt \"OmbrelReportServices.Sentence.SetFaceRate\"\n";
  EXPECT_NE(o.Out.find(entry), std::string::npos) << o.Out;
  // msgmerge carries the template's comments into every language's file:
  // they must not name English's categories.
  const Outcome pot = RunTool({"po", "template", "-o", "-"});
  EXPECT_EQ(pot.Out.find("#. Plural categories of en"), std::string::npos);
  EXPECT_NE(pot.Out.find("#. Plural categories: those of the file's language"), std::string::npos);
  EXPECT_EQ(pot.Out.find("#, icu-message-format\nmsgctxt \"OmbrelReportServices.SuccessRate1\""),
            std::string::npos);
}

TEST_F(SentenceCommandsTest, PreviewNamesTheCategoryOfEachSampleBesideThePieces) {
  const Outcome o = RunTool({"preview", "--lang", "fr"});
  ASSERT_EQ(o.Status, 0) << o.Err;
  for (const std::string& shown : {
           // CLDR's samples of one, many and other, each line naming its own.
           std::string("    {faces} one 1: faces=1\n    ; 1 face simplifiée\n"),
           std::string("    {faces} many 1000000: faces=1000000\n"
                       "    ; 1\u202F000\u202F000 de faces simplifiées\n"
                       "    pieces: ; faces simplifiées\u00A0: 1000000\n"),
           std::string("    {faces} other 2: faces=2\n    ; 2 faces simplifiées\n"),
           std::string("    {size} one 1.5: size=1.5\n"
                       "    La surface est trop petite\u00A0: sa taille est de 1,5\n"
                       "    pieces: La surface est trop petite\u00A0: sa taille est de 1.5\n"),
           // The counts differ, so that a plural on the wrong one shows.
           std::string("    {migrated} one 1: migrated=1, total=25, rate=0.04\n"
                       "    1 face migrée sur 25, taux de réussite 0,04\n"),
       }) {
    EXPECT_NE(o.Out.find(shown), std::string::npos) << shown << "\n" << o.Out;
  }
}

TEST_F(SentenceCommandsTest, PseudoKeepsThePatternSyntax) {
  ASSERT_EQ(RunTool({"pseudo", "-o", Folder()}).Status, 0);
  const std::string content = ReadFile(Folder() + "/en_XA/OmbrelReport_msg.catalog");
  EXPECT_NE(content.find(
                "\"\u27E6{migrated} \u00F6\u0192 {total, plural, one {# \u0192\u00E0\u00E7\u00E9} "
                "other {# \u0192\u00E0\u00E7\u00E9\u0161}} "),
            std::string::npos)
      << content;
  // A third longer in its texts alone (" of ", " face", " faces", " migrated,
  // success rate ": 39 characters, 13 more), not in its syntax.
  EXPECT_NE(content.find("{rate}" + std::string(13, '~') + "\u27E7\""), std::string::npos)
      << content;
  // An apostrophe that quotes nothing is text, accented on both sides.
  EXPECT_NE(content.find("\u0180\u00F6\u00F0\u00FD'\u0161 \u1E7D\u00F6\u013C\u00FB\u0271\u00E9"),
            std::string::npos)
      << content;
  const Outcome o = RunTool({"check", "--strict", Folder() + "/en_XA/OmbrelReport_msg.catalog"});
  EXPECT_EQ(o.Status, 0) << o.Out;
}

}  // namespace
}  // namespace ombrel_report_tool

namespace ombrel_report_tool {
namespace {

// The check of a sentence on the patterns that the sentences' fuzz target
// keeps, odd ones among them: every finding lies inside its pattern.
TEST(SentenceLintTest, EveryFindingOfTheFuzzCorpusLiesInItsPattern) {
  std::size_t patterns = 0;
  for (const auto& file : std::filesystem::directory_iterator(std::string(OMBREL_FUZZ_CORPUS_DIR) +
                                                              "/sentence_text")) {
    const std::string content = ReadFile(file.path());
    if (content.empty()) continue;
    const std::string pattern = content.substr(1);
    for (const ZORSentenceSchema* schema : ZORSentence::Schemas()) {
      for (const char* language : {"pl", "fr", "ja"}) {
        for (const SentenceFinding& f : LintSentence(schema->Key, pattern, language)) {
          EXPECT_LE(f.Offset, pattern.size()) << file.path() << " " << f.Message;
          EXPECT_FALSE(f.Message.empty()) << file.path();
          EXPECT_EQ(f.Message.find("U_"), std::string::npos) << f.Message;
        }
      }
    }
    ++patterns;
  }
  EXPECT_GT(patterns, 0u);
}

}  // namespace
}  // namespace ombrel_report_tool
