// Catalog lookup: the language chain and its settings, the search path, how
// languages and folders combine, names that must open nothing, the cache and
// its reset, and the shipped English catalog.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "OmbrelFindings.h"
#include "ZORCatalogFile.h"
#include "ZORCatalogKey.h"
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

// The tests compare this text both as a whole message and as part of a line, so it must match the
// library's wording to the letter. The two adjacent literals join into one string without a line
// break.
const std::string kTornWarning =
    "the translation is empty while the English catalog is not; a catalog is replaced by writing "
    "a new file and renaming it over the old one";

// Charset and modifier are cut off first, then the country, and English closes the chain:
// "de_DE.ISO-8859-1@euro" becomes de_DE, then de, then en. A hyphen also separates the country,
// but the name keeps its spelling, as in pt-BR. English is never listed twice, and a name that
// could act as a path or holds a blank is dropped whole, which leaves English alone.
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

// One row of the settings' precedence: what each source says (null: not
// set) and the chain they give.
struct Settings {
  // Null and "" are different inputs in every one of these fields: null removes the variable or
  // the setting, while "" sets it to nothing, and several rows expect an empty value to be passed
  // over.
  const char* argument = nullptr;  // of the load
  const char* host = nullptr;      // given to SetLanguage
  const char* zorLanguage = nullptr;
  const char* locale = nullptr;  // set with setlocale(LC_MESSAGES); null: C
  const char* language = nullptr;
  const char* lcAll = nullptr;
  const char* lcMessages = nullptr;
  const char* lang = nullptr;
  Chain chain;

  // Each builder works on a copy, so the calls can be chained on a temporary in any order and a
  // row names only the sources it sets. Whatever is not named stays null.
  Settings Argument(const char* iValue) const { return With(&Settings::argument, iValue); }
  Settings Host(const char* iValue) const { return With(&Settings::host, iValue); }
  Settings ZorLanguage(const char* iValue) const { return With(&Settings::zorLanguage, iValue); }
  Settings Locale(const char* iValue) const { return With(&Settings::locale, iValue); }
  Settings Language(const char* iValue) const { return With(&Settings::language, iValue); }
  Settings LcAll(const char* iValue) const { return With(&Settings::lcAll, iValue); }
  Settings LcMessages(const char* iValue) const { return With(&Settings::lcMessages, iValue); }
  Settings Lang(const char* iValue) const { return With(&Settings::lang, iValue); }
  // Ends a row with the chain it expects. The chain is taken by value and moved into the copy.
  Settings Gives(Chain iChain) const {
    Settings made = *this;
    made.chain = std::move(iChain);
    return made;
  }

 private:
  // The pointer to member picks the field to fill, so the eight builders share this one body.
  Settings With(const char* Settings::*iField, const char* iValue) const {
    Settings made = *this;
    made.*iField = iValue;
    return made;
  }
};

