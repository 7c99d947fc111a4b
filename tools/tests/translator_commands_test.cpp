// po template, export and import, pseudo and check --statistics: a
// translator's round trip through PO files, held against the gettext tools
// themselves, and what happens when a write fails.

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

#include "AtomicFile.h"
#include "LanguageTag.h"
#include "LibraryKeys.h"
#include "TranslatorCommands.h"
#include "ZORCatalogFile.h"
#include "tool_test_support.h"

namespace ombrel_report_tool {
namespace {

namespace fs = std::filesystem;

// The map is ordered by key, so comparing two results ignores file order and comments, and a key
// found twice keeps its last text. A catalog that cannot be read fails the calling test but does
// not stop it: the caller goes on with whatever entries were read.
std::map<std::string, std::string> TextsOf(const fs::path& iFile) {
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  EXPECT_TRUE(ZORCatalogFile::Read(iFile.string(), entries, errors))
      << iFile << (errors.empty() ? std::string() : errors[0].ToString());
  std::map<std::string, std::string> texts;
  for (const ZORCatalogEntry& e : entries) texts[e.Key] = e.Text;
  return texts;
}

// The keys come in the order of the shipped English file, whatever catalogs a test has put in its
// own folder. Tests index into this vector and borrow keys from it, because the import refuses a
// key that the English catalog lacks.
std::vector<std::string> EnglishKeys() {
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  EXPECT_TRUE(ZORCatalogFile::Read(SourceCatalog("en").string(), entries, errors));
  std::vector<std::string> keys;
  for (const ZORCatalogEntry& e : entries) keys.push_back(e.Key);
  return keys;
}

// A missing program makes the shell return 127, and a pipe that cannot be opened leaves the status
// at -1, so either case counts as not installed. The second program is asked only if the first one
// answers.
bool HaveGettextTools() { return Shell("msgfmt --version && msgmerge --version").Status == 0; }

// The keys that a PO file's entries name in msgctxt, in file order.
std::vector<std::string> Contexts(const std::string& iPo) {
  std::vector<std::string> keys;
  for (const std::string& line : Lines(iPo)) {
    // The opening msgctxt " takes 9 characters and the closing quote one, so a line of 13
    // characters, msgctxt "abc", gives substr(9, 3), which is abc. The match must be at the start
    // of the line, which leaves out obsolete entries (#~ msgctxt). Escapes in a key are not
    // decoded.
    if (line.rfind("msgctxt \"", 0) == 0) keys.push_back(line.substr(9, line.size() - 10));
  }
  return keys;
}

class PoTest : public ToolTest {
 protected:
  // "po export" then "po import" of a language of the catalog folders
  // (Folder() in front of the shipped ones); the texts imported.
  std::map<std::string, std::string> RoundTrip(const std::string& iLanguage) {
    // Both files lie directly in the test's folder and not in a language folder, so neither takes
    // the place of a catalog that the tool looks up there.
    const std::string po = Folder() + "/" + iLanguage + ".po";
    const std::string back = Folder() + "/back.catalog";
    const Outcome exported =
        RunTool({"po", "export", "--lang", iLanguage, "--catalog-dir", Folder(), "-o", po});
    // The checks here are EXPECT and not ASSERT because ASSERT returns from the function without a
    // value, which a function that returns a map cannot do. After a failed export the import still
    // runs, and its own failure is reported too.
    EXPECT_EQ(exported.Status, 0) << exported.Err;
    // No --lang is given: the language has to come from the Language header that the export wrote,
    // so the round trip covers the header as well.
    const Outcome imported = RunTool({"po", "import", po, "--catalog-dir", Folder(), "-o", back});
    EXPECT_EQ(imported.Status, 0) << imported.Err;
    return TextsOf(back);
  }
};

TEST_F(PoTest, ShippedTranslationsComeBackByteForByte) {
  for (const char* language : {"fr", "de"}) {
    // Both sides are decoded texts, so a text may be escaped differently in the two catalog files
    // as long as the bytes it stands for are the same.
    EXPECT_EQ(RoundTrip(language), TextsOf(SourceCatalog(language))) << language;
  }
}

TEST_F(PoTest, HardTextsComeBackByteForByte) {
  // Each as written in a catalog file: escapes and raw UTF-8 alike.
  const std::vector<std::string> written = {
      R"(" leading blank")",
      R"("trailing blank ")",
      R"("  both, and a tab at the end\t")",
      R"("a \"quote\" and a \\ backslash, \\n not a line end")",
      R"("tab\tinside")",
      R"("two\nlines\n")",
      R"("\nstarts with a line end")",
      R"("raw UTF-8: é ü ’ 漢字 😀")",
      R"("escaped: caf\u00e9 \u2019 \u6F22")",
      R"("control characters: \u0001 \u001F \u007F \r")",
      R"("%s %d 100% is no format")",
      "\"" + std::string(20000, 'x') + "\"",
      "\"" +
          [] {
            // This gives 3890 bytes (10 words of 6 bytes with their blank, 90 of 7 and 400 of 8)
            // with a blank after each word, the last included. Unlike the 20000 x before it, the
            // text offers places to break a line, and none of its blanks may be lost there.
            std::string words;
            for (int i = 0; i < 500; ++i) words += "word" + std::to_string(i) + ' ';
            return words;
          }() +
          "\"",
  };
  // The texts are given to real English keys, since the import would reject invented ones as
  // unknown.
  const std::vector<std::string> keys = EnglishKeys();
  // This guards keys[i] in the loops below: a text added to the list needs one more English key.
  ASSERT_LE(written.size(), keys.size());
  std::string catalog;
  for (std::size_t i = 0; i < written.size(); ++i) catalog += keys[i] + " = " + written[i] + ";\n";
  // The expected values are what the catalog reader makes of the file and not the literals above,
  // which still hold their quotes and escapes.
  const std::map<std::string, std::string> original = TextsOf(WriteCatalog("xx", catalog));
  // A text that the reader dropped would otherwise be missing on both sides of the comparison, or
  // be looked up in vain by original.at().
  ASSERT_EQ(original.size(), written.size());

