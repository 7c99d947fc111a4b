// Catalog lookup: the language chain and its settings, the search path, how
// languages and folders combine, names that must open nothing, the cache and
// its reset, and the shipped English catalog.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ZORCatalogFile.h"
#include "ZORMsg.h"
#include "ZORMsgCatalog.h"
#include "ZORString.h"
#include "catalog_fixtures.h"
#include "library_keys.h"

using zor_test::AllErrors;
using zor_test::CatalogFolders;
using zor_test::CatalogSettings;
using zor_test::Lookup;
using zor_test::Provider;

namespace {

using Chain = std::vector<std::string>;

const std::string kTornWarning =
    "the translation is empty while the English catalog is not; a catalog is replaced by writing "
    "a new file and renaming it over the old one";

TEST_F(CatalogSettings, LanguageChainOfAnArgument) {
  const struct {
    const char* language;
    Chain chain;
  } cases[] = {
      {"fr_CA.UTF-8", {"fr_CA", "fr", "en"}},
      {"fr_CA", {"fr_CA", "fr", "en"}},
      {"fr", {"fr", "en"}},
      {"de_DE.ISO-8859-1@euro", {"de_DE", "de", "en"}},
      {"sr@latin", {"sr", "en"}},
      {"pt-BR", {"pt-BR", "pt", "en"}},
      {"en_US.UTF-8", {"en_US", "en"}},
      {"en", {"en"}},
      {"C", {"en"}},
      {"C.UTF-8", {"en"}},
      {"POSIX", {"en"}},
      {"", {"en"}},
      {"..", {"en"}},
      {"../../etc", {"en"}},
      {"fr/../..", {"en"}},
      {"fr CA", {"en"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZORMsgCatalog::GetLanguageChain(c.language), c.chain) << c.language;
  }
}

TEST_F(CatalogSettings, LanguageSettingsAndTheirPrecedence) {
  constexpr const char* kGerman = "de_DE.UTF-8";  // made by ./dev deps
  const struct {
    const char* argument;  // of the load
    const char* host;      // given to SetLanguage
    const char* zorLanguage;
    const char* locale;  // set with setlocale(LC_MESSAGES); null: C
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Chain chain;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {"en"}},
      // A host that never set its locale: the environment.
      {nullptr,
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       "fr_CA.UTF-8",
       {"fr_CA", "fr", "en"}},
      {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "de", "fr", {"de", "en"}},
      {nullptr, nullptr, nullptr, nullptr, nullptr, "it", "de", "fr", {"it", "en"}},
      {nullptr, nullptr, nullptr, nullptr, nullptr, "", "", "fr", {"fr", "en"}},  // empty: not set
      {nullptr, nullptr, nullptr, nullptr, nullptr, "C", nullptr, "fr", {"en"}},  // the first
                                                                                  // decides
      {nullptr,
       nullptr,
       nullptr,
       nullptr,
       "fr_CA:de",
       nullptr,
       nullptr,
       nullptr,
       {"fr_CA", "fr", "de", "en"}},
      {nullptr,
       nullptr,
       nullptr,
       nullptr,
       "fr_CA:de",
       nullptr,
       nullptr,
       "it",
       {"fr_CA", "fr", "de", "en"}},
      {nullptr, nullptr, nullptr, nullptr, "fr", nullptr, nullptr, "C", {"en"}},  // C: no LANGUAGE
      {nullptr, nullptr, nullptr, nullptr, "en:fr", nullptr, nullptr, nullptr, {"en"}},
      {nullptr, nullptr, nullptr, nullptr, "x y:../a::fr", nullptr, nullptr, nullptr, {"fr", "en"}},
      // ZOR_LANGUAGE before the environment, even when it says C.
      {nullptr, nullptr, "es", nullptr, "fr", "it", "de", "fr", {"es", "en"}},
      {nullptr, nullptr, "", nullptr, nullptr, "it", "de", "fr", {"it", "en"}},
      {nullptr, nullptr, "POSIX", nullptr, nullptr, nullptr, nullptr, "fr", {"en"}},
      {nullptr, nullptr, "fr:de", nullptr, nullptr, nullptr, nullptr, nullptr, {"fr", "de", "en"}},
      // The host's locale before the environment, LANGUAGE before the locale.
      {nullptr,
       nullptr,
       nullptr,
       kGerman,
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       {"de_DE", "de", "en"}},
      {nullptr, nullptr, nullptr, kGerman, nullptr, "it", nullptr, "fr", {"de_DE", "de", "en"}},
      {nullptr, nullptr, nullptr, kGerman, "fr:it", nullptr, nullptr, nullptr, {"fr", "it", "en"}},
      {nullptr, nullptr, "es", kGerman, "fr", nullptr, nullptr, nullptr, {"es", "en"}},
      // The host's setting before every variable; the argument before it.
      {nullptr, "pt_BR", "it", kGerman, "fr", "it", nullptr, "fr", {"pt_BR", "pt", "en"}},
      {nullptr, "de:fr", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {"de", "fr", "en"}},
      {nullptr, "C", "it", nullptr, nullptr, nullptr, nullptr, nullptr, {"en"}},
      {"it", "es", "fr", kGerman, "fr", nullptr, nullptr, nullptr, {"it", "en"}},
  };
  for (const auto& c : cases) {
    const char* values[] = {c.zorLanguage, c.lcAll, c.lcMessages, c.lang, c.language};
    const char* names[] = {"ZOR_LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    std::string input = std::string("argument=") + (c.argument ? c.argument : "-") +
                        " host=" + (c.host ? c.host : "-") +
                        " locale=" + (c.locale ? c.locale : "-");
    for (int i = 0; i < 5; ++i) {
      if (values[i] != nullptr) {
        Set(names[i], values[i]);
      } else {
        ::unsetenv(names[i]);
      }
      input += std::string(" ") + names[i] + "=" + (values[i] ? values[i] : "-");
    }
    if (std::setlocale(LC_MESSAGES, c.locale != nullptr ? c.locale : "C") == nullptr) {
      std::printf("skipped, locale %s is not installed: %s\n", c.locale, input.c_str());
      continue;
    }
    ZORMsgCatalog::SetLanguage(c.host);
    EXPECT_EQ(ZORMsgCatalog::GetLanguageChain(c.argument), c.chain) << input;
  }
}

TEST_F(CatalogFolders, HostSettingsComeFirstAndOutliveResets) {
  // Any character may stand in a folder given from code, ':' included.
  Write("with:colon", "fr", "T.A = \"fr from with:colon\";");
  Write("with:colon", "en", "T.A = \"en from with:colon\";");
  Write("env", "fr", "T.A = \"fr from env\";");
  Write("env", "de", "T.A = \"de from env\";");
  UsePath({"env"});
  Set("ZOR_LANGUAGE", "de");
  ZORMsgCatalog::SetSearchPath({"relative/folder", Folder("with:colon"), "", Folder("env")});
  ZORMsgCatalog::SetLanguage("fr");
  EXPECT_EQ(ZORMsgCatalog::GetSearchPath(), (Chain{Folder("with:colon"), Folder("env")}));
  EXPECT_EQ(Lookup("T.A"), "fr from with:colon");
  EXPECT_EQ(Lookup("T.A", "de"), "de from env");  // the argument still comes first

  ZORMsgCatalog::ResetCache();
  EXPECT_EQ(ZORMsgCatalog::GetLanguageChain(nullptr), (Chain{"fr", "en"}));
  EXPECT_EQ(Lookup("T.A"), "fr from with:colon");

  ZORMsgCatalog::ClearSearchPath();
  EXPECT_EQ(ZORMsgCatalog::GetSearchPath(), (Chain{Folder("env")}));
  EXPECT_EQ(Lookup("T.A"), "fr from env");
  ZORMsgCatalog::SetLanguage(nullptr);
  EXPECT_EQ(Lookup("T.A"), "de from env");
  ZORMsgCatalog::SetSearchPath({});
  EXPECT_EQ(ZORMsgCatalog::GetSearchPath(), Chain{});
  EXPECT_EQ(Lookup("T.A"), "<none>");
}

TEST_F(CatalogSettings, SettingsAreReadOnceUntilReset) {
  Set("LANG", "fr");
  Set("ZOR_CATALOG_PATH", "/first");
  EXPECT_EQ(ZORMsgCatalog::GetLanguageChain(nullptr), (Chain{"fr", "en"}));
  EXPECT_EQ(ZORMsgCatalog::GetSearchPath(), (Chain{"/first"}));
  Set("LANG", "de");
  Set("ZOR_CATALOG_PATH", "/second");
  EXPECT_EQ(ZORMsgCatalog::GetLanguageChain(nullptr), (Chain{"fr", "en"}));
  EXPECT_EQ(ZORMsgCatalog::GetSearchPath(), (Chain{"/first"}));
  ZORMsgCatalog::ResetCache();
  EXPECT_EQ(ZORMsgCatalog::GetLanguageChain(nullptr), (Chain{"de", "en"}));
  EXPECT_EQ(ZORMsgCatalog::GetSearchPath(), (Chain{"/second"}));
}

TEST_F(CatalogSettings, SearchPathEntriesThatAreSkipped) {
  const struct {
    const char* path;
    Chain folders;
  } cases[] = {
      {"/a:/b", {"/a", "/b"}},
      {"::/a::", {"/a"}},
      {"relative:./x:../y:/a", {"/a"}},
      {"/does/not/exist:/a", {"/does/not/exist", "/a"}},  // missing folders are simply empty
      {":", {}},
  };
  for (const auto& c : cases) {
    Set("ZOR_CATALOG_PATH", c.path);
    ZORMsgCatalog::ResetCache();
    EXPECT_EQ(ZORMsgCatalog::GetSearchPath(), c.folders) << c.path;
  }
}

TEST_F(CatalogFolders, LanguagesAndFoldersCombinePerKey) {
  Write("one", "fr", "T.Shared = \"fr from one\";\nT.Fr = \"fr only\";");
  Write("two", "fr", "T.Shared = \"fr from two\";\nT.TwoFr = \"shadowed\";");
  Write("two", "fr_CA", "T.Shared = \"fr_CA from two\";");
  Write("one", "en", "T.Shared = \"en\";\nT.Fr = \"en fr\";\nT.En = \"en only\";");
  Write("two", "en", "T.Other = \"shadowed en\";");
  UsePath({"one", "two"});
  Set("LANG", "fr_CA.UTF-8");
  ZORMsgCatalog::ResetCache();

  const struct {
    const char* key;
    const char* text;
    const char* provider;
  } cases[] = {
      {"T.Shared", "fr_CA from two", "fr_CA"},
      {"T.Fr", "fr only", "fr"},
      {"T.En", "en only", "en"},
      {"T.TwoFr", "", ""},  // the first folder's fr catalog is the fr catalog
      {"T.Other", "", ""},
      {"T.Missing", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Lookup(c.key), c.text) << c.key;
    EXPECT_EQ(Provider(c.key), c.provider) << c.key;
  }
  // An explicit language replaces the settings.
  EXPECT_EQ(Lookup("T.Shared", "en"), "en");
  EXPECT_EQ(Lookup("T.Shared", "fr"), "fr from one");
  EXPECT_EQ(Lookup("T.Shared", "de_AT"), "en");
  EXPECT_EQ(AllErrors(), "");
}

TEST_F(CatalogFolders, WhatStandsWhereAFileShouldBe) {
  // The first folder decides for its language: when what stands there is
  // unusable, the language provides nothing and English fills in.
  const std::string frFile = Folder("one") + "/fr/Test_msg.catalog";
  const struct {
    const char* name;
    std::string content;  // written as the fr catalog of folder one, unless empty
    void (*make)(const std::string& iPath);
    const char* sharedText;
    std::string error;
  } cases[] = {
      {"malformed", "T.Shared = \"fr\"\nT.Fr = \"x\";", nullptr, "en",
       frFile + ":2:1: expected ';' after the text of the key 'T.Shared', found 'T'"},
      {"duplicate key", "T.Shared = \"fr\";\nT.Shared = \"x\";", nullptr, "en",
       frFile + ":2:1: duplicate key 'T.Shared' (first at line 1, column 1)"},
      // An empty translation beside a full English one is used, with a
      // warning: it is most likely being rewritten in place.
      {"empty file", "", [](const std::string& iPath) { std::ofstream(iPath).flush(); }, "en",
       frFile + ": warning: " + kTornWarning},
      {"byte order mark and blanks", "\xEF\xBB\xBF \r\n", nullptr, "en",
       frFile + ": warning: " + kTornWarning},
      {"CRLF", "T.Shared = \"fr\";\r\n", nullptr, "fr", ""},
      {"folder", "", [](const std::string& iPath) { std::filesystem::create_directory(iPath); },
       "en", frFile + ": not a regular file"},
      {"symbolic link loop", "",
       [](const std::string& iPath) {
         ASSERT_EQ(::symlink((iPath + ".2").c_str(), iPath.c_str()), 0);
         ASSERT_EQ(::symlink(iPath.c_str(), (iPath + ".2").c_str()), 0);
       },
       "en", frFile + ": cannot open the file: Too many levels of symbolic links"},
      {"FIFO", "", [](const std::string& iPath) { ASSERT_EQ(::mkfifo(iPath.c_str(), 0644), 0); },
       "en", frFile + ": not a regular file"},
      {"unreadable", "T.Shared = \"fr\";",
       [](const std::string& iPath) { ASSERT_EQ(::chmod(iPath.c_str(), 0), 0); }, "en",
       frFile + ": cannot open the file: Permission denied"},
      {"language folder is a file", "",
       [](const std::string& iPath) {
         std::filesystem::remove_all(std::filesystem::path(iPath).parent_path());
         std::ofstream(std::filesystem::path(iPath).parent_path()).flush();
       },
       "fr from two", ""},
  };
  for (const auto& c : cases) {
    if (std::string(c.name) == "unreadable" && ::geteuid() == 0) continue;  // root reads all
    std::error_code ignored;
    std::filesystem::remove_all(_Root, ignored);
    Write("one", "en", "T.Shared = \"en\";");
    Write("two", "fr", "T.Shared = \"fr from two\";");
    if (!c.content.empty()) Write("one", "fr", c.content);
    std::filesystem::create_directories(Folder("one") + "/fr");
    if (c.make != nullptr) c.make(frFile);
    UsePath({"one", "two"});
    Set("LANG", "fr");
    ZORMsgCatalog::ResetCache();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Lookup("T.Shared"), c.sharedText) << c.name;
    EXPECT_EQ(AllErrors(), c.error.empty() ? "" : c.error + "\n") << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name << ": loading is silent";
  }
}

TEST_F(CatalogFolders, EmptyTranslationWarnsOnlyBesideAFullEnglishOne) {
  const struct {
    const char* french;
    const char* english;
    bool warns;
  } cases[] = {
      {"", "T.A = \"en\";", true},
      {"\xEF\xBB\xBF\n\t ", "T.A = \"en\";", true},
      {"", "", false},
      {"", "\xEF\xBB\xBF\n", false},
      {"// to do\n", "T.A = \"en\";", false},  // written on purpose
      {"T.B = \"fr\";", "T.A = \"en\";", false},
  };
  for (const auto& c : cases) {
    const std::string input = std::string("fr '") + c.french + "', en '" + c.english + "'";
    const std::string french = Write("one", "fr", c.french);
    Write("one", "en", c.english);
    UsePath({"one"});
    Set("LANG", "fr");
    Set("ZOR_CATALOG_DEBUG", "1");
    ZORMsgCatalog::ResetCache();
    testing::internal::CaptureStderr();
    const std::string text = Lookup("T.A");
    const std::string written = testing::internal::GetCapturedStderr();
    // Either way the file is what it holds: an empty catalog.
    EXPECT_EQ(text, std::string(c.english).find("en") != std::string::npos ? "en" : "") << input;
    const std::vector<ZORCatalogDiagnostic> errors = ZORMsgCatalog::GetLoadErrors();
    ASSERT_EQ(errors.size(), c.warns ? 1u : 0u) << input;
    EXPECT_EQ(written.find(kTornWarning) != std::string::npos, c.warns) << input << written;
    if (!c.warns) continue;
    EXPECT_EQ(errors[0].Severity, ZORCatalogSeverity::Warning) << input;
    EXPECT_EQ(errors[0].File, french) << input;
    EXPECT_EQ(errors[0].Message, kTornWarning) << input;
  }
}

TEST_F(CatalogFolders, DebugSettingWritesDiagnosticsToStandardError) {
  const std::string path = Write("one", "en", "T.A = \"\\q\";");
  UsePath({"one"});
  Set("ZOR_CATALOG_DEBUG", "1");
  ZORMsgCatalog::ResetCache();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Lookup("T.A"), "<none>");
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find(path + ":1:8: unknown escape '\\q'"), std::string::npos) << written;
}

