// The comparison of two runs: the class of each identity, the counts, the
// order of the entries, the gate, and an element given twice.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RunComparison.h"

namespace ombrel_report_tool {
namespace {

using Severity = OmbrelReportSeverity;

// Each test writes two runs as short literals, passes them through Feed into a RunComparison,
// calls Finish, and only then reads counts and entries. Feed turns these literals into the
// ComparedReport form that AddOld and AddNew take, numbering the lines as it goes. Shown and
// Entries turn the result back into short strings, so that one vector comparison checks class,
// identity and order together. The tests feed the old run before the new one and build a fresh
// comparison for each case.
struct Finding {
  std::uint16_t Id;
  std::vector<double> Arguments;
};

// Kind and Element together name the element. In these tests Status is set only on reports without
// findings, where it takes part in the identity; the others keep the default.
struct Report {
  std::string Kind;
  long long Element;
  Severity Level;
  std::vector<Finding> Findings;
  std::string Status = "ZORV5V4NotMigrated";
};

void Feed(RunComparison& ioComparison, const std::vector<Report>& iReports, bool iOld) {
  long long line = 2;  // after the run line
  for (const Report& r : iReports) {
    // This array lives for one pass of the loop, and its entries point into the caller's
    // Arguments. The comparison has to take what it needs during AddOld or AddNew, since the
    // pointer to the array is dead afterwards.
    std::vector<ComparedFinding> findings;
    for (const Finding& f : r.Findings) {
      findings.push_back({f.Id, f.Arguments.data(), static_cast<int>(f.Arguments.size())});
    }
    ComparedReport report;
    report.Line = line++;
    report.Kind = r.Kind;
    report.Element = r.Element;
    report.Status = r.Status;
    report.Severity = r.Level;
    report.Findings = findings.data();
    report.FindingCount = findings.size();
    if (iOld) {
      ioComparison.AddOld(report);
    } else {
      ioComparison.AddNew(report);
    }
  }
}

// "new face 3 #7", "resolved edge 2 ZORV5V4Failed", "changed face 3 #7/1".
std::string Shown(const ComparisonEntry& iEntry) {
  std::string shown = std::string(ChangeClassName(iEntry.Class)) + " " + std::string(iEntry.Kind) +
                      " " + std::to_string(iEntry.Element) + " ";
  // Identifier 0 stands for an entry without a finding, which shows its status instead. Test data
  // must therefore not use 0 as a finding's identifier.
  shown += iEntry.Finding != 0 ? "#" + std::to_string(iEntry.Finding) : std::string(iEntry.Status);
  // Occurrences count from 0 and the first goes unmarked: "#2" is the first finding 2 of a report,
  // "#2/1" the second.
  if (iEntry.Occurrence != 0) shown += "/" + std::to_string(iEntry.Occurrence);
  return shown;
}

// Keeps the comparison's own order, so an expected vector fails on a wrong order as well as on a
// wrong entry.
std::vector<std::string> Entries(const RunComparison& iComparison) {
  std::vector<std::string> shown;
  for (std::size_t e = 0; e < iComparison.EntryCount(); ++e) {
    shown.push_back(Shown(iComparison.EntryAt(e)));
  }
  return shown;
}

const Severity E = Severity::Error;
const Severity W = Severity::Warning;
const Severity I = Severity::Info;
const Severity N = Severity::None;

// Severity and measured values are not part of an identity. Edge 2 #18 with 0.0013 in one run and
// 0.0021 in the other gives one changed entry, not a new and a resolved one.
TEST(RunComparisonTest, EachIdentityFallsInItsClass) {
  const struct {
    const char* What;
    std::vector<Report> Old, New;
    std::vector<std::string> Entries;
    // Persisting identities get no entry, so their number has to be stated apart: the same run
    // twice expects an empty list and a count of 2.
    long long Persisting;
  } cases[] = {
      {"the same run",
       {{"face", 1, E, {{2, {}}}}, {"edge", 2, W, {{18, {0.0013, 0.001}}}}},
       {{"face", 1, E, {{2, {}}}}, {"edge", 2, W, {{18, {0.0013, 0.001}}}}},
       {},
       2},
      {"a finding more on an element",
       {{"face", 1, E, {{2, {}}}}},
       {{"face", 1, E, {{2, {}}, {4, {}}}}},
       {"new face 1 #4"},
       1},
      {"a finding less",
       {{"face", 1, E, {{2, {}}, {4, {}}}}},
       {{"face", 1, E, {{2, {}}}}},
       {"resolved face 1 #4"},
       1},
      {"another measured value",
       {{"edge", 2, W, {{18, {0.0013, 0.001}}}}},
       {{"edge", 2, W, {{18, {0.0021, 0.001}}}}},
       {"changed edge 2 #18"},
       0},
      {"another severity",
       {{"edge", 2, W, {{18, {0.0013, 0.001}}}}},
       {{"edge", 2, E, {{18, {0.0013, 0.001}}}}},
       {"changed edge 2 #18"},
       0},
      {"an element gone",
       {{"face", 1, E, {{2, {}}}}, {"lump", 5, E, {{27, {}}}}},
       {{"face", 1, E, {{2, {}}}}},
       {"missing lump 5 #27"},
       1},
      {"an element more",
       {{"face", 1, E, {{2, {}}}}},
       {{"face", 1, E, {{2, {}}}}, {"lump", 5, N, {}, "ZORV5V4Migrated"}},
       {"added lump 5 ZORV5V4Migrated"},
       1},
      // Without findings the status is the identity: a report that fails now
      // is a new identity, and its clean one resolved.
      {"a clean report that fails",
       {{"body", 4, N, {}, "ZORV5V4Migrated"}},
       {{"body", 4, E, {}, "ZORV5V4Failed"}},
       {"new body 4 ZORV5V4Failed", "resolved body 4 ZORV5V4Migrated"},
       0},
      // The same element identifier of another kind is another element.
      {"one identifier, two kinds",
       {{"face", 9, E, {{2, {}}}}},
       {{"edge", 9, E, {{2, {}}}}},
       {"added edge 9 #2", "missing face 9 #2"},
       0},
      // A finding twice in a report: each occurrence is an identity.
      {"a finding twice",
       {{"face", 1, E, {{2, {}}}}},
       {{"face", 1, E, {{2, {}}, {2, {}}}}},
       {"new face 1 #2/1"},
       1},
      // Numbers compare by their bits: NaN is the same NaN, -0 is not 0.
      {"not a number stays",
       {{"body", 3, I, {{25, {std::nan("")}}}}},
       {{"body", 3, I, {{25, {std::nan("")}}}}},
       {},
       1},
      {"minus zero",
       {{"body", 3, I, {{25, {0.0}}}}},
       {{"body", 3, I, {{25, {-0.0}}}}},
       {"changed body 3 #25"},
       0},
      {"both empty", {}, {}, {}, 0},
  };
  for (const auto& c : cases) {
    RunComparison comparison;
    Feed(comparison, c.Old, true);
    Feed(comparison, c.New, false);
    comparison.Finish();
    EXPECT_EQ(Entries(comparison), c.Entries) << c.What;
    EXPECT_EQ(comparison.Count(ChangeClass::Persisting), c.Persisting) << c.What;
    // Each identity that does not persist must have exactly one entry, so the other classes'
    // counts add up to EntryCount. The clean report that fails gives one new and one resolved,
    // against two entries.
    long long counted = 0;
    for (int k = 0; k < kChangeClassCount; ++k) {
      if (static_cast<ChangeClass>(k) != ChangeClass::Persisting) {
        counted += comparison.Count(static_cast<ChangeClass>(k));
      }
    }
    EXPECT_EQ(counted, static_cast<long long>(comparison.EntryCount())) << c.What;
  }
}

// Entries are grouped by class, here new, changed, added, missing, and the severe ones lead within
// a group: new face 11 #2, an error, precedes new face 10 #9, a warning.
TEST(RunComparisonTest, EntriesComeWorstFirstWhateverTheFeedsOrder) {
  const std::vector<Report> old = {
      {"face", 10, W, {{3, {}}}},   {"face", 11, I, {{5, {}}}},  {"edge", 12, W, {{18, {1, 2}}}},
      {"edge", 13, E, {{19, {1}}}}, {"wire", 14, W, {{42, {}}}}, {"lump", 15, E, {{27, {}}}},
  };
  const std::vector<Report> now = {
      {"wire", 14, W, {{42, {}}}},            // persisting
      {"edge", 13, I, {{19, {1}}}},           // changed, better
      {"face", 11, E, {{5, {}}, {2, {}}}},    // changed to error, a new error
      {"face", 10, W, {{3, {}}, {9, {}}}},    // a new warning
      {"edge", 12, E, {{18, {1, 2}}}},        // changed from warning to error
      {"shell", 16, E, {{33, {}}}},           // added
      {"face", 1, N, {}, "ZORV5V4Migrated"},  // added
  };
  const std::vector<std::string> expected = {
      "new face 11 #2",
      "new face 10 #9",
      "changed face 11 #5",
      "changed edge 12 #18",
      "changed edge 13 #19",
      "added shell 16 #33",
      "added face 1 ZORV5V4Migrated",
      "missing lump 15 #27",
  };
  for (bool reversed : {false, true}) {
    std::vector<Report> feed = now;
    // Only the new run is turned round. Its reports then have other line numbers, yet the expected
    // order stays the same, so the order cannot depend on them.
    if (reversed) feed.assign(now.rbegin(), now.rend());
    RunComparison comparison;
    Feed(comparison, old, true);
    Feed(comparison, feed, false);
    comparison.Finish();
    EXPECT_EQ(Entries(comparison), expected) << reversed;
    // A new error, a rise to error, a warning that rose to error, an added
    // error; the warning and the better one do not fail at error.
    EXPECT_EQ(comparison.Worsened(E), 4) << reversed;
    // The lower threshold adds new face 10 #9 to the four errors. Edge 13, which fell from error
    // to info, counts at neither.
    EXPECT_EQ(comparison.Worsened(W), 5) << reversed;
    EXPECT_EQ(comparison.SeverityChange(kAbsent, 3), 2) << reversed;  // new face 11 #2, shell 16
    // The levels are given as numbers here: 1 is info, 2 warning, 3 error. This one is edge 12
    // #18; the next two are face 11 #5 rising from info and edge 13 #19 falling to it.
    EXPECT_EQ(comparison.SeverityChange(2, 3), 1) << reversed;
    EXPECT_EQ(comparison.SeverityChange(1, 3), 1) << reversed;
    EXPECT_EQ(comparison.SeverityChange(3, 1), 1) << reversed;
    // The error that went away with its element, lump 15 #27.
    EXPECT_EQ(comparison.SeverityChange(3, kAbsent), 1) << reversed;
    // Persisting identities are counted here too, although they have no entry.
    EXPECT_EQ(comparison.SeverityChange(2, 2), 2) << reversed;  // wire 14, face 10 #3
  }
}

TEST(RunComparisonTest, TheEntriesKeepBothSidesNumbersAndLines) {
  RunComparison comparison;
  Feed(comparison, {{"face", 1, E, {{2, {}}}}, {"edge", 2, W, {{18, {0.0013, 0.001}}}}}, true);
  Feed(comparison, {{"edge", 2, E, {{18, {0.0021, 0.001}}}}, {"face", 1, E, {{2, {}}}}}, false);
  comparison.Finish();
  ASSERT_EQ(comparison.EntryCount(), 1u);
  const ComparisonEntry entry = comparison.EntryAt(0);
  ASSERT_TRUE(entry.Old.Present && entry.New.Present);
  EXPECT_EQ(entry.Old.Line, 3);
  EXPECT_EQ(entry.New.Line, 2);
  EXPECT_EQ(entry.Old.Severity, W);
  EXPECT_EQ(entry.New.Severity, E);
  // The counts are asserted before the arguments are indexed, so a missing number ends the test
  // rather than being read past the end.
  ASSERT_EQ(entry.Old.ArgumentCount, 2);
  ASSERT_EQ(entry.New.ArgumentCount, 2);
  // Exact equality holds because the number is carried through without arithmetic. The fed reports
  // were temporaries, gone by now, so the comparison must have kept its own numbers.
  EXPECT_EQ(entry.Old.Arguments[0], 0.0013);
  EXPECT_EQ(entry.New.Arguments[0], 0.0021);
  EXPECT_EQ(entry.New.Arguments[1], 0.001);
  // These count reports, not identities or entries.
  EXPECT_EQ(comparison.OldReports(), 2);
  EXPECT_EQ(comparison.NewReports(), 2);
}

TEST(RunComparisonTest, AnElementGivenTwiceInARunIsNamedWithBothLines) {
  for (bool inOld : {true, false}) {
    RunComparison comparison;
    const std::vector<Report> twice = {
        {"face", 1, E, {{2, {}}}}, {"edge", 1, E, {{2, {}}}}, {"face", 1, W, {{3, {}}}}};
    try {
      Feed(comparison, inOld ? twice : std::vector<Report>{}, true);
      Feed(comparison, inOld ? std::vector<Report>{} : twice, false);
      // Reached only if neither feed threw. Finish is not called, so the duplicate must be refused
      // while reports are being added.
      ADD_FAILURE() << inOld;
    } catch (const ComparisonError& e) {
      EXPECT_EQ(e.Line(), 4) << inOld;
      EXPECT_STREQ(e.what(), "element face 1 is given twice; first at line 2") << inOld;
    }
  }
}

// A finding's occurrences in a report are identities of their own, counted
// by identifier whatever else the report holds: a line of very many
// findings stays linear.
TEST(RunComparisonTest, EachOccurrenceOfAFindingIsAnIdentity) {
  Report many{"face", 1, E, {}};
  // Identifiers alternate between 2 and 3, giving 30000 occurrences of each, numbered 0 to 29999.
  for (int f = 0; f < 60000; ++f)
    many.Findings.push_back({static_cast<std::uint16_t>(2 + f % 2), {}});
  RunComparison comparison;
  // The old report holds the two findings in the opposite order, so they persist only if matched
  // by identifier rather than by position.
  Feed(comparison, {{"face", 1, E, {{3, {}}, {2, {}}}}}, true);
  Feed(comparison, {many}, false);
  comparison.Finish();
  EXPECT_EQ(comparison.Count(ChangeClass::Persisting), 2);
  // 60000 findings less the first #2 and the first #3, which persist.
  EXPECT_EQ(comparison.Count(ChangeClass::New), 59998);
  EXPECT_EQ(Shown(comparison.EntryAt(0)), "new face 1 #2/1");
  EXPECT_EQ(Shown(comparison.EntryAt(59997)), "new face 1 #3/29999");
}

// Many identities through the tables' growth: every one is found again.
TEST(RunComparisonTest, ALargeRunComparedWithItselfPersistsWhole) {
  std::vector<Report> run;
  for (long long e = 1; e <= 20000; ++e) {
    run.push_back({e % 3 == 0 ? "face" : "edge",
                   e,
                   e % 5 == 0 ? E : W,
                   {{static_cast<std::uint16_t>(1 + e % 40), {static_cast<double>(e) / 7.0}}}});
  }
  RunComparison comparison;
  Feed(comparison, run, true);
  // The number is changed in place, in the vector already fed as the old run. A comparison that
  // held pointers into it would see the same value on both sides and miss the change.
  run.back().Findings.front().Arguments.front() += 1;
  Feed(comparison, run, false);
  comparison.Finish();
  EXPECT_EQ(comparison.Count(ChangeClass::Persisting), 19999);
  // The last report has e = 20000: not divisible by 3, so an edge, and 20000 % 40 is 0, so finding
  // 1.
  EXPECT_EQ(Entries(comparison), std::vector<std::string>{"changed edge 20000 #1"});
}

}  // namespace
}  // namespace ombrel_report_tool
