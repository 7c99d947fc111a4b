// Catalog files as users and the file system produce them, loaded through
// the catalog search: which language wins, which errors are reported where,
// and that nothing outside the catalog folders is opened.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZORCatalogFile.h"
#include "ZORCatalogKey.h"
#include "ZORMsg.h"
#include "ZORMsgCatalog.h"
#include "ZORString.h"
#include "ZORUnicodeString.h"
#include "flooded_catalog.h"

namespace {

namespace fs = std::filesystem;

// The platform draws its hash seed once, at the first hash; nothing hashes
// before main, so every catalog of this program is indexed under the seed
// that the flooded keys below were chosen for (until a table draws its own).
const bool gSeedKnown = ZORMsgCatalog::FixHashSeed(ombrel_flood::kKnownSeed);

enum class Kind {
  File,         // a file with the content given
  Folder,       // a folder where the file should be
  Unreadable,   // a file without read permission
  SymlinkLoop,  // a symbolic link to itself
  Fifo,         // a named pipe, which would block a reader waiting for a writer
  DeviceLink    // a symbolic link to a device that never ends
};

struct Item {
  std::string path;  // under the case's folder
  Kind kind = Kind::File;
  std::string content;
};

struct Place {
  int line;
  int column;  // (0, 0): a file that could not be read, without a place
};

struct BadInputCase {
  std::string name;
  std::vector<Item> items;
  // ZOR_CATALOG_PATH, with {D}, {D1} and {D2} standing for the case's folders
  // of those names.
  std::string catalogPath = "{D}";
  std::string catalogName = "OmbrelReport_msg";
  const char* language = "fr";  // null: the process settings
  std::string key = "K.one";
  bool loads = true;
  std::string provider;  // the language whose catalog gives the key
  std::string text;
  std::vector<Place> errors;  // the load errors, in order
};

const char kEnglish[] = "K.one = \"en one\";\nK.two = \"en two\";\n";
const char kFrench[] = "K.one = \"fr one\";\n";
const std::string kFr = "D/fr/OmbrelReport_msg.catalog";
const std::string kEn = "D/en/OmbrelReport_msg.catalog";

// A broken French catalog beside a good English one: English gives the key
// and the French file's errors are reported.
BadInputCase Broken(const std::string& iName, const std::string& iFrench,
                    std::vector<Place> iErrors) {
  BadInputCase c;
  c.name = iName;
  c.items = {{kEn, Kind::File, kEnglish}, {kFr, Kind::File, iFrench}};
  c.provider = "en";
  c.text = "en one";
  c.errors = std::move(iErrors);
  return c;
}

BadInputCase Unusable(const std::string& iName, Kind iKind) {
  BadInputCase c = Broken(iName, "", {{0, 0}});
  c.items[1].kind = iKind;
  return c;
}

// A catalog name that must open nothing, although every file is in place.
BadInputCase BadName(const std::string& iName, const std::string& iCatalogName) {
  BadInputCase c;
  c.name = iName;
  c.items = {{kEn, Kind::File, kEnglish},
             {kFr, Kind::File, kFrench},
             {"D/secret.catalog", Kind::File, "K.one = \"secret\";\n"},
             {"D/fr/x/OmbrelReport_msg.catalog", Kind::File, "K.one = \"below\";\n"}};
  c.catalogName = iCatalogName;
  c.loads = false;
  return c;
}

BadInputCase Good(const std::string& iName, const std::string& iFrench, const std::string& iText) {
  BadInputCase c = Broken(iName, iFrench, {});
  c.provider = "fr";
  c.text = iText;
  return c;
}

std::vector<BadInputCase> Cases() {
  const std::string key256(256, 'k');
  const std::string key257(257, 'k');
  std::vector<BadInputCase> cases = {
      // An empty translation is a catalog without messages: English fills in,
      // with a warning (no place in the text) since English is not empty.
      Broken("EmptyFile", "", {{0, 0}}),
      Broken("ByteOrderMarkOnly", "\xEF\xBB\xBF", {{0, 0}}),
      Broken("ByteOrderMarkAndBlanks", "\xEF\xBB\xBF \t\r\n\n", {{0, 0}}),
      Broken("CommentOnly", "// nothing translated yet\n", {}),
      Good("CrLf", "// note\r\nK.one = \"fr\"\r\n  \" one\";\r\n", "fr one"),
      Good("ByteOrderMarkAndCrLf", "\xEF\xBB\xBFK.one = \"fr one\";\r\n", "fr one"),
      Broken("CrLfErrorLine", "K.two = \"x\";\r\n\r\nK.one = \"y\"\r\nK.three = \"z\";\r\n",
             {{4, 1}}),
      Broken("NulBetweenEntries", std::string("K.one = \"fr\";\n\0", 15), {{2, 1}}),
      Broken("NulInsideText", std::string("K.one = \"f\0r\";\n", 15), {{1, 11}}),
      Broken("InvalidUtf8", "K.one = \"\xC3\x28\";\n", {{1, 10}}),
      // Columns count characters: three two-byte ones stand before the bad byte.
      Broken("InvalidUtf8AfterWideCharacters", "K.one = \"\xC3\xA9t\xC3\xA9 \xC3\xA9\xFF\";\n",
             {{1, 15}}),
      Broken("OverlongUtf8", "K.one = \"\xC0\xAF\";\nK.two = \"\xE0\x80\xAF\";\n",
             {{1, 10}, {2, 10}}),
      Broken("EncodedSurrogate", "K.one = \"\xED\xA0\x80\";\n", {{1, 10}}),
      Broken("LoneSurrogateEscape", "K.one = \"ab\\uD800\";\n", {{1, 12}}),
      Broken("LowSurrogateEscape", "K.one = \"\\uDC00x\";\n", {{1, 10}}),
      Broken("UnterminatedAtEndOfFile", "K.two = \"x\";\nK.one = \"never closed", {{2, 9}}),
      Broken("UnterminatedAtEndOfLine", "K.one = \"broken\nK.two = \"y\";\n", {{1, 9}}),
      Broken("MissingSemicolon", "K.one = \"x\"\nK.two = \"y\";\n", {{2, 1}}),
      Broken("MissingSemicolonAtEnd", "K.one = \"x\"", {{1, 12}}),
      Broken("DuplicateKey", "K.one = \"a\";\nK.two = \"b\";\n  K.one = \"c\";\n", {{3, 3}}),
      Broken("KeyOf257Characters", key257 + " = \"x\";\nK.one = \"fr one\";\n", {{1, 1}}),
      Good("KeyOf256Characters", key256 + " = \"x\";\nK.one = \"fr one\";\n", "fr one"),
      Broken("SeveralErrorsInOneFile", "K.one = \"\\q\";\nK.two \"x\";\nK.three = \"\t\";\n",
             {{1, 10}, {2, 7}, {3, 12}}),
      Unusable("FolderWhereTheFileShouldBe", Kind::Folder),
      Unusable("UnreadableFile", Kind::Unreadable),
      Unusable("SymbolicLinkLoop", Kind::SymlinkLoop),
      Unusable("NamedPipe", Kind::Fifo),
      Unusable("LinkToADevice", Kind::DeviceLink),
  };

  {
    // Both catalogs of the chain unusable: nothing loads, and both are told,
    // French first as the chain goes.
    BadInputCase c = Broken("NoGoodCatalogAtAll", "K.one = ;\n", {{1, 9}, {0, 0}});
    c.items[0].kind = Kind::Folder;
    c.loads = false;
    c.provider = "";
    c.text = "";
    cases.push_back(c);
  }

  cases.push_back(BadName("NameWithSlash", "fr/OmbrelReport_msg"));
  cases.push_back(BadName("NameGoingUp", "../secret"));
  cases.push_back(BadName("NameGoingDown", "x/OmbrelReport_msg"));
  cases.push_back(BadName("NameDotDot", ".."));
  cases.push_back(BadName("NameAbsolute", "/etc/passwd"));
  cases.push_back(BadName("NameEmpty", ""));
  cases.push_back(BadName("NameWithNul", std::string("OmbrelReport_msg\0x", 18)));
  cases.push_back(BadName("NameWithExtension", "OmbrelReport_msg.catalog"));

  {
    // Empty entries are skipped.
    BadInputCase c = Good("PathWithEmptyEntries", kFrench, "fr one");
    c.catalogPath = "::{D}:";
    cases.push_back(c);
  }
  {
    // A relative entry would depend on the host's current folder; the
    // current folder holds a catalog that must not be read.
    BadInputCase c = Good("PathWithRelativeEntry", kFrench, "fr one");
    c.items.push_back({"rel/fr/OmbrelReport_msg.catalog", Kind::File, "K.one = \"relative\";\n"});
    c.catalogPath = "rel:{D}";
    cases.push_back(c);
  }
  {
    BadInputCase c = Good("PathWithMissingFolder", kFrench, "fr one");
    c.catalogPath = "{D}/none:/no/such/folder:{D}";
    cases.push_back(c);
  }
  {
    // Only unusable entries: no folder at all, not the shipped one.
    BadInputCase c = Good("PathWithOnlyUnusableEntries", kFrench, "");
    c.items.push_back({"rel/fr/OmbrelReport_msg.catalog", Kind::File, "K.one = \"relative\";\n"});
    c.catalogPath = "::rel";
    c.loads = false;
    c.provider = "";
    cases.push_back(c);
  }
  {
    // Each language from the first folder that holds its catalog.
    BadInputCase c;
    c.name = "LanguagesFromDifferentFolders";
    c.items = {{"D1/en/OmbrelReport_msg.catalog", Kind::File, kEnglish},
               {"D2/en/OmbrelReport_msg.catalog", Kind::File, "K.one = \"second en\";\n"},
               {"D2/fr/OmbrelReport_msg.catalog", Kind::File, "K.one = \"second fr\";\n"}};
    c.catalogPath = "{D1}:{D2}";
    c.key = "K.two";  // French lacks it: English of the first folder
    c.provider = "en";
    c.text = "en two";
    cases.push_back(c);
  }
  {
    // A language that is no language name opens no file of its own.
    BadInputCase c = Good("LanguageGoingUp", kFrench, "en one");
    c.items.push_back({"fr/OmbrelReport_msg.catalog", Kind::File, "K.one = \"up\";\n"});
    c.language = "../fr";
    c.provider = "en";
    cases.push_back(c);
  }
  return cases;
}

std::string Expand(std::string iPath, const fs::path& iRoot) {
  for (const char* folder : {"{D1}", "{D2}", "{D}"}) {
    const std::string name(folder + 1, std::char_traits<char>::length(folder) - 2);
    for (std::size_t at = iPath.find(folder); at != std::string::npos; at = iPath.find(folder)) {
      iPath.replace(at, std::char_traits<char>::length(folder), (iRoot / name).string());
    }
  }
  return iPath;
}

class BadCatalogInput : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ombrel-bad-input.XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    _Root = made;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    _Cwd = cwd;
  }

  void TearDown() override {
    EXPECT_EQ(chdir(_Cwd.c_str()), 0);
    std::error_code ignored;
    // Unreadable files lie in readable folders, so removal still works.
    fs::remove_all(_Root, ignored);
    unsetenv("ZOR_CATALOG_PATH");
    ZORMsgCatalog::SetLanguage(nullptr);  // empties the cache as well
  }

  // Makes the case's files; false when the case cannot run here.
  bool Make(const fs::path& iRoot, const BadInputCase& iCase) {
    for (const Item& item : iCase.items) {
      const fs::path path = iRoot / item.path;
      fs::create_directories(path.parent_path());
      switch (item.kind) {
        case Kind::File:
        case Kind::Unreadable: {
          std::ofstream(path, std::ios::binary) << item.content;
          if (item.kind == Kind::Unreadable) {
            chmod(path.c_str(), 0);
            // Whoever can read it anyway (root) cannot test this.
            if (access(path.c_str(), R_OK) == 0) return false;
          }
          break;
        }
        case Kind::Folder:
          fs::create_directories(path);
          break;
        case Kind::SymlinkLoop:
          fs::create_symlink(path.filename(), path);
          break;
        case Kind::Fifo:
          if (mkfifo(path.c_str(), 0600) != 0) return false;
          break;
        case Kind::DeviceLink:
          fs::create_symlink("/dev/zero", path);
          break;
      }
    }
    return true;
  }

  fs::path _Root;
  std::string _Cwd;
};

