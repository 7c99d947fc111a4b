// render: a feed's reports worded again from their findings. In the feed's
// own language every text comes back byte for byte; in another, each report
// reads as the library words it there; a feed that cannot be read is told
// at its line and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "feed_both_ways.h"
#include "tool_test_support.h"

namespace ombrel_report_tool {
namespace {

using RenderTest = ToolTest;

// The report lines of a feed, without its run line and its summary.
std::vector<nlohmann::json> ReportLines(const std::string& iFeed) {
  std::vector<nlohmann::json> reports;
  for (const std::string& line : Lines(iFeed)) {
    nlohmann::json object = nlohmann::json::parse(line);
    if (object.contains("position")) reports.push_back(std::move(object));
  }
  return reports;
}

// Demo runs of several seeds and languages, worded again in their own
// language: every report's line, text included, is the one the run wrote.
TEST_F(RenderTest, InItsOwnLanguageAFeedComesBackWhole) {
  for (const char* language : {"en", "fr", "de"}) {
    for (const char* seed : {"1", "7", "42"}) {
      const std::string what = std::string(language) + " seed " + seed;
      const std::string feed = Folder() + "/feed.jsonl";
      const std::string again = Folder() + "/again.jsonl";
      ASSERT_EQ(RunTool({"demo", "--lang", language, "--seed", seed, "--elements", "1500",
                         "--jsonl", feed})
                    .Status,
                0)
          << what;
      const Outcome o = RunTool({"render", feed, "--lang", language, "--jsonl", again});
      ASSERT_EQ(o.Status, 0) << what << '\n' << o.Err;
      // Read directly, every line of the run reads as the general parser reads it.
      const FeedOutcome read = ReadBothWays(ReadFile(feed));
      EXPECT_EQ(read.Error, "") << what;
      EXPECT_EQ(read.Direct, 1500) << what;
      const std::vector<nlohmann::json> written = ReportLines(ReadFile(feed));
      const std::vector<nlohmann::json> rendered = ReportLines(ReadFile(again));
      ASSERT_EQ(rendered.size(), written.size()) << what;
      std::size_t withFindings = 0;
      for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(rendered[i], written[i]) << what;
        if (!written[i].at("findings").empty()) ++withFindings;
      }
      EXPECT_GT(withFindings, written.size() / 10) << what;
      EXPECT_NE(o.Err.find("1500 reports worded in " + std::string(language)), std::string::npos)
          << o.Err;
    }
  }
}

// A French run worded in German: the texts of a German run of the same
// model, report for report.
TEST_F(RenderTest, InAnotherLanguageTheTextsAreThatLanguagesOwn) {
  const std::string french = Folder() + "/fr.jsonl";
  const std::string german = Folder() + "/de.jsonl";
  const std::string worded = Folder() + "/worded.jsonl";
  ASSERT_EQ(RunTool({"demo", "--lang", "fr", "--seed", "3", "--elements", "800", "--jsonl", french})
                .Status,
            0);
  ASSERT_EQ(RunTool({"demo", "--lang", "de", "--seed", "3", "--elements", "800", "--jsonl", german})
                .Status,
            0);
  ASSERT_EQ(RunTool({"render", french, "--lang", "de", "--jsonl", worded}).Status, 0);
  const std::vector<nlohmann::json> want = ReportLines(ReadFile(german));
  const std::vector<nlohmann::json> got = ReportLines(ReadFile(worded));
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]);
  const nlohmann::json run = nlohmann::json::parse(Lines(ReadFile(worded)).front()).at("run");
  EXPECT_EQ(run.at("languages"), nlohmann::json::array({"de", "en"}));
  EXPECT_EQ(run.at("model"), "demo seed 3, 800 elements");
}