// Each row sets all sources at once, including those it leaves null, and then asks for the chain
// once. The order that the rows establish is argument, host, ZOR_LANGUAGE, then LANGUAGE unless
// the locale is C, then the locale itself.
TEST_F(CatalogSettings, LanguageSettingsAndTheirPrecedence) {
  constexpr const char* kGerman = "de_DE.UTF-8";  // made by ./dev deps
  // In a colon-separated list each name expands with its own fallbacks: "fr_CA:de" gives fr_CA,
  // fr, de, en. The chain stops at English, so "en:fr" gives en alone, and unusable or empty
  // entries drop out, so "x y:../a::fr" gives fr, en.
  const Settings cases[] = {
      Settings().Gives({"en"}),
      // A host that set the C locale on purpose reads back as one that never
      // set any: the environment decides for both; SetLanguage("en") is the
      // way to English.
      Settings().Locale("C").Lang("fr_FR.UTF-8").Gives({"fr_FR", "fr", "en"}),
      Settings().Host("en").Locale("C").Lang("fr_FR.UTF-8").Gives({"en"}),
      // A host that never set its locale: the environment.
      Settings().Lang("fr_CA.UTF-8").Gives({"fr_CA", "fr", "en"}),
      Settings().LcMessages("de").Lang("fr").Gives({"de", "en"}),
      Settings().LcAll("it").LcMessages("de").Lang("fr").Gives({"it", "en"}),
      // Set but empty counts as not set; the first one set decides.
      Settings().LcAll("").LcMessages("").Lang("fr").Gives({"fr", "en"}),
      Settings().LcAll("C").Lang("fr").Gives({"en"}),
      Settings().Language("fr_CA:de").Gives({"fr_CA", "fr", "de", "en"}),
      Settings().Language("fr_CA:de").Lang("it").Gives({"fr_CA", "fr", "de", "en"}),
      // A C locale leaves LANGUAGE unread.
      Settings().Language("fr").Lang("C").Gives({"en"}),
      Settings().Language("en:fr").Gives({"en"}),
      Settings().Language("x y:../a::fr").Gives({"fr", "en"}),
      // ZOR_LANGUAGE before the environment, even when it says C.
      Settings().ZorLanguage("es").Language("fr").LcAll("it").LcMessages("de").Lang("fr").Gives(
          {"es", "en"}),
      Settings().ZorLanguage("").LcAll("it").LcMessages("de").Lang("fr").Gives({"it", "en"}),
      Settings().ZorLanguage("POSIX").Lang("fr").Gives({"en"}),
      Settings().ZorLanguage("fr:de").Gives({"fr", "de", "en"}),
      // The host's locale before the environment, LANGUAGE before the locale.
      Settings().Locale(kGerman).Gives({"de_DE", "de", "en"}),
      Settings().Locale(kGerman).LcAll("it").Lang("fr").Gives({"de_DE", "de", "en"}),
      Settings().Locale(kGerman).Language("fr:it").Gives({"fr", "it", "en"}),
      Settings().ZorLanguage("es").Locale(kGerman).Language("fr").Gives({"es", "en"}),
      // The host's setting before every variable; the argument before it.
      Settings()
          .Host("pt_BR")
          .ZorLanguage("it")
          .Locale(kGerman)
          .Language("fr")
          .LcAll("it")
          .Lang("fr")
          .Gives({"pt_BR", "pt", "en"}),
      Settings().Host("de:fr").Gives({"de", "fr", "en"}),
      Settings().Host("C").ZorLanguage("it").Gives({"en"}),
      Settings().Argument("it").Host("es").ZorLanguage("fr").Locale(kGerman).Language("fr").Gives(
          {"it", "en"}),
  };
  for (const auto& c : cases) {
    // The two arrays run in parallel: values[i] belongs to the variable names[i], so an entry
    // added to one needs its partner at the same place in the other, and the loop bound below must
    // follow.
    const char* values[] = {c.zorLanguage, c.lcAll, c.lcMessages, c.lang, c.language};
    const char* names[] = {"ZOR_LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    std::string input = std::string("argument=") + (c.argument ? c.argument : "-") +
                        " host=" + (c.host ? c.host : "-") +
                        " locale=" + (c.locale ? c.locale : "-");
    // Variables that the row leaves null are removed rather than skipped. Otherwise a value from
    // the row before, or from the shell that runs the tests, would take part in the result.
    for (int i = 0; i < 5; ++i) {
      if (values[i] != nullptr) {
        Set(names[i], values[i]);
      } else {
        ::unsetenv(names[i]);
      }
      // A dash stands for null, so a failure message shows an unset variable differently from an
      // empty one.
      input += std::string(" ") + names[i] + "=" + (values[i] ? values[i] : "-");
    }
    // A null locale must become "C" here, because setlocale with a null name only asks for the
    // current locale and would leave the one of the row before in force. "C" always exists, so the
    // skip below is reached only by rows that name a locale.
    if (std::setlocale(LC_MESSAGES, c.locale != nullptr ? c.locale : "C") == nullptr) {
      std::printf("skipped, locale %s is not installed: %s\n", c.locale, input.c_str());
      continue;
    }
    // This call comes after the environment and the locale are in place. There is no ResetCache in
    // the loop, so the rows depend on SetLanguage making the next query read the settings again,
    // even when the host value is null and merely withdraws the one set before.
    ZORMsgCatalog::SetLanguage(c.host);
    EXPECT_EQ(ZORMsgCatalog::GetLanguageChain(c.argument), c.chain) << input;
  }
}

// Three sources are layered here: the folder env through the path setting, ZOR_LANGUAGE through
// the environment, and the host's own calls on top. The host's settings are then taken away one at
// a time, and each removal must bring back the environment's value below it.
TEST_F(CatalogFolders, HostSettingsComeFirstAndOutliveResets) {
  // Any character may stand in a folder given from code, ':' included.
  Write("with:colon", "fr", "T.A = \"fr from with:colon\";");
  Write("with:colon", "en", "T.A = \"en from with:colon\";");
  Write("env", "fr", "T.A = \"fr from env\";");
  Write("env", "de", "T.A = \"de from env\";");
  UsePath({"env"});
  Set("ZOR_LANGUAGE", "de");
  // Entries given as a list are not split at colons, so "with:colon" survives as one folder. The
  // relative and the empty entry are dropped, which leaves two of the four.
  ZORMsgCatalog::SetSearchPath({"relative/folder", Folder("with:colon"), "", Folder("env")});
  ZORMsgCatalog::SetLanguage("fr");
  EXPECT_EQ(ZORMsgCatalog::GetSearchPath(), (Chain{Folder("with:colon"), Folder("env")}));
  EXPECT_EQ(Lookup("T.A"), "fr from with:colon");
  // The folder with:colon has no German file, so the lookup goes on to env, the next folder of the
  // host's path.
  EXPECT_EQ(Lookup("T.A", "de"), "de from env");  // the argument still comes first

  ZORMsgCatalog::ResetCache();
  EXPECT_EQ(ZORMsgCatalog::GetLanguageChain(nullptr), (Chain{"fr", "en"}));
  EXPECT_EQ(Lookup("T.A"), "fr from with:colon");

  // Only the path goes back to the environment. The host's language is a separate setting and
  // still says fr, hence the French text from env.
  ZORMsgCatalog::ClearSearchPath();
  EXPECT_EQ(ZORMsgCatalog::GetSearchPath(), (Chain{Folder("env")}));
  EXPECT_EQ(Lookup("T.A"), "fr from env");
  ZORMsgCatalog::SetLanguage(nullptr);
  EXPECT_EQ(Lookup("T.A"), "de from env");
  // An empty list is a setting of its own and not the same as ClearSearchPath: it means no folders
  // at all, so the environment's path is not consulted and no catalog is found.
  ZORMsgCatalog::SetSearchPath({});
  EXPECT_EQ(ZORMsgCatalog::GetSearchPath(), Chain{});
  EXPECT_EQ(Lookup("T.A"), "<none>");
}

// The first query fixes both the chain and the path for the process. Changes of the environment
// after that go unnoticed until ResetCache, which is why tests that set a variable reset before
// they look anything up.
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

// The split at colons ignores empty pieces and drops relative ones, and the rest keep their order.
// Whether a folder exists is not asked at this stage, so these made-up paths are enough for the
// test.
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

// The report is one line with the folders kept, followed by one note for each entry dropped, in
// the order of the entries. For "", "./x" and "../y" that means " none", then the note for the
// empty entry, then the two for relative paths.
TEST_F(CatalogSettings, DebugOutputNamesEachSkippedFolderEntry) {
  const std::string relative =
      "ZORMsgCatalog: catalog folder \"%\" is skipped: not an absolute path\n";
  const std::string empty = "ZORMsgCatalog: an empty catalog folder entry is skipped\n";
  const auto skipped = [&](const char* iEntry) {
    // The percent sign is only a placeholder within this test; it is replaced by the entry as it
    // was written.
    std::string line = relative;
    return line.replace(line.find('%'), 1, iEntry);
  };
  const struct {
    bool fromHost;  // SetSearchPath, else ZOR_CATALOG_PATH
    Chain entries;
    std::string folders;  // as the debug output lists them
    std::string notes;
  } cases[] = {
      {false, {"relative", "/a"}, " /a", skipped("relative")},
      {false, {"", "./x", "../y"}, " none", empty + skipped("./x") + skipped("../y")},
      {true, {"relative/folder"}, " none", skipped("relative/folder")},
      {true, {"/a", "", "b:c"}, " /a", empty + skipped("b:c")},
      {true, {"/a", "/b"}, " /a /b", ""},
  };
  for (const auto& c : cases) {
    std::string path;
    // The separator goes in front of every entry but the first, so a leading empty entry still
    // yields a leading colon: "", "./x", "../y" becomes ":./x:../y".
    for (std::size_t i = 0; i < c.entries.size(); ++i) path += (i == 0 ? "" : ":") + c.entries[i];
    const std::string input = path + (c.fromHost ? " (host)" : " (ZOR_CATALOG_PATH)");
    // A list left by an earlier host row would outrank ZOR_CATALOG_PATH, so it is withdrawn before
    // each row.
    ZORMsgCatalog::ClearSearchPath();
    Set("ZOR_CATALOG_PATH", c.fromHost ? "" : path);
    Set("ZOR_CATALOG_DEBUG", "1");
    if (c.fromHost) ZORMsgCatalog::SetSearchPath(c.entries);
    // The reset must come before the capture and the query: the report is written when the path is
    // worked out, and a path already known would produce no output. The query's return value is of
    // no interest here.
    ZORMsgCatalog::ResetCache();
    testing::internal::CaptureStderr();
    ZORMsgCatalog::GetSearchPath();
    const std::string written = testing::internal::GetCapturedStderr();
    const std::string origin = c.fromHost ? "set by the host" : "from ZOR_CATALOG_PATH";
    // Comparing the position with 0 asks that the output begin with this text. A missing text
    // gives npos and fails as well.
    EXPECT_EQ(written.find("ZORMsgCatalog: catalog folders (" + origin + "):" + c.folders + "\n" +
                           c.notes),
              0u)
        << input << "\n"
        << written;
  }
}

// A language is provided whole by the first folder that has its file, while keys missing from it
// fall through to the next language, not to the next folder. T.TwoFr shows this: fr_CA lacks it,
// the fr file of folder one lacks it, and so does English, so the fr file of folder two is never
// asked.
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
  // With an argument the chain is only fr, en, so the fr_CA text that won above plays no part. For
  // de_AT neither de_AT nor de has a file, which leaves English.
  EXPECT_EQ(Lookup("T.Shared", "fr"), "fr from one");
  EXPECT_EQ(Lookup("T.Shared", "de_AT"), "en");
  EXPECT_EQ(AllErrors(), "");
}

