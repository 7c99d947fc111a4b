// The feed reader: what it takes from a feed the library wrote, and how it
// places what is wrong in a feed that it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "OmbrelReportServices.h"
#include "feed/FeedReader.h"
#include "feed_both_ways.h"
#include "isolated_catalog_settings.h"

namespace ombrel_report_tool {
namespace {

// Gathers what the library writes in memory. Data may come in several pieces, so each call
// appends, and the result of true reports every write as done.
class StringSink : public OmbrelReportSink {
 public:
  bool Write(const char* iData, std::size_t iSize) override {
    Text.append(iData, iSize);
    return true;
  }
  std::string Text;
};

// A run line for one element, without its newline; the tests add it, so that they can also end a
// feed in the middle of a line.
const std::string kRun =
    R"({"run":{"format":1,"tool":"t","version":"2.0.0","languages":["fr","en"],"time":"2027-01-05T03:00:00Z","model":"m","elements":1}})";
const std::string kSummary = R"({"summary":{"reports":1}})";

// A well-formed report around findings given as raw JSON, so that a case can pass broken ones. The
// extra text goes in before "findings" and must begin with its own comma. Position must stay the
// first key with a value of one digit: tests replace that digit at offset 12 and cut the first 14
// characters, which are {"position":1, with the comma.
std::string Report(const std::string& iFindings, const std::string& iExtra = "") {
  return R"({"position":1,"element_id":7,"element_kind":"edge","class":"OmbrelEdgeReport","status":"ZORV5V4Failed","severity":"error","pathology":2,"pathology_name":"too large gap","v4_datum":0,"geometry_count":1,"body_in_error":false,"text":"t")" +
         iExtra + R"(,"findings":)" + iFindings + "}";
}

// Reads a whole feed both ways (held to the same outcome); the error's
// text, or empty when it was read.
std::string ReadAll(const std::string& iFeed, std::vector<FeedReport>* oReports = nullptr) {
  // This also checks the direct path against the general one, so each feed given to ReadAll tests
  // both, even where the caller looks at the error alone.
  FeedOutcome outcome = ReadBothWays(iFeed);
  // Moves the reports out and leaves the error text, a separate member, intact for the return.
  if (oReports != nullptr) *oReports = std::move(outcome.Reports);
  return outcome.Error;
}

// A round trip through the library's own writer: one report with two findings, one with a single
// finding and one with none.
TEST(FeedReader, ReadsBackWhatTheLibraryWrote) {
  ombrel_test::IsolatedCatalogSettings settings;
  OmbrelEdgeReport gap(nullptr, ZORV5V4Failed);
  // The sum 0.1 + 0.2 is not the double nearest to 0.3, so it comes back equal only if all its
  // digits were written. The NaN has no JSON number form, and neither has the infinity given
  // below.
  gap.ComputeTooLargeGapInfo(0.1 + 0.2, std::nan(""));
  gap.SetNoUnifier();
  OmbrelGeomReport rate(nullptr, ZORV5V4Migrated);
  rate.SetFaceRate(HUGE_VAL, 25, 21);
  OmbrelGeomReport none(nullptr, ZORV5V4Migrated);
  ZORListPtrOmbrelGeomReport list;
  list.Append(&gap);
  list.Append(&rate);
  list.Append(&none);
  OmbrelReportWriteOptions options;
  options.Model = "model";
  StringSink sink;
  ASSERT_TRUE(OmbrelWriteReports(list, OmbrelReportFormat::JsonLines, sink, options));

  std::istringstream in(sink.Text);
  FeedReader reader(in, "feed.jsonl");
  // The run line is available before the first call of Next, so it is read when the reader is
  // made.
  EXPECT_EQ(reader.Run().Model, "model");
  EXPECT_EQ(reader.Run().Elements, 3);
  std::vector<FeedReport> reports;
  FeedReport report;
  while (reader.Next(report)) reports.push_back(report);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].Line, 2);
  ASSERT_EQ(reports[0].Findings.size(), 2u);
  EXPECT_EQ(reports[0].Findings[0].Id, OmbrelFindingId::ComputeTooLargeGapInfo);
  EXPECT_EQ(reports[0].Findings[0].Arguments[0], 0.1 + 0.2);
  // A NaN is not equal to itself, so it needs a test of its own.
  EXPECT_TRUE(std::isnan(reports[0].Findings[0].Arguments[1]));
  EXPECT_EQ(reports[0].Findings[1].Id, OmbrelFindingId::SetNoUnifier);
  // The feed's order is migrated, total, rate, while the setter above takes the rate first and the
  // migrated count last.
  EXPECT_EQ(reports[1].Findings[0].Arguments, (std::vector<double>{21, 25, HUGE_VAL}));
  EXPECT_TRUE(reports[2].Findings.empty());
  // Read after Next has returned false, since the summary is the last line of the feed.
  EXPECT_EQ(reader.Summary().at("summary").at("reports"), 3);
}

