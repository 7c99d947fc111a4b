// check and get: what a translator relies on to write a catalog.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "Diagnoses.h"
#include "LibraryKeys.h"
#include "TextBlanks.h"
#include "ZORCatalogFile.h"
#include "ZORSentence.h"
#include "library_keys.h"
#include "tool_test_support.h"

namespace ombrel_report_tool {
namespace {

// Runs the tool's check and get commands through RunTool on small catalog files and compares exit
// status, output and error text with what is expected, after a few direct tests of the key tables
// and blank functions. Most cases start from a shipped catalog, change an entry or two and write
// the result into the fixture's folder, where the language subfolder decides how the file is
// judged. Expected places are computed from the very content that was written, so a shipped
// catalog may gain lines without breaking them. Expected wordings and a few counts are fixed by
// hand and have to follow the tool and the catalogs.
std::vector<ZORCatalogEntry> EntriesOf(const std::filesystem::path& iFile) {
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  EXPECT_TRUE(ZORCatalogFile::Read(iFile.string(), entries, errors)) << iFile;
  return entries;
}

// Returns the first entry with the key. A missing key is recorded as a failure that does not stop
// the test, and the empty string returned then makes the caller's comparison run on regardless.
std::string TextOf(const std::vector<ZORCatalogEntry>& iEntries, const std::string& iKey) {
  for (const ZORCatalogEntry& e : iEntries) {
    if (e.Key == iKey) return e.Text;
  }
  ADD_FAILURE() << "no " << iKey;
  return std::string();
}

// Compares whole lines, not parts of them: a summary ending in "1 warning" is not matched by one
// ending in "1 warnings" or "11 warnings".
bool HasLine(const std::string& iOutput, const std::string& iLine) {
  const std::vector<std::string> lines = Lines(iOutput);
  return std::find(lines.begin(), lines.end(), iLine) != lines.end();
}

// The English catalog with one entry's text replaced (or the entry removed
// when iText is null), line for line, so that positions stay those of the
// shipped file.
std::string EnglishWith(const std::string& iKey, const char* iText) {
  std::istringstream in(ReadFile(SourceCatalog("en")));
  std::string result;
  for (std::string line; std::getline(in, line);) {
    // The " = " belongs to the match, so that a key which is the beginning of another, such as
    // TooLargeGap beside TooLargeGap2, changes its own entry only. An entry is recognised by its
    // first line and replaced as a single line.
    if (line.rfind(iKey + " = ", 0) == 0) {
      // A removed entry leaves an empty line behind, which keeps every later entry at its line
      // number. The new text is given unescaped; Quote adds the quotes and escapes.
      line = iText == nullptr ? std::string() : iKey + " = " + ZORCatalogFile::Quote(iText) + ";";
    }
    // Each line gets a newline again, the last one too even if the file had none, so callers can
    // append entries to the result.
    result += line + '\n';
  }
  return result;
}

// Gives the one-based number of the first line that starts with iStart, as the tool counts lines.
// Without a match it gives 0, which makes an expected place that no finding can have. Pass enough
// of the key, since a shorter key's name also matches longer keys that begin with it.
int LineOf(const std::string& iContent, const std::string& iStart) {
  const std::vector<std::string> lines = Lines(iContent);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(iStart, 0) == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The keys that the library looks up, from the test library's own list.
std::set<std::string> ExpectedKeys() {
  std::set<std::string> keys;
  for (std::string_view name : ombrel_test::kLibraryKeyNames) keys.insert(FullKey(name));
  return keys;
}

TEST(LibraryKeysTest, TableHoldsExactlyTheKeysOfTheEnglishCatalog) {
  std::set<std::string> english;
  for (const ZORCatalogEntry& e : EntriesOf(SourceCatalog("en"))) {
    // Sentence keys are left out because the table does not list them; a sentence added to the
    // English catalog therefore needs no change to the table.
    if (!ZORSentence::IsSentenceKey(e.Key)) english.insert(e.Key);
  }
  const std::set<std::string> table(LibraryKeys().begin(), LibraryKeys().end());
  EXPECT_EQ(table, english);
  EXPECT_TRUE(std::is_sorted(LibraryKeys().begin(), LibraryKeys().end()));
  // The set comparison hides duplicates, and is_sorted accepts equal neighbours. A key listed
  // twice is noticed only here, where the set is smaller than the table.
  EXPECT_EQ(table.size(), LibraryKeys().size());
}

TEST(LibraryKeysTest, DiagnosesAndCommentsUseEveryKeyAndNoOther) {
  std::set<std::string> used;
  for (const Diagnosis& d : AllDiagnoses()) {
    for (std::string_view key : d.Keys) {
      // A diagnosis may leave some of its key slots empty; these name no key and must not enter
      // the set.
      if (!key.empty()) used.insert(std::string(key));
    }
  }
  // The four progress bar comments, 0 to 3, belong to no diagnosis, so they are added by hand. A
  // fifth comment in the library would need this bound raised.
  for (int n = 0; n <= 3; ++n) used.insert(FullKey("ProgressBarComment" + std::to_string(n)));
  const std::set<std::string> table = ExpectedKeys();
  EXPECT_EQ(used, table);
  EXPECT_EQ(std::set<std::string>(LibraryKeys().begin(), LibraryKeys().end()), table);
  // A new diagnosis that reuses known keys leaves the set of used keys as it was; only this count
  // shows it.
  EXPECT_EQ(AllDiagnoses().size(), 48u);
}

TEST(TextBlanksTest, NoBreakSpacesAreBlanksAndStandForSpaces) {
  const std::string nbsp = "\u00A0";
  const std::string narrow = "\u202F";
  const struct {
    // Blanks at the two ends are compared by kind, a no-break space counting as a space. Within
    // the text only tabs and newlines are counted: "La face" against "The\t\tface" is told as no
    // tab against 2 tabs, while the no-break space before the colon in "Faces simplifiées :" is
    // not told at all.
    std::string Text;
    std::string English;
    std::vector<std::string> Told;  // after "the text of K "
  } cases[] = {
      {nbsp + "sur" + narrow, " of ", {}},
      {"sur",
       " of ",
       {"starts with no blank where the English text starts with \" \"",
        "ends with no blank where the English text ends with \" \""}},
      {"\nsur ", " of ", {"starts with \"\\n\" where the English text starts with \" \""}},
      {"La\nface",
       "The face",
       {"holds 1 newline within it where the English text holds no newline"}},
      {"La\tface\t", "The\tface\t", {}},
      {"La face", "The\t\tface", {"holds no tab within it where the English text holds 2 tabs"}},
      {"Faces simplifiées" + nbsp + ": ",
       " Faces simplified: ",
       {"starts with no blank where the English text starts with \" \""}},
      {nbsp, " ", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> told;
    // Each message begins "the text of K ", which is 14 characters with this one-letter key. A
    // longer key here would need another offset.
    for (const std::string& d : BlankDifferences("K", c.Text, c.English))
      told.push_back(d.substr(14));
    EXPECT_EQ(told, c.Told) << c.Text;
  }
  // The blanks come back as they stand in the text, with no-break spaces not turned into plain
  // ones, so their bytes can still be told apart.
  EXPECT_EQ(LeadingBlanks(nbsp + narrow + " x"), nbsp + narrow + " ");
  EXPECT_EQ(TrailingBlanks("x" + narrow), narrow);
  // A text made of blanks alone has no trailing blanks by this rule.
  EXPECT_EQ(TrailingBlanks(nbsp), "");
}

using CheckTest = ToolTest;

TEST_F(CheckTest, ShippedCatalogsPassStrictly) {
  // However many languages ship: a new one must not break this. The page's
  // and the demo's catalogs are held against their own keys, so a label
  // that the page stops using, or one that English lacks, fails here.
  int shipped = 0;
  for (const auto& language : std::filesystem::directory_iterator(OMBREL_SOURCE_CATALOG_DIR)) {
    for (const char* name : {"OmbrelReport_msg", "OmbrelReportPage_msg", "OmbrelReportDemo_msg"}) {
      // A language folder may lack one of the three files; it then adds 0, and the expected total
      // still agrees with what the tool finds.
      shipped +=
          std::filesystem::exists(language.path() / (std::string(name) + ".catalog")) ? 1 : 0;
    }
  }
  // A floor, not the exact number: three languages with three files each give 9. It keeps the test
  // from passing on a folder where next to nothing was found.
  ASSERT_GE(shipped, 9);
  // The first run names no path, so the tool has to find the shipped catalogs by itself and reach
  // the same count as the second run, which names the folder and adds the glossary.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check", "--strict"},
        std::vector<std::string>{"check", "--strict", "--glossary", OMBREL_GLOSSARY_DIR,
                                 OMBREL_SOURCE_CATALOG_DIR}}) {
    const Outcome o = RunTool(args);
    EXPECT_EQ(o.Status, 0) << args.back() << '\n' << o.Out;
    // The summary must be the only line of output, which also rules out any finding that the
    // counts would not show.
    EXPECT_EQ(Lines(o.Out), std::vector<std::string>{"checked " + std::to_string(shipped) +
                                                     " catalog files: 0 errors, 0 warnings"})
        << args.back();
  }
}

TEST_F(CheckTest, SyntaxErrorsAreToldAtTheirLineAndColumn) {
  const std::string file = WriteCatalog("en",
                                        "// three errors, each on a line of its own\n"
                                        "OmbrelReportServices.OpenFace = \"The face is open.\";\n"
                                        "@ stray\n"
                                        "OmbrelReportServices.TooSmallFace = \"bad \\q escape\";\n"
                                        "OmbrelReportServices.IsInError = \"no semicolon\"\n");
  const Outcome o = RunTool({"check", file});
  EXPECT_EQ(o.Status, 1);
  const std::vector<std::string> lines = Lines(o.Out);
  // Three errors and the summary. This has to be an ASSERT, since the loop below indexes the
  // lines. That all three are told shows that reading goes on after an error.
  ASSERT_EQ(lines.size(), 4u) << o.Out;
  const std::vector<std::string> places = {
      file + ":3:1: error: ", file + ":4:42: error: ", file + ":6:1: error: "};
  for (std::size_t i = 0; i < places.size(); ++i) {
    // rfind with position 0 tests for a prefix: the place and severity are fixed, the wording of
    // the message is left open.
    EXPECT_EQ(lines[i].rfind(places[i], 0), 0u) << lines[i];
  }
  // A file with errors is not used, so its keys are not looked at.
  EXPECT_EQ(lines.back(), "checked 1 catalog file: 3 errors, 0 warnings");
}

TEST_F(CheckTest, MissingAndUnknownKeysAreFound) {
  // TooSmallFace misspelt: the library's key is missing and the other unused.
  const std::string content = EnglishWith("OmbrelReportServices.TooSmallFace", nullptr) +
                              "OmbrelReportServices.TooSmallFase = \"The face is too small.\";\n";
  const std::string file = WriteCatalog("en", content);
  // The missing key has no line to point at, so it is told at 1:1; the misspelt one is told where
  // it stands. Only the first is an error, and it alone makes the status 1.
  const Outcome o = RunTool({"check", file});
  EXPECT_EQ(o.Status, 1) << o.Out;
  EXPECT_TRUE(HasLine(o.Out, file +
                                 ":1:1: error: key OmbrelReportServices.TooSmallFace is missing: "
                                 "its diagnoses write no text for it"))
      << o.Out;
  const int line = LineOf(content, "OmbrelReportServices.TooSmallFase");
  EXPECT_TRUE(HasLine(o.Out, file + ":" + std::to_string(line) +
                                 ":1: warning: key OmbrelReportServices.TooSmallFase is not used "
                                 "by the library; did you mean OmbrelReportServices.TooSmallFace?"))
      << o.Out;
  EXPECT_TRUE(HasLine(o.Out, "checked 1 catalog file: 1 error, 1 warning")) << o.Out;
}

// A file of unknown keys: the first ones told with their place, the rest
// counted on one line, so that the output stays the same size however many.
TEST_F(CheckTest, UnknownKeysPastAHundredAreCountedNotListed) {
  // 100 is the last number listed in full, 101 the first with a line of its own for the rest ("1
  // more key"), and 5000 leaves 4900 to that line.
  for (const int extra : {100, 101, 5000}) {
    std::string content = ReadFile(SourceCatalog("en"));
    for (int i = 0; i < extra; ++i) {
      content += "Unknown.Key" + std::to_string(i) + " = \"x\";\n";
    }
    const std::string file = WriteCatalog("en", content);
    const Outcome o = RunTool({"check", file});
    const std::vector<std::string> lines = Lines(o.Out);
    const auto told = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      // The "is" matters: the closing line says "more keys not used by the library" and must not
      // be counted among the keys told one by one.
      return l.find("is not used by the library") != std::string::npos;
    });
    EXPECT_EQ(told, std::min(extra, 100)) << extra << " << " << o.Out.substr(0, 400);
    const int untold = extra - 100;
    // Checks both ways: the line must be there when keys are left over and must be absent at
    // exactly 100, where it would read "and 0 more keys".
    EXPECT_EQ(HasLine(o.Out, file + ": warning: and " + std::to_string(untold) + " more key" +
                                 (untold == 1 ? "" : "s") + " not used by the library"),
              untold > 0)
        << extra;
    // The closing line counts as one warning however many keys it stands for, so both 101 and 5000
    // unknown keys give 100 + 1 = 101 warnings.
    EXPECT_TRUE(HasLine(o.Out, "checked 1 catalog file: 0 errors, " +
                                   std::to_string(std::min(extra, 100) + (untold > 0)) +
                                   " warnings"))
        << extra << " << " << lines.back();
  }
}