  const std::map<std::string, std::string> back = RoundTrip("xx");
  for (std::size_t i = 0; i < written.size(); ++i) {
    const auto text = back.find(keys[i]);
    // ASSERT ends the test here, before the next line would dereference end().
    ASSERT_NE(text, back.end()) << written[i];
    EXPECT_EQ(text->second, original.at(keys[i])) << written[i];
  }
  EXPECT_EQ(back.size(), original.size());
  // The same texts as English ones: they reach the msgid and msgfmt too.
  fs::create_directories(Folder() + "/en");
  // An English catalog in the test's folder takes the place of the shipped one, so the template
  // below has 13 entries, one for each text in the list, and not the 61 of the shipped catalog.
  fs::copy_file(Folder() + "/xx/OmbrelReport_msg.catalog",
                Folder() + "/en/OmbrelReport_msg.catalog");
  const Outcome po = RunTool({"po", "template", "--catalog-dir", Folder()});
  EXPECT_EQ(po.Status, 0) << po.Err;
  EXPECT_EQ(Contexts(po.Out).size(), written.size());
}

TEST_F(PoTest, AnEmptyTranslationIsUntranslatedAsInGettext) {
  // An empty msgstr is how PO says "not translated": English serves it.
  const std::string key = EnglishKeys().front();
  // The key is present with an empty text, which is not the same as a key that is absent. The
  // export writes both as an empty msgstr, so the import cannot tell them apart and leaves this
  // one out.
  WriteCatalog("xx", key + " = \"\";\n");
  const Outcome exported = RunTool(
      {"po", "export", "--lang", "xx", "--catalog-dir", Folder(), "-o", Folder() + "/xx.po"});
  ASSERT_EQ(exported.Status, 0) << exported.Err;
  const Outcome imported = RunTool(
      {"po", "import", Folder() + "/xx.po", "--catalog-dir", Folder(), "-o", Folder() + "/b"});
  EXPECT_EQ(imported.Status, 0) << imported.Err;
  // TextsOf also fails if the file is missing or cannot be read, so this asks for a valid catalog
  // without entries, not for no catalog at all.
  EXPECT_TRUE(TextsOf(Folder() + "/b").empty());
  // 61 is the number of texts in the shipped English catalog. A text added there changes this
  // count and those in the other tests that quote it: 61 of 62, 1 of 61 and the statistics.
  EXPECT_NE(imported.Err.find("0 of 61 texts"), std::string::npos) << imported.Err;
}

TEST_F(PoTest, TemplateCarriesKeysInEnglishOrderWithTheirContext) {
  const Outcome o = RunTool({"po", "template"});
  ASSERT_EQ(o.Status, 0) << o.Err;
  // Vectors are compared, so the order counts and a key that is written twice, or not at all,
  // fails the test.
  EXPECT_EQ(Contexts(o.Out), EnglishKeys());
  // The same sources give the same file.
  EXPECT_EQ(RunTool({"po", "template"}).Out, o.Out);
  // Each string must stand in the template as one unbroken piece, so the order of the comment
  // lines, the source reference, msgctxt and msgid is checked as well. In a "Reads:" line the
  // double angle brackets enclose the entry's own text, and what stands outside them is an example
  // of its neighbours in the report.
  for (const char* expected : {
           "#. Used by OmbrelEdgeReport::ComputeTooLargeGapInfo().\n"
           "#. Reads: The gap between the two edges is 0.12\u27EA, more than the allowed "
           "\u27EB0.01\n"
           "#. Keep the \" \" at the end: a number or another text follows directly.\n"
           "#: OmbrelGeo/src/OmbrelEdgeReport.cpp\n"
           "msgctxt \"OmbrelReportServices.TooLargeGap2\"\n"
           "msgid \", more than the allowed \"\n"
           "msgstr \"\"\n",
           "#. Follows a total of one volume.\n",
           // The rules between texts that the diagnoses rely on.
           "#. No other text may contain this one: IsATooSmallFaceInInternalEliminatedVolume "
           "replaces it wherever it stands in a report's text.\n"
           "#: OmbrelGeo/src/OmbrelGeomReport.cpp\n"
           "msgctxt \"OmbrelReportServices.TooSmallFace\"\n",
           "#. Must not contain the text of OmbrelReportServices.TooSmallFace: this text takes "
           "its place, and a second call would put the sentence in twice.\n"
           "#: OmbrelGeo/src/OmbrelGeomReport.cpp\n"
           "msgctxt \"OmbrelReportServices.IsATooSmallFaceInInternalEliminatedVolume\"\n",
           "\u27EA volume migrated, success rate \u27EB1\n",
           "\"Content-Type: text/plain; charset=UTF-8\\n\"\n",
       }) {
    EXPECT_NE(o.Out.find(expected), std::string::npos) << expected;
  }
  // A creation date would change from run to run, and the same sources would no longer give the
  // same file.
  EXPECT_EQ(o.Out.find("POT-Creation-Date"), std::string::npos);
}

TEST_F(PoTest, GettextToolsAcceptWhatTheToolWrites) {
  // GTEST_SKIP returns from the test body, so nothing below runs without the tools and the test
  // counts as skipped, not as passed.
  if (!HaveGettextTools()) GTEST_SKIP() << "the gettext tools are not installed";
  const std::string dir = Folder();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"po", "template", "-o", dir + "/t.pot"},
        std::vector<std::string>{"po", "export", "--lang", "fr", "-o", dir + "/fr.po"},
        std::vector<std::string>{"po", "export", "--lang", "de", "-o", dir + "/de.po"},
        std::vector<std::string>{"po", "export", "--lang", "pt_BR", "-o", dir + "/pt.po"}}) {
    // args[1] names the subcommand in a failure. The output file has to stay the last argument in
    // each list, because args.back() is what msgfmt is given next.
    ASSERT_EQ(RunTool(args).Status, 0) << args[1];
    const Outcome check = Shell("msgfmt --check -o /dev/null '" + args.back() + "'");
    EXPECT_EQ(check.Status, 0) << args.back() << '\n' << check.Out;
  }
  // msgfmt needs this header to judge plural entries. The German one is taken as the sample, with
  // its two forms.
  EXPECT_NE(ReadFile(dir + "/de.po").find("\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\""),
            std::string::npos);
}

// The French file is exported against 61 English texts and then merged with a template of 62. The
// merge must leave the old translations as they were and add the new key without a text, so that
// the import gives back exactly the shipped French.
TEST_F(PoTest, MsgmergeWithANewKeyKeepsTranslationsAndTheyImportBack) {
  if (!HaveGettextTools()) GTEST_SKIP() << "the gettext tools are not installed";
  const std::string dir = Folder();
  ASSERT_EQ(RunTool({"po", "export", "--lang", "fr", "-o", dir + "/fr.po"}).Status, 0);
  // An English catalog that has grown a key since the translation.
  const std::string newKey = "OmbrelReportServices.BrandNewText";
  // The shipped file is copied whole and the key is added at its end. The copy in the test's
  // folder then stands in for the shipped English wherever --catalog-dir names that folder.
  WriteCatalog("en", ReadFile(SourceCatalog("en")) + "// A new text.\n" + newKey +
                         " = \"A text that is new.\";\n");
  ASSERT_EQ(RunTool({"po", "template", "--catalog-dir", dir, "-o", dir + "/t.pot"}).Status, 0);
  const Outcome merge =
      Shell("msgmerge --quiet -o '" + dir + "/merged.po' '" + dir + "/fr.po' '" + dir + "/t.pot'");
  ASSERT_EQ(merge.Status, 0) << merge.Out;

  const Outcome untranslated = Shell("msgattrib --untranslated '" + dir + "/merged.po'");
  ASSERT_EQ(untranslated.Status, 0) << untranslated.Out;
  // The header entry also passes msgattrib, but it has no msgctxt, so Contexts leaves it out and
  // only real keys are compared.
  EXPECT_EQ(Contexts(untranslated.Out), std::vector<std::string>{newKey});

  // The import needs the same --catalog-dir as the template: with the shipped English catalog it
  // would count 61 texts and would not know the new key.
  const Outcome imported = RunTool(
      {"po", "import", dir + "/merged.po", "--catalog-dir", dir, "-o", dir + "/fr.catalog"});
  ASSERT_EQ(imported.Status, 0) << imported.Err;
  EXPECT_EQ(TextsOf(dir + "/fr.catalog"), TextsOf(SourceCatalog("fr")));
  EXPECT_NE(imported.Err.find("61 of 62 texts"), std::string::npos) << imported.Err;
  EXPECT_NE(imported.Err.find("1 untranslated"), std::string::npos) << imported.Err;
}