TEST_F(CatalogFolders, WhatStandsWhereAFileShouldBe) {
  // The first folder decides for its language: when what stands there is
  // unusable, the language provides nothing and English fills in.
  const std::string frFile = Folder("one") + "/fr/Test_msg.catalog";
  // Each row puts something different in the place of folder one's French file, while folder two
  // holds a good one that must not be used. The FIFO row also shows that the loader does not wait:
  // a plain blocking open for reading would hang, as no writer ever comes.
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
         // The two links point at each other, so opening either one makes the kernel give up with
         // the error quoted below.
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
         // With a plain file where the directory fr should be, folder one has no French catalog at
         // all, rather than an unusable one. That is why this row alone gets its text from folder
         // two, and without an error.
         std::filesystem::remove_all(std::filesystem::path(iPath).parent_path());
         std::ofstream(std::filesystem::path(iPath).parent_path()).flush();
       },
       "fr from two", ""},
  };
  for (const auto& c : cases) {
    if (std::string(c.name) == "unreadable" && ::geteuid() == 0) continue;  // root reads all
    std::error_code ignored;
    // The rows leave links, folders and a FIFO at the same path, so each row starts from an empty
    // tree. The overload with an error code does not throw.
    std::filesystem::remove_all(_Root, ignored);
    Write("one", "en", "T.Shared = \"en\";");
    Write("two", "fr", "T.Shared = \"fr from two\";");
    if (!c.content.empty()) Write("one", "fr", c.content);
    // Rows without content have not created this folder through Write, yet their make function
    // needs it as the parent of what it puts there. The call does no harm where the folder exists
    // already.
    std::filesystem::create_directories(Folder("one") + "/fr");
    if (c.make != nullptr) c.make(frFile);
    UsePath({"one", "two"});
    Set("LANG", "fr");
    ZORMsgCatalog::ResetCache();
    // ZOR_CATALOG_DEBUG is not set here, so even rows with an error must write nothing; the error
    // is to be had only by asking for the load errors.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Lookup("T.Shared"), c.sharedText) << c.name;
    EXPECT_EQ(AllErrors(), c.error.empty() ? "" : c.error + "\n") << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name << ": loading is silent";
  }
}