// The page's and the demo's files, told by their names, against their own
// keys: a misspelt label is found with the right one suggested, and the
// library's keys are no concern of theirs.
TEST_F(CheckTest, PageAndDemoCatalogsAreHeldToTheirOwnKeys) {
  const struct {
    const char* Name;
    const char* Key;
    const char* Misspelt;
    const char* Reader;
    const char* Cost;
  } cases[] = {
      {"OmbrelReportPage_msg", "OmbrelReportPage.ColumnSeverity", "OmbrelReportPage.ColumnSeverty",
       "the report page", "the page shows the key's name instead"},
      {"OmbrelReportDemo_msg", "OmbrelReportDemo.PerStatus", "OmbrelReportDemo.PerStatu",
       "the demo", "the demo shows the key's name instead"},
  };
  for (const auto& c : cases) {
    const std::filesystem::path shipped = std::filesystem::path(OMBREL_SOURCE_CATALOG_DIR) / "en" /
                                          (std::string(c.Name) + ".catalog");
    std::string content;
    for (const std::string& line : Lines(ReadFile(shipped))) {
      // The blank after the key keeps longer keys with the same beginning untouched. Only the key
      // is swapped; the rest of the line, from " = " on, is kept.
      content += line.rfind(std::string(c.Key) + " ", 0) == 0
                     ? std::string(c.Misspelt) + line.substr(std::strlen(c.Key))
                     : line;
      content += '\n';
    }
    // The en folder makes this an English file, for which a missing key is an error. In a
    // translation it would be a gap that English fills.
    const std::filesystem::path file = std::filesystem::path(Folder()) / "en" / shipped.filename();
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the content is written
    // out before the tool reads it. A named stream would have to be closed first.
    std::ofstream(file, std::ios::binary) << content;
    const Outcome o = RunTool({"check", file.string()});
    EXPECT_EQ(o.Status, 1) << c.Name << " << " << o.Out;
    const std::vector<std::string> expected = {
        file.string() + ":1:1: error: key " + c.Key + " is missing: " + c.Cost,
        file.string() + ":" + std::to_string(LineOf(content, c.Misspelt)) + ":1: warning: key " +
            c.Misspelt + " is not used by " + c.Reader + "; did you mean " + c.Key + "?",
        "checked 1 catalog file: 1 error, 1 warning"};
    // Compares the whole output in order, so a finding about any other key, the library's
    // included, fails here.
    EXPECT_EQ(Lines(o.Out), expected) << c.Name;
  }
}

