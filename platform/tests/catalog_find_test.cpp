// The one-call lookup (FindMsg, with and without a key that keeps its hash)
// against a load and a fetch, and texts built on catalog text: what refers to
// the catalog and what copies it must read the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ZORCatalogKey.h"
#include "ZORMsg.h"
#include "ZORMsgCatalog.h"
#include "ZORUnicodeString.h"
#include "catalog_fixtures.h"

using zor_test::CatalogFolders;
using zor_test::Lookup;

namespace {

std::string Found(const ZORMsg& iMessage) {
  return iMessage.IsEmpty() != 0 ? "<empty>" : std::string(iMessage.GetText());
}

// What a load of the catalog under the process settings and a fetch give.
std::string Loaded(const char* iCatalog, const char* iKey) {
  ZORMsgCatalog catalog;
  if (catalog.LoadMsgCatalog(iCatalog, nullptr) == 0) return "<empty>";
  return Found(catalog.GetCatalogMsg(iKey));
}

TEST_F(CatalogFolders, FindMsgGivesWhatALoadAndAFetchGive) {
  Write("one", "fr", "T.A = \"a fr\";");
  Write("one", "en", "T.A = \"a en\";\nT.B = \"b en\";\nT.Empty = \"\";");
  Write("one", "en", "O.A = \"other\";", "Other_msg");
  UsePath({"one"});
  Set("ZOR_LANGUAGE", "fr");
  ZORMsgCatalog::ResetCache();
  struct Case {
    const char* catalog;
    const char* key;
  };
  // Alternating catalogs, so that the latest load is not always the one
  // asked for; names that must open nothing; missing and empty texts.
  const Case cases[] = {
      {"Test_msg", "T.A"},     {"Test_msg", "T.B"},
      {"Other_msg", "O.A"},    {"Test_msg", "T.A"},
      {"Other_msg", "T.A"},    {"Test_msg", "T.None"},
      {"Test_msg", "T.Empty"}, {"None_msg", "T.A"},
      {"../Test_msg", "T.A"},  {"", "T.A"},
      {"Test_msg", ""},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.catalog << " " << c.key << " round " << round);
      const std::string expected = Loaded(c.catalog, c.key);
      EXPECT_EQ(Found(ZORMsgCatalog::FindMsg(c.catalog, c.key)), expected);
      EXPECT_EQ(Found(ZORMsgCatalog::FindStringMsg(c.catalog, c.key)), expected);
      const ZORCatalogKey key{std::string_view(c.key)};
      EXPECT_EQ(Found(ZORMsgCatalog::FindMsg(c.catalog, key)), expected);
      EXPECT_EQ(Found(ZORMsgCatalog::FindMsg(c.catalog, key)), expected);  // with its hash kept
    }
  }
}

// The lookups of ZORStrings read keys and names in whole words, their last
// block pieced together from the catalog's bytes: keys of every length
// around the block sizes and past the inline room, names short and long,
// and keys that differ from a present one in their last byte or length only.
TEST_F(CatalogFolders, KeysAndNamesOfEveryLengthAreFoundFromStrings) {
  std::vector<std::string> keys;
  std::string content;
  for (std::size_t length = 1; length <= 100; ++length) {
    std::string key = "K";
    while (key.size() < length) key.push_back(static_cast<char>('a' + key.size() % 26));
    content += key + " = \"text " + std::to_string(length) + "\";\n";
    keys.push_back(key);
  }
  const std::string names[] = {"N",
                               "Name_msg",
                               "Name_16_bytes_ms",
                               "Name_of_31_bytes_to_fill_a_blo",
                               "Name_of_32_bytes_to_fill_a_bloc",
                               "A_name_longer_than_any_inline_one"};
  for (const std::string& name : names) Write("one", "en", content, name);
  UsePath({"one"});
  for (const std::string& name : names) {
    for (const std::string& key : keys) {
      SCOPED_TRACE(testing::Message() << name << " " << key);
      const std::string expected = "text " + std::to_string(key.size());
      EXPECT_EQ(Found(ZORMsgCatalog::FindStringMsg(name.c_str(), key.c_str())), expected);
      std::string changed = key;
      changed.back() = '#';
      EXPECT_EQ(Found(ZORMsgCatalog::FindStringMsg(name.c_str(), changed.c_str())), "<empty>");
      EXPECT_EQ(Found(ZORMsgCatalog::FindStringMsg(name.c_str(), (key + "#").c_str())), "<empty>");
      EXPECT_EQ(Found(ZORMsgCatalog::FindMsg(name, changed)), "<empty>");
    }
  }
}