TEST_F(CatalogFolders, NamesThatMustOpenNothing) {
  // Each of these would reach an existing file if it were used as a path.
  Write("one", "en", "T.A = \"plain\";");
  Write("one", "en", "T.A = \"dotted\";", "Test.msg");
  Write("one", "en", "T.A = \"in sub\";", "sub/Test_msg");
  UsePath({"one"});
  using namespace std::string_literals;
  const std::string names[] = {"",          "..",     "../en/Test_msg", "sub/Test_msg",
                               "Test.msg",  "/etc/x", "Test_msg\0"s,    "Test_msg/",
                               "./Test_msg"};
  for (const std::string& name : names) {
    ZORMsgCatalog catalog;
    EXPECT_EQ(catalog.LoadMsgCatalog(ZORString(name.data(), name.size()), nullptr), 0) << name;
    EXPECT_NE(catalog.GetCatalogMsg("T.A").IsEmpty(), 0) << name;
  }
  EXPECT_EQ(Lookup("T.A"), "plain");
  EXPECT_EQ(Lookup("T.A", nullptr, "Unknown_msg"), "<none>");
}

TEST_F(CatalogFolders, CacheKeepsWhatItReadUntilReset) {
  const std::string path = Write("one", "en", "T.A = \"before\";");
  UsePath({"one"});
  ZORMsgCatalog first;
  ASSERT_NE(first.LoadMsgCatalog("Test_msg", nullptr), 0);
  const ZORMsg before = first.GetCatalogMsg("T.A");
  EXPECT_EQ(Lookup("T.A", nullptr, "Later_msg"), "<none>");

  Write("one", "en", "T.A = \"after\";");
  Write("one", "en", "T.A = \"later\";", "Later_msg");
  EXPECT_EQ(Lookup("T.A"), "before");
  EXPECT_EQ(Lookup("T.A", nullptr, "Later_msg"), "<none>");  // absence is cached too

  ZORMsgCatalog::ResetCache();
  EXPECT_EQ(Lookup("T.A"), "after");
  EXPECT_EQ(Lookup("T.A", nullptr, "Later_msg"), "later");
  // A message handed out before the reset still reads as it did, and so
  // does the catalog object loaded before it.
  EXPECT_EQ(std::string(before.GetText()), "before");
  EXPECT_EQ(first.GetCatalogMsg("T.A").BuildMessage(nullptr).ConvertToUTF8(), "before");

  // A broken file is reported once per reset, not once per load.
  Write("one", "en", "T.A = \"x\"", "Broken_msg");
  EXPECT_EQ(Lookup("T.A", nullptr, "Broken_msg"), "<none>");
  EXPECT_EQ(Lookup("T.A", nullptr, "Broken_msg"), "<none>");
  EXPECT_EQ(ZORMsgCatalog::GetLoadErrors().size(), 1u);
  ZORMsgCatalog::ResetCache();
  EXPECT_TRUE(ZORMsgCatalog::GetLoadErrors().empty());
}

