/*
 * Keeps the report library's diagnoses in one constant table and builds lookups, calls and labels
 * from it. A caller finds a row by id or by message key, makes a report of the row's class with
 * NewReport and runs the row's Apply on it. ReportText then reads the text back, while CallLabel
 * and WrittenNumbers derive from the same Arguments how the call is written and which numbers it
 * leaves in that text. Apply downcasts the report, so its class must be the row's. The order of
 * the rows must match DiagnosisId, because Row uses the id as an index.
 */
#include "Diagnoses.h"

#include <algorithm>
#include <cassert>

#include "OmbrelReportServices.h"

namespace ombrel_report_tool {

namespace {

// Gives an Apply function the derived report behind the base reference that the shared function
// type imposes. The type is checked where assert is active; with NDEBUG the static_cast goes
// through unchecked.
template <class Report>
Report& As(OmbrelGeomReport& ioReport) {
  // The table pairs each diagnosis with its class, and reports are made by
  // NewReport from the same class: the cast cannot meet another type.
  assert(dynamic_cast<Report*>(&ioReport) != nullptr);
  return static_cast<Report&>(ioReport);
}

// Fills the unused slots of Keys. It is an empty view, which Uses refuses to match.
constexpr std::string_view kNone;

// Keys without their common start, to keep the table readable.
#define OMBREL_KEY(name) std::string_view("OmbrelReportServices." #name)

// Arguments for the signatures made of doubles. Both counts stay 0, and a diagnosis with one
// double ignores Second.
constexpr Arguments Values(double iFirst, double iSecond = 0) {
  Arguments values;
  values.First = iFirst;
  values.Second = iSecond;
  return values;
}

// Arguments for the signatures with counts. The rate comes last here, so that it can be left out,
// but it is stored in First: Counts(15, 12, 0.8) becomes the call SetFaceRate(0.8, 15, 12).
constexpr Arguments Counts(int iFirst, int iSecond = 0, double iRate = 0) {
  Arguments values;
  values.FirstCount = iFirst;
  values.SecondCount = iSecond;
  values.First = iRate;
  return values;
}

// Shown without arguments, after nothing.
constexpr PreviewSample kShownAlone;

// Each row lists id, class, operation, signature, keys, numbers written, call and preview sample,
// in the order of the fields of Diagnosis. The lambdas capture nothing, which is what lets them
// convert to the plain function pointer Apply. A new enumerator needs its row at the same position
// and a larger kDiagnosisCount.
constexpr std::array<Diagnosis, kDiagnosisCount> kTable = {{
    // Every report.
    {DiagnosisId::GeomSetPathology,
     ReportClass::Geom,
     "SetPathology",
     Signature::Int,
     {OMBREL_KEY(OpenFace), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments& iValues) {
       // The int is a code that selects a text, so the row writes no number although its label
       // shows one: SetPathology(1).
       ioReport.SetPathology(iValues.FirstCount);
     },
     {Counts(1)}},
    {DiagnosisId::GeomIsATooSmallFace,
     ReportClass::Geom,
     "IsATooSmallFace",
     Signature::None,
     {OMBREL_KEY(TooSmallFace), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) { ioReport.IsATooSmallFace(); },
     kShownAlone},
    {DiagnosisId::GeomIsInError,
     ReportClass::Geom,
     "IsInError",
     Signature::None,
     {OMBREL_KEY(IsInError), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) { ioReport.IsInError(); },
     kShownAlone},
    {DiagnosisId::GeomSetNoUnifier,
     ReportClass::Geom,
     "SetNoUnifier",
     Signature::None,
     {OMBREL_KEY(NoUnifier), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) { ioReport.SetNoUnifier(); },
     {{}, DiagnosisId::GeomIsATooSmallFace}},
    {DiagnosisId::GeomWasSuccessfullyHealed,
     ReportClass::Geom,
     "WasSuccessfullyHealed",
     Signature::None,
     {OMBREL_KEY(WasSuccessfullyHealed), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) { ioReport.WasSuccessfullyHealed(); },
     {{}, DiagnosisId::GeomIsATooSmallFace}},
    {DiagnosisId::GeomManageBodyWithOnlySmallFaces,
     ReportClass::Geom,
     "ManageBodyWithOnlySmallFaces",
     Signature::None,
     {OMBREL_KEY(ManageBodyWithOnlySmallFaces), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) { ioReport.ManageBodyWithOnlySmallFaces(); },
     {{}, DiagnosisId::GeomIsInError}},
    {DiagnosisId::GeomSetNonMigratedMessage,
     ReportClass::Geom,
     "SetNonMigratedMessage",
     Signature::None,
     {OMBREL_KEY(NonMigratedFace), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) { ioReport.SetNonMigratedMessage(); },
     {{}, DiagnosisId::GeomIsATooSmallFace}},
    {DiagnosisId::GeomIsATooSmallFaceInInternalEliminatedVolume,
     ReportClass::Geom,
     "IsATooSmallFaceInInternalEliminatedVolume",
     Signature::None,
     {OMBREL_KEY(IsATooSmallFaceInInternalEliminatedVolume), OMBREL_KEY(TooSmallFace), kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       // Two keys are listed, so DiagnosesUsing returns this row for TooSmallFace too, after the
       // row of GeomIsATooSmallFace.
       ioReport.IsATooSmallFaceInInternalEliminatedVolume();
     },
     // What it exchanges, and what was appended since, which stays.
     {{}, {DiagnosisId::GeomIsATooSmallFace, DiagnosisId::GeomSetNoUnifier}}},
    {DiagnosisId::GeomHasTheSameFaceOnBothSides,
     ReportClass::Geom,
     "HasTheSameFaceOnBothSides",
     Signature::None,
     {OMBREL_KEY(HasTheSameFaceOnBothSides), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) { ioReport.HasTheSameFaceOnBothSides(); },
     {{}, DiagnosisId::GeomIsInError}},
    {DiagnosisId::GeomVertexOutsideV4ValidDomain,
     ReportClass::Geom,
     "VertexOutsideV4ValidDomain",
     Signature::None,
     {OMBREL_KEY(VertexOutsideV4ValidDomain), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) { ioReport.VertexOutsideV4ValidDomain(); },
     {{}, DiagnosisId::GeomIsInError}},
    {DiagnosisId::GeomSetErrorInV4ConcatenationStep,
     ReportClass::Geom,
     "SetErrorInV4ConcatenationStep",
     Signature::None,
     {OMBREL_KEY(SetErrorInV4ConcatenationStep), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) { ioReport.SetErrorInV4ConcatenationStep(); },
     {{}, DiagnosisId::GeomIsInError}},
    {DiagnosisId::GeomFaceOutsideV4ValidDomain,
     ReportClass::Geom,
     "FaceOutsideV4ValidDomain",
     Signature::None,
     {OMBREL_KEY(FaceOutsideV4ValidDomain), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) { ioReport.FaceOutsideV4ValidDomain(); },
     {{}, DiagnosisId::GeomIsInError}},
    {DiagnosisId::GeomSetNonMigratedBecauseOfSmallSupport,
     ReportClass::Geom,
     "SetNonMigratedBecauseOfSmallSupport",
     Signature::None,
     {OMBREL_KEY(SetNonMigratedBecauseOfSmallSupport), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       ioReport.SetNonMigratedBecauseOfSmallSupport();
     },
     {{}, DiagnosisId::GeomIsATooSmallFace}},
    {DiagnosisId::GeomMemoryAllocationFailed,
     ReportClass::Geom,
     "MemoryAllocationFailed",
     Signature::None,
     {OMBREL_KEY(MemoryAllocationFailed), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) { ioReport.MemoryAllocationFailed(); },
     {{}, DiagnosisId::GeomIsInError}},
    {DiagnosisId::GeomSetFaceRate,
     ReportClass::Geom,
     "SetFaceRate",
     Signature::DoubleAndTwoInts,
     {OMBREL_KEY(SuccessRate1), OMBREL_KEY(SuccessFaceRate2), kNone},
     NumbersWritten::Rate,
     [](OmbrelGeomReport& ioReport, const Arguments& iValues) {
       // FirstCount is the total and SecondCount the part of it, while the text gives the part
       // first: the sample is called as (0.8, 15, 12) and writes 12, 15 and 0.8.
       ioReport.SetFaceRate(iValues.First, iValues.FirstCount, iValues.SecondCount);
     },
     {Counts(15, 12, 0.8)}},
    {DiagnosisId::GeomSetVolumeRate,
     ReportClass::Geom,
     "SetVolumeRate",
     Signature::DoubleAndTwoInts,
     {OMBREL_KEY(SuccessRate1), OMBREL_KEY(SuccessVolumeRate2), OMBREL_KEY(SuccessVolumeRate3)},
     NumbersWritten::Rate,
     [](OmbrelGeomReport& ioReport, const Arguments& iValues) {
       // This row fills all three key slots; a diagnosis with a fourth key would need a wider Keys
       // array. The first sample writes 3, 4 and 0.75, and the second is labelled SetVolumeRate(1,
       // 1, 1).
       ioReport.SetVolumeRate(iValues.First, iValues.FirstCount, iValues.SecondCount);
     },
     // Over one volume it closes with a text of its own, which the reader
     // must see too.
     {Counts(4, 3, 0.75), {}, Counts(1, 1, 1)}},
    {DiagnosisId::GeomSetNumberOfSimplifiedFaces,
     ReportClass::Geom,
     "SetNumberOfSimplifiedFaces",
     Signature::Int,
     {OMBREL_KEY(SimplifCheck), kNone, kNone},
     NumbersWritten::Count,
     [](OmbrelGeomReport& ioReport, const Arguments& iValues) {
       // The preview first runs GeomSetFaceRate with that row's own sample, 12 out of 15, and then
       // this call with 3 on the same report.
       ioReport.SetNumberOfSimplifiedFaces(iValues.FirstCount);
     },
     // It completes a face rate.
     {Counts(3), DiagnosisId::GeomSetFaceRate}},

    // Edges.
    {DiagnosisId::EdgeComputeTooLargeGapInfo,
     ReportClass::Edge,
     "ComputeTooLargeGapInfo",
     Signature::TwoDoubles,
     {OMBREL_KEY(TooLargeGap1), OMBREL_KEY(TooLargeGap2), kNone},
     NumbersWritten::TwoValues,
     [](OmbrelGeomReport& ioReport, const Arguments& iValues) {
       // The label and the text keep the two values in the order of the call, 0.12 and then 0.01,
       // so swapping them here would make both disagree with what the report writes.
       As<OmbrelEdgeReport>(ioReport).ComputeTooLargeGapInfo(iValues.First, iValues.Second);
     },
     {Values(0.12, 0.01)}},
    {DiagnosisId::EdgeSmallElement,
     ReportClass::Edge,
     "SmallElement",
     Signature::Double,
     {OMBREL_KEY(TooSmallEdge), kNone, kNone},
     NumbersWritten::Value,
     [](OmbrelGeomReport& ioReport, const Arguments& iValues) {
       // Only First is read for a signature of one double; the Second that Values leaves at 0
       // reaches neither the call nor the label.
       As<OmbrelEdgeReport>(ioReport).SmallElement(iValues.First);
     },
     {Values(0.0004)}},
    {DiagnosisId::EdgeInvalidEdge,
     ReportClass::Edge,
     "InvalidEdge",
     Signature::None,
     {OMBREL_KEY(InvalidEdge), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelEdgeReport>(ioReport).InvalidEdge();
     },
     kShownAlone},
    {DiagnosisId::EdgeNonManifoldConfig,
     ReportClass::Edge,
     "NonManifoldConfig",
     Signature::None,
     {OMBREL_KEY(NonManifoldConfig), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelEdgeReport>(ioReport).NonManifoldConfig();
     },
     kShownAlone},
    {DiagnosisId::EdgeTooLargeElement,
     ReportClass::Edge,
     "TooLargeElement",
     Signature::Double,
     {OMBREL_KEY(TooLargeEdge), kNone, kNone},
     NumbersWritten::SymmetricRange,
     [](OmbrelGeomReport& ioReport, const Arguments& iValues) {
       // The limit is passed once, as a positive value, but the text shows the range around zero:
       // 2.5 is written as -2.5 and 2.5.
       As<OmbrelEdgeReport>(ioReport).TooLargeElement(iValues.First);
     },
     {Values(2.5)}},
    {DiagnosisId::EdgeSmallInvalidElement,
     ReportClass::Edge,
     "SmallInvalidElement",
     Signature::Double,
     {OMBREL_KEY(SmallInvalidEdge), kNone, kNone},
     NumbersWritten::Value,
     [](OmbrelGeomReport& ioReport, const Arguments& iValues) {
       As<OmbrelEdgeReport>(ioReport).SmallInvalidElement(iValues.First);
     },
     {Values(0.0004)}},
    {DiagnosisId::EdgeBorderFace,
     ReportClass::Edge,
     "BorderFace",
     Signature::None,
     {OMBREL_KEY(OpenVolumeAndBorderFace), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       // The key is not derived from the operation's name: BorderFace looks up
       // OpenVolumeAndBorderFace. Renaming an operation therefore leaves its key alone, and the
       // two are kept in step by hand.
       As<OmbrelEdgeReport>(ioReport).BorderFace();
     },
     kShownAlone},

    // Bodies.
    {DiagnosisId::BodyIsInError,
     ReportClass::Body,
     "IsInError",
     Signature::None,
     {OMBREL_KEY(IsInError), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       // The cast makes name lookup start in OmbrelBodyReport, whereas the GeomIsInError row
       // starts in OmbrelGeomReport. Both rows list the key IsInError.
       As<OmbrelBodyReport>(ioReport).IsInError();
     },
     kShownAlone},
    {DiagnosisId::BodySetGravityGap,
     ReportClass::Body,
     "SetGravityGap",
     Signature::Double,
     {OMBREL_KEY(GravityGap), kNone, kNone},
     NumbersWritten::Value,
     [](OmbrelGeomReport& ioReport, const Arguments& iValues) {
       As<OmbrelBodyReport>(ioReport).SetGravityGap(iValues.First);
     },
     {Values(0.002)}},
    {DiagnosisId::BodySetVolumeRatio,
     ReportClass::Body,
     "SetVolumeRatio",
     Signature::Double,
     {OMBREL_KEY(VolumeRatio), kNone, kNone},
     NumbersWritten::Value,
     [](OmbrelGeomReport& ioReport, const Arguments& iValues) {
       // The ratio is a lone value, hence NumbersWritten::Value. With Rate, WrittenNumbers would
       // see a total of 0, since Values sets no counts, and would report no number at all.
       As<OmbrelBodyReport>(ioReport).SetVolumeRatio(iValues.First);
     },
     {Values(0.97)}},

    // Lumps.
    {DiagnosisId::LumpCannotBeClosed,
     ReportClass::Lump,
     "CannotBeClosed",
     Signature::None,
     {OMBREL_KEY(CannotBeClosed), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelLumpReport>(ioReport).CannotBeClosed();
     },
     kShownAlone},
    {DiagnosisId::LumpCannotBeCreated,
     ReportClass::Lump,
     "CannotBeCreated",
     Signature::None,
     {OMBREL_KEY(CannotBeCreated), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       // The shell row of the same operation shares this key, so a change to that catalog text
       // shows in the reports of both classes.
       As<OmbrelLumpReport>(ioReport).CannotBeCreated();
     },
     kShownAlone},
    {DiagnosisId::LumpDegeneratedVolume,
     ReportClass::Lump,
     "DegeneratedVolume",
     Signature::None,
     {OMBREL_KEY(DegeneratedVolume), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelLumpReport>(ioReport).DegeneratedVolume();
     },
     kShownAlone},
    {DiagnosisId::LumpSeveralConnexDomains,
     ReportClass::Lump,
     "SeveralConnexDomains",
     Signature::None,
     {OMBREL_KEY(SeveralConnexDomains), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelLumpReport>(ioReport).SeveralConnexDomains();
     },
     kShownAlone},
    {DiagnosisId::LumpSetNoFaceInsideShell,
     ReportClass::Lump,
     "SetNoFaceInsideShell",
     Signature::None,
     {OMBREL_KEY(SetNoFaceInsideShell), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       // Three classes have this operation with the same key; DiagnosesUsing returns their rows in
       // table order: lump, shell, wire.
       As<OmbrelLumpReport>(ioReport).SetNoFaceInsideShell();
     },
     kShownAlone},
    {DiagnosisId::LumpLumpCannotBeOriented,
     ReportClass::Lump,
     "LumpCannotBeOriented",
     Signature::None,
     {OMBREL_KEY(LumpCannotBeOriented), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       // The doubled word in the id is regular: the class's short name, Lump, followed by an
       // operation that itself begins with Lump.
       As<OmbrelLumpReport>(ioReport).LumpCannotBeOriented();
     },
     kShownAlone},

    // Shells.
    {DiagnosisId::ShellCannotBeJoined,
     ReportClass::Shell,
     "CannotBeJoined",
     Signature::None,
     {OMBREL_KEY(CannotBeJoined), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelShellReport>(ioReport).CannotBeJoined();
     },
     kShownAlone},
    {DiagnosisId::ShellCannotBeCreated,
     ReportClass::Shell,
     "CannotBeCreated",
     Signature::None,
     {OMBREL_KEY(CannotBeCreated), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelShellReport>(ioReport).CannotBeCreated();
     },
     kShownAlone},
    {DiagnosisId::ShellSetNoFaceInsideShell,
     ReportClass::Shell,
     "SetNoFaceInsideShell",
     Signature::None,
     {OMBREL_KEY(SetNoFaceInsideShell), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       // Although operation and key equal those of the lump row, this one needs its own cast,
       // because each Apply accepts reports of its own row's class.
       As<OmbrelShellReport>(ioReport).SetNoFaceInsideShell();
     },
     kShownAlone},
    {DiagnosisId::ShellSeveralConnexDomainsInSkin,
     ReportClass::Shell,
     "SeveralConnexDomainsInSkin",
     Signature::None,
     {OMBREL_KEY(SeveralConnexDomainsInSkin), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelShellReport>(ioReport).SeveralConnexDomainsInSkin();
     },
     kShownAlone},

    // Surfaces.
    {DiagnosisId::SurfaceIsATooSmallElement,
     ReportClass::Surface,
     "IsATooSmallElement",
     Signature::Double,
     {OMBREL_KEY(TooSmallSurface), kNone, kNone},
     NumbersWritten::Value,
     [](OmbrelGeomReport& ioReport, const Arguments& iValues) {
       // The sample stays at or above 0.0001 so that %g writes it as 0.0005 and not with an
       // exponent.
       As<OmbrelSurfaceReport>(ioReport).IsATooSmallElement(iValues.First);
     },
     {Values(0.0005)}},
    {DiagnosisId::SurfaceCannotBeFitted,
     ReportClass::Surface,
     "CannotBeFitted",
     Signature::None,
     {OMBREL_KEY(CannotBeFitted), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelSurfaceReport>(ioReport).CannotBeFitted();
     },
     kShownAlone},
    {DiagnosisId::SurfacePlaneOutsideV4ValidDomain,
     ReportClass::Surface,
     "PlaneOutsideV4ValidDomain",
     Signature::None,
     {OMBREL_KEY(PlaneOutsideV4ValidDomain), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelSurfaceReport>(ioReport).PlaneOutsideV4ValidDomain();
     },
     kShownAlone},

    // Checks of the V4 topology.
    {DiagnosisId::TopoCheckSetInvalidV4Volume,
     ReportClass::TopoCheck,
     "SetInvalidV4Volume",
     Signature::None,
     {OMBREL_KEY(InvalidV4Volume), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelTopoCheckReport>(ioReport).SetInvalidV4Volume();
     },
     kShownAlone},
    {DiagnosisId::TopoCheckSetInvalidFaceDetectedInV4Volume,
     ReportClass::TopoCheck,
     "SetInvalidFaceDetectedInV4Volume",
     Signature::None,
     {OMBREL_KEY(InvalidFaceDetectedInV4Volume), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelTopoCheckReport>(ioReport).SetInvalidFaceDetectedInV4Volume();
     },
     kShownAlone},
    {DiagnosisId::TopoCheckSetInvalidV4Topology,
     ReportClass::TopoCheck,
     "SetInvalidV4Topology",
     Signature::None,
     {OMBREL_KEY(InvalidV4Topology), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelTopoCheckReport>(ioReport).SetInvalidV4Topology();
     },
     kShownAlone},
    {DiagnosisId::TopoCheckSetWrongMathsBlockForAV4Plane,
     ReportClass::TopoCheck,
     "SetWrongMathsBlockForAV4Plane",
     Signature::None,
     {OMBREL_KEY(WrongMathsBlock), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       // Here too the key, WrongMathsBlock, is shorter than the operation's name, so a search by
       // key has to use the key's own spelling.
       As<OmbrelTopoCheckReport>(ioReport).SetWrongMathsBlockForAV4Plane();
     },
     kShownAlone},

    // Wires.
    {DiagnosisId::WireHasACurveToleranceGap,
     ReportClass::Wire,
     "HasACurveToleranceGap",
     Signature::None,
     {OMBREL_KEY(HasACurveToleranceGap), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelWireReport>(ioReport).HasACurveToleranceGap();
     },
     kShownAlone},
    {DiagnosisId::WireCannotBeTranslated,
     ReportClass::Wire,
     "CannotBeTranslated",
     Signature::None,
     {OMBREL_KEY(CannotBeTranslated), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelWireReport>(ioReport).CannotBeTranslated();
     },
     kShownAlone},
    {DiagnosisId::WireWireMadeOfSmallEdges,
     ReportClass::Wire,
     "WireMadeOfSmallEdges",
     Signature::None,
     {OMBREL_KEY(WireMadeOfSmallEdges), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       As<OmbrelWireReport>(ioReport).WireMadeOfSmallEdges();
     },
     kShownAlone},
    {DiagnosisId::WireSetNoFaceInsideShell,
     ReportClass::Wire,
     "SetNoFaceInsideShell",
     Signature::None,
     {OMBREL_KEY(SetNoFaceInsideShell), kNone, kNone},
     NumbersWritten::None,
     [](OmbrelGeomReport& ioReport, const Arguments&) {
       // The last row has index 47, one less than kDiagnosisCount.
       As<OmbrelWireReport>(ioReport).SetNoFaceInsideShell();
     },
     kShownAlone},
}};

#undef OMBREL_KEY

// Compares each row's position with its id at compile time, which is what allows Row to index
// without searching.
constexpr bool RowsInTheOrderOfTheirIds() {
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    // EdgeComputeTooLargeGapInfo, for example, has the value 17 and must follow the 17 general
    // rows. A forgotten row is caught as well: the array's tail is then filled with rows whose Id
    // is 0, which does not match their position.
    if (kTable[i].Id != static_cast<DiagnosisId>(i)) return false;
  }
  return true;
}
// Stops the build on a misplaced row; otherwise Row would quietly return another diagnosis.
static_assert(RowsInTheOrderOfTheirIds(), "a row of the table is out of the order of DiagnosisId");

}  // namespace