// A file counts as empty when it holds only blanks, with or without a byte order mark. A comment
// is enough to make it count as written on purpose, and an English file that is itself empty gives
// no reason to warn.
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
    // The returned path is kept because the warning must name the French file, not the English
    // one.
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
    // The size is asserted rather than expected, since errors[0] is read below. The warning must
    // arrive both in this list and in the debug output.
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
  // The file holds a backslash followed by q. Counted from 1, the opening quote is column 7 and
  // the backslash column 8, which is the position that the message must give.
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
  // The literal with the NUL needs the s suffix, since a plain C string would end at the NUL and
  // turn into the valid name Test_msg. For the same reason the name is handed on below together
  // with its size.
  const std::string names[] = {"",          "..",     "../en/Test_msg", "sub/Test_msg",
                               "Test.msg",  "/etc/x", "Test_msg\0"s,    "Test_msg/",
                               "./Test_msg"};
  for (const std::string& name : names) {
    ZORMsgCatalog catalog;
    EXPECT_EQ(catalog.LoadMsgCatalog(ZORString(name.data(), name.size()), nullptr), 0) << name;
    // A catalog object whose load failed can still be asked; it answers with an empty message.
    EXPECT_NE(catalog.GetCatalogMsg("T.A").IsEmpty(), 0) << name;
  }
  // The ordinary name works in the same folder, so the refusals above are due to the names and not
  // to the set-up.
  EXPECT_EQ(Lookup("T.A"), "plain");
  EXPECT_EQ(Lookup("T.A", nullptr, "Unknown_msg"), "<none>");
}

