// Every diagnosis of every report class, as a table: the calls made on a new
// report, the text they leave with the test catalog and with no catalog at
// all, and the pathology. Each case also checks that the calls leave the
// report's geometries, status, V4 datum and body in error as they were, that
// the findings the calls recorded render to the very text, and that a copy
// carries the same class, text and findings.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "OmbrelReportServices.h"
#include "report_test_support.h"

namespace {

using Geom = OmbrelGeomReport;
using Edge = OmbrelEdgeReport;
using Body = OmbrelBodyReport;
using Lump = OmbrelLumpReport;
using Shell = OmbrelShellReport;
using Surface = OmbrelSurfaceReport;
using TopoCheck = OmbrelTopoCheckReport;
using Wire = OmbrelWireReport;

// Each report in the table is built with this status and must still have it after its calls, so a
// diagnosis that wrote a status of its own would fail the case.
constexpr ZORV5V4TransactionStatus kStatus = ZORV5V4MigratedWithChanges;
// Not zero, so that a call which cleared the datum would show as a difference instead of passing
// unseen.
constexpr int kV4Data = 17;

// One row of the table. The three functions hide the report's class, so that the test can make,
// run and copy a report through Geom alone. MakeCase fills the members by position, and the two
// expected texts have the same type, so swapping them here without changing MakeCase would still
// compile.
struct DiagnosisCase {
  // Serves as the failure message of each check, since the rows have no other name.
  std::string Calls;  // as written in the table
  std::function<std::unique_ptr<Geom>(ZOREdge*)> Make;
  std::function<void(Geom&)> Run;
  // Copies as the concrete class. Geom's own copy constructor would make a plain Geom and lose the
  // subclass.
  std::function<std::unique_ptr<Geom>(Geom&)> Copy;
  // Bracketed parts are texts of the test catalog, each made of its key's name. The rest is
  // written by the report itself: TooLargeElement(2.5) gives "[TooLargeEdge]-2.5 .. 2.5 ]", with
  // the negated value first.
  std::string WithCatalog;
  // What is left when every catalog text is empty: SmallElement(0.5) keeps "0.5", while IsInError,
  // which has no number, leaves nothing.
  std::string WithoutCatalog;
  // The code in place after the last call. SmallElement(0.5) sets 6, and an InvalidEdge after it
  // replaces the text but leaves the 6. Where no call sets a code, 0 is expected.
  int Pathology;
};

// R has to be named by the caller, as CASE does, because a lambda converts to the function pointer
// iRun only when R need not be deduced from it. That lambda must therefore capture nothing.
template <class R>
DiagnosisCase MakeCase(const char* iCalls, void (*iRun)(R&), const char* iWithCatalog,
                       const char* iWithoutCatalog, int iPathology) {
  // Run holds iRun by value, so the pointer outlives this call. The dynamic_cast in Run and Copy
  // throws std::bad_cast if a row is ever given a report that is not an R.
  return {iCalls,
          [](ZOREdge* e) -> std::unique_ptr<Geom> { return std::make_unique<R>(e, kStatus); },
          [iRun](Geom& r) { iRun(dynamic_cast<R&>(r)); },
          [](Geom& r) -> std::unique_ptr<Geom> { return std::make_unique<R>(dynamic_cast<R&>(r)); },
          iWithCatalog,
          iWithoutCatalog,
          iPathology};
}

// CASE(class, text with the test catalog, text without a catalog, pathology,
//      calls on the report r...)
#define CASE(R, TEXT, BARE, PATHOLOGY, ...) \
  MakeCase<R>(                              \
      #__VA_ARGS__, [](R& r) { __VA_ARGS__; }, TEXT, BARE, PATHOLOGY)

// Built on the first call and shared by both runs of the test. SetFaceRate(0.8, 15, 12) writes its
// third argument first: 12, [SuccessRate1], 15, [SuccessFaceRate2], 0.8, or just 12150.8 without a
// catalog. In the volume rows the second argument decides the last key: 2 and 3 give
// [SuccessVolumeRate2], 1 and -1 give [SuccessVolumeRate3]. Numbers are expected with up to six
// significant digits, so 1.0 / 3.0 appears as 0.333333 and 0.00001 as 1e-05.
const std::vector<DiagnosisCase>& Cases() {
  static const std::vector<DiagnosisCase> cases = {
    // Pathology codes: only 1 writes a text.
    CASE(Geom, "[OpenFace]", "", 1, r.IsInError(); r.SetPathology(1)),
    CASE(Geom, "[IsInError]", "", 6, r.IsInError(); r.SetPathology(6)),
    CASE(Geom, "[IsInError]", "", 0, r.SetPathology(3); r.IsInError(); r.SetPathology(0)),
    CASE(Geom, "[IsInError]", "", -1, r.IsInError(); r.SetPathology(-1)),
    CASE(Geom, "[OpenFace]", "", 1, r.SetFaceRate(0.8, 15, 12); r.SetPathology(1)),

    // Replacing and appending, in both orders and twice.
    CASE(Geom, "[TooSmallFace]", "", 0, r.IsATooSmallFace()),
    CASE(Geom, "[IsInError]", "", 0, r.IsInError()),
    CASE(Geom, "[TooSmallFace][NoUnifier]", "", 0, r.IsATooSmallFace(); r.SetNoUnifier()),
    CASE(Geom, "[TooSmallFace]", "", 0, r.SetNoUnifier(); r.IsATooSmallFace()),
    CASE(Geom, "[NoUnifier][NoUnifier]", "", 0, r.SetNoUnifier(); r.SetNoUnifier()),
    CASE(Geom, "[TooSmallFace]", "", 0, r.SetFaceRate(0.8, 15, 12); r.IsATooSmallFace()),
    CASE(Geom, "12[SuccessRate1]15[SuccessFaceRate2]0.8[NoUnifier]", "12150.8", 0,
         r.SetFaceRate(0.8, 15, 12);
         r.SetNoUnifier()),
    CASE(Geom, "[IsInError][WasSuccessfullyHealed]", "", 0, r.IsInError();
         r.WasSuccessfullyHealed()),
    CASE(Geom, "[IsInError][ManageBodyWithOnlySmallFaces]", "", 0, r.IsInError();
         r.ManageBodyWithOnlySmallFaces()),
    CASE(Geom, "[IsInError][NonMigratedFace]", "", 0, r.IsInError(); r.SetNonMigratedMessage()),
    CASE(Geom, "[IsInError][HasTheSameFaceOnBothSides]", "", 0, r.IsInError();
         r.HasTheSameFaceOnBothSides()),
    CASE(Geom, "[IsInError][VertexOutsideV4ValidDomain]", "", 0, r.IsInError();
         r.VertexOutsideV4ValidDomain()),
    CASE(Geom, "[IsInError][SetErrorInV4ConcatenationStep]", "", 0, r.IsInError();
         r.SetErrorInV4ConcatenationStep()),
    CASE(Geom, "[IsInError][FaceOutsideV4ValidDomain]", "", 0, r.IsInError();
         r.FaceOutsideV4ValidDomain()),
    CASE(Geom, "[IsInError][SetNonMigratedBecauseOfSmallSupport]", "", 0, r.IsInError();
         r.SetNonMigratedBecauseOfSmallSupport()),
    CASE(Geom, "[IsInError][MemoryAllocationFailed]", "", 0, r.IsInError();
         r.MemoryAllocationFailed()),

    // The too-small-face text exchanged in place.
    CASE(Geom, "[IsATooSmallFaceInInternalEliminatedVolume][NoUnifier]", "", 0, r.IsATooSmallFace();
         r.SetNoUnifier(); r.IsATooSmallFaceInInternalEliminatedVolume()),
    CASE(Geom, "[IsATooSmallFaceInInternalEliminatedVolume]", "", 0, r.IsATooSmallFace();
         r.IsATooSmallFaceInInternalEliminatedVolume();
         r.IsATooSmallFaceInInternalEliminatedVolume()),
    CASE(Geom, "", "", 0, r.IsATooSmallFaceInInternalEliminatedVolume()),
    CASE(Geom, "12[SuccessRate1]15[SuccessFaceRate2]0.8", "12150.8", 0, r.SetFaceRate(0.8, 15, 12);
         r.IsATooSmallFaceInInternalEliminatedVolume()),
    CASE(Geom, "[IsInError][NoUnifier]", "", 0, r.IsInError(); r.SetNoUnifier();
         r.IsATooSmallFaceInInternalEliminatedVolume()),

    // Rates: numbers lead, a first count of 0 writes nothing.
    CASE(Geom, "12[SuccessRate1]15[SuccessFaceRate2]0.8", "12150.8", 0, r.SetFaceRate(0.8, 15, 12)),
    CASE(Geom, "[IsInError]", "", 0, r.IsInError(); r.SetFaceRate(0.8, 0, 12)),
    CASE(Geom, "[IsInError]", "", 0, r.IsInError(); r.SetVolumeRate(0.8, 0, 12)),
    CASE(Geom, "0[SuccessRate1]1[SuccessFaceRate2]100", "01100", 0, r.SetFaceRate(100.0, 1, 0)),
    CASE(Geom, "-3[SuccessRate1]4[SuccessFaceRate2]0.333333", "-340.333333", 0,
         r.SetFaceRate(1.0 / 3.0, 4, -3)),
    CASE(Geom, "2[SuccessRate1]2[SuccessFaceRate2]1e-05", "221e-05", 0,
         r.SetFaceRate(0.00001, 2, 2)),
    CASE(Geom, "1[SuccessRate1]2[SuccessVolumeRate2]0.5", "120.5", 0, r.SetVolumeRate(0.5, 2, 1)),
    CASE(Geom, "1[SuccessRate1]1[SuccessVolumeRate3]1", "111", 0, r.SetVolumeRate(1.0, 1, 1)),
    CASE(Geom, "3[SuccessRate1]-1[SuccessVolumeRate3]0.25", "3-10.25", 0,
         r.SetVolumeRate(0.25, -1, 3)),
    CASE(Geom, "2[SuccessRate1]3[SuccessVolumeRate2]-0.5", "23-0.5", 0,
         r.SetVolumeRate(-0.5, 3, 2)),
    CASE(Geom,
         "[IsInError]1[SuccessRate1]2[SuccessFaceRate2]0.52[SuccessRate1]2[SuccessFaceRate2]250",
         "120.522250", 0, r.IsInError();
         r.SetFaceRate(0.5, 2, 1); r.SetFaceRate(250.0, 2, 2)),
    CASE(Geom, "[IsInError]", "", 0, r.IsInError(); r.SetNumberOfSimplifiedFaces(0)),
    CASE(Geom, "[IsInError][SimplifCheck]3", "3", 0, r.IsInError();
         r.SetNumberOfSimplifiedFaces(3)),
    CASE(Geom, "[SimplifCheck]-2", "-2", 0, r.SetNumberOfSimplifiedFaces(-2)),

    // Edge report: every diagnosis starts afresh; pathology 2 and 6 stay
    // until another code is written.
    CASE(Edge, "[TooLargeGap1]0.12[TooLargeGap2]0.01", "0.120.01", 2,
         r.ComputeTooLargeGapInfo(0.12, 0.01)),
    CASE(Edge, "[TooLargeGap1]0.01[TooLargeGap2]0.12", "0.010.12", 2,
         r.ComputeTooLargeGapInfo(0.01, 0.12)),
    CASE(Edge, "[TooSmallEdge]0.5", "0.5", 6, r.SmallElement(0.5)),
    CASE(Edge, "[InvalidEdge]", "", 6, r.SmallElement(0.5); r.InvalidEdge()),
    CASE(Edge, "[NonManifoldConfig]", "", 2, r.ComputeTooLargeGapInfo(1.0, 2.0);
         r.NonManifoldConfig()),
    CASE(Edge, "[TooLargeEdge]-2.5 .. 2.5 ]", "-2.5 .. 2.5 ]", 0, r.TooLargeElement(2.5)),
    CASE(Edge, "[TooLargeEdge]3 .. -3 ]", "3 .. -3 ]", 0, r.TooLargeElement(-3.0)),
    CASE(Edge, "[TooLargeEdge]-0 .. 0 ]", "-0 .. 0 ]", 0, r.TooLargeElement(0.0)),
    CASE(Edge, "[TooLargeEdge]-2.5 .. 2.5 ]", "-2.5 .. 2.5 ]", 6, r.SmallElement(1.0);
         r.TooLargeElement(2.5); r.TooLargeElement(2.5)),
    CASE(Edge, "[SmallInvalidEdge]0.25", "0.25", 6, r.SmallInvalidElement(0.25)),
    CASE(Edge, "[SmallInvalidEdge]0.25", "0.25", 6, r.ComputeTooLargeGapInfo(1.0, 2.0);
         r.SmallInvalidElement(0.25)),
    CASE(Edge, "[TooLargeGap1]-1e+300[TooLargeGap2]0", "-1e+3000", 2, r.SmallElement(1.0);
         r.ComputeTooLargeGapInfo(-1e300, 0.0)),
    CASE(Edge, "[OpenVolumeAndBorderFace]", "", 2, r.ComputeTooLargeGapInfo(1.0, 2.0);
         r.BorderFace()),
    CASE(Edge, "[TooSmallEdge]0.5[NoUnifier]", "0.5", 6, r.SmallElement(0.5); r.SetNoUnifier()),
    CASE(Edge, "[InvalidEdge]", "", 0, r.SetNoUnifier(); r.InvalidEdge()),
    CASE(Edge, "[OpenFace]", "", 1, r.ComputeTooLargeGapInfo(1.0, 2.0); r.SetPathology(1)),

    // Body report.
    CASE(Body, "[IsInError]", "", 0, r.SetVolumeRatio(2.0); r.IsInError()),
    CASE(Body, "[IsInError]", "", 0, r.SetVolumeRatio(2.0); static_cast<Geom&>(r).IsInError()),
    CASE(Body, "[GravityGap]0.002", "0.002", 0, r.SetGravityGap(0.002)),
    CASE(Body, "[GravityGap]-4e+20", "-4e+20", 0, r.SetGravityGap(-4e20)),
    CASE(Body, "[VolumeRatio]1.5", "1.5", 0, r.SetGravityGap(0.002); r.SetVolumeRatio(1.5)),
    CASE(Body, "[VolumeRatio]0.75", "0.75", 0, r.IsInError(); r.SetVolumeRatio(0.75)),
    CASE(Body, "[VolumeRatio]2[WasSuccessfullyHealed]", "2", 0, r.SetVolumeRatio(2.0);
         r.WasSuccessfullyHealed()),

    // Lump and shell reports: each replaces the text.
    CASE(Lump, "[CannotBeClosed]", "", 0, r.IsATooSmallFace(); r.SetNumberOfSimplifiedFaces(3);
         r.CannotBeClosed()),
    CASE(Lump, "[CannotBeCreated]", "", 0, r.CannotBeCreated()),
    CASE(Lump, "[DegeneratedVolume]", "", 0, r.DegeneratedVolume()),
    CASE(Lump, "[LumpCannotBeOriented]", "", 0, r.DegeneratedVolume(); r.LumpCannotBeOriented()),
    CASE(Lump, "[SeveralConnexDomains]", "", 0, r.SeveralConnexDomains()),
    CASE(Lump, "[SetNoFaceInsideShell]", "", 0, r.SetNoFaceInsideShell()),
    CASE(Lump, "[CannotBeClosed][MemoryAllocationFailed]", "", 0, r.CannotBeClosed();
         r.MemoryAllocationFailed()),
    CASE(Shell, "[CannotBeJoined]", "", 0, r.SetNoUnifier(); r.CannotBeJoined()),
    CASE(Shell, "[CannotBeCreated]", "", 0, r.CannotBeCreated()),
    CASE(Shell, "[SetNoFaceInsideShell]", "", 0, r.SetNoFaceInsideShell()),
    CASE(Shell, "[SeveralConnexDomainsInSkin]", "", 0, r.SeveralConnexDomainsInSkin()),

    // Surface, topology-check and wire reports.
    CASE(Surface, "[TooSmallSurface]0.5", "0.5", 0, r.IsATooSmallElement(0.5)),
    CASE(Surface, "[TooSmallSurface]2", "2", 0, r.IsATooSmallElement(0.5);
         r.IsATooSmallElement(2.0)),
    CASE(Surface, "[TooSmallSurface]0", "0", 5, r.SetPathology(5); r.IsATooSmallElement(0.0)),
    CASE(Surface, "[TooSmallSurface]-1.5", "-1.5", 0, r.IsATooSmallElement(-1.5)),
    CASE(Surface, "[CannotBeFitted]", "", 0, r.SetFaceRate(0.5, 2, 1); r.CannotBeFitted()),
    CASE(Surface, "[PlaneOutsideV4ValidDomain]", "", 0, r.PlaneOutsideV4ValidDomain()),
    CASE(TopoCheck, "[InvalidV4Volume]", "", 0, r.IsInError(); r.SetInvalidV4Volume()),
    CASE(TopoCheck, "[InvalidFaceDetectedInV4Volume]", "", 0, r.SetInvalidFaceDetectedInV4Volume()),
    CASE(TopoCheck, "[InvalidV4Topology]", "", 0, r.SetInvalidV4Topology()),
    CASE(TopoCheck, "[WrongMathsBlock]", "", 0, r.SetWrongMathsBlockForAV4Plane()),
    CASE(Wire, "[HasACurveToleranceGap]", "", 0, r.SetNoUnifier(); r.HasACurveToleranceGap()),
    CASE(Wire, "[CannotBeTranslated]", "", 0, r.CannotBeTranslated()),
    CASE(Wire, "[WireMadeOfSmallEdges]", "", 0, r.WireMadeOfSmallEdges()),
    CASE(Wire, "[SetNoFaceInsideShell]", "", 0, r.SetNoFaceInsideShell()),
  };
  return cases;
}

#undef CASE

// The parameter is the only thing that differs between the runs. The fixture holds no state, so
// what the cases need is made in the test body.
class DiagnosisTableTest : public ::testing::TestWithParam<bool> {};

// Runs every case on a report holding an edge and a body, with the test
// catalog (parameter true) or with none (false).
TEST_P(DiagnosisTableTest, EveryCaseWritesItsTextAndLeavesTheRestAlone) {
  const bool withCatalog = GetParam();
  // Named, so that it lives until the test returns; a temporary would be destroyed before the
  // first case ran.
  ombrel_test::ScopedCatalogFolder folder(withCatalog ? ombrel_test::kTestCatalogs
                                                      : ombrel_test::kNoCatalogs);
  // Edge and body each start with one reference, which belongs to this test; the counts checked
  // below build on that.
  ZOREdge* edge = new ZOREdge;
  ZORBody* body = new ZORBody;
  for (const DiagnosisCase& c : Cases()) {
    // A new report for each row, because some diagnoses append to the text already there or
    // exchange part of it. Edge and body are shared by all rows.
    std::unique_ptr<Geom> report = c.Make(edge);
    // Body and datum are set before the calls run, so that the checks afterwards can tell whether
    // a diagnosis touched them.
    report->SetBodyInError(body);
    report->SetV4Data(kV4Data);

    c.Run(*report);

    // Read before the copy is made. Its text is the yardstick for the copy and for the rendering
    // of the findings further down.
    const ombrel_test::ReportData data = ombrel_test::Read(*report);
    EXPECT_EQ(data.Text, withCatalog ? c.WithCatalog : c.WithoutCatalog) << c.Calls;
    EXPECT_EQ(data.Pathology, c.Pathology) << c.Calls;
    EXPECT_EQ(data.Status, kStatus) << c.Calls;
    EXPECT_EQ(data.Geometries, std::vector<ZORGeometry*>{edge}) << c.Calls;
    EXPECT_EQ(ombrel_test::V4Data(*report), kV4Data) << c.Calls;
    EXPECT_EQ(report->GetBodyInError(), body) << c.Calls;
    // One reference is the test's and one the report's. The check comes before the copy, so it
    // measures the report alone, and a reference leaked by an earlier row would already show here
    // as a count above 2.
    EXPECT_EQ(edge->GetRefCount(), 2u) << c.Calls;
    EXPECT_EQ(body->GetRefCount(), 2u) << c.Calls;

    std::unique_ptr<Geom> copy = c.Copy(*report);
    const Geom& copied = *copy;
    const Geom& made = *report;
    // For a reference to a polymorphic class, typeid gives the type of the object behind it and
    // not the declared Geom, so this compares the real classes.
    EXPECT_EQ(typeid(copied), typeid(made)) << c.Calls;
    EXPECT_EQ(ombrel_test::Read(*copy).Text, data.Text) << c.Calls;

    // Must hold in both runs, also where a call changed an earlier part: after IsATooSmallFace,
    // SetNoUnifier and IsATooSmallFaceInInternalEliminatedVolume, the findings have to render the
    // exchanged text followed by [NoUnifier].
    EXPECT_EQ(ombrel_test::Rendered(*report), data.Text) << c.Calls;
    // Equal texts would not prove equal findings, least of all without a catalog, where many
    // different diagnoses leave the same empty text.
    EXPECT_EQ(ombrel_test::Findings(*copy), ombrel_test::Findings(*report)) << c.Calls;
    // Every catalog text of the test catalog is non-empty: a text, then,
    // comes from findings, and no findings from no text.
    if (withCatalog) {
      // IsATooSmallFaceInInternalEliminatedVolume on a new report finds nothing to exchange, so it
      // must record nothing either. Without a catalog the rule cannot be tested, since a diagnosis
      // with no number then leaves an empty text too.
      EXPECT_EQ(report->GetFindingCount() == 0, data.Text.empty()) << c.Calls;
    }
  }
  // Each row's report and copy are destroyed at the end of their pass through the loop, so the
  // test's own reference is the one left, and the releases below give it back.
  EXPECT_EQ(edge->GetRefCount(), 1u);
  EXPECT_EQ(body->GetRefCount(), 1u);
  edge->Release();
  body->Release();
}

// Runs the whole table twice, once for each parameter value.
INSTANTIATE_TEST_SUITE_P(Catalog, DiagnosisTableTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& iParam) {
                           // Becomes the end of the test's name. GoogleTest wants these endings
                           // unique and made of letters, digits and underscores.
                           return std::string(iParam.param ? "TestCatalog" : "NoCatalog");
                         });

// Assigning one report to another of its class carries the text across.
TEST(DiagnosisCopies, AssignmentCarriesTheText) {
  ombrel_test::ScopedCatalogFolder folder(ombrel_test::kTestCatalogs);
  // Text and findings are all that is compared here, so both reports do without a geometry.
  OmbrelLumpReport source(nullptr, kStatus);
  source.DegeneratedVolume();
  OmbrelLumpReport target(nullptr, ZORV5V4Migrated);
  // Gives the target a text of its own first, so that the check can tell replacing from appending:
  // "[CannotBeClosed]" must be gone after the assignment.
  target.CannotBeClosed();
  target = source;
  EXPECT_EQ(ombrel_test::Read(target).Text, "[DegeneratedVolume]");
  // The findings have to move with the text, or the target would still list the one from
  // CannotBeClosed. The empty brackets stand for a finding without arguments.
  EXPECT_EQ(ombrel_test::Findings(target), std::vector<std::string>{"DegeneratedVolume()"});
}

}  // namespace
