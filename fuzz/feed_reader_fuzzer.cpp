// Fuzz target of the feed reader: any bytes given as a feed are either read
// to their summary, each report's findings exactly as the finding table
// names them, or refused with "FILE:LINE: reason" at a line of the input;
// nothing else escapes and nothing is read past the input.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "OmbrelFindings.h"
#include "feed/FeedReader.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const std::string input(reinterpret_cast<const char*>(iData), iSize);
  std::istringstream stream(input);
  long long lines = 1;
  for (const char c : input) lines += c == '\n' ? 1 : 0;
  try {
    ombrel_report_tool::FeedReader reader(stream, "feed.jsonl");
    FUZZ_CHECK(reader.Run().Format == ombrel_report_tool::kFeedFormat);
    ombrel_report_tool::FeedReport report;
    while (reader.Next(report)) {
      FUZZ_CHECK(report.Line >= 2 && report.Line <= lines);
      for (const ombrel_report_tool::FeedFinding& finding : report.Findings) {
        const OmbrelFindingInfo* info = OmbrelFindFinding(finding.Id);
        FUZZ_CHECK(info != nullptr);
        FUZZ_CHECK(static_cast<int>(finding.Arguments.size()) == info->ArgumentCount);
      }
    }
    FUZZ_CHECK(reader.Summary().contains("summary"));
  } catch (const ombrel_report_tool::FeedError& e) {
    FUZZ_CHECK(e.Line() >= 1 && e.Line() <= lines);
    const std::string prefix = "feed.jsonl:" + std::to_string(e.Line()) + ": ";
    FUZZ_CHECK(std::string(e.what()).rfind(prefix, 0) == 0);
  }
  return 0;
}