// Without a file, the texts go to the standard output a line each; a report
// with a text but no findings (a host's own) keeps its text and is counted.
TEST_F(RenderTest, TextsGoToTheStandardOutputAndOwnTextsAreKept) {
  const std::string feed = Folder() + "/feed.jsonl";
  std::ofstream(feed)
      << R"({"run":{"format":1,"elements":2}})"
         "\n"
      << R"({"position":1,"element_id":7,"element_kind":"edge","class":"OmbrelEdgeReport","status":"ZORV5V4Failed","severity":"error","pathology":2,"pathology_name":"too large gap","v4_datum":0,"geometry_count":1,"body_in_error":false,"text":"old","findings":[{"id":"ComputeTooLargeGapInfo","args":{"gap":0.0013,"allowed":0.001}}]})"
         "\n"
      << R"({"position":2,"element_id":8,"element_kind":"face","class":"OmbrelGeomReport","status":"ZORV5V4NotMigrated","severity":"error","pathology":0,"pathology_name":"none","v4_datum":0,"geometry_count":1,"body_in_error":true,"text":"a host's\nown text","findings":[]})"
         "\n"
      << R"({"summary":{"reports":2}})"
         "\n";
  const Outcome o = RunTool({"render", feed, "--lang", "fr"});
  ASSERT_EQ(o.Status, 0) << o.Err;
  EXPECT_EQ(o.Out,
            "1 edge 7: L’écart entre les deux arêtes est de 0,0013 et dépasse la tolérance "
            "de 0,001\n"
            "2 face 8: a host's\\nown text\n");
  EXPECT_NE(o.Err.find("2 reports worded in fr, en; 1 with a text but no findings kept their own"),
            std::string::npos)
      << o.Err;
}

// A host's own text on a report whose code writes a text of its own (code
// 1, the open face): the host's text stays, no finding is made up, and the
// count that says so is true.
TEST_F(RenderTest, AnOwnTextOutlivesACodeThatWritesOne) {
  const std::string feed = Folder() + "/feed.jsonl";
  const std::string again = Folder() + "/again.jsonl";
  std::ofstream(feed)
      << R"({"run":{"format":1,"elements":1}})"
         "\n"
      << R"({"position":1,"element_id":9,"element_kind":"face","class":"OmbrelGeomReport","status":"ZORV5V4Failed","severity":"error","pathology":1,"pathology_name":"open face","v4_datum":0,"geometry_count":1,"body_in_error":false,"text":"my host text","findings":[]})"
         "\n"
      << R"({"summary":{"reports":1}})"
         "\n";
  const Outcome o = RunTool({"render", feed, "--jsonl", again});
  ASSERT_EQ(o.Status, 0) << o.Err;
  const std::vector<nlohmann::json> reports = ReportLines(ReadFile(again));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].at("text"), "my host text") << reports[0];
  EXPECT_EQ(reports[0].at("findings"), nlohmann::json::array()) << reports[0];
  EXPECT_EQ(reports[0].at("pathology"), 1) << reports[0];
  EXPECT_NE(o.Err.find("1 reports worded in en; 1 with a text but no findings kept their own"),
            std::string::npos)
      << o.Err;
  EXPECT_EQ(RunTool({"render", feed}).Out, "1 face 9: my host text\n");
}