TEST_F(PoTest, MsgattribListsExactlyTheKeysAPartialTranslationLacks) {
  if (!HaveGettextTools()) GTEST_SKIP() << "the gettext tools are not installed";
  const std::vector<std::string> keys = EnglishKeys();
  // The first key, one from within the file and the last one: a gap at either end must be listed
  // like one in the middle. The three must be different keys, or the comparison of sizes below
  // would no longer hold.
  const std::set<std::string> lacking = {keys[0], keys[7], keys.back()};
  std::string partial;
  for (const auto& [key, text] : TextsOf(SourceCatalog("fr"))) {
    // The texts from TextsOf are decoded, so Quote has to turn each one back into a catalog
    // literal. A text with a quote or a line end would break the file if it were added as it is.
    if (lacking.count(key) == 0) partial += key + " = " + ZORCatalogFile::Quote(text) + ";\n";
  }
  WriteCatalog("fr", partial);
  const std::string po = Folder() + "/fr.po";
  ASSERT_EQ(RunTool({"po", "export", "--lang", "fr", "--catalog-dir", Folder(), "-o", po}).Status,
            0);
  const Outcome untranslated = Shell("msgattrib --untranslated '" + po + "'");
  ASSERT_EQ(untranslated.Status, 0) << untranslated.Out;
  const std::vector<std::string> listed = Contexts(untranslated.Out);
  // The tool's order is not the set's sorted order, so both sides are compared as sets.
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), lacking);
  // A set hides repeats. Comparing the sizes too catches a key that is listed twice: four lines
  // for three keys.
  EXPECT_EQ(listed.size(), lacking.size());
}

// A PO file of language iLanguage: its header (lines 1 to 5), then iEntries.
std::string PoWith(const std::string& iLanguage, const std::string& iEntries) {
  return "msgid \"\"\n"
         "msgstr \"\"\n" +
         (iLanguage.empty() ? std::string("\"X-Nothing: \\n\"\n")
                            : "\"Language: " + iLanguage + "\\n\"\n") +
         "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
         "\n" +
         iEntries;
}

// One entry of three lines and a blank one after.
std::string PoEntryOf(const std::string& iKey, const std::string& iId, const std::string& iStr) {
  return "msgctxt \"OmbrelReportServices." + iKey + "\"\nmsgid \"" + iId + "\"\nmsgstr \"" + iStr +
         "\"\n\n";
}

// Lines 6 to 9.
const std::string kGoodEntry = PoEntryOf("OpenFace", "The face is open.", "La face est ouverte.");