// Gives back the reference held so far before taking over the other holder's, so none is leaked.
GeometryHold& GeometryHold::operator=(GeometryHold&& ioOther) noexcept {
  // Without this test a move onto itself would release the reference and then clear the pointer,
  // leaving the holder empty.
  if (this != &ioOther) {
    if (_Geometry != nullptr) _Geometry->Release();
    _Geometry = ioOther._Geometry;
    // The source must forget the geometry, or its destructor would release the same reference a
    // second time.
    ioOther._Geometry = nullptr;
  }
  return *this;
}

// Releases one reference; an empty or moved-from holder does nothing. The constructor adds no
// reference, so whoever builds a holder must hand over one that it owns.
GeometryHold::~GeometryHold() {
  if (_Geometry != nullptr) _Geometry->Release();
}

// The views point to string literals and stay valid for the whole run. The switch has no default,
// so compilers that warn about unhandled enumerators can point out a class added without a name.
std::string_view ClassName(ReportClass iClass) noexcept {
  switch (iClass) {
    case ReportClass::Geom:
      return "OmbrelGeomReport";
    case ReportClass::Edge:
      return "OmbrelEdgeReport";
    case ReportClass::Body:
      return "OmbrelBodyReport";
    case ReportClass::Lump:
      return "OmbrelLumpReport";
    case ReportClass::Shell:
      return "OmbrelShellReport";
    case ReportClass::Surface:
      return "OmbrelSurfaceReport";
    case ReportClass::TopoCheck:
      return "OmbrelTopoCheckReport";
    case ReportClass::Wire:
      return "OmbrelWireReport";
  }
  // Reached only by a value that is not one of the enumerators.
  return "?";
}

