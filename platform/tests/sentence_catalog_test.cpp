// Sentences as catalog loads meet them: the errors of a file flooded with
// bad ones, and one file reached through the folders of two languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZORCatalogKey.h"
#include "ZORSentence.h"
#include "ZORUnicodeString.h"
#include "catalog_fixtures.h"

namespace {

using SentenceCatalogTest = zor_test::CatalogFolders;

std::vector<std::string> LoadErrors() {
  std::vector<std::string> errors;
  for (const ZORCatalogDiagnostic& error : ZORMsgCatalog::GetLoadErrors()) {
    errors.push_back(error.ToString());
  }
  return errors;
}

// A million bad sentence keys once took a host 2.3 GB, each error naming
// every valid key: now the first errors are told, the rest counted.
TEST_F(SentenceCatalogTest, AFloodOfBadSentencesIsToldUpToABound) {
  std::string content = "Plain.Key = \"served\";\n";
  std::string nested;
  for (int i = 0; i < 5000; ++i) nested += "{gap, plural, other {";
  for (int i = 0; i < 5000; ++i) nested += "}}";
  content += "OmbrelReportServices.Sentence.SetGravityGap = \"" + nested + "\";\n";
  const int unknown = 20000;
  for (int i = 0; i < unknown; ++i) {
    content += "OmbrelReportServices.Sentence.K" + std::to_string(i) + " = \"\";\n";
  }
  const std::string path = Write("a", "en", content);
  UsePath({"a"});
  EXPECT_EQ(zor_test::Lookup("Plain.Key", "en"), "served");
  const std::vector<std::string> errors = LoadErrors();
  const std::size_t told = ZORCatalogFile::kMaxErrors;
  ASSERT_EQ(errors.size(), told + 1);
  EXPECT_EQ(errors[0], path +
                           ":2:258: sentence 'OmbrelReportServices.Sentence.SetGravityGap': "
                           "arguments nested more than 10 deep, which no sentence needs");
  // The valid keys are named once, in the first error of an unknown key.
  EXPECT_EQ(
      errors[1].rfind(path + ":3:1: unknown sentence key 'OmbrelReportServices.Sentence.K0'; "
                             "the sentence keys are OmbrelReportServices.Sentence.SetFaceRate, ",
                      0),
      0u)
      << errors[1];
  EXPECT_EQ(errors[2], path + ":4:1: unknown sentence key 'OmbrelReportServices.Sentence.K1'");
  EXPECT_EQ(errors.back(), path + ":" + std::to_string(told + 2) + ":1: and " +
                               std::to_string(unknown + 1 - told) +
                               " more refused sentences, not told");
}

// A long argument name is shown cut, so that no error holds a pattern.
TEST_F(SentenceCatalogTest, AnErrorShowsAFewBytesOfAName) {
  const std::string name(60000, 'a');
  Write("a", "en", "OmbrelReportServices.Sentence.SetGravityGap = \"{" + name + "}\";\n");
  UsePath({"a"});
  zor_test::Lookup("Plain.Key", "en");
  const std::vector<std::string> errors = LoadErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("unknown argument '" + std::string(40, 'a') +
                           "\u2026'; this sentence "
                           "has gap"),
            std::string::npos)
      << errors[0];
}

// The sentence written under the process settings for iLanguage.
std::string GapSentence(const std::string& iLanguage, double iGap) {
  ombrel_test::IsolatedCatalogSettings::Set("ZOR_LANGUAGE", iLanguage);
  ZORMsgCatalog::ResetCache();
  static constexpr ZORCatalogKey kSentence("OmbrelReportServices.Sentence.SetGravityGap");
  ZORUnicodeString text;
  if (!ZORSentence::Write("Test_msg", kSentence, {}, {{"gap", iGap}}, text,
                          ZORSentence::Place::Replace)) {
    return "<pieces>";
  }
  return text.ConvertToUTF8();
}

// A file reached through two language folders renders with the rules of
// each, whichever load came first; once known for both, it is read no more.
TEST_F(SentenceCatalogTest, AFileLinkedIntoTwoLanguagesRendersInEach) {
  Write("a", "de", "OmbrelReportServices.Sentence.SetGravityGap = \"um {gap}\";\n");
  std::filesystem::create_directory_symlink("de", Folder("a") + "/de_CH");
  UsePath({"a"});
  const struct {
    const char* Language;
    const char* Expected;
  } cases[] = {
      {"de_CH", "um 123\u2019456"},
      {"de", "um 123.456"},
      {"de_CH", "um 123\u2019456"},
      {"de", "um 123.456"},
  };
  for (const auto& c : cases) EXPECT_EQ(GapSentence(c.Language, 123456), c.Expected) << c.Language;
  // The errors of a sentence are told at the path of each language (de_CH's
  // chain goes on to de).
  Write("a", "de", "OmbrelReportServices.Sentence.SetGravityGap = \"um {distance}\";\n");
  const std::string message =
      "/Test_msg.catalog:1:52: sentence "
      "'OmbrelReportServices.Sentence.SetGravityGap': unknown argument "
      "'distance'; this sentence has gap";
  EXPECT_EQ(GapSentence("de", 1.0), "<pieces>");
  EXPECT_EQ(LoadErrors(), std::vector<std::string>{Folder("a") + "/de" + message});
  EXPECT_EQ(GapSentence("de_CH", 1.0), "<pieces>");
  EXPECT_EQ(LoadErrors(), (std::vector<std::string>{Folder("a") + "/de_CH" + message,
                                                    Folder("a") + "/de" + message}));
}

// A diagnosis of a chain found without sentences is told apart by where
// its name's bytes are: a view of the same bytes with another length is
// another name, a copy elsewhere is the same name, and a reload that brings
// a sentence ends what was found.
TEST_F(SentenceCatalogTest, AChainFoundWithoutSentencesIsToldByItsName) {
  Write("a", "en", "OmbrelReportServices.Sentence.SetGravityGap = \"gap {gap}\";\n");
  UsePath({"a"});
  ombrel_test::IsolatedCatalogSettings::Set("ZOR_LANGUAGE", "en");
  ZORMsgCatalog::ResetCache();
  static constexpr ZORCatalogKey kSentence("OmbrelReportServices.Sentence.SetGravityGap");
  static constexpr std::string_view kLonger = "Test_msg_without";
  const auto written = [](std::string_view iName) {
    ZORUnicodeString text;
    if (!ZORSentence::Write(iName, kSentence, {}, {{"gap", 2}}, text,
                            ZORSentence::Place::Replace)) {
      return std::string("<pieces>");
    }
    return text.ConvertToUTF8();
  };
  const std::string copy(kLonger.substr(0, 8));
  const struct {
    std::string_view Name;
    const char* Expected;
  } cases[] = {
      {kLonger, "<pieces>"}, {kLonger, "<pieces>"}, {kLonger.substr(0, 8), "gap 2"},
      {kLonger, "<pieces>"}, {copy, "gap 2"},       {kLonger, "<pieces>"},
  };
  for (const auto& c : cases) EXPECT_EQ(written(c.Name), c.Expected) << c.Name;
  Write("a", "en", "OmbrelReportServices.Sentence.SetGravityGap = \"now {gap}\";\n",
        "Test_msg_without");
  ZORMsgCatalog::ResetCache();
  EXPECT_EQ(written(kLonger), "now 2") << kLonger;
}

}  // namespace