TEST_F(CheckTest, TranslationBlanksAreWarningsThatStrictFailsAndGapsAreNone) {
  // A French file that is the English one with two faults (the blank that a
  // number needs is lost, an appended text has no separator) and a key left
  // out, which English serves. Beside the English file of the same folder.
  WriteCatalog("en", ReadFile(SourceCatalog("en")));
  std::string content =
      EnglishWith("OmbrelReportServices.TooLargeGap2", ", plus que la tolérance de");
  // English sentences lack French plural categories: a finding of their own.
  content = content.substr(0, content.find("// Sentences:"));
  content = [&] {
    std::string edited;
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("OmbrelReportServices.NoUnifier = ", 0) == 0) {
        // The doubled backslash writes the escape \n into the catalog, not a line break. The entry
        // gives two warnings: the leading blank of the English text is gone, and the text ends
        // with a newline that English does not have.
        line = "OmbrelReportServices.NoUnifier = \"Aucun unificateur.\\n\";";
      }
      // The gap under test. It must add nothing to the output, so the three warnings come from the
      // two edited texts alone.
      if (line.rfind("OmbrelReportServices.CannotBeFitted = ", 0) == 0) line.clear();
      edited += line + '\n';
    }
    return edited;
  }();
  const std::string file = WriteCatalog("fr", content);
  const int gap = LineOf(content, "OmbrelReportServices.TooLargeGap2");
  const int unifier = LineOf(content, "OmbrelReportServices.NoUnifier");

  const Outcome o = RunTool({"check", file});
  // Warnings alone leave the status at 0; the run with --strict below turns the same findings into
  // status 1.
  EXPECT_EQ(o.Status, 0) << o.Out;
  const std::vector<std::string> expected = {
      file + ":" + std::to_string(unifier) +
          ":1: warning: the text of OmbrelReportServices.NoUnifier starts with no blank where "
          "the English text starts with \" \"",
      file + ":" + std::to_string(unifier) +
          ":1: warning: the text of OmbrelReportServices.NoUnifier ends with \"\\n\" where the "
          "English text ends with no blank",
      file + ":" + std::to_string(gap) +
          ":1: warning: the text of OmbrelReportServices.TooLargeGap2 ends with no blank where "
          "the English text ends with \" \"",
      "checked 1 catalog file: 0 errors, 3 warnings"};
  std::vector<std::string> lines = Lines(o.Out);
  // Findings are compared without regard to their order, but the summary stays out of the sort
  // because it has to be the last line.
  std::sort(lines.begin(), lines.end() - 1);
  std::vector<std::string> sorted = expected;
  std::sort(sorted.begin(), sorted.end() - 1);
  EXPECT_EQ(lines, sorted);

  EXPECT_EQ(RunTool({"check", "--strict", file}).Status, 1);
  // The same file checked against another English reference: here the
  // shipped one, which agrees with the folder's.
  EXPECT_EQ(RunTool({"check", "--reference", SourceCatalog("en").string(), file}).Out, o.Out);
}