// Creates the dynamic type that As expects later: pass the Class of the row whose Apply will run
// on the report.
OmbrelGeomReport* NewReport(ReportClass iClass, ZORGeometry* iGeometry,
                            ZORV5V4TransactionStatus iStatus) {
  switch (iClass) {
    case ReportClass::Geom:
      return new OmbrelGeomReport(iGeometry, iStatus);
    case ReportClass::Edge:
      // A null geometry is accepted for an edge report, so it is let through before the type
      // check. Any other geometry must be a ZOREdge, because the static_cast below does not verify
      // it.
      assert(iGeometry == nullptr || dynamic_cast<ZOREdge*>(iGeometry) != nullptr);
      return new OmbrelEdgeReport(static_cast<ZOREdge*>(iGeometry), iStatus);
    case ReportClass::Body:
      return new OmbrelBodyReport(iGeometry, iStatus);
    case ReportClass::Lump:
      return new OmbrelLumpReport(iGeometry, iStatus);
    case ReportClass::Shell:
      return new OmbrelShellReport(iGeometry, iStatus);
    case ReportClass::Surface:
      return new OmbrelSurfaceReport(iGeometry, iStatus);
    case ReportClass::TopoCheck:
      return new OmbrelTopoCheckReport(iGeometry, iStatus);
    case ReportClass::Wire:
      return new OmbrelWireReport(iGeometry, iStatus);
  }
  // Null answers a value outside ReportClass; each enumerator has returned above.
  return nullptr;
}

