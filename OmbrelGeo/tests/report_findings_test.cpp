// What a report's findings hold after a sequence of diagnoses: which
// outcomes, in which order, with the numbers as the caller passed them; and
// the finding table that the feeds and the catalogs' sentences rest on.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "OmbrelReportServices.h"
#include "ZORSentence.h"
#include "report_test_support.h"

namespace {

struct FindingCase {
  const char* Calls;
  std::function<void()> Run;
  std::vector<std::string> Findings;
};

TEST(Findings, SequencesRecordReplaceAppendAndExchange) {
  ombrel_test::ScopedCatalogFolder folder(ombrel_test::kTestCatalogs);
  OmbrelGeomReport g(nullptr, ZORV5V4Migrated);
  OmbrelEdgeReport e(nullptr, ZORV5V4Migrated);
  OmbrelBodyReport b(nullptr, ZORV5V4Migrated);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const FindingCase cases[] = {
      {"new report", [] {}, {}},
      {"append, append",
       [&] {
         g.SetNoUnifier();
         g.SetNoUnifier();
       },
       {"SetNoUnifier()", "SetNoUnifier()"}},
      // A replacing diagnosis clears what came before, findings with numbers included.
      {"rate, append, replace",
       [&] {
         g.SetFaceRate(0.8, 15, 12);
         g.SetNoUnifier();
         g.IsATooSmallFace();
       },
       {"IsATooSmallFace()"}},
      // The rates' numbers in the sentence's order: migrated, total, rate.
      {"replace, rates",
       [&] {
         g.IsInError();
         g.SetFaceRate(0.8, 15, 12);
         g.SetVolumeRate(0.5, 1, 2);
       },
       {"IsInError()", "SetFaceRate(12, 15, 0.8)", "SetVolumeRate(2, 1, 0.5)"}},
      // Calls that write nothing record nothing.
      {"rate over none, no simplified face, code 6",
       [&] {
         g.IsInError();
         g.SetFaceRate(1, 0, 3);
         g.SetNumberOfSimplifiedFaces(0);
         g.SetPathology(6);
       },
       {"IsInError()"}},
      {"code 1",
       [&] {
         g.SetNoUnifier();
         g.SetPathology(1);
       },
       {"OpenFace()"}},
      // The exchange rewrites the too-small-face finding and keeps what followed.
      {"exchange",
       [&] {
         g.IsATooSmallFace();
         g.SetNoUnifier();
         g.IsATooSmallFaceInInternalEliminatedVolume();
       },
       {"IsATooSmallFaceInInternalEliminatedVolume()", "SetNoUnifier()"}},
      {"exchange without a too-small face",
       [&] {
         g.IsInError();
         g.IsATooSmallFaceInInternalEliminatedVolume();
       },
       {"IsInError()"}},
      {"gap",
       [&] { e.ComputeTooLargeGapInfo(0.0013, 0.001); },
       {"ComputeTooLargeGapInfo(0.0013, 0.001)"}},
      // The interval's two ends, as the sentence takes them.
      {"too large edge", [&] { e.TooLargeElement(2.5); }, {"TooLargeElement(-2.5, 2.5)"}},
      {"small edge, then append",
       [&] {
         e.SmallElement(nan);
         e.SetNoUnifier();
       },
       {"SmallElement(nan)", "SetNoUnifier()"}},
      {"body",
       [&] {
         b.SetGravityGap(0.002);
         b.IsInError();
         b.SetVolumeRatio(1.5);
       },
       {"SetVolumeRatio(1.5)"}},
  };
  for (const FindingCase& c : cases) {
    // Each case starts from reports of its own state: a replacing call
    // first clears them.
    g.IsInError();
    e.InvalidEdge();
    b.IsInError();
    OmbrelGeomReport fresh(nullptr, ZORV5V4Migrated);
    g = fresh;
    e = OmbrelEdgeReport(nullptr, ZORV5V4Migrated);
    b = OmbrelBodyReport(nullptr, ZORV5V4Migrated);
    c.Run();
    const std::string calls = c.Calls;
    std::vector<std::string> found = ombrel_test::Findings(g);
    for (const std::string& f : ombrel_test::Findings(e)) found.push_back(f);
    for (const std::string& f : ombrel_test::Findings(b)) found.push_back(f);
    EXPECT_EQ(found, c.Findings) << calls;
    for (OmbrelGeomReport* r :
         {&g, static_cast<OmbrelGeomReport*>(&e), static_cast<OmbrelGeomReport*>(&b)}) {
      EXPECT_EQ(ombrel_test::Rendered(*r), ombrel_test::Read(*r).Text) << calls;
    }
  }
}

// The numbers are kept exactly, and each report keeps its own: a copy or an
// assignment survives its source, and a source changed later leaves it.
TEST(Findings, CopiesAndAssignmentsOwnTheirFindings) {
  ombrel_test::ScopedCatalogFolder folder(ombrel_test::kTestCatalogs);
  const double exact = 0.1 + 0.2;
  auto source = std::make_unique<OmbrelEdgeReport>(nullptr, ZORV5V4Migrated);
  source->ComputeTooLargeGapInfo(exact, 1e-300);
  source->SetNoUnifier();
  OmbrelEdgeReport copy(*source);
  OmbrelEdgeReport assigned(nullptr, ZORV5V4Migrated);
  assigned.BorderFace();  // a finding held in place, to be replaced
  assigned = *source;
  OmbrelEdgeReport single(nullptr, ZORV5V4Migrated);
  single.BorderFace();
  OmbrelEdgeReport singleCopy(single);
  source->InvalidEdge();
  source.reset();
  for (const OmbrelEdgeReport* r : {&copy, &assigned}) {
    ASSERT_EQ(r->GetFindingCount(), 2);
    const OmbrelFinding gap = r->GetFinding(0);
    EXPECT_EQ(gap.Id, OmbrelFindingId::ComputeTooLargeGapInfo);
    ASSERT_EQ(gap.ArgumentCount, 2);
    EXPECT_EQ(gap.Arguments[0], exact);
    EXPECT_EQ(gap.Arguments[1], 1e-300);
    EXPECT_EQ(r->GetFinding(1).Id, OmbrelFindingId::SetNoUnifier);
    EXPECT_EQ(r->GetFinding(2).Id, OmbrelFindingId{});
    EXPECT_EQ(r->GetFinding(-1).Id, OmbrelFindingId{});
  }
  EXPECT_EQ(ombrel_test::Findings(singleCopy), std::vector<std::string>{"BorderFace()"});
}

// A block freed by one report may serve the next, on whichever thread frees
// it: a report that takes one holds its own findings and no more, and a
// thread that ends with blocks put by leaves none behind (ASan's check).
TEST(Findings, FreedBlocksServeLaterReportsOnAnyThread) {
  ombrel_test::ScopedCatalogFolder folder(ombrel_test::kTestCatalogs);
  std::vector<std::unique_ptr<OmbrelEdgeReport>> made;
  std::thread maker([&] {
    for (int i = 0; i < 12; ++i) {
      auto r = std::make_unique<OmbrelEdgeReport>(nullptr, ZORV5V4Migrated);
      if (i % 3 == 0) r->SmallElement(i);
      if (i % 3 == 1) r->ComputeTooLargeGapInfo(i, 0.5);
      if (i % 3 == 2) r->SetVolumeRate(0.5, 4, i);
      made.push_back(std::move(r));
    }
    OmbrelEdgeReport kept(nullptr, ZORV5V4Migrated);
    kept.ComputeTooLargeGapInfo(1, 2);
  });
  maker.join();
  made.clear();
  const struct {
    const char* Calls;
    std::function<void(OmbrelEdgeReport&)> Run;
    std::vector<std::string> Findings;
  } cases[] = {
      {"one number", [](OmbrelEdgeReport& r) { r.SmallElement(7); }, {"SmallElement(7)"}},
      {"two",
       [](OmbrelEdgeReport& r) { r.ComputeTooLargeGapInfo(3, 1); },
       {"ComputeTooLargeGapInfo(3, 1)"}},
      {"append, append",
       [](OmbrelEdgeReport& r) {
         r.SetNoUnifier();
         r.SetNoUnifier();
       },
       {"SetNoUnifier()", "SetNoUnifier()"}},
      {"three, replaced by two",
       [](OmbrelEdgeReport& r) {
         r.SetVolumeRate(0.25, 8, 2);
         r.ComputeTooLargeGapInfo(5, 4);
       },
       {"ComputeTooLargeGapInfo(5, 4)"}},
      {"two, replaced by one",
       [](OmbrelEdgeReport& r) {
         r.ComputeTooLargeGapInfo(5, 4);
         r.SmallElement(2);
       },
       {"SmallElement(2)"}},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      OmbrelEdgeReport r(nullptr, ZORV5V4Migrated);
      c.Run(r);
      EXPECT_EQ(ombrel_test::Findings(r), c.Findings) << c.Calls;
      EXPECT_EQ(ombrel_test::Rendered(r), ombrel_test::Read(r).Text) << c.Calls;
    }
  }
}