// The cache is followed through three kinds of result: a file that was read, a name for which
// nothing was found, and a file that could not be parsed. Each is remembered until the reset, and
// what was handed out before the reset must not change.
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
  // The file lacks its closing semicolon. No reset is needed to see it, because this name has not
  // been asked for before and so no absence is remembered for it.
  EXPECT_EQ(Lookup("T.A", nullptr, "Broken_msg"), "<none>");
  EXPECT_EQ(Lookup("T.A", nullptr, "Broken_msg"), "<none>");
  EXPECT_EQ(ZORMsgCatalog::GetLoadErrors().size(), 1u);
  // The reset empties the list of errors although the file is still broken. It would be reported
  // again by the next load that reads it.
  ZORMsgCatalog::ResetCache();
  EXPECT_TRUE(ZORMsgCatalog::GetLoadErrors().empty());
}

// The address of the text serves as the identity of the parsed table: equal addresses mean that
// the reset kept the table, not merely that it parsed the same words again. The message held in
// first keeps the original address to compare with.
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
  // Both texts have five letters and the write follows at once, so neither the size nor a coarse
  // time stamp need differ. A check of these two alone could take the old table for current.
  Write("one", "en", "T.A = \"other\";");  // same size, within the same clock tick
  ZORMsgCatalog::ResetCache();
  EXPECT_EQ(textOf(), "other");
  EXPECT_EQ(first.GetText(), "first") << "a message of the old table stays valid";
  EXPECT_EQ(AllErrors(), "") << path;
}

TEST_F(CatalogFolders, FileOverTheSizeCapIsRefusedUnread) {
  const std::string path = Write("one", "fr", "");
  Write("one", "en", "T.A = \"en\";");
  // The file now claims 300 MiB, above the cap of 256 MiB, but occupies no blocks on disk.
  // Truncating upwards needs an existing file, hence the empty one written first.
  ASSERT_EQ(::truncate(path.c_str(), off_t{300} << 20), 0);  // sparse: takes no room
  UsePath({"one"});
  Set("LANG", "fr");
  ZORMsgCatalog::ResetCache();
  // The file lists pairs of a name and a number, and rchar counts the bytes that the process has
  // obtained through read calls. Where the file or the field is not available the result is -1,
  // and the check of the amount is then left out.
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
    // The allowance of 1 MiB covers the small English catalog and the reading of the counter
    // itself, yet lies far below the 300 MiB that a full read would add.
    EXPECT_LT(read, 1 << 20) << "bytes read";
  }
  EXPECT_EQ(AllErrors(), path + ": the file is larger than the 256 MiB that a catalog may hold\n");
}

// The reset just before the threads start makes their first lookups compete to load the same
// files. Each round covers a hit in the first language, a fall through to English, and an explicit
// language.
TEST_F(CatalogFolders, ColdLoadsRaceOnManyThreads) {
  Write("one", "fr", "T.A = \"fr\";");
  Write("one", "en", "T.A = \"en\";\nT.B = \"en b\";");
  UsePath({"one"});
  Set("LANG", "fr");
  ZORMsgCatalog::ResetCache();
  // hardware_concurrency may return 0 when the number is not known, so at least four threads are
  // used.
  const unsigned threads = std::max(4u, std::thread::hardware_concurrency());
  // Each thread writes only its own element, and the vector is not resized while they run, so no
  // lock is needed. The counts are read after all threads are joined.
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
  // The report library, which registers this catalog's sentences when it is
  // loaded, is the catalog's reader.
  ASSERT_GT(OmbrelFindingCount(), 0);
  // The macro is a path fixed when the test is built. The test is skipped where no catalog has
  // been put there.
  const std::string shipped = ZOR_SHIPPED_CATALOG_DIR;
  const std::string file = shipped + "/en/OmbrelReport_msg.catalog";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no shipped catalog at " << file;

  // Found from the platform library's own place, with no setting at all.
  const Chain folders = ZORMsgCatalog::GetSearchPath();
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.front(), std::filesystem::path(shipped).lexically_normal().string());
  EXPECT_EQ(folders, ZORMsgCatalog::GetShippedFolders());
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  // The file is read directly here, without search path, chain or cache, so that its contents can
  // be compared further down with what a normal lookup returns.
  ASSERT_TRUE(ZORCatalogFile::Read(file, entries, errors))
      << (errors.empty() ? "" : errors.front().ToString());
  std::vector<std::string> keys;
  for (const ZORCatalogEntry& entry : entries) keys.push_back(entry.Key);
  // Both lists are sorted because the order within the file does not matter. They stay vectors, so
  // a key that occurred twice would still show as a difference.
  std::sort(keys.begin(), keys.end());
  std::vector<std::string> expected;
  for (std::string_view name : ombrel_test::kLibraryKeyNames) {
    expected.push_back(std::string(ombrel_test::kLibraryKeyPrefix) + std::string(name));
  }
  // The count is checked before the sentence keys are added. It has to change together with the
  // list of library keys.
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