// Report lines that differ from the library's in what JSON allows: the
// direct path reads those it is sure of and leaves the rest to the general
// parser, and both read every one alike (ReadAll checks the values bit for
// bit).
TEST(FeedReader, LinesReadDirectlyReadAsTheGeneralParserReadsThem) {
  const std::string base =
      Report(R"([{"id":"ComputeTooLargeGapInfo","args":{"gap":0.5,"allowed":0.1}}])");
  // Puts the text of a number into a finding unchanged, so that a case controls its exact
  // spelling, valid or not.
  const auto gap = [](const std::string& iGap) {
    return Report(R"([{"id":"SetGravityGap","args":{"gap":)" + iGap + "}}]");
  };
  const struct {
    std::string Line;
    bool Direct;
  } cases[] = {
      {base, true},
      {" { \"position\" :\t1 , " + base.substr(14) + " \r", true},
      {Report("[]", R"(,"extra":1)"), false},
      {R"({"findings":[],"text":"t","body_in_error":true,"geometry_count":0,"v4_datum":-1,"pathology_name":"","pathology":-7,"severity":"s","status":"ZORV5V4Failed","class":"c","element_kind":"k","element_id":-999999999999999999,"position":100000000000000000})",
       true},
      // Beyond 18 digits, integers go to the general parser.
      {R"({"findings":[],"text":"t","body_in_error":true,"geometry_count":0,"v4_datum":-1,"pathology_name":"","pathology":-7,"severity":"s","status":"ZORV5V4Failed","class":"c","element_kind":"k","element_id":-9223372036854775808,"position":9223372036854775807})",
       false},
      {gap("-0"), true},
      {gap("-0.0"), true},
      {gap("1E+2"), true},
      {gap("123456789012345678901234567890"), true},
      {gap("9007199254740993"), true},
      {gap("18446744073709551615"), true},
      {gap("4.9e-324"), true},
      {gap("1e-400"), false},
      {gap("\"-Infinity\""), true},
      {gap("01"), false},
      {gap("1."), false},
      {gap("- 1"), false},
      {gap(".5"), false},
      {Report("[]").replace(Report("[]").find("\"t\""), 3, R"("a\"\\\/\b\f\n\r\tz")"), true},
      {Report("[]").replace(Report("[]").find("\"t\""), 3, R"("\u00e9")"), false},
      {Report("[]").replace(Report("[]").find("\"t\""), 3,
                            "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F\""),
       true},
      {Report("[]").replace(Report("[]").find("\"t\""), 3, "\"\xC0\xAF\""), false},
      {Report("[]").replace(Report("[]").find("\"t\""), 3, "\"\xED\xA0\x80\""), false},
      {Report("[]").replace(Report("[]").find("\"t\""), 3, "\"\x01\""), false},
      {Report("[]").replace(Report("[]").find("false"), 5, "true"), true},
      {Report("[]").replace(Report("[]").find("false"), 5, "fals"), false},
      {Report("[]", R"(,"text":"again")"), false},
      {Report(R"([{"args":{},"id":"SetNoUnifier"}])"), false},
      {Report(R"([{"id":"SetNoUnifier","args":{}},{"id":"IsInError","args":{}}])"), true},
      {Report(R"([{"id":"SetFaceRate","args":{"rate":0.5,"total":2,"migrated":1}}])"), true},
      {Report(R"([{"id":"SetFaceRate","args":{"rate":0.5,"total":2,"total":1}}])"), false},
      {Report("[]") + "x", false},
      {Report("[]").replace(12, 1, "0"), false},
      {Report("[]").replace(12, 1, "18446744073709551615"), false},
  };
  // The numbers are picked for their bits. 9007199254740993 is 2 to the 53rd plus 1, which a
  // double cannot hold, so both paths must round it alike, and -0 and -0.0 would pass a plain
  // comparison even if one path lost the sign.
  for (const auto& c : cases) {
    const FeedOutcome outcome = ReadBothWays(kRun + "\n" + c.Line + "\n" + kSummary + "\n");
    // Each feed has one report line, so the count is 1 or 0. It comes from the reading that drops
    // the objects; the values were compared in ReadBothWays.
    EXPECT_EQ(outcome.Direct, c.Direct ? 1 : 0) << c.Line << "\n  gives: " << outcome.Error;
  }
}

// Each bad feed is refused at its line, with its reason.
TEST(FeedReader, BadFeedsAreRefusedAtTheirLine) {
  const std::string gap = R"([{"id":"ComputeTooLargeGapInfo","args":{"gap":0.5,"allowed":0.1}}])";
  const struct {
    std::string Feed;
    // The start of the message: file, line and reason. Cases that end in a colon leave the
    // parser's own wording open.
    std::string Error;
  } cases[] = {
      {"", "feed.jsonl:1: an empty file"},
      {"not json\n", "feed.jsonl:1: not JSON: "},
      {"[1,2]\n", "feed.jsonl:1: not a JSON object"},
      {Report("[]") + "\n", "feed.jsonl:1: no run line"},
      {R"({"run":{"format":2}})"
       "\n",
       "feed.jsonl:1: a feed of format 2; this tool reads format 1"},
      {R"({"run":{"format":"1"}})"
       "\n",
       "feed.jsonl:1: the run line has no integer \"format\""},
      {kRun + "\n" + "3\n", "feed.jsonl:2: not a JSON object"},
      {kRun + "\n\n", "feed.jsonl:2: an empty line"},
      {kRun + "\n" + Report(gap), "feed.jsonl:2: no summary line"},
      {kRun + "\n" + Report(gap).substr(0, 40), "feed.jsonl:2: truncated last line"},
      {kRun + "\n" + Report(R"([{"id":"TooLargeGap","args":{}}])") + "\n",
       "feed.jsonl:2: unknown finding \"TooLargeGap\""},
      {kRun + "\n" + Report(R"([{"id":"ComputeTooLargeGapInfo","args":{"gap":0.5}}])") + "\n",
       "feed.jsonl:2: finding ComputeTooLargeGapInfo lacks its argument \"allowed\""},
      {kRun + "\n" +
           Report(R"([{"id":"ComputeTooLargeGapInfo","args":{"gap":0.5,"allowed":1,"unit":2}}])") +
           "\n",
       "feed.jsonl:2: finding ComputeTooLargeGapInfo has no argument \"unit\""},
      {kRun + "\n" + Report(R"([{"id":"SetNoUnifier"}])") + "\n",
       "feed.jsonl:2: finding SetNoUnifier has no \"args\" object"},
      {kRun + "\n" + Report(R"([{"id":"SetGravityGap","args":{"gap":1e999}}])") + "\n",
       "feed.jsonl:2: a number out of range"},
      {kRun + "\n" + Report(R"([{"id":"SetGravityGap","args":{"gap":"nan"}}])") + "\n",
       "feed.jsonl:2: argument \"gap\" of SetGravityGap is neither a number nor"},
      {kRun + "\n" +
           Report(R"([{"id":"SetFaceRate","args":{"migrated":1.5,"total":2,"rate":0.5}}])") + "\n",
       "feed.jsonl:2: argument \"migrated\" of SetFaceRate is a count"},
      {kRun + "\n" +
           Report(R"([{"id":"SetNumberOfSimplifiedFaces","args":{"faces":3000000000}}])") + "\n",
       "feed.jsonl:2: argument \"faces\" of SetNumberOfSimplifiedFaces is a count"},
      {kRun + "\n" + Report("{}") + "\n", "feed.jsonl:2: \"findings\" is not a list"},
      {kRun + "\n" +
           R"({"position":1})"
           "\n",
       "feed.jsonl:2: a report without \"element_id\""},
      {kRun + "\n" + Report(gap, R"(,"pathology":9999999999)") + "\n",
       "feed.jsonl:2: \"pathology\" is out of range"},
      {kRun + "\n" + Report("[]") + "\n" + kRun + "\n", "feed.jsonl:3: a second run line"},
      {kRun + "\n" + kSummary + "\n" + Report("[]") + "\n",
       "feed.jsonl:3: a line after the summary"},
      {kRun + "\n" + std::string(40, '[') + std::string(40, ']') + "\n",
       "feed.jsonl:2: nested deeper than 32 levels"},
      {kRun + "\n" + R"({"summary":{"reports":1},"text":")" + "\xFF" + "\"}\n",
       "feed.jsonl:2: not JSON: "},
  };
  for (const auto& c : cases) {
    const std::string error = ReadAll(c.Feed);
    // A search from the right limited to offset 0 can match nowhere but at the start, so this is a
    // prefix test. A feed that is read without error gives an empty text and fails it.
    EXPECT_EQ(error.rfind(c.Error, 0), 0u) << c.Feed << "\n  gives: " << error;
  }
  // The same report and summary, well formed, are read.
  EXPECT_EQ(ReadAll(kRun + "\n" + Report(gap) + "\n" + kSummary + "\n"), "");
}

}  // namespace
}  // namespace ombrel_report_tool
