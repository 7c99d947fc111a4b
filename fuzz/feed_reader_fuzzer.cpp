// Fuzz target of the feed reader: any bytes given as a feed are either read
// to their summary, each report's findings exactly as the finding table
// names them, or refused with "FILE:LINE: reason" at a line of the input;
// nothing else escapes and nothing is read past the input; and both ways of
// reading a report line agree.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "OmbrelFindings.h"
#include "feed/FeedReader.h"
#include "fuzz_check.h"

namespace {

struct Outcome {
  std::string Error;
  std::vector<ombrel_report_tool::FeedReport> Reports;
};

Outcome Read(const std::string& iInput, long long iLines,
             ombrel_report_tool::FeedObjects iObjects) {
  Outcome outcome;
  std::istringstream stream(iInput);
  try {
    ombrel_report_tool::FeedReader reader(stream, "feed.jsonl", iObjects);
    FUZZ_CHECK(reader.Run().Format == ombrel_report_tool::kFeedFormat);
    ombrel_report_tool::FeedReport report;
    while (reader.Next(report)) {
      FUZZ_CHECK(report.Line >= 2 && report.Line <= iLines);
      for (const ombrel_report_tool::FeedFinding& finding : report.Findings) {
        const OmbrelFindingInfo* info = OmbrelFindFinding(finding.Id);
        FUZZ_CHECK(info != nullptr);
        FUZZ_CHECK(static_cast<int>(finding.Arguments.size()) == info->ArgumentCount);
      }
      outcome.Reports.push_back(report);
    }
    FUZZ_CHECK(reader.Summary().contains("summary"));
  } catch (const ombrel_report_tool::FeedError& e) {
    FUZZ_CHECK(e.Line() >= 1 && e.Line() <= iLines);
    const std::string prefix = "feed.jsonl:" + std::to_string(e.Line()) + ": ";
    FUZZ_CHECK(std::string(e.what()).rfind(prefix, 0) == 0);
    outcome.Error = e.what();
  }
  return outcome;
}

bool Same(const ombrel_report_tool::FeedReport& iA, const ombrel_report_tool::FeedReport& iB) {
  if (iA.Line != iB.Line || iA.Position != iB.Position || iA.ElementId != iB.ElementId ||
      iA.ElementKind != iB.ElementKind || iA.Class != iB.Class || iA.Status != iB.Status ||
      iA.Severity != iB.Severity || iA.PathologyName != iB.PathologyName || iA.Text != iB.Text ||
      iA.Pathology != iB.Pathology || iA.V4Datum != iB.V4Datum ||
      iA.GeometryCount != iB.GeometryCount || iA.BodyInError != iB.BodyInError ||
      iA.Findings.size() != iB.Findings.size()) {
    return false;
  }
  for (std::size_t f = 0; f < iA.Findings.size(); ++f) {
    const auto& a = iA.Findings[f].Arguments;
    const auto& b = iB.Findings[f].Arguments;
    if (iA.Findings[f].Id != iB.Findings[f].Id || a.size() != b.size()) return false;
    if (!a.empty() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Read with the report objects kept (the general parser on every line) and
// dropped (a line as the library writes it read directly): the same
// refusal, or the same reports, bit for bit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const std::string input(reinterpret_cast<const char*>(iData), iSize);
  long long lines = 1;
  for (const char c : input) lines += c == '\n' ? 1 : 0;
  const Outcome kept = Read(input, lines, ombrel_report_tool::FeedObjects::Kept);
  const Outcome dropped = Read(input, lines, ombrel_report_tool::FeedObjects::Dropped);
  FUZZ_CHECK(kept.Error == dropped.Error);
  FUZZ_CHECK(kept.Reports.size() == dropped.Reports.size());
  for (std::size_t i = 0; i < kept.Reports.size(); ++i) {
    FUZZ_CHECK(Same(kept.Reports[i], dropped.Reports[i]));
  }
  return 0;
}
