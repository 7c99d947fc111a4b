// Looking texts up in the catalog, the progress bar comments, and the
// shipped English catalog.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "OmbrelReportServices.h"
#include "ZORCatalogFile.h"
#include "ZORMsgCatalog.h"
#include "ZORSentence.h"
#include "library_keys.h"
#include "report_test_support.h"

namespace {

using ombrel_test::kBrokenCatalogs;
using ombrel_test::kTestCatalogs;
using ombrel_test::ScopedCatalogFolder;

std::string LookUp(const char* iKey, const char* iCatalog = "OmbrelReport_msg") {
  return use_catalog(ZORString(iKey), ZORString(iCatalog)).ConvertToUTF8();
}

TEST(UseCatalog, ReturnsTheTextOfAKeyOrNothing) {
  ScopedCatalogFolder folder(kTestCatalogs);
  struct Case {
    const char* Key;
    const char* Catalog;
    const char* Expected;
  };
  const Case cases[] = {
      {"OmbrelReportServices.TooLargeGap1", "OmbrelReport_msg", "[TooLargeGap1]"},
      {"OmbrelReportServices.NoSuchMessage", "OmbrelReport_msg", ""},
      {"", "OmbrelReport_msg", ""},
      {"OmbrelReportServices.TooLargeGap1", "NoSuchCatalog", ""},
      {"OmbrelReportServices.TooLargeGap1", "../catalogs/en/OmbrelReport_msg", ""},
      {"OmbrelReportServices.TooLargeGap1", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookUp(c.Key, c.Catalog), c.Expected) << c.Key << " in " << c.Catalog;
  }
}

TEST(UseCatalog, TwoLookupsGiveEqualButSeparateTexts) {
  ScopedCatalogFolder folder(kTestCatalogs);
  ZORUnicodeString first = use_catalog("OmbrelReportServices.OpenFace", "OmbrelReport_msg");
  const ZORUnicodeString second = use_catalog("OmbrelReportServices.OpenFace", "OmbrelReport_msg");
  EXPECT_EQ(first, second);
  first.Append(ZORUnicodeString(" changed"));
  EXPECT_EQ(second.ConvertToUTF8(), "[OpenFace]");
}

TEST(ProgressBarComment, NumbersZeroToThreeHaveTheirTextOthersNone) {
  ScopedCatalogFolder folder(kTestCatalogs);
  struct Case {
    int Number;
    const char* Expected;
  };
  const Case cases[] = {
      {0, "[ProgressBarComment0]"},
      {1, "[ProgressBarComment1]"},
      {2, "[ProgressBarComment2]"},
      {3, "[ProgressBarComment3]"},
      {4, ""},
      {-1, ""},
      {INT_MAX, ""},
      {INT_MIN, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetProgressBarComment(c.Number).ConvertToUTF8(), c.Expected) << c.Number;
  }
  ZORUnicodeString first = GetProgressBarComment(2);
  const ZORUnicodeString second = GetProgressBarComment(2);
  first.Append(ZORUnicodeString("x"));
  EXPECT_EQ(second.ConvertToUTF8(), "[ProgressBarComment2]");
}

// The broken catalog records an error on every load that reaches it, which
// shows which numbers open the catalog at all.
TEST(ProgressBarComment, OnlyNumbersZeroToThreeOpenTheCatalog) {
  ScopedCatalogFolder folder(kBrokenCatalogs);
  for (int number : {4, -1, INT_MAX, INT_MIN}) {
    EXPECT_EQ(GetProgressBarComment(number).ConvertToUTF8(), "") << number;
    EXPECT_TRUE(ZORMsgCatalog::GetLoadErrors().empty()) << number;
  }
  EXPECT_EQ(GetProgressBarComment(0).ConvertToUTF8(), "");
  EXPECT_FALSE(ZORMsgCatalog::GetLoadErrors().empty());
}

// Every key the library looks up, and no other.
const std::set<std::string>& LibraryKeys() {
  static const std::set<std::string> keys = [] {
    std::set<std::string> made;
    for (std::string_view name : ombrel_test::kLibraryKeyNames) {
      made.insert(std::string(ombrel_test::kLibraryKeyPrefix).append(name));
    }
    return made;
  }();
  return keys;
}

// The English catalog as built: it parses cleanly, holds a text for exactly
// the library's keys besides its sentences, and the one it gives the too-small-face exchange
// cannot match itself again.
TEST(ShippedCatalog, EnglishHoldsExactlyTheLibraryKeys) {
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  const std::string path = std::string(OMBREL_SHIPPED_CATALOG_DIR) + "/en/OmbrelReport_msg.catalog";
  ASSERT_TRUE(ZORCatalogFile::Read(path, entries, errors))
      << (errors.empty() ? path : errors.front().ToString());
  std::set<std::string> keys;
  std::string tooSmallFace;
  std::string eliminated;
  for (const ZORCatalogEntry& entry : entries) {
    EXPECT_FALSE(entry.Text.empty()) << entry.Key;
    if (ZORSentence::IsSentenceKey(entry.Key)) continue;
    keys.insert(entry.Key);
    if (entry.Key == "OmbrelReportServices.TooSmallFace") tooSmallFace = entry.Text;
    if (entry.Key == "OmbrelReportServices.IsATooSmallFaceInInternalEliminatedVolume") {
      eliminated = entry.Text;
    }
  }
  EXPECT_EQ(keys, LibraryKeys());
  EXPECT_EQ(eliminated.find(tooSmallFace), std::string::npos) << eliminated;
}

// The test catalog that the other tests rely on holds every key too.
TEST(TestCatalog, HoldsEveryLibraryKey) {
  ScopedCatalogFolder folder(kTestCatalogs);
  for (const std::string& key : LibraryKeys()) {
    EXPECT_EQ(LookUp(key.c_str()), "[" + key.substr(key.find('.') + 1) + "]") << key;
  }
}

}  // namespace