TEST_F(CatalogFolders, HostFolderInFrontOfTheShippedOnes) {
  const std::string shipped = ZOR_SHIPPED_CATALOG_DIR;
  if (!std::filesystem::exists(shipped + "/fr/OmbrelReport_msg.catalog")) {
    GTEST_SKIP() << "no shipped catalogs at " << shipped;
  }
  // The host's French file defines only the first of these keys. The second shows where the text
  // comes from when that file lacks it.
  const char* const kOwn = "OmbrelReportServices.ProgressBarComment0";
  const char* const kOther = "OmbrelReportServices.ProgressBarComment1";
  Write("host", "fr", std::string(kOwn) + " = \"du hôte\";", "OmbrelReport_msg");
  ZORMsgCatalog catalog;
  ASSERT_NE(catalog.LoadMsgCatalog("OmbrelReport_msg", "en"), 0);
  // This reads the shipped English text while the default path is still in use; once the host's
  // folder alone is set below, it could no longer be found.
  const std::string english(catalog.GetCatalogMsg(kOther).GetText());
  ASSERT_FALSE(english.empty());

  // The host's folder alone: no shipped text at all.
  ZORMsgCatalog::SetSearchPath({Folder("host")});
  EXPECT_EQ(Lookup(kOwn, "fr", "OmbrelReport_msg"), "du hôte");
  EXPECT_EQ(Lookup(kOther, "fr", "OmbrelReport_msg"), "");

  // In front of the shipped folders: its French whole, English for the rest.
  Chain folders = ZORMsgCatalog::GetShippedFolders();
  // The host's French file now stands for French as a whole, so the shipped French file is not
  // consulted even for keys that the host left out. The second key therefore comes from the
  // shipped English catalog.
  folders.insert(folders.begin(), Folder("host"));
  ZORMsgCatalog::SetSearchPath(folders);
  EXPECT_EQ(ZORMsgCatalog::GetSearchPath(), folders);
  EXPECT_EQ(Lookup(kOwn, "fr", "OmbrelReport_msg"), "du hôte");
  EXPECT_EQ(Lookup(kOther, "fr", "OmbrelReport_msg"), english);
  ZORMsgCatalog french;
  ASSERT_NE(french.LoadMsgCatalog("OmbrelReport_msg", "fr"), 0);
  EXPECT_EQ(french.GetProviderLanguage(kOther), "en");
}

}  // namespace

namespace {

// Only a call can fix the hash seed, and only before the first hash: whoever
// sets the environment of a host must not be able to turn the flooding
// defence off.
TEST(CatalogHashSeed, NoVariableFixesItAndNoCallAfterTheFirstHash) {
  // dladdr tells which loaded file contains ResetCache, and that file is then searched byte by
  // byte. This depends on the class living in a shared library of its own, since the test program
  // itself contains the name that must not be found.
  Dl_info info{};
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&ZORMsgCatalog::ResetCache), &info), 0);
  std::string bytes;
  if (FILE* library = std::fopen(info.dli_fname, "rb")) {
    char block[65536];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, library)) != 0;) {
      bytes.append(block, got);
    }
    std::fclose(library);
  }
  // Without this check a library that could not be read would pass the search below, as nothing
  // can be found in an empty string.
  ASSERT_FALSE(bytes.empty()) << info.dli_fname;
  EXPECT_EQ(bytes.find("ZOR_CATALOG_TEST_HASH_SEED"), std::string::npos) << info.dli_fname;

  // Whether the catalog or the key exists is of no importance; looking up the name is enough to
  // make the seed final.
  ZORMsgCatalog::FindMsg("Test_msg", "T.A");  // hashes the name
  EXPECT_FALSE(ZORMsgCatalog::FixHashSeed(1));
}

}  // namespace