TEST_F(CheckTest, APartialTranslationPassesStrictlyAndItsCoverageIsTold) {
  // The shipped catalogs and a Spanish one of 15 keys, as it could land.
  for (const auto& language : std::filesystem::directory_iterator(OMBREL_SOURCE_CATALOG_DIR)) {
    // Only the library's catalog of each language is copied. With the Spanish one added below, the
    // summary's 4 files mean three shipped languages; shipping another changes that number.
    WriteCatalog(language.path().filename().string(),
                 ReadFile(language.path() / "OmbrelReport_msg.catalog"));
  }
  const std::vector<ZORCatalogEntry> english = EntriesOf(SourceCatalog("en"));
  std::string spanish;
  std::set<std::string> left;
  for (std::size_t i = 0; i < english.size(); ++i) {
    // The first 15 entries in file order become the translation. The set of keys left over follows
    // the English catalog, but the 36 in the expected line does not and must be changed when a key
    // is added or removed.
    if (i < 15) {
      // The "ES " in front makes each text differ from the English one, hence the expected "0
      // identical to English".
      spanish += english[i].Key + " = " + ZORCatalogFile::Quote("ES " + english[i].Text) + ";\n";
    } else if (english[i].Key.find(".Sentence.") == std::string::npos) {
      // A missing sentence is no gap: the translation's pieces serve.
      left.insert(english[i].Key);
    }
  }
  // Prefixed, the texts keep no leading blank: restore those that English has.
  std::string fixed;
  for (const std::string& line : Lines(spanish)) {
    // Two blanks after ES mean that the English text began with one. The five characters from the
    // quote on are replaced by five others, so "ES  of" becomes " ES of" and starts with a blank
    // as English does; without this, --strict would fail on the blank warnings.
    const std::size_t at = line.find("\"ES  ");
    fixed +=
        (at == std::string::npos ? line : line.substr(0, at) + "\" ES " + line.substr(at + 5)) +
        '\n';
  }
  WriteCatalog("es", fixed);
  const Outcome o = RunTool({"check", "--strict", "--statistics", Folder()});
  EXPECT_EQ(o.Status, 0) << o.Out;
  const std::vector<std::string> lines = Lines(o.Out);
  EXPECT_EQ(lines.back(), "checked 4 catalog files: 0 errors, 0 warnings") << o.Out;
  const auto coverage = std::find(lines.begin(), lines.end(),
                                  "es: 15 translated, 36 missing (English serves them), 0 "
                                  "identical to English (possibly untranslated)");
  ASSERT_NE(coverage, lines.end()) << o.Out;
  // The keys counted are the keys listed.
  const std::string listed = *(coverage + 1);
  ASSERT_EQ(listed.rfind("  missing: ", 0), 0u) << o.Out;
  std::set<std::string> keys;
  // Skips the 11 characters of "  missing: ".
  std::istringstream in(listed.substr(11));
  // Splitting at commas leaves the blank after a comma on the next key; it is dropped before the
  // key enters the set.
  for (std::string key; std::getline(in, key, ',');)
    keys.insert(key.substr(key.find_first_not_of(' ')));
  EXPECT_EQ(keys, left);
}