// A name handed as bare bytes is read within them, also when a recent load
// of another name of its length stands where the lookup looks first: the
// name's buffer below holds exactly its bytes, so that a sanitizer sees a
// read past them.
TEST_F(CatalogFolders, ANameOfBareBytesIsReadWithinThem) {
  Write("one", "en", "T.A = \"a\";", "A1");
  Write("one", "en", "T.A = \"b\";", "B1");
  UsePath({"one"});
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {{"A1", "a"}, {"B1", "b"}, {"C1", "<empty>"}, {"B1", "b"}, {"A1", "a"}};
  static const ZORCatalogKey key{std::string_view("T.A")};
  for (const auto& c : cases) {
    const std::unique_ptr<char[]> bytes(new char[2]{c.name[0], c.name[1]});
    const std::string_view name(bytes.get(), 2);
    EXPECT_EQ(Found(ZORMsgCatalog::FindMsg(name, "T.A")), c.expected) << c.name;
    EXPECT_EQ(Found(ZORMsgCatalog::FindMsg(name, key)), c.expected) << c.name;
  }
}

// More catalogs in turn than the lookups keep at hand, so that some push
// others out; after a reset each gives its new text, none the one of before.
TEST_F(CatalogFolders, ManyCatalogsInTurnGiveTheirOwnTextsAcrossAReset) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < 12; ++i) {
    names.push_back("Cat" + std::string(i % 3 + 1, 'x') + std::to_string(i));
  }
  for (const std::string& name : names) Write("one", "en", "T.A = \"" + name + " before\";", name);
  UsePath({"one"});
  static const ZORCatalogKey key{std::string_view("T.A")};
  for (const char* stage : {"before", "after"}) {
    if (std::string_view(stage) == "after") {
      for (const std::string& name : names)
        Write("one", "en", "T.A = \"" + name + " after\";", name);
      ZORMsgCatalog::ResetCache();
    }
    for (int round = 0; round < 3; ++round) {
      for (const std::string& name : names) {
        SCOPED_TRACE(testing::Message() << name << " " << stage << " round " << round);
        const std::string expected = name + " " + stage;
        EXPECT_EQ(Found(ZORMsgCatalog::FindMsg(name, "T.A")), expected);
        EXPECT_EQ(Found(ZORMsgCatalog::FindMsg(name, key)), expected);
        EXPECT_EQ(Loaded(name.c_str(), "T.A"), expected);
      }
    }
  }
}

TEST_F(CatalogFolders, AKeyKeepsServingAcrossResetsAndThreads) {
  Write("one", "en", "T.A = \"before\";");
  UsePath({"one"});
  static const ZORCatalogKey key{std::string_view("T.A")};
  EXPECT_EQ(Found(ZORMsgCatalog::FindMsg("Test_msg", key)), "before");
  Write("one", "en", "T.A = \"after\";");
  ZORMsgCatalog::ResetCache();
  EXPECT_EQ(Found(ZORMsgCatalog::FindMsg("Test_msg", key)), "after");

  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int& count : wrong) {
    threads.emplace_back([&count] {
      for (int i = 0; i < 2000; ++i)
        count += Found(ZORMsgCatalog::FindMsg("Test_msg", key)) != "after";
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const int count : wrong) EXPECT_EQ(count, 0);
}

// Texts that refer to catalog text (a lookup, an empty text given one by
// Append, the pieces of AssignTexts) change only themselves.
TEST_F(CatalogFolders, TextsOnCatalogTextKeepValueSemantics) {
  Write("one", "en", "T.A = \"alpha\";\nT.B = \"alpha beta alpha\";");
  UsePath({"one"});
  const ZORUnicodeString alpha = ZORMsgCatalog::FindMsg("Test_msg", "T.A").BuildMessage(nullptr);

  ZORUnicodeString appended;
  appended.Append(alpha);
  EXPECT_EQ(appended.View(), "alpha");
  appended.Append(ZORUnicodeString("!"));
  EXPECT_EQ(appended.View(), "alpha!");

  ZORUnicodeString replaced = ZORMsgCatalog::FindMsg("Test_msg", "T.B").BuildMessage(nullptr);
  replaced.ReplaceAll(alpha, ZORUnicodeString("A"));
  EXPECT_EQ(replaced.View(), "A beta A");
  ZORUnicodeString again = ZORMsgCatalog::FindMsg("Test_msg", "T.B").BuildMessage(nullptr);
  again.ReplaceAll(ZORUnicodeString("beta"), again);  // the replacement is the text itself
  EXPECT_EQ(again.View(), "alpha alpha beta alpha alpha");

  ZORUnicodeString pieces = alpha;
  pieces.AppendTexts({" ", alpha.View(), "."});
  EXPECT_EQ(pieces.View(), "alpha alpha.");
  EXPECT_EQ(alpha.View(), "alpha");
  EXPECT_EQ(Lookup("T.A"), "alpha");
  EXPECT_EQ(Lookup("T.B"), "alpha beta alpha");
}

}  // namespace
