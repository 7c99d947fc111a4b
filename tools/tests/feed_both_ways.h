// Reads a feed with the report objects kept (the general parser on every
// line) and dropped (each line as the library writes it read straight into
// its fields), for tests that hold the two to the same outcome: the same
// refusal, or the same reports with the same values, bit for bit.
#ifndef feed_both_ways_h
#define feed_both_ways_h

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "feed/FeedReader.h"

namespace ombrel_report_tool {

struct FeedOutcome {
  std::string Error;  // the refusal's text; empty when the feed was read
  std::vector<FeedReport> Reports;
  long long Direct = 0;  // report lines read without the general parser
};

inline FeedOutcome ReadFeed(const std::string& iFeed, FeedObjects iObjects) {
  FeedOutcome outcome;
  std::istringstream in(iFeed);
  try {
    FeedReader reader(in, "feed.jsonl", iObjects);
    FeedReport report;
    while (reader.Next(report)) {
      if (report.Object.is_null()) ++outcome.Direct;
      outcome.Reports.push_back(report);
    }
  } catch (const FeedError& e) {
    outcome.Error = e.what();
  }
  return outcome;
}

inline bool SameBits(double iA, double iB) { return std::memcmp(&iA, &iB, sizeof iA) == 0; }

// The outcome of the general path, after checking the direct one against it.
inline FeedOutcome ReadBothWays(const std::string& iFeed) {
  FeedOutcome kept = ReadFeed(iFeed, FeedObjects::Kept);
  const FeedOutcome dropped = ReadFeed(iFeed, FeedObjects::Dropped);
  EXPECT_EQ(dropped.Error, kept.Error) << iFeed.substr(0, 2000);
  EXPECT_EQ(dropped.Reports.size(), kept.Reports.size());
  for (std::size_t i = 0; i < kept.Reports.size() && i < dropped.Reports.size(); ++i) {
    const FeedReport& k = kept.Reports[i];
    const FeedReport& d = dropped.Reports[i];
    const std::string where = "report " + std::to_string(i + 1) + " at line " +
                              std::to_string(k.Line) + ": " + k.Object.dump();
    EXPECT_EQ(d.Line, k.Line) << where;
    EXPECT_EQ(d.Position, k.Position) << where;
    EXPECT_EQ(d.ElementId, k.ElementId) << where;
    EXPECT_EQ(d.ElementKind, k.ElementKind) << where;
    EXPECT_EQ(d.Class, k.Class) << where;
    EXPECT_EQ(d.Status, k.Status) << where;
    EXPECT_EQ(d.Severity, k.Severity) << where;
    EXPECT_EQ(d.PathologyName, k.PathologyName) << where;
    EXPECT_EQ(d.Text, k.Text) << where;
    EXPECT_EQ(d.Pathology, k.Pathology) << where;
    EXPECT_EQ(d.V4Datum, k.V4Datum) << where;
    EXPECT_EQ(d.GeometryCount, k.GeometryCount) << where;
    EXPECT_EQ(d.BodyInError, k.BodyInError) << where;
    EXPECT_EQ(d.Findings.size(), k.Findings.size()) << where;
    for (std::size_t f = 0; f < k.Findings.size() && f < d.Findings.size(); ++f) {
      EXPECT_EQ(d.Findings[f].Id, k.Findings[f].Id) << where;
      EXPECT_EQ(d.Findings[f].Arguments.size(), k.Findings[f].Arguments.size()) << where;
      for (std::size_t a = 0;
           a < k.Findings[f].Arguments.size() && a < d.Findings[f].Arguments.size(); ++a) {
        EXPECT_TRUE(SameBits(d.Findings[f].Arguments[a], k.Findings[f].Arguments[a]))
            << where << " argument " << a << ": " << d.Findings[f].Arguments[a] << " vs "
            << k.Findings[f].Arguments[a];
      }
    }
  }
  kept.Direct = dropped.Direct;
  return kept;
}

}  // namespace ombrel_report_tool

#endif
