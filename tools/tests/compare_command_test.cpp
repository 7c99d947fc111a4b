// ombrel-report compare through its command line: the gate's exit status,
// what the text and the JSON Lines say, bad feeds told by file and line with
// nothing written, and the page's escapes and language.

#include <map>
#include <nlohmann/json.hpp>

#include "ComparisonOutputs.h"
#include "tool_test_support.h"

namespace ombrel_report_tool {
namespace {

// A report line of the feed: its element, status and severity, and its
// findings as the feed writes them.
struct Line {
  // Written out as element_id. Together with Kind it tells one element from another, so "face 1"
  // and "edge 1" would be two different elements, while a second "face 1" makes the feed bad.
  long long Element;
  // Any string is accepted, since it goes through JSON escaping in ReportLine. The page test
  // relies on this to smuggle markup into a feed as an element kind.
  std::string Kind;
  std::string Status;
  std::string Severity;
  // JSON text of an array, parsed by ReportLine. The default lets a case leave it out when the
  // report has nothing to tell.
  std::string Findings = "[]";
};

// A kind that matches none of the three, such as "face" or the page test's markup, gets the
// general class, so no kind makes the feed invalid through its class.
const char* ClassOf(const std::string& iKind) {
  if (iKind == "edge") return "OmbrelEdgeReport";
  if (iKind == "body") return "OmbrelBodyReport";
  if (iKind == "lump") return "OmbrelLumpReport";
  return "OmbrelGeomReport";
}

// The first line of a feed. The count goes into "elements", and a format other than 1 gives a feed
// that is refused at this very line.
std::string RunLine(std::size_t iReports, int iFormat = 1) {
  return "{\"run\":{\"format\":" + std::to_string(iFormat) +
         ",\"tool\":\"test\",\"version\":\"2.0.0\",\"languages\":[\"en\"],\"time\":"
         "\"2027-01-05T03:00:00Z\",\"model\":\"fixture\",\"elements\":" +
         std::to_string(iReports) + "}}\n";
}

// One report line, ending in its newline. The ordered JSON type writes the keys in the order they
// are assigned below, and dump escapes quotes and control characters, so a strange Kind still
// gives well-formed JSON.
std::string ReportLine(std::size_t iPosition, const Line& iLine) {
  nlohmann::ordered_json report;
  report["position"] = iPosition;
  report["element_id"] = iLine.Element;
  report["element_kind"] = iLine.Kind;
  report["class"] = ClassOf(iLine.Kind);
  report["status"] = iLine.Status;
  report["severity"] = iLine.Severity;
  report["pathology"] = 0;
  report["pathology_name"] = "none";
  report["v4_datum"] = 0;
  report["geometry_count"] = 1;
  report["body_in_error"] = false;
  report["text"] = "";
  // Malformed Findings throw here, so a slip in a test's own table ends that test instead of
  // passing for a bad feed.
  report["findings"] = nlohmann::ordered_json::parse(iLine.Findings);
  return report.dump() + "\n";
}

std::string Feed(const std::vector<Line>& iLines, int iFormat = 1) {
  std::string feed = RunLine(iLines.size(), iFormat);
  for (std::size_t i = 0; i < iLines.size(); ++i) feed += ReportLine(i + 1, iLines[i]);
  return feed + "{\"summary\":{\"reports\":" + std::to_string(iLines.size()) + "}}\n";
}

// A finding without arguments still carries an empty "args" object; the reader refuses a finding
// that lacks it.
const std::string kTooSmall = R"([{"id":"IsATooSmallFace","args":{}}])";
// A finding with measured values. The allowed value stays at 0.001, so two calls with different
// gaps give the same finding with one argument changed, which compare reports as a change and not
// as a new finding.
std::string Gap(double iGap) {
  return R"([{"id":"ComputeTooLargeGapInfo","args":{"gap":)" + NumberText(iGap) +
         R"(,"allowed":0.001}}])";
}

// The old run most tests compare against, with one element at each of the severities error,
// warning and none. Tests build the new run by replacing single entries, and they count on this
// order. It must stay below kTooSmall, because objects at namespace scope are initialised from top
// to bottom and this one copies that string.
const std::vector<Line> kOld = {
    {1, "face", "ZORV5V4NotMigrated", "error", kTooSmall},
    {2, "edge", "ZORV5V4PartiallyMigrated", "warning", Gap(0.0013)},
    {3, "body", "ZORV5V4Migrated", "none"},
};

class CompareCommandTest : public ToolTest {
 protected:
  // Replaces a file of the same name, so a loop can reuse one path for each case. The stream is a
  // temporary that is closed at the end of its statement, so the content is on disk before the
  // tool is run on it; binary mode keeps each newline a single byte.
  std::string Write(const std::string& iName, const std::string& iContent) {
    const std::string path = Folder() + "/" + iName;
    std::ofstream(path, std::ios::binary) << iContent;
    return path;
  }
};

// The gate looks at severity, not at the mere presence of changes: a gap growing from 0.0013 to
// 0.0021 within the same warning is listed as changed and passes, while the same finding going
// from warning to error fails. Without --fail-on the threshold is error.
TEST_F(CompareCommandTest, TheGateFailsOnWhatGotWorseAtItsSeverity) {
  const struct {
    const char* What;
    std::vector<Line> New;
    // Arguments added after the common ones, such as a lower threshold for the gate.
    std::vector<std::string> Extra;
    // The expected exit status, 1 when the gate fails and 0 when it passes.
    int Status;
    // An element without findings is compared as well: when element 3 goes from migrated to
    // failed, its new state and its old one give two entries, "new" and "resolved", and not one
    // "changed". An element with no difference gives no entry, so comparing a run with itself
    // leaves this list empty.
    std::vector<std::string> Classes;  // of the JSON Lines' entries, in order
  } cases[] = {
      {"the same run", kOld, {}, 0, {}},
      {"a measured value grows, severity kept",
       {kOld[0], {2, "edge", "ZORV5V4PartiallyMigrated", "warning", Gap(0.0021)}, kOld[2]},
       {},
       0,
       {"changed"}},
      {"a warning becomes an error",
       {kOld[0], {2, "edge", "ZORV5V4NotMigrated", "error", Gap(0.0013)}, kOld[2]},
       {},
       1,
       {"changed"}},
      {"a clean report fails",
       {kOld[0], kOld[1], {3, "body", "ZORV5V4Failed", "error"}},
       {},
       1,
       {"new", "resolved"}},
      {"a new warning passes at error",
       {kOld[0], kOld[1], {3, "body", "ZORV5V4PartiallyMigrated", "warning"}},
       {},
       0,
       {"new", "resolved"}},
      {"a new warning fails at warning",
       {kOld[0], kOld[1], {3, "body", "ZORV5V4PartiallyMigrated", "warning"}},
       {"--fail-on", "warning"},
       1,
       {"new", "resolved"}},
      {"an error resolved, an element gone",
       {{1, "face", "ZORV5V4Migrated", "none"}, kOld[1]},
       {},
       0,
       {"new", "missing", "resolved"}},
      {"an element added in error",
       {kOld[0], kOld[1], kOld[2], {4, "lump", "ZORV5V4Failed", "error"}},
       {},
       1,
       {"added"}},
  };
  const std::string old = Write("old.jsonl", Feed(kOld));
  for (const auto& c : cases) {
    const std::string now = Write("new.jsonl", Feed(c.New));
    const std::string lines = Folder() + "/changes.jsonl";
    std::vector<std::string> args = {"compare", old, now, "--jsonl", lines};
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    const Outcome o = RunTool(args);
    EXPECT_EQ(o.Status, c.Status) << c.What << '\n' << o.Out << o.Err;
    // A failed gate is a result and not a fault of the run, so its verdict goes to standard output
    // and standard error stays empty.
    EXPECT_EQ(o.Err, "") << c.What;
    const std::vector<std::string> written = Lines(ReadFile(lines));
    // An assertion that ends the test, because the first line is indexed right after it.
    ASSERT_FALSE(written.empty()) << c.What;
    // The first line sums up the comparison; the entries follow from the second on, which is why
    // the loop below starts at 1.
    const auto head = nlohmann::json::parse(written[0])["comparison"];
    // The file must give the same verdict as the exit status, for readers that see just one of
    // them.
    EXPECT_EQ(head["failed"], c.Status == 1) << c.What;
    std::vector<std::string> classes;
    for (std::size_t l = 1; l < written.size(); ++l) {
      classes.push_back(nlohmann::json::parse(written[l])["class"]);
    }
    EXPECT_EQ(classes, c.Classes) << c.What;
    // The leading newline ties the verdict to the start of a line of its own.
    const std::string verdict = c.Status == 1 ? "\nFailed: " : "\nPassed: nothing got worse";
    EXPECT_NE(o.Out.find(verdict), std::string::npos) << c.What << '\n' << o.Out;
  }
}

// Face 1 keeps its old finding and gains a second one, and edge 2 rises from warning to error with
// a larger gap. Both entries are at error, and the new one is listed before the changed one;
// together they make the 2 of the verdict.
TEST_F(CompareCommandTest, TheTextNamesEachEntryWithItsValuesWorstFirst) {
  const std::string old = Write("old.jsonl", Feed(kOld));
  const std::string now =
      Write("new.jsonl",
            Feed({{1, "face", "ZORV5V4NotMigrated", "error",
                   R"([{"id":"IsATooSmallFace","args":{}},{"id":"SetNoUnifier","args":{}}])"},
                  {2, "edge", "ZORV5V4NotMigrated", "error", Gap(0.0021)},
                  kOld[2]}));
  const Outcome o = RunTool({"compare", old, now});
  EXPECT_EQ(o.Status, 1) << o.Err;
  const std::vector<std::string> lines = Lines(o.Out);
  const auto at = std::find(lines.begin(), lines.end(), "What changed, worst first");
  ASSERT_NE(at, lines.end()) << o.Out;
  // The two lines after the heading are read below, so the heading and both of them must be there.
  ASSERT_GE(lines.end() - at, 3) << o.Out;
  EXPECT_NE(at[1].find("new"), std::string::npos) << at[1];
  EXPECT_NE(at[1].find("face 1"), std::string::npos) << at[1];
  EXPECT_NE(at[1].find("SetNoUnifier"), std::string::npos) << at[1];
  // The escaped bytes are the UTF-8 form of the arrow U+2192 that stands between the old and the
  // new value.
  EXPECT_NE(at[2].find("warning \xE2\x86\x92 error"), std::string::npos) << at[2];
  // An argument that differs shows both its values, one that stayed the same shows its value once.
  EXPECT_NE(at[2].find("gap 0.0013 \xE2\x86\x92 0.0021, allowed 0.001"), std::string::npos)
      << at[2];
  EXPECT_NE(o.Out.find("Failed: 2 got worse to error or above (--fail-on error)"),
            std::string::npos)
      << o.Out;

  // The same comparison in another language: the heading and the name of the entry's class are
  // both translated.
  const Outcome fr = RunTool({"compare", old, now, "--lang", "fr"});
  EXPECT_NE(fr.Out.find("Ce qui a changé, le pire d’abord"), std::string::npos) << fr.Out;
  EXPECT_NE(fr.Out.find("nouveau"), std::string::npos) << fr.Out;
}

TEST_F(CompareCommandTest, ABadFeedIsToldByFileAndLineAndNothingIsWritten) {
  const std::string good = Feed(kOld);
  const struct {
    const char* What;
    std::string Old, New;
    int Status;
    std::string Error;  // the start of standard error, FILE standing for the feed's path
  } cases[] = {
      {"an element given twice", good,
       Feed({kOld[0], kOld[1], {1, "face", "ZORV5V4Migrated", "none"}}), 1,
       "NEW:4: element face 1 is given twice; first at line 2"},
      {"a feed of another format", good, Feed(kOld, 2), 1, "NEW:1: "},
      {"a feed that is not JSON Lines", "position,element_id\n1,2\n", good, 1, "OLD:1: "},
      {"an empty feed", good, "", 1, "NEW:1: "},
      {"a line that is not an object", good, RunLine(1) + "[1, 2]\n", 1, "NEW:2: "},
      {"a truncated last line", good.substr(0, good.size() - 20), good, 1, "OLD:5: "},
      {"an unknown finding", good,
       Feed(
           {kOld[0], {2, "edge", "ZORV5V4Failed", "error", R"([{"id":"NoSuchThing","args":{}}])"}}),
       1, "NEW:3: "},
  };
  for (const auto& c : cases) {
    const std::string old = Write("old.jsonl", c.Old);
    const std::string now = Write("new.jsonl", c.New);
    // This output exists beforehand with known content, to show that a refused run does not even
    // truncate it. The page does not exist beforehand, so there its absence is checked.
    const std::string lines = Write("changes.jsonl", "kept");
    const std::string page = Folder() + "/changes.html";
    const Outcome o = RunTool({"compare", old, now, "--jsonl", lines, "--html", page});
    EXPECT_EQ(o.Status, c.Status) << c.What << '\n' << o.Err;
    std::string error = c.Error;
    for (const auto& [name, path] :
         {std::pair<std::string, std::string>{"OLD", old}, {"NEW", now}}) {
      // Replaces the placeholder at the start of the expected text, where the tool puts the path;
      // a mention further on would stay as it is.
      if (error.compare(0, name.size(), name) == 0) error.replace(0, name.size(), path);
    }
    // Compares the start alone, so a case may stop after the line number where the rest of the
    // message is the parser's wording.
    EXPECT_EQ(o.Err.compare(0, error.size(), error), 0) << c.What << '\n' << o.Err;
    // Exactly one line of error: the tool stops at the first fault and adds nothing after it.
    EXPECT_EQ(std::count(o.Err.begin(), o.Err.end(), '\n'), 1) << c.What << '\n' << o.Err;
    EXPECT_EQ(o.Out, "") << c.What;
    EXPECT_EQ(ReadFile(lines), "kept") << c.What;
    EXPECT_FALSE(std::filesystem::exists(page)) << c.What;
  }
}

// A run compared with itself passes the gate, so the exit status of 1 can come from nothing but
// the failed output. The page's folder "none" is not created, which makes its path impossible to
// write.
TEST_F(CompareCommandTest, AnOutputThatCannotBeWrittenFailsAndTheOtherIsWritten) {
  const std::string old = Write("old.jsonl", Feed(kOld));
  const std::string lines = Folder() + "/changes.jsonl";
  const Outcome o =
      RunTool({"compare", old, old, "--html", Folder() + "/none/changes.html", "--jsonl", lines});
  EXPECT_EQ(o.Status, 1);
  EXPECT_EQ(o.Err.rfind("ombrel-report: cannot write " + Folder() + "/none/changes.html", 0), 0u)
      << o.Err;
  // One failed output must not cost the user the other one, nor the text with the verdict.
  EXPECT_FALSE(ReadFile(lines).empty());
  EXPECT_NE(o.Out.find("Passed: nothing got worse"), std::string::npos) << o.Out;
}

// Misuse exits with 2, which lets a script tell a wrong command line from the 1 of a failed gate
// or a bad feed. The cases are a missing second feed, a path that does not exist, a folder in
// place of a file, a severity the option does not take and an empty output path.
TEST_F(CompareCommandTest, AMisuseIsAUsageError) {
  const std::string old = Write("old.jsonl", Feed(kOld));
  const struct {
    std::vector<std::string> Args;
    std::string Shows;
  } cases[] = {
      {{"compare", old}, "NEW"},
      {{"compare", old, Folder() + "/none.jsonl"}, "must name an existing file"},
      {{"compare", old, Folder()}, "must name an existing file"},
      {{"compare", old, old, "--fail-on", "info"}, "--fail-on"},
      {{"compare", old, old, "--jsonl", ""}, "--jsonl"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunTool(c.Args);
    EXPECT_EQ(o.Status, 2) << ::testing::PrintToString(c.Args) << o.Err;
    EXPECT_NE(o.Err.find(c.Shows), std::string::npos) << o.Err;
    EXPECT_NE(o.Err.find("ombrel-report compare: "), std::string::npos) << o.Err;
  }
}

TEST_F(CompareCommandTest, ThePageKeepsAFeedsMarkupAsTextInTheReadersLanguage) {
  // The text already holds an entity, so the page must escape its ampersand again, giving
  // &amp;amp;, or the reader would see a plain ampersand instead of what the feed says.
  const std::string markup = "<script>alert(\"x\")</script>&amp;\x01";
  const std::string old = Write("old.jsonl", Feed(kOld));
  const std::string now =
      Write("new.jsonl", Feed({kOld[0], kOld[1], kOld[2], {9, markup, "ZORV5V4Failed", "error"}}));
  const std::string page = Folder() + "/changes.html";
  const Outcome o = RunTool({"compare", old, now, "--html", page, "--lang", "de"});
  EXPECT_EQ(o.Status, 1) << o.Err;
  const std::string html = ReadFile(page);
  // Looks for the tag together with the call, since the page may have scripts of its own.
  EXPECT_EQ(html.find("<script>alert"), std::string::npos);
  // A control character is no text: it shows as U+FFFD.
  EXPECT_NE(html.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;amp;\xEF\xBF\xBD<"),
            std::string::npos);
  EXPECT_NE(html.find("<html lang=\"de\">"), std::string::npos);
  EXPECT_NE(html.find("Seit dem letzten Lauf"), std::string::npos);
  EXPECT_NE(html.find("data-verdict=\"failed\""), std::string::npos);
  // The one row, a new element's, is marked as what fails the gate.
  EXPECT_NE(html.find("<tr class=\"r\" data-class=\"added\" data-severity=\"3\" data-worsens"),
            std::string::npos);
}

// A page of more entries than a browser holds as rows lists the first ones
// and says where the others are; its counts stay whole.
TEST_F(CompareCommandTest, ThePageOfVeryManyChangesListsTheFirstOnes) {
  // Element 1 is the same in both runs and gives no entry, so the page's total is the number of
  // added elements alone.
  std::vector<Line> many = {kOld[0]};
  // Elements 100 to 10100 make 10001 additions, one more than the page lists, so the test sits
  // right at the limit.
  for (long long e = 100; e < 10101; ++e) many.push_back({e, "edge", "ZORV5V4Failed", "error"});
  const std::string old = Write("old.jsonl", Feed({kOld[0]}));
  const std::string now = Write("new.jsonl", Feed(many));
  const std::string page = Folder() + "/changes.html";
  EXPECT_EQ(RunTool({"compare", old, now, "--html", page}).Status, 1);
  const std::string html = ReadFile(page);
  std::size_t rows = 0;
  // The search goes on one character after the last hit, so each row is counted once.
  for (std::size_t at = html.find("<tr class=\"r\""); at != std::string::npos;
       at = html.find("<tr class=\"r\"", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, 10000u);
  EXPECT_NE(html.find("The first 10000 of 10001 changes are listed here"), std::string::npos);
  EXPECT_NE(html.find("data-value=\"added\" aria-pressed=\"false\">10001<"), std::string::npos);
}

// demo and render with --baseline: each SARIF result's baselineState is
// what compare says of its report, whether the run is compared in memory
// (demo) or read back from its feed (render).
TEST_F(CompareCommandTest, ABaselineGivesEachResultTheStateThatCompareFinds) {
  const std::string old = Folder() + "/old.jsonl";
  const std::string now = Folder() + "/new.jsonl";
  const std::string demoLog = Folder() + "/demo.sarif";
  const std::string renderLog = Folder() + "/render.sarif";
  const std::string page = Folder() + "/page.html";
  const std::string changes = Folder() + "/changes.jsonl";
  ASSERT_EQ(RunTool({"demo", "--seed", "4", "--elements", "300", "--jsonl", old}).Status, 0);
  const Outcome demo = RunTool({"demo", "--seed", "4", "--elements", "330", "--baseline", old,
                                "--jsonl", now, "--sarif", demoLog, "--html", page});
  ASSERT_EQ(demo.Status, 0) << demo.Err;
  ASSERT_EQ(RunTool({"render", now, "--baseline", old, "--sarif", renderLog}).Status, 0);
  // The exit status is left unchecked on purpose of the test: the gate may fail on these runs, and
  // what counts here is the changes file.
  RunTool({"compare", old, now, "--jsonl", changes});

  std::map<long long, std::string> expected;  // by position
  std::size_t gone = 0;                       // findings of the old run, not none
  const std::vector<std::string> lines = Lines(ReadFile(changes));
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const auto entry = nlohmann::json::parse(lines[l]);
    // An entry without a new side is about something that has gone. It belongs to no report of the
    // new run, so it is counted instead of being given a position.
    if (entry["new"].is_null()) {
      // These are the entries that SARIF shows as absent results: a finding must be named and must
      // have had a severity above none.
      if (entry.contains("finding") && entry["old"]["severity"] != "none") ++gone;
      continue;
    }
    const long long position = entry["new"]["line"].get<long long>() - 1;
    const std::string state = entry["class"] == "changed" ? "updated" : "new";
    // A report may have several entries, and "new" outranks "updated" in whatever order they come.
    // The lookup creates an empty state for a position seen for the first time, which the first
    // entry then replaces.
    if (expected[position] != "new") expected[position] = state;
  }
  std::map<std::string, int> seen;
  for (const std::string& log : {demoLog, renderLog}) {
    const auto sarif = nlohmann::json::parse(ReadFile(log));
    const auto& results = sarif["runs"][0]["results"];
    // Keeps the loop below from passing on an empty or nearly empty log.
    ASSERT_GT(results.size(), 20u) << log;
    std::size_t absent = 0;
    for (const auto& result : results) {
      // Absent results stand for the old run, so they are counted and left before a position of
      // the new run is looked up.
      if (result["baselineState"] == "absent") {
        ++absent;
        continue;
      }
      const long long position = result["properties"]["position"];
      const auto found = expected.find(position);
      // A report with no entry in the changes file is one that compare found no difference in.
      const std::string want = found == expected.end() ? "unchanged" : found->second;
      EXPECT_EQ(result["baselineState"], want) << log << " << " << position;
      ++seen[result["baselineState"]];
    }
    EXPECT_EQ(absent, gone) << log;
  }
  // With nothing gone, the comparison of absent results above would hold trivially; the check on
  // each state further down guards the others in the same way.
  EXPECT_GT(gone, 0u);
  // The demo's text says as much: the reports new and updated.
  const auto count = [&](const std::string& iState) {
    // Counts reports and not results, as the demo's text does; a report with several findings
    // counts once.
    return std::count_if(expected.begin(), expected.end(),
                         [&](const auto& iEntry) { return iEntry.second == iState; });
  };
  EXPECT_NE(demo.Out.find("Since the last run (" + old + "): " + std::to_string(count("new")) +
                          " reports new, " + std::to_string(count("updated")) + " updated, "),
            std::string::npos)
      << demo.Out;
  for (const char* state : {"new", "updated", "unchanged"}) EXPECT_GT(seen[state], 0) << state;
  EXPECT_NE(ReadFile(page).find("<section id=\"ombrel-since\""), std::string::npos);
}

TEST_F(CompareCommandTest, ABadBaselineStopsDemoAndRenderBeforeTheyWrite) {
  const std::string feed = Write("run.jsonl", Feed(kOld));
  const std::string bad =
      Write("bad.jsonl", Feed({kOld[0], {1, "face", "ZORV5V4Migrated", "none"}}));
  const std::string page = Folder() + "/page.html";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"demo", "--baseline", bad, "--html", page},
        std::vector<std::string>{"render", feed, "--baseline", bad, "--html", page}}) {
    const Outcome o = RunTool(args);
    EXPECT_EQ(o.Status, 1) << args[0];
    EXPECT_NE(o.Err.find(bad + ":3: element face 1 is given twice; first at line 2"),
              std::string::npos)
        << args[0] << '\n'
        << o.Err;
    // The baseline must be read to its end before an output is opened, or a refused run would
    // leave a page behind.
    EXPECT_FALSE(std::filesystem::exists(page)) << args[0];
  }
}

}  // namespace
}  // namespace ombrel_report_tool