TEST_F(BadCatalogInput, EveryCaseHasItsOutcome) {
  int ran = 0;
  const std::vector<BadInputCase> cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const BadInputCase& c = cases[i];
    const fs::path root = _Root / std::to_string(i);
    fs::create_directories(root);
    if (!Make(root, c)) {
      std::printf("%s: skipped (cannot be set up for this user)\n", c.name.c_str());
      continue;
    }
    ++ran;
    ASSERT_EQ(chdir(root.c_str()), 0) << c.name;
    setenv("ZOR_CATALOG_PATH", Expand(c.catalogPath, root).c_str(), 1);
    ZORMsgCatalog::ResetCache();

    ZORMsgCatalog catalog;
    const int loaded =
        catalog.LoadMsgCatalog(ZORString(c.catalogName.data(), c.catalogName.size()), c.language);
    const ZORString key(c.key.c_str());
    EXPECT_EQ(loaded != 0, c.loads) << c.name;
    EXPECT_EQ(catalog.GetProviderLanguage(key), c.provider) << c.name;
    EXPECT_EQ(catalog.GetCatalogMsg(key).BuildMessage(nullptr).ConvertToUTF8(), c.text) << c.name;

    const std::vector<ZORCatalogDiagnostic> errors = ZORMsgCatalog::GetLoadErrors();
    ASSERT_EQ(errors.size(), c.errors.size()) << c.name;
    for (std::size_t e = 0; e < errors.size(); ++e) {
      EXPECT_EQ(errors[e].Line, c.errors[e].line) << c.name << ": " << errors[e].ToString();
      EXPECT_EQ(errors[e].Column, c.errors[e].column) << c.name << ": " << errors[e].ToString();
      EXPECT_EQ(errors[e].File.rfind(root.string(), 0), 0u) << c.name << ": " << errors[e].File;
      EXPECT_FALSE(errors[e].Message.empty()) << c.name;
    }
  }
  std::printf("%d of %zu cases ran\n", ran, cases.size());
}