// Returns the table itself and not a copy, so references and pointers to its rows stay valid.
const std::array<Diagnosis, kDiagnosisCount>& AllDiagnoses() noexcept { return kTable; }

// Plain indexing without a range check: iId must be one of the enumerators, not a number cast from
// elsewhere.
const Diagnosis& Row(DiagnosisId iId) noexcept { return kTable[static_cast<std::size_t>(iId)]; }

bool Diagnosis::Uses(std::string_view iKey) const noexcept {
  // Unused slots hold empty views, so without the first test an empty key would match every row
  // with a free slot, which is all but GeomSetVolumeRate. The comparison is exact and needs the
  // whole key, prefix included.
  return !iKey.empty() && std::find(Keys.begin(), Keys.end(), iKey) != Keys.end();
}

// Scans the whole table, as several diagnoses may share a key: SuccessRate1 gives the rows of
// SetFaceRate and SetVolumeRate. A key that no row lists gives an empty vector. The pointers lead
// into the constant table and are not to be deleted.
std::vector<const Diagnosis*> DiagnosesUsing(std::string_view iKey) {
  std::vector<const Diagnosis*> users;
  for (const Diagnosis& diagnosis : kTable) {
    if (diagnosis.Uses(iKey)) users.push_back(&diagnosis);
  }
  return users;
}

