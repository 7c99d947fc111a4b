// What a host keeps of each reload of a changed catalog that holds
// sentences: the old texts, which messages handed out may refer to, and
// little else; the old compiled sentences (ICU's blocks, counted through the
// allocation hook) are given back with the old keys.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZORCatalogFile.h"
#include "ZORCatalogKey.h"
#include "ZORMsg.h"
#include "ZORMsgCatalog.h"
#include "ZORSentence.h"
#include "ZORUnicodeString.h"
#include "allocation_hook.h"

namespace {

std::string ReadAll(const std::string& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The process's settings for the test, put back after it.
class ScratchSettings {
 public:
  explicit ScratchSettings(const std::string& iFolder) {
    Keep("ZOR_CATALOG_PATH", _Path);
    Keep("ZOR_LANGUAGE", _Language);
    setenv("ZOR_CATALOG_PATH", iFolder.c_str(), 1);
    setenv("ZOR_LANGUAGE", "en", 1);
    ZORMsgCatalog::ResetCache();
  }
  ~ScratchSettings() {
    setenv("ZOR_CATALOG_PATH", _Path.c_str(), 1);
    setenv("ZOR_LANGUAGE", _Language.c_str(), 1);
    ZORMsgCatalog::ResetCache();
  }
  ScratchSettings(const ScratchSettings&) = delete;
  ScratchSettings& operator=(const ScratchSettings&) = delete;

 private:
  static void Keep(const char* iName, std::string& oValue) {
    const char* value = getenv(iName);
    oValue = value != nullptr ? value : "";
  }
  std::string _Path;
  std::string _Language;
};

TEST(ReloadMemory, AChangedCatalogWithSentencesKeepsItsTextsAlone) {
  char pattern[] = "/tmp/ombrel_reload_memory_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  const std::string file = root + "/en/OmbrelReport_msg.catalog";
  std::filesystem::create_directories(root + "/en");
  std::string content = ReadAll(OMBREL_SHIPPED_ENGLISH_CATALOG);
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  ASSERT_TRUE(ZORCatalogFile::Parse(content, file, entries, errors));
  std::size_t textBytes = 0;
  bool sentences = false;
  for (const ZORCatalogEntry& entry : entries) {
    textBytes += entry.Text.size();
    sentences = sentences || ZORSentence::IsSentenceKey(entry.Key);
  }
  ASSERT_TRUE(sentences);
  // The bound that ZORMsgCatalog.h states: T + 4n + c.
  const double bound = static_cast<double>(textBytes + 4 * entries.size() + 200);

  {
    ScratchSettings settings(root);
    static constexpr ZORCatalogKey kSentence("OmbrelReportServices.Sentence.SetGravityGap");
    const auto reload = [&](int iVersion) {
      content += "// " + std::to_string(iVersion) + "\n";
      std::ofstream(file + ".new", std::ios::binary) << content;
      std::filesystem::rename(file + ".new", file);
      ZORMsgCatalog::ResetCache();
      ZORUnicodeString text;
      EXPECT_TRUE(ZORSentence::Write("OmbrelReport_msg", kSentence, {}, {{"gap", 0.5}}, text,
                                     ZORSentence::Place::Replace));
      EXPECT_FALSE(text.ConvertToUTF8().empty());
    };
    // The first reloads make what every later one reuses.
    for (int i = 0; i < 4; ++i) reload(i);
    const int reloads = 40;
    ombrel_test::StartAllocationCount();
    for (int i = 0; i < reloads; ++i) reload(100 + i);
    const ombrel_test::AllocationCount count = ombrel_test::StopAllocationCount();
    // The text that grows by a line each time costs a reload its bytes too.
    const double perReload = static_cast<double>(count.HeldBytes) / reloads;
    EXPECT_LE(perReload, 1.1 * bound) << "held per reload; T + 4n + c = " << bound;
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

// What a load keeps of one sentence, against its bytes, for patterns about
// as dense with syntax as a load accepts: each '#', '', case or argument is a
// part that ICU keeps, and each skeleton a formatter.
TEST(ReloadMemory, ACompiledSentenceKeepsAtMostEightTimesItsBytes) {
  char pattern[] = "/tmp/ombrel_compiled_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  std::filesystem::create_directories(root + "/en");
  const std::string file = root + "/en/Size_msg.catalog";
  const auto repeated = [](const std::string& iPiece, int iCount) {
    std::string text;
    for (int i = 0; i < iCount; ++i) text += iPiece;
    return text;
  };
  std::string skeletons;
  for (std::size_t i = 1; i <= ZORSentence::kMaxSkeletons; ++i) {
    skeletons += "{ratio, number, ::scale/" + std::to_string(i) + "} and a few words of text ";
  }
  const struct {
    const char* What;
    std::string Pattern;
    std::size_t Skeletons;  // the formatters it makes
  } cases[] = {
      {"hashes", "{ratio, plural, other {" + repeated("# word", 2000) + "}}", 0},
      {"apostrophes", repeated("''word", 2000), 0},
      {"cases",
       "{ratio, plural, other {x}" +
           [] {
             // Four parts each, in 24 bytes.
             std::string selectors;
             for (int i = 0; i < 500; ++i) {
               const std::string value = std::to_string(i);
               selectors += " =" + value + " {" + std::string(19 - value.size(), 'w') + "}";
             }
             return selectors;
           }() +
           "}",
       0},
      {"arguments", repeated("{ratio} and more, ", 100), 0},
      {"one skeleton", repeated("{ratio, number, ::percent} and then some words ", 100), 1},
      {"distinct skeletons", skeletons, ZORSentence::kMaxSkeletons},
  };
  ScratchSettings settings(root);
  for (const auto& c : cases) {
    // The same file with a text of the same length under a key that is no
    // sentence, for what is not the sentence's: a plain text under the
    // sentence's key would be compiled too and hide its cost.
    long long held[2] = {};
    for (const bool plain : {false, true}) {
      std::filesystem::remove(file);
      std::ofstream(file, std::ios::binary)
          << (plain ? "OmbrelReportServices.TooSmallFace = \"" + std::string(c.Pattern.size(), 'a')
                    : "OmbrelReportServices.Sentence.SetVolumeRatio = \"" + c.Pattern)
          << "\";\n";
      ZORMsgCatalog::ResetCache();
      ombrel_test::StartAllocationCount();
      {
        ZORMsgCatalog catalog;
        ASSERT_NE(catalog.LoadMsgCatalog("Size_msg", "en"), 0) << c.What;
      }
      held[plain ? 1 : 0] = ombrel_test::StopAllocationCount().HeldBytes;
      ASSERT_TRUE(ZORMsgCatalog::GetLoadErrors().empty())
          << c.What << ": " << ZORMsgCatalog::GetLoadErrors().front().ToString();
    }
    // Beyond that, the parts that any pattern may hold, the arguments it
    // may write (some 100 bytes each), and each skeleton's formatter, of
    // ICU's size: the reason for their caps.
    const double fixedBytes = static_cast<double>(ZORSentence::kFreeParts) * 48.0 +
                              static_cast<double>(ZORSentence::kMaxArgumentCount) * 100.0 +
                              static_cast<double>(c.Skeletons) * 8192.0;
    const double bytes = static_cast<double>(c.Pattern.size());
    EXPECT_LE(static_cast<double>(held[0] - held[1]), 8 * bytes + fixedBytes)
        << c.What << ": " << held[0] << " B against " << held[1] << " B for " << bytes << " B";
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

}  // namespace