// A long run of appending diagnoses keeps every finding, in order.
TEST(Findings, ManyAppendsKeepTheirOrder) {
  ombrel_test::ScopedCatalogFolder folder(ombrel_test::kTestCatalogs);
  OmbrelGeomReport r(nullptr, ZORV5V4Migrated);
  r.IsInError();
  for (int i = 1; i <= 300; ++i) {
    if (i % 3 == 0) {
      r.SetNumberOfSimplifiedFaces(i);
    } else {
      r.SetNoUnifier();
    }
  }
  ASSERT_EQ(r.GetFindingCount(), 301);
  EXPECT_EQ(r.GetFinding(0).Id, OmbrelFindingId::IsInError);
  const OmbrelFinding last = r.GetFinding(300);
  ASSERT_EQ(last.Id, OmbrelFindingId::SetNumberOfSimplifiedFaces);
  EXPECT_EQ(last.Arguments[0], 300);
  EXPECT_EQ(ombrel_test::Rendered(r), ombrel_test::Read(r).Text);
}

// An index off either end of the table reads an empty row, not past it.
TEST(FindingTable, AnIndexOutsideTheTableGivesAnEmptyRow) {
  for (const int index : {-1, OmbrelFindingCount(), OmbrelFindingCount() + 1000, INT_MIN}) {
    const OmbrelFindingInfo& info = OmbrelFindingAt(index);
    EXPECT_EQ(static_cast<int>(info.Id), 0) << index;
    EXPECT_TRUE(info.Name.empty()) << index;
    EXPECT_EQ(info.ArgumentCount, 0) << index;
    EXPECT_EQ(OmbrelFindFinding(info.Id), nullptr) << index;
  }
}