TEST_F(CatalogFolders, ResetReusesWhatDidNotChange) {
  const std::string path = Write("one", "en", "T.A = \"first\";");
  UsePath({"one"});
  const auto messageOf = [] {
    ZORMsgCatalog catalog;
    EXPECT_NE(catalog.LoadMsgCatalog("Test_msg", nullptr), 0);
    return catalog.GetCatalogMsg("T.A");
  };
  const auto textOf = [&messageOf] { return messageOf().GetText(); };
  const ZORMsg first = messageOf();
  ZORMsgCatalog::ResetCache();
  EXPECT_EQ(textOf().data(), first.GetText().data()) << "unchanged: the same table";
  Write("one", "en", "T.A = \"first\";");  // the same bytes again
  ZORMsgCatalog::ResetCache();
  EXPECT_EQ(textOf().data(), first.GetText().data()) << "same contents: the same table";
  Write("one", "en", "T.A = \"other\";");  // same size, within the same clock tick
  ZORMsgCatalog::ResetCache();
  EXPECT_EQ(textOf(), "other");
  EXPECT_EQ(first.GetText(), "first") << "a message of the old table stays valid";
  EXPECT_EQ(AllErrors(), "") << path;
}

TEST_F(CatalogFolders, FileOverTheSizeCapIsRefusedUnread) {
  const std::string path = Write("one", "fr", "");
  Write("one", "en", "T.A = \"en\";");
  ASSERT_EQ(::truncate(path.c_str(), off_t{300} << 20), 0);  // sparse: takes no room
  UsePath({"one"});
  Set("LANG", "fr");
  ZORMsgCatalog::ResetCache();
  const auto bytesRead = [] {
    std::ifstream io("/proc/self/io");
    std::string field;
    long long value = -1;
    while (io >> field >> value) {
      if (field == "rchar:") return value;
    }
    return -1LL;
  };
  const long long before = bytesRead();
  EXPECT_EQ(Lookup("T.A"), "en");
  const long long read = bytesRead() - before;
  if (before >= 0) {
    EXPECT_LT(read, 1 << 20) << "bytes read";
  }
  EXPECT_EQ(AllErrors(), path + ": the file is larger than the 256 MiB that a catalog may hold\n");
}