TEST_F(CheckTest, BrokenRulesBetweenTextsAreErrorsNamingBothKeys) {
  const std::string tooSmall = "OmbrelReportServices.TooSmallFace";
  const std::string eliminated = "OmbrelReportServices.IsATooSmallFaceInInternalEliminatedVolume";
  const std::string unifier = "OmbrelReportServices.NoUnifier";
  WriteCatalog("en", ReadFile(SourceCatalog("en")));
  const struct {
    std::string Name;
    std::string Language;
    std::map<std::string, std::string> Texts;  // put in the shipped file's place
    std::string Key;                           // told at its line
    std::string Told;                          // after "error: "; empty: no error
  } cases[] = {
      {"the replacement holds the text it replaces",
       "fr",
       {{tooSmall, "La face est trop petite."},
        {eliminated, "La face est trop petite. Elle est dans un volume éliminé."}},
       eliminated,
       "the text of " + eliminated + " contains the text of " + tooSmall +
           ": IsATooSmallFaceInInternalEliminatedVolume puts it in that text's place, so a "
           "second call puts the sentence in twice"},
      {"an appended text holds it",
       "fr",
       {{tooSmall, "Trop petite."}, {unifier, " Trop petite."}},
       unifier,
       "the text of " + unifier + " contains the text of " + tooSmall +
           ", which IsATooSmallFaceInInternalEliminatedVolume replaces wherever it stands in a "
           "report's text: it would rewrite this text too"},
      // English fills the gap: the translated text holds the English one.
      {"it holds the English text that fills a gap",
       "fr",
       {{tooSmall, ""}, {unifier, " The face is too small."}},
       unifier,
       "the text of " + unifier + " contains the text of " + tooSmall},
      {"English itself",
       "en",
       {{unifier, " The face is too small."}},
       unifier,
       "the text of " + unifier + " contains the text of " + tooSmall},
      {"a progress bar comment stands in no report",
       "fr",
       {{tooSmall, "Lire"}, {"OmbrelReportServices.ProgressBarComment0", "Lire la géométrie"}},
       "",
       ""},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> texts;
    // Begins with the shipped texts of the language, so that the overrides are the only cause of
    // an error. The map also puts the entries in key order, one to a line, which is why the line
    // is looked up in the content built below.
    for (const ZORCatalogEntry& e : EntriesOf(SourceCatalog(c.Language))) texts[e.Key] = e.Text;
    for (const auto& [key, text] : c.Texts) {
      // An empty text: a gap.
      if (text.empty()) {
        texts.erase(key);
      } else {
        texts[key] = text;
      }
    }
    std::string content;
    for (const auto& [key, text] : texts)
      content += key + " = " + ZORCatalogFile::Quote(text) + ";\n";
    const std::string file = WriteCatalog(c.Language, content);
    const Outcome o = RunTool({"check", file});
    std::vector<std::string> errors;
    for (const std::string& line : Lines(o.Out)) {
      // Only errors are kept. The replaced texts may well bring warnings, for instance about
      // blanks, and those are not the subject here.
      if (line.find(": error: ") != std::string::npos) errors.push_back(line);
    }
    if (c.Told.empty()) {
      EXPECT_EQ(errors, std::vector<std::string>{}) << c.Name;
      continue;
    }
    // One error exactly: the broken rule is told once, at the text that contains the other, and
    // not again at the text contained.
    ASSERT_EQ(errors.size(), 1u) << c.Name << '\n' << o.Out;
    // Compared as a prefix, because some cases give only the beginning of the message. The " ="
    // after the key keeps a longer key from being taken for it.
    EXPECT_EQ(
        errors[0].rfind(
            file + ":" + std::to_string(LineOf(content, c.Key + " =")) + ":1: error: " + c.Told, 0),
        0u)
        << c.Name << '\n'
        << errors[0];
    EXPECT_EQ(o.Status, 1) << c.Name;
    // Puts the shipped file back. The case that changes English itself would otherwise leave its
    // text in the folder as the reference for the French case after it.
    WriteCatalog(c.Language, ReadFile(SourceCatalog(c.Language)));
  }
}