// %g keeps six significant digits and changes to an exponent below 0.0001: 0.0004 stays 0.0004,
// 0.00004 becomes 4e-05 and 1234567 becomes 1.23457e+06.
std::string FormatNumber(double iValue) {
  ZORUnicodeString text;
  text.BuildFromNum(iValue, "%g");
  return text.ConvertToUTF8();
}

// Counts need this overload to keep all their digits: 1234567 stays 1234567, where the double
// version would round it.
std::string FormatNumber(int iValue) {
  ZORUnicodeString text;
  text.BuildFromNum(iValue, "%d");
  return text.ConvertToUTF8();
}

// Takes decides which fields of iArguments appear, so values set beyond the signature are left out
// without notice.
std::string CallText(const Diagnosis& iDiagnosis, const Arguments& iArguments) {
  std::string text(iDiagnosis.Operation);
  text += '(';
  switch (iDiagnosis.Takes) {
    case Signature::None:
      break;
    case Signature::Int:
      text += FormatNumber(iArguments.FirstCount);
      break;
    case Signature::Double:
      text += FormatNumber(iArguments.First);
      break;
    case Signature::TwoDoubles:
      text += FormatNumber(iArguments.First) + ", " + FormatNumber(iArguments.Second);
      break;
    case Signature::DoubleAndTwoInts:
      // The order is that of the operation's parameters, rate first, and not that of the text:
      // Counts(4, 3, 0.75) gives (0.75, 4, 3).
      text += FormatNumber(iArguments.First) + ", " + FormatNumber(iArguments.FirstCount) + ", " +
              FormatNumber(iArguments.SecondCount);
      break;
  }
  text += ')';
  return text;
}