TEST_F(CatalogFolders, ColdLoadsRaceOnManyThreads) {
  Write("one", "fr", "T.A = \"fr\";");
  Write("one", "en", "T.A = \"en\";\nT.B = \"en b\";");
  UsePath({"one"});
  Set("LANG", "fr");
  ZORMsgCatalog::ResetCache();
  const unsigned threads = std::max(4u, std::thread::hardware_concurrency());
  std::vector<int> wrong(threads, 0);
  std::vector<std::thread> running;
  for (unsigned t = 0; t < threads; ++t) {
    running.emplace_back([t, &wrong] {
      for (int i = 0; i < 2000; ++i) {
        if (Lookup("T.A") != "fr" || Lookup("T.B") != "en b" || Lookup("T.A", "en") != "en") {
          ++wrong[t];
        }
      }
    });
  }
  for (std::thread& thread : running) thread.join();
  EXPECT_EQ(std::count(wrong.begin(), wrong.end(), 0), static_cast<long>(threads));
}

TEST_F(CatalogSettings, ShippedEnglishCatalogHoldsTheLibraryKeys) {
  const std::string shipped = ZOR_SHIPPED_CATALOG_DIR;
  const std::string file = shipped + "/en/OmbrelReport_msg.catalog";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no shipped catalog at " << file;

  // Found from the platform library's own place, with no setting at all.
  EXPECT_EQ(ZORMsgCatalog::GetSearchPath(),
            (Chain{std::filesystem::path(shipped).lexically_normal().string()}));
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  ASSERT_TRUE(ZORCatalogFile::Read(file, entries, errors))
      << (errors.empty() ? "" : errors.front().ToString());
  std::vector<std::string> keys;
  for (const ZORCatalogEntry& entry : entries) keys.push_back(entry.Key);
  std::sort(keys.begin(), keys.end());
  std::vector<std::string> expected;
  for (std::string_view name : ombrel_test::kLibraryKeyNames) {
    expected.push_back(std::string(ombrel_test::kLibraryKeyPrefix) + std::string(name));
  }
  ASSERT_EQ(expected.size(), 51u);
  // Besides a sentence for each diagnosis that writes numbers.
  for (std::string_view name : ombrel_test::kSentenceKeyNames) {
    expected.push_back(std::string(ombrel_test::kLibraryKeyPrefix) + "Sentence." +
                       std::string(name));
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(keys, expected);

  ZORMsgCatalog catalog;
  ASSERT_NE(catalog.LoadMsgCatalog("OmbrelReport_msg", nullptr), 0);
  for (const ZORCatalogEntry& entry : entries) {
    EXPECT_EQ(std::string(catalog.GetCatalogMsg(entry.Key.c_str()).GetText()), entry.Text)
        << entry.Key;
    EXPECT_EQ(catalog.GetProviderLanguage(entry.Key.c_str()), "en") << entry.Key;
  }
  EXPECT_EQ(AllErrors(), "");
}

}  // namespace