// The table: every identifier once, by name and by value; each sentence
// registered with the platform under the very argument names of its row.
TEST(FindingTable, NamesValuesAndSentencesAgree) {
  std::set<std::string_view> names;
  for (int i = 0; i < OmbrelFindingCount(); ++i) {
    const OmbrelFindingInfo& info = OmbrelFindingAt(i);
    EXPECT_EQ(static_cast<int>(info.Id), i + 1) << info.Name;
    EXPECT_TRUE(names.insert(info.Name).second) << info.Name;
    EXPECT_EQ(OmbrelFindFinding(info.Name), &info) << info.Name;
    EXPECT_EQ(OmbrelFindFinding(info.Id), &info) << info.Name;
    EXPECT_NE(info.Severity, OmbrelReportSeverity::None) << info.Name;
    if (info.Sentence.empty()) {
      EXPECT_EQ(info.ArgumentCount, 0) << info.Name;
      continue;
    }
    const ZORSentenceSchema* schema = ZORSentence::FindSchema(info.Sentence);
    ASSERT_NE(schema, nullptr) << info.Name;
    std::vector<std::string_view> arguments;
    std::vector<std::string_view> counts;
    for (int a = 0; a < info.ArgumentCount; ++a) {
      arguments.push_back(info.Arguments[a].Name);
      if (info.Arguments[a].IsCount) counts.push_back(info.Arguments[a].Name);
      EXPECT_FALSE(info.Arguments[a].Meaning.empty()) << info.Name;
      EXPECT_FALSE(info.Arguments[a].Example.empty()) << info.Name;
    }
    EXPECT_EQ(schema->Arguments, arguments) << info.Name;
    EXPECT_EQ(schema->Counts, counts) << info.Name;
  }
  EXPECT_EQ(OmbrelFindFinding(OmbrelFindingId{}), nullptr);
  EXPECT_EQ(OmbrelFindFinding(static_cast<OmbrelFindingId>(OmbrelFindingCount() + 1)), nullptr);
  EXPECT_EQ(OmbrelFindFinding("TooLargeGap"), nullptr);
}