// A file named from inside its own folder is still of that folder's
// language: an English file's missing key stays an error, and a translation
// is compared with the English file beside its folder, not the shipped one.
TEST_F(CheckTest, FilesNamedFromTheirOwnFolderKeepTheirLanguage) {
  // This text has no leading blank, unlike the shipped English one. The French text starts with a
  // blank, so the warning expected below can only come from a comparison with this file and not
  // with the shipped one.
  std::string english = EnglishWith("OmbrelReportServices.NoUnifier", "No unifier.");
  const std::string gone = "OmbrelReportServices.TooSmallFace = \"The face is too small.\";\n";
  // Stops the test if the shipped wording has changed; erase would otherwise throw on npos.
  ASSERT_NE(english.find(gone), std::string::npos);
  english.erase(english.find(gone), gone.size());
  WriteCatalog("en", english);
  const std::string french = ReadFile(SourceCatalog("fr"));
  WriteCatalog("fr", french);
  const int unifier = LineOf(french, "OmbrelReportServices.NoUnifier");

  const struct {
    std::string From;  // the working folder
    std::string File;
    int Status;
    std::string Line;
  } cases[] = {
      {"en", "OmbrelReport_msg.catalog", 1,
       "OmbrelReport_msg.catalog:1:1: error: key OmbrelReportServices.TooSmallFace is missing: "
       "its diagnoses write no text for it"},
      {"en", "./OmbrelReport_msg.catalog", 1,
       "./OmbrelReport_msg.catalog:1:1: error: key OmbrelReportServices.TooSmallFace is "
       "missing: its diagnoses write no text for it"},
      {"fr", "OmbrelReport_msg.catalog", 0,
       "OmbrelReport_msg.catalog:" + std::to_string(unifier) +
           ":1: warning: the text of OmbrelReportServices.NoUnifier starts with \" \" where the "
           "English text starts with no blank"},
  };
  const std::filesystem::path saved = std::filesystem::current_path();
  for (const auto& c : cases) {
    // The working folder belongs to the whole process, so it is set back right after the run,
    // before any check and before the next case. The file is told under the name it was given,
    // "./" included.
    std::filesystem::current_path(Folder() + "/" + c.From);
    const Outcome o = RunTool({"check", c.File});
    std::filesystem::current_path(saved);
    EXPECT_EQ(o.Status, c.Status) << c.From << '/' << c.File << '\n' << o.Out;
    EXPECT_TRUE(HasLine(o.Out, c.Line)) << c.From << '/' << c.File << '\n' << o.Out;
  }
}