// Each case is one broken file or one conflict of languages, imported over an existing catalog.
// The import must fail with the message at the right place, say that nothing was written, keep the
// old file's bytes and leave no second catalog behind.
TEST_F(PoTest, ImportErrorsAreToldAtTheirLineAndNothingIsWritten) {
  const std::string others = "OmbrelReportServices.OpenFace";
  // Told follows directly on the name in.po in the message, so it starts with :LINE:,
  // :LINE:COLUMN: or, for an error of the whole file, just a colon. Duplicates are found by the
  // decoded key: the case written Open\106ace is OpenFace, since octal 106 is the letter F.
  const struct {
    std::string Name;
    std::string Po;
    std::vector<std::string> Options;  // beside the file and -o
    std::string Told;                  // after the file's name
  } cases[] = {
      {"unknown key",
       PoWith("fr", kGoodEntry +
                        "msgctxt \"OmbrelReportServices.NoSuchKey\"\nmsgid \"x\"\nmsgstr \"y\"\n"),
       {},
       ":10: error: unknown key \"OmbrelReportServices.NoSuchKey\""},
      {"syntax error",
       PoWith("fr", kGoodEntry + "msgctxt \"OmbrelReportServices.IsInError\"\nmsgid \"x\n"),
       {},
       ":11:"},
      // In the words of the load, which would leave the sentence out.
      {"a sentence nested past the limit",
       PoWith("fr", kGoodEntry + PoEntryOf("Sentence.SetGravityGap", "x",
                                           [] {
                                             // One opening piece has 21 characters. With the text
                                             // at column 9, the eleventh piece starts at 9 + 10 *
                                             // 21 = 219, and its brace is the first one beyond a
                                             // depth of 10: hence the column in the expected
                                             // message. The depth of 2000 also shows that the
                                             // reader stops there instead of following the nesting
                                             // down.
                                             std::string nested;
                                             for (int i = 0; i < 2000; ++i)
                                               nested += "{gap, plural, other {";
                                             for (int i = 0; i < 2000; ++i) nested += "}}";
                                             return nested;
                                           }())),
       {},
       // At the brace that passes the limit, on the msgstr's line.
       ":12:219: error: the sentence SetGravityGap: arguments nested more than 10 deep, which no "
       "sentence needs"},
      {"a sentence with an argument of no diagnosis",
       PoWith("fr", kGoodEntry + PoEntryOf("Sentence.SetGravityGap", "x", "{distance}")),
       {},
       ":12:10: error: the sentence SetGravityGap: unknown argument 'distance'; this sentence "
       "has gap"},
      {"no msgctxt",
       PoWith("fr", kGoodEntry + "msgid \"x\"\nmsgstr \"y\"\n"),
       {},
       ":10: error: an entry without msgctxt"},
      {"not UTF-8",
       PoWith("fr",
              kGoodEntry +
                  "msgctxt \"OmbrelReportServices.IsInError\"\nmsgid \"x\"\nmsgstr \"\xff\"\n"),
       {},
       ":12:"},
      {"another charset",
       "msgid \"\"\nmsgstr \"\"\n\"Language: fr\\n\"\n\"Content-Type: text/plain; "
       "charset=ISO-8859-1\\n\"\n\n" +
           kGoodEntry,
       {},
       ": error: the file is in ISO-8859-1"},
      {"no language", PoWith("", kGoodEntry), {}, ": error: the file names no language"},
      // A NUL would end the text there without a word from gettext.
      {"escaped NUL",
       PoWith("fr", kGoodEntry + PoEntryOf("IsInError", "x", "abc\\000def")),
       {},
       ":12:12: error: a NUL character: a catalog text cannot hold one"},
      {"short escaped NUL",
       PoWith("fr", kGoodEntry + PoEntryOf("IsInError", "x", "a\\0")),
       {},
       ":12:10: error: a NUL character"},
      {"hexadecimal NUL",
       PoWith("fr", kGoodEntry + PoEntryOf("IsInError", "x", "a\\x00")),
       {},
       ":12:10: error: a NUL character"},
      // gettext reads every hexadecimal digit and keeps the last byte.
      {"hexadecimal NUL of three digits",
       PoWith("fr", kGoodEntry + PoEntryOf("IsInError", "x", "a\\x100")),
       {},
       ":12:10: error: a NUL character"},
      {"raw NUL",
       PoWith("fr", kGoodEntry + PoEntryOf("IsInError", "x", std::string("a\0b", 3))),
       {},
       ":12:10: error: a NUL byte"},
      // Two entries of one key: either could be the stale one.
      {"one key twice",
       PoWith("fr", kGoodEntry + PoEntryOf("OpenFace", "Old English.", "Vieux.")),
       {},
       ":10: error: a second entry of the key \"" + others + "\"; the first is at line 6"},
      {"one entry twice",
       PoWith("fr", kGoodEntry + kGoodEntry),
       {},
       ":10: error: a second entry of the key \"" + others + "\"; the first is at line 6"},
      {"one entry twice, written otherwise",
       PoWith("fr", kGoodEntry + PoEntryOf("Open\\106ace", "The face is open.", "La face.")),
       {},
       ":10: error: a second entry of the key \"" + others + "\"; the first is at line 6"},
      {"byte-order mark",
       "\xEF\xBB\xBF" + PoWith("fr", kGoodEntry),
       {},
       ":1:1: error: the file starts with a byte-order mark"},
      // The header, --lang and the folder of -o must name one language.
      {"header and folder",
       PoWith("es", kGoodEntry),
       {"-o", "fr/OmbrelReport_msg.catalog"},
       ": error: the languages disagree: the Language header says es, --lang is not given, -o "
       "writes to the folder fr, which the library reads as the language fr; give --force"},
      {"header and --lang",
       PoWith("es", kGoodEntry),
       {"--lang", "fr"},
       ": error: the languages disagree: the Language header says es, --lang says fr, -o names "
       "no language folder; give --force"},
      {"a folder the chain never reads",
       PoWith("pt-BR", kGoodEntry),
       {"-o", "pt-BR/OmbrelReport_msg.catalog"},
       ": error: the languages disagree: the Language header says pt-BR (pt_BR), --lang is not "
       "given, -o writes to the folder pt-BR"},
      {"a language name",
       PoWith("Spanish", kGoodEntry),
       {},
       ": error: the Language header 'Spanish' is no language tag (such as fr, pt_BR or pt-BR): "
       "give --lang"},
      {"no tag for --lang",
       PoWith("fr", kGoodEntry),
       {"--lang", "f"},
       ": error: --lang 'f' is no language tag"},
  };
  const std::string old = "// the old file\n";
  for (const auto& c : cases) {
    // The cases use relative paths, both to keep the messages free of the temporary folder's name
    // and because the folder part of -o is itself under test. The current folder belongs to the
    // whole process, so it is put back before the checks.
    const fs::path current = fs::current_path();
    fs::current_path(Folder());
    std::vector<std::string> args = {"po", "import", "in.po"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const bool toFolder = std::find(c.Options.begin(), c.Options.end(), "-o") != c.Options.end();
    // Cases that bring their own -o write into a language folder instead. For them fr.catalog is
    // only a bystander, and the list of files below shows that no fr or pt-BR catalog was created.
    if (!toFolder) args.insert(args.end(), {"-o", "fr.catalog"});
    // The old file is written anew for each case, so damage done by one case cannot show up in the
    // next.
    std::ofstream("fr.catalog", std::ios::binary) << old;
    std::ofstream("in.po", std::ios::binary) << c.Po;
    const Outcome o = RunTool(args);
    // find looks from the current folder, so it has to run before the folder is put back.
    const std::vector<std::string> left = Lines(Shell("find . -name '*.catalog' | sort").Out);
    fs::current_path(current);
    EXPECT_EQ(o.Status, 1) << c.Name;
    EXPECT_NE(o.Err.find("in.po" + c.Told), std::string::npos) << c.Name << '\n' << o.Err;
    EXPECT_NE(o.Err.find("nothing written"), std::string::npos) << c.Name << '\n' << o.Err;
    EXPECT_EQ(ReadFile(Folder() + "/fr.catalog"), old) << c.Name;
    EXPECT_EQ(left, std::vector<std::string>{"./fr.catalog"}) << c.Name;
  }
}

// gettext keeps the last byte of an escape's value, so an escape that looks
// harmless can be a NUL that cuts the text there. gettext's own reader is the
// judge: msgexec hands over each text as it read it, and the import must
// refuse exactly where that text ends early, and else read the same bytes.
TEST_F(PoTest, EveryEscapeThatGettextReadsAsANulIsRefusedAndTheOthersReadAsGettextReadsThem) {
  if (!HaveGettextTools()) GTEST_SKIP() << "the gettext tools are not installed";
  // An octal escape takes at most three digits: \400 is 256, whose low byte is 0, while \1000 is
  // \100 and then a plain 0. A hexadecimal one takes each hex digit that follows, so \x101 ends as
  // the byte 1. The Z that the loop puts after the escape is neither an octal nor a hex digit, so
  // it can never become part of one.
  const struct {
    std::string Escape;  // between "A" and "Z" in the text
    bool Nul;            // what gettext does with it, checked below against gettext itself
  } cases[] = {
      {"\\0", true},      {"\\000", true},
      {"\\400", true},    {"\\4000", true},
      {"\\x0", true},     {"\\x00", true},
      {"\\x100", true},   {"\\x1000", true},
      {"\\xfff00", true}, {"\\x10000000000000000000", true},
      {"\\1000", false},  // \100 and a digit
      {"\\0400", false},  // \040 and a digit
      {"\\401", false},   {"\\577", false},
      {"\\x101", false},  {"\\x000000000000000000041", false},
      {"\\1", false},
  };
  const std::string po = Folder() + "/in.po";
  const std::string catalog = Folder() + "/fr.catalog";
  const std::string key = "OmbrelReportServices.IsInError";
  for (const auto& c : cases) {
    std::ofstream(po, std::ios::binary)
        << PoWith("fr", kGoodEntry + PoEntryOf("IsInError", "x", "A" + c.Escape + "Z"));
    // msgexec hands over texts only under a UTF-8 locale.
    const Outcome gettext =
        Shell("(LC_ALL=C.UTF-8 msgexec -i '" + po +
              "' sh -c 'if test \"$MSGEXEC_MSGCTXT\" = " + key + "; then cat; fi') 2>/dev/null");
    // msgexec runs the shell snippet once for each message, and the test on the context lets only
    // this key's text through. An if whose condition fails exits with 0, so the other messages do
    // not spoil the status.
    ASSERT_EQ(gettext.Status, 0) << c.Escape << '\n' << gettext.Out;
    // A text cut at the NUL leaves the A alone, without the Z. Holding the table against gettext
    // first means that a wrong entry in it is reported as such and not as an error of the import.
    EXPECT_EQ(gettext.Out == "A", c.Nul) << c.Escape << " gettext read " << gettext.Out;

    // The catalog of an earlier accepted case would make the check for a missing file below fail.
    // Removing a file that is not there is no error.
    fs::remove(catalog);
    const Outcome o = RunTool({"po", "import", po, "-o", catalog});
    // The branch follows what gettext read and not the table, so the import is compared with
    // gettext even where the table is wrong.
    if (gettext.Out == "A") {
      EXPECT_EQ(o.Status, 1) << c.Escape;
      EXPECT_NE(o.Err.find(po + ":12:10: error: a NUL character"), std::string::npos)
          << c.Escape << '\n'
          << o.Err;
      EXPECT_FALSE(fs::exists(catalog)) << c.Escape;
    } else {
      ASSERT_EQ(o.Status, 0) << c.Escape << '\n' << o.Err;
      // A missing key would give an empty text here, which cannot match, as gettext's text starts
      // with A.
      EXPECT_EQ(TextsOf(catalog)[key], gettext.Out) << c.Escape;
    }
  }
}

// Of 250 unknown keys the first 100 are told one by one and the others only as a number.
TEST_F(PoTest, ManyErrorsAreToldUpToABoundAndCounted) {
  std::string entries;
  for (int i = 0; i < 250; ++i) entries += PoEntryOf("NoSuchKey" + std::to_string(i), "x", "y");
  std::ofstream(Folder() + "/in.po", std::ios::binary) << PoWith("fr", entries);
  const Outcome o = RunTool({"po", "import", Folder() + "/in.po", "-o", Folder() + "/fr.catalog"});
  EXPECT_EQ(o.Status, 1);
  const std::vector<std::string> lines = Lines(o.Err);
  // These are 100 errors, the line that counts the rest and one closing line. ASSERT is needed
  // because lines[99] and lines[100] are read next.
  ASSERT_EQ(lines.size(), 102u) << o.Err;
  EXPECT_EQ(lines[99].substr(lines[99].find(':')),
            ":402: error: unknown key \"OmbrelReportServices.NoSuchKey99\": the English catalog "
            "has no such key");
  EXPECT_EQ(lines[100], Folder() + "/in.po: error: and 150 more errors");
  EXPECT_FALSE(fs::exists(Folder() + "/fr.catalog"));
}

TEST_F(PoTest,
       ACatalogOverTheSizeThatTheLibraryReadsIsNotWrittenNorAPoFileReadThatCouldNotGiveOne) {
  // The bound lowered: the path is the one of the 256 MiB that it stands for.
  const std::string po = Folder() + "/in.po";
  const struct {
    std::string Name;
    std::string Text;  // of IsInError, at line 10
    std::size_t Bound;
    bool Written;
  } cases[] = {
      {"within", std::string(900, 'a'), 4096, true},
      {"the texts alone over", std::string(5000, 'a'), 4096, false},
      // Escaped, each control character takes six bytes.
      {"over once quoted", std::string(1000, '\x01'), 4096, false},
  };
  for (const auto& c : cases) {
    std::ofstream(po, std::ios::binary)
        << PoWith("fr", kGoodEntry + PoEntryOf("IsInError", "x", c.Text));
    // The command's function is called directly, past the command line, so that the bound can be
    // set in the options.
    PoImportOptions options;
    options.File = po;
    options.Output = Folder() + "/" + c.Name + ".catalog";
    options.MaxCatalogBytes = c.Bound;
    std::ostringstream out;
    std::ostringstream err;
    Streams streams{out, err, Console()};
    EXPECT_EQ(RunPoImport(options, streams), c.Written ? 0 : 1) << c.Name << '\n' << err.str();
    EXPECT_EQ(fs::exists(options.Output), c.Written) << c.Name;
    // A PO file four times the bound is not even read.
    if (c.Name == "within") {
      // The padding is a comment and would add nothing to the catalog: only the size of the file
      // can be the reason to refuse it. With the bound at 4096, 16384 letters and the rest of the
      // file exceed the limit of 16384 bytes.
      std::ofstream(po, std::ios::binary)
          << PoWith("fr", kGoodEntry + "# " + std::string(4 * c.Bound, 'c') + "\n");
      // The streams still write to the same err. Without clearing it, what the first import told
      // would stand in front of the message that is compared whole below.
      err.str("");
      EXPECT_EQ(RunPoImport(options, streams), 1);
      EXPECT_EQ(err.str(), "ombrel-report: " + po + " is larger than the " +
                               std::to_string(4 * c.Bound) +
                               " bytes that po import reads: nothing written\n");
    }
    if (!c.Written) {
      EXPECT_NE(err.str().find(po + ":10: error: the catalog would be at least "),
                std::string::npos)
          << c.Name << '\n'
          << err.str();
      EXPECT_NE(err.str().find("more than the 4096 that a catalog may hold; the text of "
                               "OmbrelReportServices.IsInError is "),
                std::string::npos)
          << c.Name << '\n'
          << err.str();
    }
  }
}

// Each case is imported twice. Without --strict the catalog is written and the warning is told;
// with --strict the same warning stops the write. Cases with an empty Told must pass both ways.
TEST_F(PoTest, ChangedBlanksAndBrokenRulesAreWarningsThatStrictMakesErrors) {
  const std::string tooSmall = "OmbrelReportServices.TooSmallFace";
  // A blank is compared by its presence and not by its character: a no-break or narrow no-break
  // space where English has a plain space brings no warning. Newlines and tabs within the text are
  // counted.
  const struct {
    std::string Name;
    std::string Entry;  // at line 10
    std::string Told;   // after "FILE:10: warning: "; empty: no warning
  } cases[] = {
      {"a lost trailing blank",
       PoEntryOf("TooLargeGap1", "The gap between the two edges is ", "L'écart est de"),
       "the text of OmbrelReportServices.TooLargeGap1 ends with no blank where the English text "
       "ends with \" \""},
      {"a gained leading blank", PoEntryOf("IsInError", "The element is in error.", " En erreur."),
       "the text of OmbrelReportServices.IsInError starts with \" \" where the English text starts "
       "with no blank"},
      {"a lost leading blank",
       PoEntryOf("NoUnifier", " No unifier was found for it.", "Aucun unificateur."),
       "the text of OmbrelReportServices.NoUnifier starts with no blank where the English text "
       "starts with \" \""},
      {"a gained newline", PoEntryOf("IsInError", "The element is in error.", "En\\nerreur."),
       "the text of OmbrelReportServices.IsInError holds 1 newline within it where the English "
       "text holds no newline"},
      {"a gained tab", PoEntryOf("IsInError", "The element is in error.", "En\\terreur."),
       "the text of OmbrelReportServices.IsInError holds 1 tab within it where the English text "
       "holds no tab"},
      {"a no-break space for a space",
       PoEntryOf("NoUnifier", " No unifier was found for it.", "\u00A0Aucun unificateur."), ""},
      {"a narrow no-break space for a space", PoEntryOf("SuccessRate1", " of ", "\u202Fsur\u202F"),
       ""},
      // English serves TooSmallFace: the translation of the other contains it.
      {"the substitution's text holds the text it replaces",
       PoEntryOf("IsATooSmallFaceInInternalEliminatedVolume", "x",
                 "The face is too small. It lies in an eliminated volume."),
       "the text of OmbrelReportServices.IsATooSmallFaceInInternalEliminatedVolume contains the "
       "text of " +
           tooSmall +
           ": IsATooSmallFaceInInternalEliminatedVolume puts it in that "
           "text's place, so a second call puts the sentence in twice"},
      {"another text holds it",
       PoEntryOf("NoUnifier", " No unifier was found for it.", " The face is too small."),
       "the text of OmbrelReportServices.NoUnifier contains the text of " + tooSmall +
           ", which IsATooSmallFaceInInternalEliminatedVolume replaces wherever it stands in a "
           "report's text: it would rewrite this text too"},
  };
  const std::string po = Folder() + "/in.po";
  const std::string out = Folder() + "/fr.catalog";
  for (const auto& c : cases) {
    std::ofstream(po, std::ios::binary) << PoWith("fr", kGoodEntry + c.Entry);
    // The file is removed before each of the two runs, so its presence afterwards tells about that
    // run alone.
    fs::remove(out);
    const Outcome o = RunTool({"po", "import", po, "-o", out});
    EXPECT_EQ(o.Status, 0) << c.Name << '\n' << o.Err;
    const std::vector<std::string> told = Lines(o.Err);
    std::vector<std::string> warnings;
    // Summary lines are dropped, and so are warnings that hold "has changed", so that a case needs
    // to state only its warning about blanks or about the rules between texts.
    std::copy_if(told.begin(), told.end(), std::back_inserter(warnings), [](const std::string& l) {
      return l.find(": warning: ") != std::string::npos &&
             l.find("has changed") == std::string::npos;
    });
    // The whole lists are compared, so a second warning that no case names fails the test too.
    EXPECT_EQ(warnings, c.Told.empty() ? std::vector<std::string>{}
                                       : std::vector<std::string>{po + ":10: warning: " + c.Told})
        << c.Name;
    EXPECT_TRUE(fs::exists(out)) << c.Name;

    fs::remove(out);
    const Outcome strict = RunTool({"po", "import", "--strict", po, "-o", out});
    EXPECT_EQ(strict.Status, c.Told.empty() ? 0 : 1) << c.Name << '\n' << strict.Err;
    EXPECT_EQ(fs::exists(out), c.Told.empty()) << c.Name;
    if (!c.Told.empty()) {
      EXPECT_NE(strict.Err.find("in.po has warnings, which --strict makes errors: nothing written"),
                std::string::npos)
          << c.Name << '\n'
          << strict.Err;
    }
  }
}

// Without -o the catalog goes to a folder under the current one, named from the header in the form
// that the lookup uses: pt-BR becomes pt_BR, zh-Hant-TW loses its script, and fr_FR.UTF-8 loses
// its charset. With an empty header the folder given to -o names the language.
TEST_F(PoTest, ALanguageIsWrittenUnderTheFolderThatTheLanguageChainReads) {
  const struct {
    std::string Header;
    std::vector<std::string> Options;
    std::string Written;  // relative to the current folder
    std::string Warning;  // a part of what standard error tells; empty: no warning
  } cases[] = {
      {"pt-BR", {}, "pt_BR/OmbrelReport_msg.catalog", ""},
      {"zh-Hant-TW", {}, "zh_TW/OmbrelReport_msg.catalog", ""},
      {"fr_FR.UTF-8", {}, "fr_FR/OmbrelReport_msg.catalog", ""},
      {"es", {"-o", "cat/es/OmbrelReport_msg.catalog"}, "cat/es/OmbrelReport_msg.catalog", ""},
      {"", {"-o", "de/OmbrelReport_msg.catalog"}, "de/OmbrelReport_msg.catalog", ""},
      {"Spanish",
       {"--lang", "es"},
       "es/OmbrelReport_msg.catalog",
       "warning: the Language header 'Spanish' is no language tag (such as fr, pt_BR or pt-BR); "
       "--lang is used"},
      {"es",
       {"--force", "-o", "fr/OmbrelReport_msg.catalog"},
       "fr/OmbrelReport_msg.catalog",
       "warning: the languages disagree: the Language header says es, --lang is not given, -o "
       "writes to the folder fr, which the library reads as the language fr; written as es all "
       "the same (--force)"},
  };
  for (const auto& c : cases) {
    // The loop variable is a reference into the array, so subtracting its start gives the case's
    // index. Each case thus gets a folder of its own, 0 to 6, and find sees only what that case
    // wrote.
    const std::string folder = Folder() + "/" + std::to_string(&c - cases);
    fs::create_directories(folder);
    std::ofstream(folder + "/in.po", std::ios::binary) << PoWith(c.Header, kGoodEntry);
    const fs::path current = fs::current_path();
    // The default output path is relative to the current folder, so the tool has to run inside the
    // case's folder, and the list of files must be taken there too.
    fs::current_path(folder);
    std::vector<std::string> args = {"po", "import", "in.po"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const Outcome o = RunTool(args);
    const std::vector<std::string> written = Lines(Shell("find . -name '*.catalog' | sort").Out);
    fs::current_path(current);
    EXPECT_EQ(o.Status, 0) << c.Header << '\n' << o.Err;
    EXPECT_EQ(written, std::vector<std::string>{"./" + c.Written}) << c.Header;
    // This works both ways: a case without an expected warning fails if there is one.
    EXPECT_EQ(o.Err.find("warning:") != std::string::npos, !c.Warning.empty()) << c.Header << '\n'
                                                                               << o.Err;
    if (!c.Warning.empty()) {
      EXPECT_NE(o.Err.find(c.Warning), std::string::npos) << o.Err;
    }
  }
}

TEST_F(PoTest, FuzzyUntranslatedAndObsoleteEntriesAreLeftOut) {
  const std::string po = Folder() + "/in.po";
  // One entry of each kind: a fuzzy one, one without a text, a finished one and an obsolete one.
  // The obsolete key is not in the English catalog, yet it must not be refused as unknown.
  std::ofstream(po, std::ios::binary)
      << "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\n"
         "#, fuzzy\nmsgctxt \"OmbrelReportServices.OpenFace\"\nmsgid \"The face is open.\"\n"
         "msgstr \"Geraten\"\n\n"
         "msgctxt \"OmbrelReportServices.IsInError\"\nmsgid \"The element is in error.\"\n"
         "msgstr \"\"\n\n"
         "msgctxt \"OmbrelReportServices.TooSmallFace\"\nmsgid \"The face is too small.\"\n"
         "msgstr \"Die Fläche ist zu klein.\"\n\n"
         "#~ msgctxt \"OmbrelReportServices.Gone\"\n#~ msgid \"Gone\"\n#~ msgstr \"Weg\"\n";
  // The language from the header, the file where the library looks.
  const fs::path current = fs::current_path();
  fs::current_path(Folder());
  const Outcome o = RunTool({"po", "import", po});
  fs::current_path(current);
  ASSERT_EQ(o.Status, 0) << o.Err;
  EXPECT_EQ(TextsOf(Folder() + "/de/OmbrelReport_msg.catalog"),
            (std::map<std::string, std::string>{
                {"OmbrelReportServices.TooSmallFace", "Die Fläche ist zu klein."}}));
  // The two numbers cover OpenFace (fuzzy) and IsInError (untranslated). The obsolete entry
  // appears in neither, and the path is told as written, relative to the current folder.
  EXPECT_NE(o.Err.find("1 of 61 texts written to de/OmbrelReport_msg.catalog; 1 untranslated and "
                       "1 fuzzy left out"),
            std::string::npos)
      << o.Err;
}

TEST_F(PoTest, ImportReadsStandardInput) {
  const std::string po = Folder() + "/fr.po";
  ASSERT_EQ(RunTool({"po", "export", "--lang", "fr", "-o", po}).Status, 0);
  // The built program is run, because the shell can redirect its standard input, which RunTool has
  // no means for. Its standard error is dropped, so o.Out holds the catalog alone and can be
  // parsed as one.
  const Outcome o = RunProgram("po import - --lang fr -o - < '" + po + "'");
  EXPECT_EQ(o.Status, 0);
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  ASSERT_TRUE(ZORCatalogFile::Parse(o.Out, "stdout", entries, errors)) << o.Out;
  std::map<std::string, std::string> texts;
  for (const ZORCatalogEntry& e : entries) texts[e.Key] = e.Text;
  EXPECT_EQ(texts, TextsOf(SourceCatalog("fr")));
  // A broken one names the standard input.
  const Outcome broken = Shell("printf 'msgid \"x\\n' | '" + std::string(OMBREL_TOOL_PROGRAM) +
                               "' po import - --lang fr -o -");
  // The status of a pipeline is that of its last command, here the tool and not printf. Shell
  // joins standard error to the output, which is where the message is looked for.
  EXPECT_EQ(broken.Status, 1);
  EXPECT_NE(broken.Out.find("<stdin>:1:"), std::string::npos) << broken.Out;
}

// A folder that holds little, for a write that fills the disk: a small
// tmpfs where the test may mount one.
class SmallDisk {
 public:
  // Mounting usually needs root. A refusal is no error: the folder then stays an ordinary one, and
  // the test asks Mounted() to choose another way to make a write fail.
  explicit SmallDisk(const std::string& iFolder) : _Folder(iFolder) {
    fs::create_directories(_Folder);
    _Mounted = ::mount("tmpfs", _Folder.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  // The disk is a local of the test, so it is unmounted at the end of the test's body and before
  // TearDown, which could not remove a folder that is still a mount point. The files on it are
  // gone from then on, so whatever checks them has to run while the object lives.
  ~SmallDisk() {
    if (_Mounted) ::umount(_Folder.c_str());
  }
  // A copy would unmount the same folder a second time.
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return _Mounted; }

 private:
  std::string _Folder;
  bool _Mounted = false;
};

TEST_F(PoTest, AFailingWriteLeavesTheOldFileWhole) {
  const std::string old = "// the old file, whole\n";
  SmallDisk disk(Folder() + "/small");
  const std::string target = Folder() + "/small/fr.po";
  // There are two ways to make a write fail: a full disk if the mount worked, and otherwise a
  // folder without write permission. The second is no use to root, whom permission bits do not
  // hold back, so the test is skipped for root without a mount.
  if (disk.Mounted()) {
    // Full: a file larger than the disk cannot be written.
    std::ofstream(target, std::ios::binary) << old;
    std::string error;
    // 256 KiB cannot fit on a disk of 64 KiB, so the failure comes while data is being written and
    // not when the file is opened.
    EXPECT_FALSE(WriteFileAtomically(target, std::string(256 * 1024, 'x'), error));
    EXPECT_NE(error.find("cannot write " + target + ": No space left on device"), std::string::npos)
        << error;
  } else if (::geteuid() != 0) {
    // A folder that cannot be written.
    std::ofstream(target, std::ios::binary) << old;
    // Reading and entering stay allowed, so the old file can still be found, but no file can be
    // created, renamed or removed in the folder.
    fs::permissions(Folder() + "/small", fs::perms::owner_read | fs::perms::owner_exec);
    const Outcome o = RunTool({"po", "export", "--lang", "fr", "-o", target});
    // The permissions are given back at once, before any check, since TearDown could not delete
    // the file in a folder that is still read-only.
    fs::permissions(Folder() + "/small", fs::perms::owner_all);
    EXPECT_EQ(o.Status, 1);
    EXPECT_NE(o.Err.find("ombrel-report: cannot write " + target), std::string::npos) << o.Err;
  } else {
    GTEST_SKIP() << "root, but no tmpfs may be mounted here: no write can be made to fail";
  }
  EXPECT_EQ(ReadFile(target), old);
  // A new tmpfs is empty and so is the new folder, so the target must be the only entry. A second
  // one would be a half-written file that the failed write did not remove.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder() + "/small"), fs::directory_iterator()), 1)
      << "a temporary file is left behind";
}

TEST_F(PoTest, AWriteReplacesTheFileAndKeepsItsMode) {
  const std::string target = Folder() + "/out.po";
  std::ofstream(target) << "old";
  // The mode 0640 is one that a new file does not get under the common umask 022, which gives
  // 0644. A replacement that did not carry the old mode over would therefore show.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(target, "new", error)) << error;
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A missing folder is reported and not created by this function.
  EXPECT_FALSE(WriteFileAtomically(Folder() + "/no/such/folder/x", "new", error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// The README's steps to add a language, run as they are written, in a
// folder of their own, with a Polish translator's work in between: a text
// and a sentence whose plural Polish says in four forms.
TEST_F(PoTest, TheReadmeStepsToAddALanguageWork) {
  const std::string readme = ReadFile(OMBREL_README);
  const std::size_t start = readme.find("To add a language");
  ASSERT_NE(start, std::string::npos);
  // The section runs up to the next heading. If none follows, the length becomes larger than what
  // is left and substr takes the rest of the file.
  const std::string steps = readme.substr(start, readme.find("\n#", start) - start);
  std::vector<std::string> commands;
  // Each step finds an opening backquote followed by the tool's name, takes what lies up to the
  // closing one, and goes on behind it. For `ombrel-report demo` with at = 0, end is 19, and the
  // 18 characters between the quotes are the command.
  for (std::size_t at = 0; (at = steps.find("`ombrel-report ", at)) != std::string::npos;) {
    const std::size_t end = steps.find('`', at + 1);
    commands.push_back(steps.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  // The test depends on the README naming exactly four commands in this section, run in the order
  // of the text. A command that is added or removed there changes this number and the index 3 used
  // at the end.
  ASSERT_EQ(commands.size(), 4u) << steps;
  const std::string tool = fs::path(OMBREL_TOOL_PROGRAM).parent_path().string();
  const std::string sentence = "OmbrelReportServices.Sentence.SetNumberOfSimplifiedFaces";
  std::vector<Outcome> outcomes;
  // The commands build on each other's files, so they run in order in the same folder. Just before
  // the one with "po update", the translator's texts are put into the file that an earlier command
  // created.
  for (const std::string& command : commands) {
    if (command.find("po update") != std::string::npos) {
      // Step 2: the translator's work.
      const std::string file = Folder() + "/po/OmbrelReport_msg/pl.po";
      std::string po = ReadFile(file);
      for (const auto& [key, str] : {std::pair<std::string, std::string>{
                                         "OmbrelReportServices.OpenFace", "Ściana jest otwarta."},
                                     {sentence,
                                      "; {faces, plural, one {# ściana uproszczona} few {# ściany "
                                      "uproszczone} many {# ścian uproszczonych} other {# ściany "
                                      "uproszczonej}}"}}) {
        const std::size_t context = po.find("msgctxt \"" + key + "\"\n");
        // The search starts at the key's own context, so the first empty msgstr found after it is
        // the one of that entry, as long as the entry is still untranslated.
        const std::size_t empty = po.find("msgstr \"\"\n", context);
        ASSERT_NE(context, std::string::npos) << key;
        // 10 is the length of the line msgstr "" with its line end, which the filled line replaces
        // whole.
        po.replace(empty, 10, "msgstr \"" + str + "\"\n");
      }
      std::ofstream(file, std::ios::binary) << po;
    }
    // The README calls the tool by its bare name, so the folder of the built program goes in front
    // of PATH, for this command only. The rest of PATH stays available.
    outcomes.push_back(Shell("cd '" + Folder() + "' && PATH='" + tool + "':\"$PATH\" " + command));
    EXPECT_EQ(outcomes.back().Status, 0) << command << '\n' << outcomes.back().Out;
  }
  const std::map<std::string, std::string> texts =
      TextsOf(Folder() + "/pl/OmbrelReport_msg.catalog");
  // Only the two texts that the translator filled in reach the catalog; the untranslated ones are
  // left out of it.
  EXPECT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts.at("OmbrelReportServices.OpenFace"), "Ściana jest otwarta.");
  // Polish's categories at CLDR's samples: one, few (2 and 22), many (5).
  for (const char* shown : {"\n    ; 1 ściana uproszczona\n", "\n    ; 2 ściany uproszczone\n",
                            "\n    ; 22 ściany uproszczone\n", "\n    ; 5 ścian uproszczonych\n"}) {
    // The last command's output must show the sentence in three of its forms. 2 and 22 share the
    // few form, so a rule that looked only at the number 2 itself would fail here.
    EXPECT_NE(outcomes[3].Out.find(shown), std::string::npos) << shown << outcomes[3].Out;
  }
}

TEST_F(PoTest, ExportNamesTheLanguageInTheFormThatTheChainReads) {
  const Outcome o = RunTool({"po", "export", "--lang", "pt-BR"});
  EXPECT_EQ(o.Status, 0) << o.Err;
  EXPECT_NE(o.Out.find("\"Language: pt_BR\\n\""), std::string::npos) << o.Out;
  const Outcome bad = RunTool({"po", "export", "--lang", "f"});
  EXPECT_EQ(bad.Status, 1);
  // The message is compared whole, so nothing else may be written to standard error.
  EXPECT_EQ(bad.Err, "ombrel-report: --lang 'f' is no language tag (such as fr, pt_BR or pt-BR)\n");
}

TEST(LanguageTagTest, TagsOfEitherFormNameTheFolderThatTheChainReads) {
  // An empty optional means that the value is refused. The language is put in lower case and the
  // region in upper case, while a script, a charset and a modifier are dropped. A region has two
  // letters or three digits, so fr-FRA is refused, and so is a variant such as valencia. The
  // result names a folder, and a value with a path in it (../fr) gives none.
  const struct {
    std::string Value;
    std::optional<std::string> Folder;
  } cases[] = {
      {"fr", "fr"},
      {"FR", "fr"},
      {"pt_BR", "pt_BR"},
      {"pt-BR", "pt_BR"},
      {"pt-br", "pt_BR"},
      {"zh-Hant-TW", "zh_TW"},
      {"zh-Hant", "zh"},
      {"es-419", "es_419"},
      {"fr_FR.UTF-8", "fr_FR"},
      {"sr@latin", "sr"},
      {"ast", "ast"},
      {"en_XA", "en_XA"},
      {"Spanish", std::nullopt},
      {"", std::nullopt},
      {"f", std::nullopt},
      {"fr_", std::nullopt},
      {"fr-FRA", std::nullopt},
      {"ca-ES-valencia", std::nullopt},
      {"C", std::nullopt},
      {"POSIX", std::nullopt},
      {"../fr", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CatalogLanguage(c.Value), c.Folder) << c.Value;
}

using PseudoTest = ToolTest;

TEST_F(PseudoTest, TextsAreAccentedLongerAndMarkedInsideTheirBlanks) {
  // Blanks and line ends at either end stay outside the brackets, so texts that are joined in a
  // report still fit together. The tildes grow with the text: 17 characters get 6, 5 get 2, 2 get
  // 1 and none get none. Digits stay readable, and an empty text is still marked.
  const struct {
    std::string English;
    std::string Pseudo;
  } cases[] = {
      {"The face is open.", "\u27E6Ţĥé ƒàçé îš öþéñ.~~~~~~\u27E7"},
      {" of ", " \u27E6öƒ~\u27E7 "},
      {"12 V4\n", "\u27E612 Ṽ4~~\u27E7\n"},
      {"", "\u27E6\u27E7"},
  };
  for (const auto& c : cases) EXPECT_EQ(PseudoText(c.English), c.Pseudo) << c.English;
}

TEST_F(PseudoTest, ThePseudoCatalogPassesCheckAndShowsInTheDemo) {
  const Outcome written = RunTool({"pseudo", "-o", Folder()});
  ASSERT_EQ(written.Status, 0) << written.Err;
  const std::string file = Folder() + "/en_XA/OmbrelReport_msg.catalog";
  // --strict turns warnings into failures, so the pseudo texts have to keep the blanks and the
  // rules between texts as a real translation does.
  const Outcome check = RunTool({"check", "--strict", file});
  EXPECT_EQ(check.Status, 0) << check.Out;
  EXPECT_EQ(Lines(check.Out).back(), "checked 1 catalog file: 0 errors, 0 warnings") << check.Out;
  const Outcome demo =
      RunTool({"demo", "--lang", "en_XA", "--catalog-dir", Folder(), "--elements", "40"});
  EXPECT_EQ(demo.Status, 0) << demo.Err;
  EXPECT_NE(demo.Out.find("\u27E6Ŕéàðîñĝ ţĥé Ṽ5 ĝéöɱéţŕý"), std::string::npos) << demo.Out;
  // An empty standard error shows that the catalog was found: a language without one brings a
  // warning, even though the demo would still succeed in English.
  EXPECT_EQ(demo.Err, "");
}

using StatisticsTest = ToolTest;

TEST_F(StatisticsTest, APartialTranslationIsCounted) {
  const std::vector<std::string> keys = EnglishKeys();
  std::map<std::string, std::string> fr = TextsOf(SourceCatalog("fr"));
  // Two keys are removed and a third gets its English text, which makes 61 - 2 - 1 = 58
  // translated. The sum holds only while no other shipped French text equals its English one.
  fr.erase(keys[1]);
  fr.erase(keys[2]);
  fr[keys[3]] = TextsOf(SourceCatalog("en")).at(keys[3]);
  std::string partial;
  for (const auto& [key, text] : fr) partial += key + " = " + ZORCatalogFile::Quote(text) + ";\n";
  WriteCatalog("fr", partial);
  // check is given only this folder, so the English reference has to be in it for the French
  // catalog to be compared with.
  WriteCatalog("en", ReadFile(SourceCatalog("en")));
  const Outcome o = RunTool({"check", "--statistics", Folder()});
  const std::vector<std::string> lines = Lines(o.Out);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "en: 61 texts, the English reference"),
            lines.end())
      << o.Out;
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "fr: 58 translated, 2 missing (English serves them), 1 identical to "
                      "English (possibly untranslated)"),
            lines.end())
      << o.Out;
}

using RequestedLanguageTest = ToolTest;

TEST_F(RequestedLanguageTest, ALanguageWithoutCatalogOrWithARejectedOneIsTold) {
  // The entry has no text between = and ;, a syntax error that gets the whole catalog rejected.
  // Only the case that names this folder with --catalog-dir sees it.
  WriteCatalog("fr", "OmbrelReportServices.OpenFace = ;\n");
  const std::string noCatalog = "ombrel-report: warning: no catalog OmbrelReport_msg for xx in ";
  // A language without a catalog is a warning and the command succeeds with English texts. The
  // warning lists what was tried, xx_YY and then xx. A catalog that exists but is rejected gives
  // status 1, though the output is still printed.
  const struct {
    std::vector<std::string> Args;
    int Status;
    std::string Told;  // on standard error
  } cases[] = {
      {{"preview", "--lang", "xx"}, 0, noCatalog},
      {{"get", "OpenFace", "--lang", "xx_YY"}, 0, "for xx_YY, xx in "},
      {{"demo", "--lang", "xx", "--elements", "5"}, 0, noCatalog},
      // Printed all the same, in English, then failed.
      {{"preview", "--lang", "fr", "--catalog-dir", Folder()},
       1,
       "ombrel-report: the fr catalog was rejected for its errors (above)"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunTool(c.Args);
    EXPECT_EQ(o.Status, c.Status) << c.Args[0] << '\n' << o.Err;
    EXPECT_NE(o.Err.find(c.Told), std::string::npos) << c.Args[0] << '\n' << o.Err;
    EXPECT_NE(o.Out, "") << c.Args[0];
  }
  // The shipped French catalog, without the broken one in front of it, brings no message at all.
  // This shows that the warnings above come from the catalogs and not from --lang itself.
  EXPECT_EQ(RunTool({"preview", "--lang", "fr"}).Err, "");
}

TEST(HelpTest, HelpIsWrappedToTheTerminalAnd80ColumnsElsewhere) {
  for (int width : {80, 50}) {
    std::ostringstream out;
    std::ostringstream err;
    Console console;
    // The width is set on the console by hand, which RunTool does not offer, so the result does
    // not depend on the terminal that the tests run in.
    console.Width = width;
    Streams streams{out, err, console};
    const char* argv[] = {"ombrel-report", "po", "import", "--help"};
    ASSERT_EQ(RunCommandLine(4, argv, streams), 0);
    for (const std::string& line : Lines(out.str())) {
      EXPECT_LE(CharacterCount(line), static_cast<std::size_t>(width)) << line;
    }
    // The option and the name of its value have to stay together on one line, in the narrow layout
    // too: a wrap between them would make this search fail.
    EXPECT_NE(out.str().find("--lang LANG"), std::string::npos) << out.str();
  }
}

}  // namespace
}  // namespace ombrel_report_tool