namespace {

// Every entry is followed by a colon, so a caller can append one more language directly: ListOf(0,
// 2) + "fr" is "x0:x1:fr".
std::string ListOf(int iFirst, int iCount) {
  std::string list;
  for (int i = iFirst; i < iFirst + iCount; ++i) list += "x" + std::to_string(i) + ":";
  return list;
}

// The chain that such a list must yield, apart from the closing English: x0, x1 and so on are
// valid names for which no folder has a file.
Chain Unknowns(int iCount) {
  Chain chain;
  for (int i = 0; i < iCount; ++i) chain.push_back("x" + std::to_string(i));
  return chain;
}

// A load uses the chain reported, less the languages that no folder holds,
// and nothing beyond it, however long the list and wherever its known
// languages stand; the debug output names the chain used.
TEST_F(CatalogFolders, LongListsUseNoLanguageBeyondTheReportedChain) {
  Write("a", "fr", "T.A = \"fr\";");
  Write("a", "en", "T.A = \"en\";");
  UsePath({"a"});
  // The reported chain holds at most 16 languages, the last of them English, so 15 can be asked
  // for. After 15 unknown names there is no room left for fr and the text is English; after 14 it
  // still takes the last place and is used.
  Chain fifteen = Unknowns(15);
  fifteen.push_back("en");
  Chain fourteen = Unknowns(14);
  fourteen.insert(fourteen.end(), {"fr", "en"});
  const struct {
    std::string value;
    Chain reported;
    std::string used;  // as the debug output prints it
    std::string text;
  } cases[] = {
      {ListOf(0, 1000) + "fr", fifteen, " en", "en"},
      {ListOf(0, 15) + "fr", fifteen, " en", "en"},
      {ListOf(0, 14) + "fr", fourteen, " fr en", "fr"},
      {"x0:fr:" + ListOf(1, 1000),
       {"x0", "fr", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10", "x11", "x12",
        "x13", "en"},
       " fr en",
       "fr"},
      {"x0:x0:x0:x0:x0:x0:x0:x0:x0:x0:x0:x0:x0:x0:x0:x0:fr", {"x0", "fr", "en"}, " fr en", "fr"},
  };
  // Repeated names count once, so the row with sixteen times x0 still reaches fr. Each value is
  // tried first as the argument of a load and then as ZOR_LANGUAGE, and both ways must give the
  // same text.
  for (const auto& c : cases) {
    const std::string input =
        c.value.substr(0, 40) + "... (" + std::to_string(c.value.size()) + ")";
    EXPECT_EQ(ZORMsgCatalog::GetLanguageChain(c.value.c_str()), c.reported) << input;
    EXPECT_EQ(Lookup("T.A", c.value.c_str()), c.text) << input;

    Set("ZOR_LANGUAGE", c.value);
    Set("ZOR_CATALOG_DEBUG", "1");
    // The reset makes the next lookup read ZOR_LANGUAGE and the debug setting anew, within the
    // capture, where the line with the chain is expected.
    ZORMsgCatalog::ResetCache();
    testing::internal::CaptureStderr();
    const std::string text = Lookup("T.A");
    const std::string debug = testing::internal::GetCapturedStderr();
    ::unsetenv("ZOR_CATALOG_DEBUG");
    EXPECT_EQ(text, c.text) << input;
    EXPECT_NE(debug.find("language chain (ZOR_LANGUAGE):" + c.used + "\n"), std::string::npos)
        << input << "\n"
        << debug;
    EXPECT_EQ(ZORMsgCatalog::GetLanguageChain(nullptr), c.reported) << input;
  }
}

// Any spelling of a folder, a symbolic link to it included, reaches the one
// catalog parsed from its file: the texts handed out are the same bytes.
TEST_F(CatalogFolders, EverySpellingOfAFolderSharesOneCatalog) {
  Write("a", "en", "T.A = \"the text\";");
  std::filesystem::create_directory_symlink(Folder("a"), Folder("link"));
  const std::string folder = Folder("a");
  const std::string spellings[] = {folder,         folder + "/",         folder + "//",
                                   folder + "/.",  folder + "/./.",      folder + "/../a",
                                   Folder("link"), Folder("link") + "/."};
  ZORMsgCatalog::SetSearchPath({folder});
  // The address obtained through the plain spelling is the reference; the others must lead to the
  // same bytes and not just to equal ones.
  const char* first = ZORMsgCatalog::FindMsg("Test_msg", "T.A").GetText().data();
  ASSERT_NE(first, nullptr);
  for (const std::string& spelling : spellings) {
    ZORMsgCatalog::SetSearchPath({spelling});
    const std::string_view text = ZORMsgCatalog::FindMsg("Test_msg", "T.A").GetText();
    EXPECT_EQ(text, "the text") << spelling;
    // The casts to void make a failure print addresses. As character pointers the operands would
    // be printed as C strings, although a string_view need not end in a NUL.
    EXPECT_EQ(static_cast<const void*>(text.data()), static_cast<const void*>(first)) << spelling;
  }
  ZORMsgCatalog::ClearSearchPath();
}

// A catalog changed in place or replaced by a rename, then reloaded again
// and again: messages and objects of before keep their texts, and a key
// looked up through a ZORCatalogKey follows each version.
TEST_F(CatalogFolders, ReloadsKeepWhatWasHandedOut) {
  // The one key object lives through all the reloads, so anything it kept from an earlier version
  // would show up as an old text.
  static const ZORCatalogKey kKey{"T.A"};
  const std::string path = Write("a", "en", "T.A = \"version 0\";");
  UsePath({"a"});
  ZORMsgCatalog first;
  ASSERT_NE(first.LoadMsgCatalog("Test_msg", nullptr), 0);
  std::vector<std::pair<ZORMsg, std::string>> kept;
  for (int version = 1; version <= 40; ++version) {
    const std::string content = "T.A = \"version " + std::to_string(version) + "\";";
    if (version % 2 == 0) {
      Write("a", "en", content);
    } else {
      // The stream is a temporary that closes at the end of this statement, so the new file is
      // complete before the rename puts it in place. Odd versions take this way, even ones
      // overwrite the file.
      std::ofstream(path + ".new", std::ios::binary | std::ios::trunc) << content;
      std::filesystem::rename(path + ".new", path);
    }
    ZORMsgCatalog::ResetCache();
    const std::string expected = "version " + std::to_string(version);
    const ZORMsg message = ZORMsgCatalog::FindMsg("Test_msg", kKey);
    EXPECT_EQ(message.GetText(), expected) << version;
    EXPECT_EQ(Lookup("T.A"), expected) << version;
    // Each message is kept with the text it had, and they are compared only after the loop, when
    // every version but the last has been replaced.
    kept.emplace_back(message, expected);
  }
  EXPECT_EQ(first.GetCatalogMsg("T.A").BuildMessage(nullptr).ConvertToUTF8(), "version 0");
  for (const auto& [message, expected] : kept) EXPECT_EQ(message.GetText(), expected);
}

// A folder that cannot be listed (searchable only) still provides the
// languages it holds: they are probed, as a process without root's rights
// meets it. Run in a child that gives those rights up.
TEST_F(CatalogFolders, AFolderThatCannotBeListedStillProvidesItsLanguages) {
  Write("locked", "de", "T.A = \"de from locked\";");
  Write("open", "fr", "T.A = \"fr from open\";");
  Write("open", "en", "T.A = \"en from open\";");
  // The rights are given up in a child process because that cannot be undone, and the parent still
  // has to run the remaining tests and clean up the folders.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int failed = 0;
    const std::string root = Folder("");
    // Mode 0311 lets nobody list the folder, not even an owner without root's rights, but a file
    // in it can still be opened by name. The modes must be set before the rights are gone.
    if (::chmod(root.c_str(), 0711) != 0 || ::chmod(Folder("locked").c_str(), 0311) != 0) _exit(2);
    // The group has to be changed first: once the user is no longer root, setgid would be refused.
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
    ZORMsgCatalog::SetSearchPath({Folder("locked"), Folder("open")});
    // Failures are gathered as bits, since expectations recorded in the child would not reach the
    // parent. Together the bits make at most 60, which fits the eight bits of an exit status and
    // cannot be confused with the codes 2 and 3 for a failed set-up.
    if (Lookup("T.A", "de") != "de from locked") failed |= 4;
    if (Lookup("T.A", "x1:fr") != "fr from open") failed |= 8;
    if (Lookup("T.A", "x2") != "en from open") failed |= 16;
    if (ZORMsgCatalog::GetLanguageChain("x3:de") != Chain{"x3", "de", "en"}) failed |= 32;
    // _exit ends the child at once, without exit handlers or the fixture's clean-up, which would
    // otherwise run a second time on folders that the parent still uses.
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status to read, so this is asserted before the status
  // is looked at.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "4: probed language, 8: listed one, 16: English, 32: chain";
}

}  // namespace