TEST_F(CheckTest, WhatCannotBeFoundIsAnError) {
  const std::string empty = Folder() + "/empty";
  std::filesystem::create_directories(empty);
  // Neither finding has a line or column, as there is no file to point into. An empty folder is an
  // error, so a mistyped path cannot pass as zero files without faults.
  const struct {
    std::string Path;
    std::string Line;
  } cases[] = {
      {Folder() + "/nothing-here", Folder() + "/nothing-here: error: no such file or folder"},
      {empty, empty + ": error: no *.catalog file in this folder"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunTool({"check", c.Path});
    EXPECT_EQ(o.Status, 1) << c.Path;
    EXPECT_EQ(Lines(o.Out).front(), c.Line) << c.Path;
  }
}

TEST_F(CheckTest, OutputIsPlainUnlessOnATerminal) {
  // The key is unknown and the library's own keys are missing, so there are findings of both kinds
  // to colour.
  const std::string file = WriteCatalog("en", "OmbrelReportServices.X = \"x\";\n");
  const Outcome plain = RunTool({"check", file});
  EXPECT_EQ(plain.Out.find('\x1b'), std::string::npos) << plain.Out;
  // The second argument makes the tool believe it writes to a terminal. Colour then changes the
  // output, but must not change the status.
  const Outcome terminal = RunTool({"check", file}, true);
  EXPECT_NE(terminal.Out.find("\x1b["), std::string::npos);
  EXPECT_EQ(terminal.Status, plain.Status);
}

using GetTest = ToolTest;

TEST_F(GetTest, PrintsTheTextOfTheLanguageChainWithEnglishFillingGaps) {
  // A partial French catalog in a folder of its own, in front of the
  // shipped ones.
  WriteCatalog("fr", "OmbrelReportServices.OpenFace = \"Face ouverte (essai).\";\n");
  const std::vector<ZORCatalogEntry> english = EntriesOf(SourceCatalog("en"));
  const std::vector<ZORCatalogEntry> french = EntriesOf(SourceCatalog("fr"));
  // For fr_CA the chain is fr_CA, fr, en. The folder's French file lacks TooLargeGap2, so English
  // answers, although the shipped French has a text for it, as the third case shows. With --raw
  // the text is printed without quotes and without the line on its origin.
  const struct {
    std::vector<std::string> Args;
    std::string Out;
  } cases[] = {
      {{"get", "OpenFace", "--lang", "fr", "--catalog-dir", Folder()},
       "\"Face ouverte (essai).\"\nfrom the fr catalog; language chain: fr, en\n"},
      {{"get", "TooLargeGap2", "--lang", "fr_CA", "--catalog-dir", Folder()},
       ZORCatalogFile::Quote(TextOf(english, "OmbrelReportServices.TooLargeGap2")) +
           "\nfrom the en catalog; language chain: fr_CA, fr, en\n"},
      {{"get", "OmbrelReportServices.TooLargeGap2", "--lang", "fr", "--raw"},
       TextOf(french, "OmbrelReportServices.TooLargeGap2") + "\n"},
      {{"get", "TooSmallFace", "--raw"},
       TextOf(english, "OmbrelReportServices.TooSmallFace") + "\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunTool(c.Args);
    EXPECT_EQ(o.Status, 0) << c.Args[1] << o.Err;
    EXPECT_EQ(o.Out, c.Out) << c.Args[1];
  }
}

TEST_F(GetTest, ACatalogFolderMayHoldAColon) {
  // If the folder's name were split at its colon, as search paths commonly are, neither half would
  // lead to the file and the text would come from another catalog.
  const std::string folder = Folder() + "/with:colon";
  std::filesystem::create_directories(folder + "/fr");
  std::ofstream(folder + "/fr/OmbrelReport_msg.catalog")
      << "OmbrelReportServices.OpenFace = \"Face (deux-points).\";\n";
  const Outcome o = RunTool({"get", "OpenFace", "--lang", "fr", "--catalog-dir", folder});
  EXPECT_EQ(o.Status, 0) << o.Err;
  EXPECT_EQ(o.Out, "\"Face (deux-points).\"\nfrom the fr catalog; language chain: fr, en\n");
}

TEST_F(GetTest, AKeyWithoutTextIsMissing) {
  // A short name is completed to the full key, which the message then shows. Standard output stays
  // empty, so a script that captures it gets no text that is not a translation.
  const Outcome o = RunTool({"get", "NoSuchKey", "--lang", "de"});
  EXPECT_EQ(o.Status, 1);
  EXPECT_EQ(o.Out, "");
  EXPECT_EQ(o.Err,
            "ombrel-report: no text for OmbrelReportServices.NoSuchKey in the languages de, en "
            "(the library does not use this key)\n");
}

TEST_F(GetTest, ABrokenCatalogIsToldAndIsNotUsed) {
  const std::string file = WriteCatalog("fr", "OmbrelReportServices.OpenFace = \"unterminated;\n");
  // The status is 0 because English still gives a text. The broken file is told on the error
  // stream only, at its line, with the column left open.
  const Outcome o = RunTool({"get", "OpenFace", "--lang", "fr", "--catalog-dir", Folder()});
  EXPECT_EQ(o.Status, 0);
  EXPECT_EQ(o.Err.rfind(file + ":1:", 0), 0u) << o.Err;
  EXPECT_NE(o.Err.find("this file is not used"), std::string::npos) << o.Err;
  // The French of the folder that holds a French file is that file's or
  // none: English serves, not the shipped French further down the path.
  EXPECT_NE(o.Out.find("from the en catalog"), std::string::npos) << o.Out;
}

}  // namespace
}  // namespace ombrel_report_tool