// Follows Writes and not Takes, since a diagnosis can take an argument that never shows as a
// number. The order of the result matters: it is the order in the text.
std::vector<std::string> WrittenNumbers(const Diagnosis& iDiagnosis, const Arguments& iArguments) {
  const Arguments& values = iArguments;
  switch (iDiagnosis.Writes) {
    case NumbersWritten::None:
      return {};
    case NumbersWritten::Count:
      // A count of 0 is not written, so there is no number to expect.
      if (values.FirstCount == 0) return {};
      return {FormatNumber(values.FirstCount)};
    case NumbersWritten::Value:
      return {FormatNumber(values.First)};
    case NumbersWritten::SymmetricRange:
      // The lower bound is formatted from the negated value, so that its sign and digits come out
      // as one number, such as -2.5.
      return {FormatNumber(-values.First), FormatNumber(values.First)};
    case NumbersWritten::TwoValues:
      return {FormatNumber(values.First), FormatNumber(values.Second)};
    case NumbersWritten::Rate:
      // Over a total of 0 none of the three numbers is written, not even the rate.
      if (values.FirstCount == 0) return {};
      return {FormatNumber(values.SecondCount), FormatNumber(values.FirstCount),
              FormatNumber(values.First)};
  }
  // Satisfies compilers that expect a return after the switch; the enumerators are all handled
  // above.
  return {};
}

// Puts the class in front because operations such as CannotBeCreated exist in several classes and
// would be ambiguous alone.
std::string CallLabel(const Diagnosis& iDiagnosis, const Arguments& iArguments) {
  std::string label(ClassName(iDiagnosis.Class));
  label += "::";
  label += CallText(iDiagnosis, iArguments);
  return label;
}

std::string ReportText(OmbrelGeomReport& iReport) {
  ZORListPtrZORGeometry geometries;
  ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
  ZORUnicodeString text;
  int pathology = 0;
  // GetData delivers four results at once; the geometries, status and pathology need variables
  // here although only the text is returned.
  iReport.GetData(geometries, status, text, pathology);
  return text.ConvertToUTF8();
}

}  // namespace ombrel_report_tool
