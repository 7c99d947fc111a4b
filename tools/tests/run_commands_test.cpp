// The command line, preview and demo: exit statuses, the texts in their
// context, and a demo run that programs can read back.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "DemoWords.h"
#include "Diagnoses.h"
#include "LibraryKeys.h"
#include "Preview.h"
#include "ZORCatalogFile.h"
#include "ZORSentence.h"
#include "tool_test_support.h"

namespace ombrel_report_tool {
namespace {

using CommandLineTest = ToolTest;

// Status 0 is success, 1 a well-formed command that could not do its work, 2 a command line that
// is wrong. The rows keep the last two apart: a key without a text gives 1, a get without a key
// gives 2. The seed rows sit on the edge of 64 unsigned bits: 18446744073709551615 is taken and
// comes back digit for digit, one more is refused.
TEST_F(CommandLineTest, ExitStatusTellsSuccessFailureAndMisuse) {
  const struct {
    std::vector<std::string> Args;
    int Status;
    std::string Shows;  // in what the command writes
  } cases[] = {
      {{"--help"}, 0, "Subcommands:"},
      {{"demo", "--help"}, 0, "--seed"},
      {{"--version"}, 0, "ombrel-report 2."},
      {{"check"}, 0, "0 errors, 0 warnings"},
      {{"get", "TooSmallFace"}, 0, "from the en catalog"},
      {{"preview", "--lang", "de"}, 0, "OmbrelEdgeReport::ComputeTooLargeGapInfo(0.12, 0.01)"},
      {{"demo", "--elements", "30"}, 0, "Success rates"},
      {{"get", "OmbrelReportServices.Nothing"}, 1, "no text for"},
      {{"check", "/no/such/catalog"}, 1, "no such file or folder"},
      {{}, 2, "Subcommands:"},
      {{"frobnicate"}, 2, "frobnicate"},
      {{"frobnicate"},
       2,
       "the commands are check, get, preview, demo, render, compare, po and pseudo\n"},
      {{"get"}, 2, "KEY"},
      {{"get", "A", "B"}, 2, "B"},
      {{"demo", "--elements", "0"}, 2, "--elements"},
      {{"demo", "--elements", "many"}, 2, "--elements"},
      {{"demo", "--seed", "-1"}, 2, "--seed"},
      {{"demo", "--seed", "18446744073709551616"}, 2, "--seed"},
      {{"demo", "--seed", "18446744073709551615", "--elements", "1"},
       0,
       "seed 18446744073709551615,"},
      // Decimal whatever the leading zeros, where the option library reads octal.
      {{"demo", "--elements", "010"}, 0, "model of 10 elements"},
      {{"demo", "--elements", "0x10"}, 2, "--elements must be a whole number from 1 to 80000000"},
      {{"demo", "--colour"}, 2, "--colour"},
      {{"preview", "--lang", "../fr"}, 2, "--lang"},
      {{"preview", "--catalog-dir", "/no/such/folder"}, 2, "--catalog-dir"},
      {{"preview", "--catalog-dir", "/tmp:/usr"}, 2, "--catalog-dir"},
  };
  // Both streams are searched as one, so the table does not pin which of them carries the text.
  // The checks are EXPECTs with the arguments printed, so one bad row neither hides the others nor
  // leaves the reader guessing which it was.
  for (const auto& c : cases) {
    const std::string call = ::testing::PrintToString(c.Args);
    const Outcome o = RunTool(c.Args);
    EXPECT_EQ(o.Status, c.Status) << call << '\n' << o.Out << o.Err;
    const std::string shown = o.Out + o.Err;
    EXPECT_NE(shown.find(c.Shows), std::string::npos) << call << '\n' << shown;
  }
}

// The rows mix the three statuses on purpose: a command that fails or is misused must keep its
// output as plain as one that succeeds.
TEST_F(CommandLineTest, TheProgramExitsWithTheStatusAndWritesPlainLinesToAPipe) {
  const struct {
    std::string Args;
    int Status;
  } cases[] = {
      {"demo", 0},          {"preview --lang fr", 0}, {"check --strict", 0},
      {"get NoSuchKey", 1}, {"demo --elements 0", 2},
  };
  for (const auto& c : cases) {
    const Outcome o = RunProgram(c.Args);
    EXPECT_EQ(o.Status, c.Status) << c.Args;
    // On a terminal the progress bar redraws itself with a carriage return and an escape sequence.
    // Either byte here would mean that terminal drawing went into a pipe.
    EXPECT_EQ(o.Out.find('\x1b'), std::string::npos) << c.Args;
    EXPECT_EQ(o.Out.find('\r'), std::string::npos) << c.Args;
  }
}

// Output that cannot be written fails the command, with the system's
// reason; a command that wrote nothing to its output is not touched.
TEST_F(CommandLineTest, OutputThatCannotBeWrittenFailsTheCommand) {
  // The last row fails for its own reason: it writes nothing to standard output, so the full
  // device never matters. Status 1 is the same in every row, and only the end of standard error
  // tells a write error from the command's own failure.
  const struct {
    std::string Args;
    int Status;
    std::string Err;  // how standard error ends
  } cases[] = {
      {"preview", 1, "ombrel-report: write error: No space left on device\n"},
      {"demo", 1, "ombrel-report: write error: No space left on device\n"},
      {"demo --json --elements 3", 1, "ombrel-report: write error: No space left on device\n"},
      {"get TooSmallFace", 1, "ombrel-report: write error: No space left on device\n"},
      {"check", 1, "ombrel-report: write error: No space left on device\n"},
      {"--help", 1, "ombrel-report: write error: No space left on device\n"},
      {"get NoSuchKey", 1, "(the library does not use this key)\n"},
  };
  const std::string errors = Folder() + "/stderr";
  for (const auto& c : cases) {
    // Each write to /dev/full fails with ENOSPC, whose system text is "No space left on device".
    // Standard error goes to a file in the test's folder so that it can be read afterwards. The
    // paths are quoted for the shell; the arguments are not, because the shell has to split "demo
    // --json --elements 3" into words.
    const std::string command =
        std::string("'") + OMBREL_TOOL_PROGRAM + "' " + c.Args + " >/dev/full 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not an exit code. WEXITSTATUS means something only if the
    // process exited by itself, hence the ASSERT before it is read.
    ASSERT_TRUE(WIFEXITED(status)) << c.Args;
    EXPECT_EQ(WEXITSTATUS(status), c.Status) << c.Args;
    const std::string err = ReadFile(errors);
    // The sizes are compared first because the subtraction is unsigned: with a shorter err it
    // would wrap to a huge position and compare would throw std::out_of_range instead of reporting
    // a failed check.
    EXPECT_TRUE(err.size() >= c.Err.size() &&
                err.compare(err.size() - c.Err.size(), c.Err.size(), c.Err) == 0)
        << c.Args << '\n'
        << err;
  }

  // In the process, on a stream that takes nothing.
  std::ostream refusing(nullptr);
  // A stream built on a null buffer is bad from the start, so every insertion fails with no system
  // call behind it. The expected message therefore blames the stream and gives no system reason.
  // Errors go to a working stream, where the message can be read.
  std::ostringstream err;
  Streams streams{refusing, err, Console{}};
  // As in main, the program's name comes first. The count passed to RunCommandLine is written by
  // hand and must follow the length of this array.
  const char* argv[] = {"ombrel-report", "get", "TooSmallFace"};
  EXPECT_EQ(RunCommandLine(3, argv, streams), 1);
  EXPECT_EQ(err.str(), "ombrel-report: write error: the output stream refused the text\n");
}

TEST_F(CommandLineTest, KeysAreEchoedWithTheirControlCharactersEscaped) {
  const struct {
    std::string Key;
    std::string Shown;
  } cases[] = {
      {"\x1b[31mRed", "OmbrelReportServices.\\u001B[31mRed"},
      {"Two\nLines\tand\rmore", "OmbrelReportServices.Two\\nLines\\tand\\rmore"},
      {"C1\xC2\x9B"
       "2J",
       "OmbrelReportServices.C1\\u009B2J"},
      {"Caf\xC3\xA9", "OmbrelReportServices.Caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunTool({"get", c.Key});
    EXPECT_EQ(o.Status, 1) << c.Shown;
    EXPECT_EQ(o.Err, "ombrel-report: no text for " + c.Shown +
                         " in the languages en (the library does not use this key)\n")
        << c.Shown;
  }
}

// A catalog whose texts name their keys, so that every expected text is exact.
std::string MarkedCatalog() {
  // Each key gives one line, for example OmbrelReportServices.OpenFace = "<OpenFace>"; with the
  // prefix cut from the text. The cut counts characters and does not look at them, so each library
  // key has to begin with kKeyPrefix. Names go between the quotes unescaped, which holds as long
  // as no key has a quote or a backslash.
  std::string content;
  for (std::string_view key : LibraryKeys()) {
    const std::string name(key.substr(kKeyPrefix.size()));
    content += std::string(key) + " = \"<" + name + ">\";\n";
  }
  return content;
}

using PreviewTest = ToolTest;

// With the marked catalog a text shows which keys built it and where the numbers fell.
// SetFaceRate(0.8, 15, 12) reads "12<SuccessRate1>15<SuccessFaceRate2>0.8": the arguments appear
// in the reverse of their order in the call, which real wording would make hard to spot.
TEST_F(PreviewTest, ShowsEveryDiagnosisUnderItsLabelInItsContext) {
  WriteCatalog("xx", MarkedCatalog());
  const Outcome o = RunTool({"preview", "--lang", "xx", "--catalog-dir", Folder()});
  ASSERT_EQ(o.Status, 0) << o.Err;
  const std::vector<std::string> lines = Lines(o.Out);
  // Gives the line right after the label. The label must be the whole line, so one that carries an
  // "[English: ...]" mark is not found. A label that is absent, or that ends the output, gives a
  // placeholder no expected text equals, so the row fails without reading past the end.
  auto textUnder = [&](const std::string& iLabel) {
    const auto at = std::find(lines.begin(), lines.end(), iLabel);
    return at == lines.end() || at + 1 == lines.end() ? std::string("(no such label)") : *(at + 1);
  };
  const struct {
    std::string Label;
    std::string Text;
  } cases[] = {
      {"OmbrelEdgeReport::ComputeTooLargeGapInfo(0.12, 0.01)",
       "    <TooLargeGap1>0.12<TooLargeGap2>0.01"},
      {"OmbrelEdgeReport::TooLargeElement(2.5)", "    <TooLargeEdge>-2.5 .. 2.5 ]"},
      {"OmbrelGeomReport::SetPathology(1)", "    <OpenFace>"},
      {"OmbrelGeomReport::SetNoUnifier(), after IsATooSmallFace()",
       "    <TooSmallFace><NoUnifier>"},
      {"OmbrelGeomReport::IsATooSmallFaceInInternalEliminatedVolume(), after IsATooSmallFace() "
       "and SetNoUnifier()",
       "    <IsATooSmallFaceInInternalEliminatedVolume><NoUnifier>"},
      {"OmbrelGeomReport::SetFaceRate(0.8, 15, 12)", "    12<SuccessRate1>15<SuccessFaceRate2>0.8"},
      {"OmbrelGeomReport::SetVolumeRate(1, 1, 1)", "    1<SuccessRate1>1<SuccessVolumeRate3>1"},
      {"OmbrelSurfaceReport::IsATooSmallElement(0.0005)", "    <TooSmallSurface>0.0005"},
      {"OmbrelTopoCheckReport::SetWrongMathsBlockForAV4Plane()", "    <WrongMathsBlock>"},
      {"OmbrelWireReport::SetNoFaceInsideShell()", "    <SetNoFaceInsideShell>"},
      {"GetProgressBarComment(3)", "    <ProgressBarComment3>"},
  };
  for (const auto& c : cases) EXPECT_EQ(textUnder(c.Label), c.Text) << c.Label;

  // Every case is shown once, whatever its text.
  for (const PreviewCase& c : PreviewCases()) {
    // Exactly one also rules out two cases with the same label; the lookup above would then only
    // ever see the first of them.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), PreviewLabel(c)), 1) << PreviewLabel(c);
  }
  // The number is written out so that a case cannot be dropped or added unnoticed. It has to
  // change along with the list of cases.
  EXPECT_EQ(PreviewCases().size(), 49u);  // the volume rate over one volume is shown too
}

TEST_F(PreviewTest, MarksTextsThatComeFromEnglishOrFromNowhere) {
  // Only English, and it lacks a key: the preview says so and fails.
  std::string english = MarkedCatalog();
  // Must match the line MarkedCatalog writes, byte for byte and with its newline. If it were not
  // found, erase would get npos as its position and throw.
  const std::string gone = "OmbrelReportServices.CannotBeFitted = \"<CannotBeFitted>\";\n";
  english.erase(english.find(gone), gone.size());
  WriteCatalog("en", english);
  WriteCatalog("it", "OmbrelReportServices.OpenFace = \"<aperta>\";\n");
  ::setenv("ZOR_CATALOG_PATH", Folder().c_str(), 1);
  // Three origins meet in this run: OpenFace is in the Italian file, IsInError only in the English
  // one, CannotBeFitted in neither. The first shows without a mark, the second names English, the
  // third says that there is no text.
  const Outcome o = RunTool({"preview", "--lang", "it"});
  EXPECT_EQ(o.Status, 1);
  EXPECT_NE(o.Out.find("OmbrelSurfaceReport::CannotBeFitted() [no text: "
                       "OmbrelReportServices.CannotBeFitted]"),
            std::string::npos)
      << o.Out;
  EXPECT_NE(o.Out.find("OmbrelBodyReport::IsInError() [English: OmbrelReportServices.IsInError]"),
            std::string::npos);
  EXPECT_NE(o.Out.find("OmbrelGeomReport::SetPathology(1)\n    <aperta>\n"), std::string::npos);
  // Only the key that no catalog holds is counted. The many texts borrowed from English are marked
  // in the output and do not enter this number.
  EXPECT_EQ(o.Err, "ombrel-report: 1 key has no text in any catalog\n");
}

TEST_F(PreviewTest, ShippedTranslationsAreComplete) {
  for (const char* language : {"fr", "de"}) {
    const Outcome o = RunTool({"preview", "--lang", language});
    EXPECT_EQ(o.Status, 0) << language;
    // The mark is searched for as well as the status, because a text borrowed from English is not
    // counted among the keys without a text.
    EXPECT_EQ(o.Out.find("[English"), std::string::npos) << language << '\n' << o.Out;
  }
}

TEST_F(PreviewTest, TellsWhereEachKeyStandsInTheTextsThatUseIt) {
  WriteCatalog("xx", MarkedCatalog());
  // KeysInContext is called in this process and not through a command line, so language and folder
  // are set here. The object needs a name: a temporary would be gone at the end of its statement,
  // before the lookup runs.
  const ScopedCatalogSettings settings(std::string("xx"), {Folder()});
  const std::map<std::string_view, std::vector<KeyInContext>> contexts = KeysInContext();
  const struct {
    std::string Key;
    std::string Label;
    std::string Marked;  // with the key's piece in brackets
  } cases[] = {
      {"SuccessFaceRate2", "OmbrelGeomReport::SetFaceRate(0.8, 15, 12)",
       "12<SuccessRate1>15[<SuccessFaceRate2>]0.8"},
      {"SuccessRate1", "OmbrelGeomReport::SetVolumeRate(1, 1, 1)",
       "1[<SuccessRate1>]1<SuccessVolumeRate3>1"},
      {"TooLargeEdge", "OmbrelEdgeReport::TooLargeElement(2.5)", "[<TooLargeEdge>]-2.5 .. 2.5 ]"},
      {"NoUnifier", "OmbrelGeomReport::SetNoUnifier(), after IsATooSmallFace()",
       "<TooSmallFace>[<NoUnifier>]"},
      // Looked up, then exchanged: the text keeps no piece of it.
      {"TooSmallFace",
       "OmbrelGeomReport::IsATooSmallFaceInInternalEliminatedVolume(), after IsATooSmallFace() "
       "and SetNoUnifier()",
       "<IsATooSmallFaceInInternalEliminatedVolume><NoUnifier>"},
      {"SetNoFaceInsideShell", "OmbrelShellReport::SetNoFaceInsideShell()",
       "[<SetNoFaceInsideShell>]"},
      {"ProgressBarComment3", "GetProgressBarComment(3)", "[<ProgressBarComment3>]"},
  };
  for (const auto& c : cases) {
    const auto uses = contexts.find(FullKey(c.Key));
    ASSERT_NE(uses, contexts.end()) << c.Key;
    // A key can stand in several cases, so the use is picked by its label. SuccessRate1, for one,
    // serves both the face rate and the volume rate.
    const auto context =
        std::find_if(uses->second.begin(), uses->second.end(),
                     [&](const KeyInContext& iContext) { return iContext.Label == c.Label; });
    ASSERT_NE(context, uses->second.end()) << c.Key << " in " << c.Label;
    // MarkedText joins the pieces and puts the marks around those of the given key, as in
    // "<TooSmallFace>[<NoUnifier>]". A key whose piece was replaced later still has its context,
    // but the joined text comes back with no brackets.
    EXPECT_EQ(MarkedText(context->Pieces, FullKey(c.Key), "[", "]"), c.Marked) << c.Key;
  }
  // A shared key is listed once for each case that uses it: SetNoFaceInsideShell, for example,
  // comes from the wire report as well as from the shell report.
  EXPECT_EQ(contexts.at(FullKey("SetNoFaceInsideShell")).size(), 3u);
  EXPECT_EQ(contexts.at(FullKey("SuccessRate1")).size(), 3u);
}

TEST_F(PreviewTest, KeysInContextCutTheTextsThatPreviewShows) {
  // Real texts, where a piece could be mistaken for another: joined, the
  // pieces are the text of the case, and every key has a place.
  // The pieces alone: sentences, where the catalogs have them, are no cut.
  for (const char* language : {"fr", "en"}) {
    // The shipped catalog is read, its sentence entries are dropped, and the rest is written to
    // the test's folder under the same language. Real texts can hold characters that need
    // escaping, so they go through Quote, unlike the bare names of MarkedCatalog.
    std::vector<ZORCatalogEntry> entries;
    std::vector<ZORCatalogDiagnostic> errors;
    ASSERT_TRUE(ZORCatalogFile::Read(SourceCatalog(language).string(), entries, errors));
    std::string pieces;
    for (const ZORCatalogEntry& e : entries) {
      if (!ZORSentence::IsSentenceKey(e.Key)) {
        pieces += e.Key + " = " + ZORCatalogFile::Quote(e.Text) + ";\n";
      }
    }
    WriteCatalog(language, pieces);
  }
  const ScopedCatalogSettings settings(std::string("fr"), {Folder()});
  // Filled under the same settings as the KeysInContext call below, so that both sides word the
  // cases in French from the same catalogs. The subscript creates the entry that RunPreviewCase
  // then fills; the text from before the case is not compared.
  std::map<std::string, std::string> shown;
  for (const PreviewCase& c : PreviewCases()) {
    std::string before;
    RunPreviewCase(c, before, shown[PreviewLabel(c)]);
  }
  const std::map<std::string_view, std::vector<KeyInContext>> contexts = KeysInContext();
  // Equal sizes alone would let a key through with an empty list of uses, so the loop also asks
  // for at least one use per key.
  EXPECT_EQ(contexts.size(), LibraryKeys().size());
  for (const auto& [key, uses] : contexts) {
    EXPECT_FALSE(uses.empty()) << key;
    for (const KeyInContext& context : uses) {
      // Progress bar uses are passed over before the lookup, since shown.at throws for a label it
      // does not hold. The rfind from position 0 is a test for a prefix.
      if (context.Label.rfind("GetProgressBarComment", 0) == 0) continue;
      // With empty marks MarkedText adds nothing, so what it returns is simply the pieces joined.
      EXPECT_EQ(MarkedText(context.Pieces, "", "", ""), shown.at(context.Label))
          << key << " in " << context.Label;
    }
  }
}

using DemoTest = ToolTest;

// The second run gives its options in another order, so the order must not influence the random
// sequence. The run with seed 8 shows that the seed has an effect at all; without it, a demo that
// ignored its seed would pass.
TEST_F(DemoTest, TheSameSeedGivesTheSameRun) {
  const Outcome first = RunTool({"demo", "--seed", "7", "--elements", "300"});
  const Outcome again = RunTool({"demo", "--elements", "300", "--seed", "7"});
  const Outcome other = RunTool({"demo", "--seed", "8", "--elements", "300"});
  ASSERT_EQ(first.Status, 0) << first.Err;
  EXPECT_EQ(first.Out, again.Out);
  EXPECT_NE(first.Out, other.Out);
  const Outcome json = RunTool({"demo", "--seed", "7", "--elements", "300", "--json"});
  EXPECT_EQ(json.Out, RunTool({"demo", "--seed", "7", "--elements", "300", "--json"}).Out);
}

TEST_F(DemoTest, JsonReadsBackAndAgreesWithTheSummaries) {
  const Outcome o = RunTool({"demo", "--seed", "3", "--elements", "400", "--json"});
  ASSERT_EQ(o.Status, 0) << o.Err;
  const std::vector<std::string> lines = Lines(o.Out);
  // One line for each of the 400 reports and the summary last. The test counts everything again
  // from the report lines and then holds the summary against its own counts.
  ASSERT_EQ(lines.size(), 401u);
  std::map<std::string, int> perClass;
  std::map<std::string, int> perPathology;
  int withText = 0;
  int faces = 0;
  int facesMigrated = 0;
  // Stops before the summary line. Written as i + 1 < size so that nothing is subtracted from an
  // unsigned size.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const nlohmann::json report = nlohmann::json::parse(lines[i]);
    EXPECT_EQ(report.at("report").get<std::size_t>(), i + 1);
    ++perClass[report.at("class").get<std::string>()];
    // The pathology number is turned into a string because the summary uses it as the key of a
    // JSON object, and those are strings.
    ++perPathology[std::to_string(report.at("pathology").get<int>())];
    const std::string text = report.at("text").get<std::string>();
    if (!text.empty()) ++withText;
    // The two must agree in both directions: a report with diagnoses has a text, and one without
    // has none.
    EXPECT_EQ(text.empty(), report.at("diagnoses").empty()) << lines[i];
    EXPECT_GE(report.at("geometry_count").get<int>(), 1) << lines[i];
    if (report.at("element") == "face") {
      ++faces;
      const std::string status = report.at("status").get<std::string>();
      if (status == "ZORV5V4Migrated" || status == "ZORV5V4MigratedWithChanges") ++facesMigrated;
    }
  }
  const nlohmann::json summary = nlohmann::json::parse(lines.back()).at("summary");
  EXPECT_EQ(summary.at("reports"), 400);
  EXPECT_EQ(summary.at("reports_with_text"), withText);
  // The summary lists every class, even those with no report, while per_pathology below is
  // compared with the found values alone. emplace leaves an existing entry as it is, so it only
  // adds the zeros. The cast relies on the ReportClass values running from 0 to kReportClassCount
  // - 1.
  std::map<std::string, int> allClasses = perClass;
  for (int c = 0; c < kReportClassCount; ++c) {
    allClasses.emplace(std::string(ClassName(static_cast<ReportClass>(c))), 0);
  }
  using Counts = std::map<std::string, int>;
  EXPECT_EQ(summary.at("per_class").get<Counts>(), allClasses);
  EXPECT_EQ(summary.at("per_pathology").get<Counts>(), perPathology);
  EXPECT_EQ(summary.at("face_rate").at("total"), faces);
  EXPECT_EQ(summary.at("face_rate").at("migrated"), facesMigrated);
  // The rate as the demo gives it, below one: its "%g" digits, no groups.
  char rate[32];
  std::snprintf(rate, sizeof rate, "%g", summary.at("face_rate").at("rate").get<double>());
  // The counts come from the report lines, the rate from the summary's own number: a rate of
  // 0.8333333 has to read "success rate 0.833333".
  EXPECT_EQ(summary.at("face_rate").at("text").get<std::string>(),
            std::to_string(facesMigrated) + " of " + std::to_string(faces) +
                " faces migrated, success rate " + rate);

  // The table that a reader sees counts the same reports.
  const Outcome table = RunTool({"demo", "--seed", "3", "--elements", "400"});
  for (const auto& [cls, count] : perClass) {
    // The line break and two spaces pin the start of the row, and the spaces around the count keep
    // 12 from matching 112. The last column is left open as any number.
    const std::regex row("\n  " + cls + " +" + std::to_string(count) + " +[0-9]+\n");
    EXPECT_TRUE(std::regex_search(table.Out, row)) << cls << ' ' << count << '\n' << table.Out;
  }
  EXPECT_TRUE(
      std::regex_search(table.Out, std::regex("\n  all +400 +" + std::to_string(withText) + "\n")))
      << table.Out;
}

TEST_F(DemoTest, ProgressBarOnlyOnATerminal) {
  const Outcome plain = RunTool({"demo", "--elements", "50"});
  EXPECT_EQ(plain.Out.find('\x1b'), std::string::npos);
  EXPECT_EQ(plain.Out.find('\r'), std::string::npos);
  // The second argument makes RunTool act as if it wrote to a terminal. The sequence looked for
  // goes back to the start of the line, erases it and begins the bar with a bracket.
  const Outcome terminal = RunTool({"demo", "--elements", "50"}, true);
  EXPECT_NE(terminal.Out.find("\r\x1b[K["), std::string::npos);
  // Once the bar is gone, the lines are those of the plain run.
  const std::regex escapes("\r\x1b\\[K(\\[[^\r]*)?|\x1b\\[[0-9;]*m");
  // The pattern's first half removes an erase together with the bar drawn after it, up to the next
  // carriage return; the bar is optional because the last erase has none. So
  // "\r\x1b[K[==]\r\x1b[KText" leaves "Text". The second half removes colours. This depends on a
  // final erase: without one, the last bar's match would swallow the lines after it.
  EXPECT_EQ(std::regex_replace(terminal.Out, escapes, ""), plain.Out);
}

// The demo's own words come in the language of the texts: no English word
// of the summary is left in a translated run.
TEST_F(DemoTest, ATranslatedRunReadsInItsLanguageThroughout) {
  const struct {
    const char* Language;
    const char* ModelRead;
    const char* Rates;
  } cases[] = {
      {"fr", "Lecture de la géométrie V5\u00A0: 20 éléments, ", "Taux de réussite"},
      {"de", "V5-Geometrie wird gelesen: 20 Elemente, ", "Erfolgsquoten"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunTool({"demo", "--lang", c.Language, "--elements", "20"});
    EXPECT_EQ(o.Status, 0) << c.Language;
    const std::vector<std::string> lines = Lines(o.Out);
    ASSERT_GE(lines.size(), 5u) << c.Language;
    EXPECT_EQ(lines[1].rfind(c.ModelRead, 0), 0u) << c.Language << " << " << lines[1];
    EXPECT_NE(o.Out.find(c.Rates), std::string::npos) << c.Language << " << " << o.Out;
    // These are plain, case-sensitive substring searches, so each entry must be something that a
    // correct French or German run cannot contain. The space in "all " matters: without it the
    // German "alle" would count as English.
    for (const char* english : {"Simulated", "elements", "bodies", "with a", "Reports per",
                                "Most frequent", "Success rates", "faces:", "none", "all "}) {
      EXPECT_EQ(o.Out.find(english), std::string::npos) << c.Language << " << " << english << '\n'
                                                        << o.Out;
    }
  }
}

// The feeds of a run carry what --json tells of each report, with the
// element's place in the model and a severity.
TEST_F(DemoTest, TheFeedFilesHoldEveryReportOfTheRun) {
  const std::string html = Folder() + "/report.html";
  const std::string csv = Folder() + "/report.csv";
  const std::string jsonl = Folder() + "/report.jsonl";
  // All three files come from a single run, so they can be compared with each other as well as
  // with the --json run of the same seed.
  const Outcome files = RunTool(
      {"demo", "--seed", "5", "--elements", "300", "--html", html, "--csv", csv, "--jsonl", jsonl});
  ASSERT_EQ(files.Status, 0) << files.Err;
  const Outcome json = RunTool({"demo", "--seed", "5", "--elements", "300", "--json"});
  // The summary on the terminal stays what it is without the files.
  EXPECT_EQ(files.Out, RunTool({"demo", "--seed", "5", "--elements", "300"}).Out);

  const std::vector<std::string> expected = Lines(json.Out);
  std::vector<std::string> feed = Lines(ReadFile(jsonl));
  ASSERT_FALSE(feed.empty());
  const nlohmann::json run = nlohmann::json::parse(feed.front()).at("run");
  EXPECT_EQ(run.at("format"), 1);
  EXPECT_EQ(run.at("tool"), "ombrel-report demo");
  EXPECT_EQ(run.at("model"), "demo seed 5, 300 elements");
  EXPECT_EQ(run.at("elements"), 300);
  EXPECT_EQ(run.at("languages"), nlohmann::json::array({"en"}));
  // The feed opens with a run line that --json does not have. With it removed, both lists hold the
  // reports and then a summary, and the same index means the same report.
  feed.erase(feed.begin());
  ASSERT_EQ(feed.size(), expected.size());
  std::set<long long> elements;
  for (std::size_t i = 0; i + 1 < feed.size(); ++i) {
    const nlohmann::json want = nlohmann::json::parse(expected[i]);
    const nlohmann::json got = nlohmann::json::parse(feed[i]);
    EXPECT_EQ(got.at("position"), want.at("report")) << feed[i];
    for (const char* field : {"element_id", "class", "status", "severity", "pathology", "v4_datum",
                              "text", "geometry_count", "body_in_error"}) {
      EXPECT_EQ(got.at(field), want.at(field)) << field << " << " << feed[i];
    }
    EXPECT_EQ(got.at("element_kind"), want.at("element")) << feed[i];
    elements.insert(got.at("element_id").get<long long>());
  }
  // 300 different whole numbers, the smallest 1 and the largest 300, can only be each number from
  // 1 to 300 once.
  EXPECT_EQ(elements.size(), feed.size() - 1) << "every report names an element of its own";
  EXPECT_EQ(*elements.begin(), 1);
  EXPECT_EQ(*elements.rbegin(), 300);
  const nlohmann::json summary = nlohmann::json::parse(feed.back()).at("summary");
  EXPECT_EQ(summary.at("reports"), 300);

  const std::string table = ReadFile(csv);
  EXPECT_EQ(table.rfind("position,element_id,", 0), 0u);
  // A header and 300 rows make 301 line breaks. More are allowed, because a quoted CSV field may
  // contain line breaks of its own.
  EXPECT_GE(std::count(table.begin(), table.end(), '\n'), 301);
  const std::string page = ReadFile(html);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
  EXPECT_NE(page.find("data-verdict=\"" + summary.at("verdict").get<std::string>() + "\""),
            std::string::npos);
}

// The CSV for a spreadsheet of the reader's language: the separator where
// the language writes decimals with a comma (by CLDR, not by the process
// locale), a byte order mark when asked; the options need --csv.
TEST_F(DemoTest, TheCsvTakesTheSeparatorOfTheLanguageAndAByteOrderMark) {
  const struct {
    const char* Language;
    const char* Separator;
    bool Mark;
    const char* Starts;
  } cases[] = {
      {"fr", "language", true, "\xEF\xBB\xBFposition;element_id;"},
      {"de", "language", false, "position;element_id;"},
      {"en", "language", false, "position,element_id,"},
      {"en", "semicolon", false, "position;element_id;"},
      {"fr", "comma", false, "position,element_id,"},
  };
  const std::string csv = Folder() + "/report.csv";
  for (const auto& c : cases) {
    std::vector<std::string> args = {"demo",  "--lang", c.Language,        "--elements", "40",
                                     "--csv", csv,      "--csv-separator", c.Separator};
    if (c.Mark) args.push_back("--csv-bom");
    const Outcome o = RunTool(args);
    ASSERT_EQ(o.Status, 0) << c.Language << " << " << o.Err;
    const std::string table = ReadFile(csv);
    // The match has to be at position 0, so a row without the mark also proves that no byte order
    // mark was written.
    EXPECT_EQ(table.rfind(c.Starts, 0), 0u) << c.Language << " << " << c.Separator;
  }
  for (const char* option : {"--csv-raw", "--csv-bom"}) {
    EXPECT_EQ(RunTool({"demo", option}).Status, 2) << option;
  }
  // Here --csv is given, so the misuse can only be the unknown separator name.
  EXPECT_EQ(RunTool({"demo", "--csv", csv, "--csv-separator", "tab"}).Status, 2);
}

// A file that cannot be written is told, fails the run and leaves what was
// there; the others are written.
TEST_F(DemoTest, AFeedThatCannotBeWrittenFailsTheRunAndLeavesNoTrace) {
  // The target is a folder with something in it, which must still be there after the run. The
  // other target lies in a folder that does not exist, so the two rows fail for different reasons.
  const std::string folder = Folder() + "/taken";
  std::filesystem::create_directories(folder + "/inside");
  const std::string csv = Folder() + "/report.csv";
  const struct {
    std::string Target;
    std::string Error;
  } cases[] = {
      {folder, "ombrel-report: cannot write " + folder + ": it is a folder\n"},
      {Folder() + "/no/such/report.html", "ombrel-report: cannot write " + Folder() +
                                              "/no/such/report.html: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunTool({"demo", "--elements", "50", "--html", c.Target, "--csv", csv});
    EXPECT_EQ(o.Status, 1) << c.Target;
    EXPECT_EQ(o.Err, c.Error) << c.Target;
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside")) << c.Target;
    // A header and one line for each of the 50 reports: the CSV is complete although the page
    // beside it failed.
    EXPECT_EQ(Lines(ReadFile(csv)).size(), 51u) << c.Target;
    std::filesystem::remove(csv);
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
      // With the CSV removed, only the folder "taken" should remain, which gives 1. A name that
      // starts with a dot adds 100, so a leftover hidden file gives 101, while one extra ordinary
      // file gives 2.
      entries += entry.path().filename().string()[0] == '.' ? 100u : 1u;
    }
    EXPECT_EQ(entries, 1u) << c.Target << ": a temporary file is left";
  }
}

// The smallest model the option allows. Its one element is a body, so there are no faces to take a
// rate of, and the text of the face rate is empty instead of a division by zero.
TEST_F(DemoTest, AModelOfOneElementRuns) {
  const Outcome o = RunTool({"demo", "--elements", "1", "--json"});
  EXPECT_EQ(o.Status, 0) << o.Err;
  const std::vector<std::string> lines = Lines(o.Out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0]).at("class"), "OmbrelBodyReport");
  EXPECT_EQ(nlohmann::json::parse(lines[1]).at("summary").at("face_rate").at("text"), "");
}

}  // namespace
}  // namespace ombrel_report_tool