namespace ombrel_report_tool {
namespace {

namespace fs = std::filesystem;

TEST_F(CheckTest, TheGlossaryWarnsWhereAnAgreedTermIsMissing) {
  // The first row of the glossary is its header; the terms are edge and wire. No English file is
  // written beside the French one, hence the --reference below.
  fs::create_directories(Folder() + "/glossary");
  std::ofstream(Folder() + "/glossary/fr.csv")
      << "\"source\",\"target\"\n\"edge\",\"arête\"\n\"wire\",\"fil\"\n";
  struct Case {
    const char* Entry;
    bool Warned;
  };
  // The agreed word is found whatever its case, Ê included, and after an apostrophe. Each term of
  // the English text counts by itself: "Le câble est fait de petites arêtes." has its arête but
  // lacks fil, so it is warned about.
  const std::vector<Case> cases = {
      {"OmbrelReportServices.InvalidEdge = \"Le bord n’est pas valide.\";", true},
      {"OmbrelReportServices.InvalidEdge = \"L’ARÊTE n’est pas valide.\";", false},
      // Inflected: the agreed word starts the translated one.
      {"OmbrelReportServices.WireMadeOfSmallEdges = \"Le fil est fait de petites arêtes.\";",
       false},
      {"OmbrelReportServices.WireMadeOfSmallEdges = \"Le câble est fait de petites arêtes.\";",
       true},
  };
  for (const Case& c : cases) {
    const std::string file = WriteCatalog("fr", std::string(c.Entry) + "\n");
    const Outcome o = RunTool({"check", "--glossary", Folder() + "/glossary", "--reference",
                               SourceCatalog("en").string(), file});
    // The two parts are looked for separately, which leaves the key and term between them open.
    // Each file holds one entry, so the place is 1:1.
    const bool warned =
        o.Out.find(file + ":1:1: warning: the English text of") != std::string::npos &&
        o.Out.find("lacks its agreed translation") != std::string::npos;
    EXPECT_EQ(warned, c.Warned) << c.Entry << "\n" << o.Out;
  }
}

}  // namespace
}  // namespace ombrel_report_tool