// A feed's strings reach the terminal spelt out wherever the tool prints
// them, so that a feed cannot move the cursor or clear the screen: in the
// texts it writes and in the messages that quote it.
TEST_F(RenderTest, AFeedsControlCharactersAreSpeltOutOnTheTerminal) {
  const std::string run = R"({"run":{"format":1,"elements":1}})"
                          "\n";
  const std::string report =
      R"({"position":1,"element_id":7,"element_kind":"KIND","class":"CLASS","status":"STATUS","severity":"error","pathology":0,"pathology_name":"x","v4_datum":0,"geometry_count":1,"body_in_error":false,"text":"TEXT","findings":FINDINGS})";
  const std::string esc = R"(\u001b[2J)";
  const auto with = [&](std::string iKind, std::string iClass, std::string iStatus,
                        std::string iText, std::string iFindings) {
    std::string line = report;
    line.replace(line.find("KIND"), 4, iKind);
    line.replace(line.find("CLASS"), 5, iClass);
    line.replace(line.find("STATUS"), 6, iStatus);
    line.replace(line.find("TEXT"), 4, iText);
    line.replace(line.find("FINDINGS"), 8, iFindings);
    return run + line + "\n{\"summary\":{}}\n";
  };
  const struct {
    std::string Feed;
    int Status;
    std::string Shown;  // in the standard output, then the error output
  } cases[] = {
      {with("face" + esc, "OmbrelGeomReport", "ZORV5V4Failed", "own" + esc + R"(\\n\n)", "[]"), 0,
       R"(1 face\u001B[2J 7: own\u001B[2J\\n\n)"},
      {with("face", "Host" + esc, "ZORV5V4Failed", "t", "[]"), 1,
       R"(unknown class "Host\u001B[2J")"},
      {with("face", "OmbrelGeomReport", "Done" + esc, "t", "[]"), 1,
       R"(unknown status "Done\u001B[2J")"},
      {with("face", "OmbrelGeomReport", "ZORV5V4Failed", "t",
            R"([{"id":"Nope)" + esc + R"(","args":{}}])"),
       1, R"(unknown finding "Nope\u001B[2J")"},
      {with("face",
            "Host\xc2\x9b"
            "2J",
            "ZORV5V4Failed", "t", "[]"),
       1, R"(unknown class "Host\u009B2J")"},
      {with("face", "OmbrelGeomReport", "ZORV5V4Failed", "t",
            R"([{"id":"IsInError","args":{"k)" + esc + R"(":1}}])"),
       1, R"(has no argument "k\u001B[2J")"},
  };
  const std::string feed = Folder() + "/feed.jsonl";
  for (const auto& c : cases) {
    std::ofstream(feed, std::ios::binary | std::ios::trunc) << c.Feed;
    const Outcome o = RunTool({"render", feed});
    EXPECT_EQ(o.Status, c.Status) << c.Feed << '\n' << o.Err;
    EXPECT_EQ(o.Out.find('\x1b'), std::string::npos) << c.Feed;
    EXPECT_EQ(o.Err.find('\x1b'), std::string::npos) << c.Feed;
    EXPECT_EQ((o.Out + o.Err).find("\xc2\x9b"), std::string::npos) << c.Feed;
    EXPECT_NE((o.Out + o.Err).find(c.Shown), std::string::npos)
        << c.Feed << "\n  gives: " << o.Out << o.Err;
  }
}

// Each bad feed: FILE:LINE: reason, status 1, and the output file that was
// there before stays as it was.
TEST_F(RenderTest, ABadFeedIsToldAtItsLineAndWritesNothing) {
  const std::string run = R"({"run":{"format":1,"elements":1}})"
                          "\n";
  const std::string report =
      R"({"position":1,"element_id":7,"element_kind":"edge","class":"CLASS","status":"STATUS","severity":"error","pathology":2,"pathology_name":"x","v4_datum":0,"geometry_count":COUNT,"body_in_error":false,"text":"t","findings":[]})";
  const auto with = [&](std::string iClass, std::string iStatus, std::string iCount) {
    std::string line = report;
    line.replace(line.find("CLASS"), 5, iClass);
    line.replace(line.find("STATUS"), 6, iStatus);
    line.replace(line.find("COUNT"), 5, iCount);
    return line + "\n";
  };
  const std::string good = with("OmbrelEdgeReport", "ZORV5V4Failed", "1");
  const struct {
    std::string Feed;
    std::string Error;
  } cases[] = {
      {"plain text\n", "feed.jsonl:1: not JSON: "},
      {R"({"run":{"format":7}})"
       "\n",
       "feed.jsonl:1: a feed of format 7"},
      {run + good, "feed.jsonl:2: no summary line"},
      {run + good.substr(0, 30), "feed.jsonl:2: truncated last line"},
      {run + with("HostReport", "ZORV5V4Failed", "1") + "{\"summary\":{}}\n",
       "feed.jsonl:2: unknown class \"HostReport\""},
      {run + with("OmbrelEdgeReport", "Done", "1") + "{\"summary\":{}}\n",
       "feed.jsonl:2: unknown status \"Done\""},
      {run + with("OmbrelEdgeReport", "ZORV5V4Failed", "2000000000") + "{\"summary\":{}}\n",
       "feed.jsonl:2: \"geometry_count\" 2000000000 is more than a report holds"},
      {run + with("OmbrelEdgeReport", "ZORV5V4Failed", "1025") + "{\"summary\":{}}\n",
       "feed.jsonl:2: \"geometry_count\" 1025 is more than a report holds (at most 1024)"},
      {run + good +
           R"({"position":2,"findings":[{"id":"Nope","args":{}}]})"
           "\n",
       "feed.jsonl:3: a report without \"element_id\""},
  };
  const std::string feed = Folder() + "/feed.jsonl";
  const std::string out = Folder() + "/out.jsonl";
  for (const auto& c : cases) {
    std::ofstream(feed, std::ios::binary | std::ios::trunc) << c.Feed;
    std::ofstream(out, std::ios::trunc) << "before";
    const Outcome o = RunTool({"render", feed, "--jsonl", out, "--csv", out + ".csv"});
    EXPECT_EQ(o.Status, 1) << c.Feed;
    EXPECT_NE(o.Err.find("ombrel-report: " + feed.substr(0, feed.size() - 10) + c.Error),
              std::string::npos)
        << c.Feed << "\n  gives: " << o.Err;
    EXPECT_EQ(ReadFile(out), "before") << c.Feed;
    EXPECT_FALSE(std::filesystem::exists(out + ".csv")) << c.Feed;
  }
  EXPECT_EQ(RunTool({"render", Folder() + "/none.jsonl"}).Status, 1);
}

// The page keeps every report: the geometries they hold in all are
// bounded, and the line that would go past the bound is told.
TEST_F(RenderTest, ThePageRefusesAFeedOfTooManyGeometries) {
  const std::string line =
      R"({"position":1,"element_id":7,"element_kind":"edge","class":"OmbrelEdgeReport","status":"ZORV5V4Failed","severity":"error","pathology":0,"pathology_name":"none","v4_datum":0,"geometry_count":1024,"body_in_error":false,"text":"t","findings":[]})"
      "\n";
  const std::string feed = Folder() + "/feed.jsonl";
  const std::string page = Folder() + "/page.html";
  for (const int lines : {1024, 1025}) {
    {
      std::ofstream out(feed, std::ios::binary | std::ios::trunc);
      out << R"({"run":{"format":1,"elements":1}})"
             "\n";
      for (int l = 0; l < lines; ++l) out << line;
      out << "{\"summary\":{}}\n";
    }
    std::filesystem::remove(page);
    const Outcome o = RunTool({"render", feed, "--html", page});
    if (lines == 1024) {
      EXPECT_EQ(o.Status, 0) << lines << '\n' << o.Err;
      EXPECT_TRUE(std::filesystem::exists(page)) << lines;
    } else {
      EXPECT_EQ(o.Status, 1) << lines;
      EXPECT_NE(o.Err.find("feed.jsonl:1026: the page's reports would hold more than 1048576 "
                           "geometries in all"),
                std::string::npos)
          << lines << '\n'
          << o.Err;
      EXPECT_FALSE(std::filesystem::exists(page)) << lines;
      // Without the page nothing is kept, and the same feed is worded.
      EXPECT_EQ(RunTool({"render", feed, "--jsonl", Folder() + "/out.jsonl"}).Status, 0);
    }
  }
}

}  // namespace
}  // namespace ombrel_report_tool