namespace ombrel_report_tool {
namespace {

// A count says its language's plural forms, with its grouping of digits.
TEST_F(DemoTest, CountsSayTheirLanguagesPluralForms) {
  std::filesystem::create_directories(Folder() + "/pl");
  std::ofstream(Folder() + "/pl/OmbrelReportDemo_msg.catalog")
      << "OmbrelReportDemo.Reports = \"{n, plural, one {# raport} few {# raporty} many {# "
         "raport\u00F3w} "
         "other {# raportu}}\";\n";
  const ScopedCatalogSettings settings(std::string("pl"), {Folder()});
  const DemoWords words;
  // Polish takes "few" for numbers ending in 2 to 4, except 12 to 14, and "many" for the other
  // whole numbers but 1. So 22 goes with 2, and 25 and 12345 go with 5. The "other" form is for
  // fractions and is not reached here. The last case also shows the no-break space that groups the
  // digits.
  const struct {
    long long Count;
    std::string Said;
  } cases[] = {{1, "1 raport"},    {2, "2 raporty"},         {5, "5 raport\u00F3w"},
               {22, "22 raporty"}, {25, "25 raport\u00F3w"}, {12345, "12\u00A0345 raport\u00F3w"}};
  for (const auto& c : cases) EXPECT_EQ(words.Count("Reports", c.Count), c.Said) << c.Count;
  // A key that no catalog holds shows as its name.
  EXPECT_EQ(words.Count("Nothing", 3), "Nothing 3");
  // A bare number in the grouping of the language that gives its text: the
  // Polish file's, else English's.
  EXPECT_EQ(words.Number("Reports", 12345), "12\u00A0345");
  EXPECT_EQ(words.Number("ReportsRead", 12345), "12,345");
}

}  // namespace
}  // namespace ombrel_report_tool