// ZOR_CATALOG_PATH set but empty counts as not set: the shipped catalog
// folder, found from the platform library's own place, provides the texts.
TEST_F(BadCatalogInput, EmptyPathMeansTheShippedCatalogs) {
  std::vector<ZORCatalogEntry> shipped;
  std::vector<ZORCatalogDiagnostic> errors;
  ASSERT_TRUE(ZORCatalogFile::Read(OMBREL_SHIPPED_CATALOG_DIR "/en/OmbrelReport_msg.catalog",
                                   shipped, errors));
  ASSERT_FALSE(shipped.empty());
  setenv("ZOR_CATALOG_PATH", "", 1);
  ZORMsgCatalog::ResetCache();
  ZORMsgCatalog catalog;
  ASSERT_NE(catalog.LoadMsgCatalog("OmbrelReport_msg", "en"), 0);
  EXPECT_EQ(catalog.GetCatalogMsg(ZORString(shipped[0].Key.c_str()))
                .BuildMessage(nullptr)
                .ConvertToUTF8(),
            shipped[0].Text);
}

// The best of a few runs, in seconds: a loaded machine only adds time.
template <class Work>
double BestTime(Work iWork) {
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    iWork();
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Keys chosen to share one run of the index would make every insertion walk
// all the keys before it. Against the unkeyed hash anyone can choose them;
// against a seed known to the attacker, the table must notice the long run
// and leave that seed. Either way, such a file loads about as fast as an
// ordinary file of the same size, and every key reads back.
TEST_F(BadCatalogInput, FloodedCatalogsLoadInLinearTime) {
  ASSERT_TRUE(gSeedKnown);
  constexpr std::size_t kKeys = 20000;
  constexpr double kGenerousFactor = 10;
  const std::string ordinary = ombrel_flood::CatalogOf(ombrel_flood::OrdinaryKeys(kKeys), kKeys);
  const struct {
    const char* against;
    ombrel_flood::Target target;
  } cases[] = {{"the unkeyed hash", ombrel_flood::Target::kUnkeyedHash},
               {"the known seed", ombrel_flood::Target::kKnownSeed}};
  for (const auto& c : cases) {
    const std::vector<std::string> keys = ombrel_flood::FloodedKeys(kKeys, c.target);
    const std::string flooded = ombrel_flood::CatalogOf(keys, kKeys);
    ASSERT_EQ(flooded.size(), ordinary.size()) << c.against;

    std::vector<ZORCatalogEntry> entries;
    std::vector<ZORCatalogDiagnostic> errors;
    const double floodedTime = BestTime([&] {
      EXPECT_TRUE(ZORCatalogFile::Parse(flooded, "flooded", entries, errors)) << c.against;
    });
    EXPECT_EQ(entries.size(), kKeys) << c.against;
    const double ordinaryTime = BestTime([&] {
      EXPECT_TRUE(ZORCatalogFile::Parse(ordinary, "ordinary", entries, errors)) << c.against;
    });
    EXPECT_LT(floodedTime, kGenerousFactor * ordinaryTime)
        << c.against << ": flooded " << floodedTime << " s, ordinary " << ordinaryTime << " s";

    // A duplicate behind the flood is still found, wherever the table put
    // the first one.
    const std::string duplicated = flooded + keys[0] + " = \"again\";\n";
    EXPECT_FALSE(ZORCatalogFile::Parse(duplicated, "flooded", entries, errors)) << c.against;
    ASSERT_EQ(errors.size(), 1u) << c.against;
    EXPECT_EQ(errors[0].Line, static_cast<int>(kKeys) + 1) << c.against;
    EXPECT_NE(errors[0].Message.find("line 1,"), std::string::npos)
        << c.against << ": " << errors[0].Message;

    // Lookups hash under the process seed, and keys of the program keep
    // that hash between lookups; a table that left the seed must still find
    // every key, the first time and with the hash kept.
    const fs::path folder = _Root / "en";
    fs::create_directories(folder);
    std::ofstream(folder / "Flood.catalog", std::ios::binary) << flooded;
    setenv("ZOR_CATALOG_PATH", _Root.c_str(), 1);
    ZORMsgCatalog::SetLanguage("en");
    ZORMsgCatalog catalog;
    ASSERT_NE(catalog.LoadMsgCatalog("Flood", "en"), 0) << c.against;
    const std::string text = "a text of some length";
    std::size_t found = 0;
    std::size_t foundByKey = 0;
    for (const std::string& key : keys) {
      if (catalog.GetCatalogMsg(ZORString(key.c_str())).BuildMessage(nullptr).ConvertToUTF8() ==
          text) {
        ++found;
      }
      const ZORCatalogKey kept{std::string_view(key)};
      for (int pass = 0; pass < 2; ++pass) {
        foundByKey += ZORMsgCatalog::FindMsg("Flood", kept).GetText() == text;
      }
    }
    EXPECT_EQ(found, kKeys) << c.against;
    EXPECT_EQ(foundByKey, 2 * kKeys) << c.against;
    EXPECT_TRUE(catalog.GetProviderLanguage(ZORString("Flood.missing")).empty()) << c.against;
  }
}

}  // namespace