// Findings that the table does not know, or with the wrong number of
// numbers, add nothing to a rendered text.
TEST(FindingRender, SkipsWhatTheTableRefuses) {
  ombrel_test::ScopedCatalogFolder folder(ombrel_test::kTestCatalogs);
  const double gap[] = {0.5, 0.1};
  const OmbrelFinding findings[] = {
      {OmbrelFindingId::IsInError, 0, nullptr},
      {static_cast<OmbrelFindingId>(999), 0, nullptr},
      {OmbrelFindingId::ComputeTooLargeGapInfo, 1, gap},
      {OmbrelFindingId::ComputeTooLargeGapInfo, 2, nullptr},
      {OmbrelFindingId::SetNoUnifier, 0, nullptr},
  };
  EXPECT_EQ(OmbrelRenderFindings(findings, 5).ConvertToUTF8(), "[IsInError][NoUnifier]");
  EXPECT_EQ(OmbrelRenderFindings(nullptr, 0).ConvertToUTF8(), "");
}

}  // namespace

namespace {

// Each number a diagnosis passes reaches its sentence: with the shipped
// catalogs, whose sentences name their arguments, changing any one number
// changes the text. A name that the sentence did not know would leave it
// out (as 0) and the text unchanged.
TEST(FindingSentences, EveryArgumentReachesTheSentence) {
  ombrel_test::ScopedCatalogFolder folder(OMBREL_SHIPPED_CATALOG_DIR);
  for (int i = 0; i < OmbrelFindingCount(); ++i) {
    const OmbrelFindingInfo& info = OmbrelFindingAt(i);
    if (info.ArgumentCount == 0) continue;
    std::vector<double> base;
    for (int a = 0; a < info.ArgumentCount; ++a)
      base.push_back(info.Arguments[a].IsCount ? 7 + a : 0.25 + a);
    const auto text = [&](const std::vector<double>& iValues) {
      const OmbrelFinding finding{info.Id, info.ArgumentCount, iValues.data()};
      return OmbrelRenderFindings(&finding, 1).ConvertToUTF8();
    };
    const std::string shown = text(base);
    EXPECT_FALSE(shown.empty()) << info.Name;
    for (int a = 0; a < info.ArgumentCount; ++a) {
      std::vector<double> changed = base;
      changed[static_cast<std::size_t>(a)] += info.Arguments[a].IsCount ? 5 : 0.5;
      EXPECT_NE(text(changed), shown)
          << info.Name << " " << info.Arguments[a].Name << " << " << shown;
    }
  }
}

}  // namespace
