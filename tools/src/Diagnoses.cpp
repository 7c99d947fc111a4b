#include "Diagnoses.h"

#include <cassert>

#include "OmbrelReportServices.h"

namespace OmbrelReportTool {

namespace {

template <class Report>
Report& As(OmbrelGeomReport& ioReport) {
  // The table pairs each diagnosis with its class, and reports are made by
  // NewReport from the same class: the cast cannot meet another type.
  assert(dynamic_cast<Report*>(&ioReport) != nullptr);
  return static_cast<Report&>(ioReport);
}

using A = const Arguments&;
using R = OmbrelGeomReport&;
constexpr std::string_view kNone;

// Keys without their common start, to keep the table readable.
#define OMBREL_KEY(name) std::string_view("OmbrelReportServices." #name)

std::vector<Diagnosis> MakeTable() {
  using C = ReportClass;
  using S = Signature;
  return {
      // Every report.
      {C::Geom,
       "SetPathology",
       S::Int,
       {OMBREL_KEY(OpenFace), kNone, kNone},
       [](R r, A a) { r.SetPathology(a.FirstCount); }},
      {C::Geom,
       "IsATooSmallFace",
       S::None,
       {OMBREL_KEY(TooSmallFace), kNone, kNone},
       [](R r, A) { r.IsATooSmallFace(); }},
      {C::Geom,
       "IsInError",
       S::None,
       {OMBREL_KEY(IsInError), kNone, kNone},
       [](R r, A) { r.IsInError(); }},
      {C::Geom,
       "SetNoUnifier",
       S::None,
       {OMBREL_KEY(NoUnifier), kNone, kNone},
       [](R r, A) { r.SetNoUnifier(); }},
      {C::Geom,
       "WasSuccessfullyHealed",
       S::None,
       {OMBREL_KEY(WasSuccessfullyHealed), kNone, kNone},
       [](R r, A) { r.WasSuccessfullyHealed(); }},
      {C::Geom,
       "ManageBodyWithOnlySmallFaces",
       S::None,
       {OMBREL_KEY(ManageBodyWithOnlySmallFaces), kNone, kNone},
       [](R r, A) { r.ManageBodyWithOnlySmallFaces(); }},
      {C::Geom,
       "SetNonMigratedMessage",
       S::None,
       {OMBREL_KEY(NonMigratedFace), kNone, kNone},
       [](R r, A) { r.SetNonMigratedMessage(); }},
      {C::Geom,
       "IsATooSmallFaceInInternalEliminatedVolume",
       S::None,
       {OMBREL_KEY(IsATooSmallFaceInInternalEliminatedVolume), OMBREL_KEY(TooSmallFace), kNone},
       [](R r, A) { r.IsATooSmallFaceInInternalEliminatedVolume(); }},
      {C::Geom,
       "HasTheSameFaceOnBothSides",
       S::None,
       {OMBREL_KEY(HasTheSameFaceOnBothSides), kNone, kNone},
       [](R r, A) { r.HasTheSameFaceOnBothSides(); }},
      {C::Geom,
       "VertexOutsideV4ValidDomain",
       S::None,
       {OMBREL_KEY(VertexOutsideV4ValidDomain), kNone, kNone},
       [](R r, A) { r.VertexOutsideV4ValidDomain(); }},
      {C::Geom,
       "SetErrorInV4ConcatenationStep",
       S::None,
       {OMBREL_KEY(SetErrorInV4ConcatenationStep), kNone, kNone},
       [](R r, A) { r.SetErrorInV4ConcatenationStep(); }},
      {C::Geom,
       "FaceOutsideV4ValidDomain",
       S::None,
       {OMBREL_KEY(FaceOutsideV4ValidDomain), kNone, kNone},
       [](R r, A) { r.FaceOutsideV4ValidDomain(); }},
      {C::Geom,
       "SetNonMigratedBecauseOfSmallSupport",
       S::None,
       {OMBREL_KEY(SetNonMigratedBecauseOfSmallSupport), kNone, kNone},
       [](R r, A) { r.SetNonMigratedBecauseOfSmallSupport(); }},
      {C::Geom,
       "MemoryAllocationFailed",
       S::None,
       {OMBREL_KEY(MemoryAllocationFailed), kNone, kNone},
       [](R r, A) { r.MemoryAllocationFailed(); }},
      {C::Geom,
       "SetFaceRate",
       S::DoubleAndTwoInts,
       {OMBREL_KEY(SuccessRate1), OMBREL_KEY(SuccessFaceRate2), kNone},
       [](R r, A a) { r.SetFaceRate(a.First, a.FirstCount, a.SecondCount); }},
      {C::Geom,
       "SetVolumeRate",
       S::DoubleAndTwoInts,
       {OMBREL_KEY(SuccessRate1), OMBREL_KEY(SuccessVolumeRate2), OMBREL_KEY(SuccessVolumeRate3)},
       [](R r, A a) { r.SetVolumeRate(a.First, a.FirstCount, a.SecondCount); }},
      {C::Geom,
       "SetNumberOfSimplifiedFaces",
       S::Int,
       {OMBREL_KEY(SimplifCheck), kNone, kNone},
       [](R r, A a) { r.SetNumberOfSimplifiedFaces(a.FirstCount); }},

      // Edges.
      {C::Edge,
       "ComputeTooLargeGapInfo",
       S::TwoDoubles,
       {OMBREL_KEY(TooLargeGap1), OMBREL_KEY(TooLargeGap2), kNone},
       [](R r, A a) { As<OmbrelEdgeReport>(r).ComputeTooLargeGapInfo(a.First, a.Second); }},
      {C::Edge,
       "SmallElement",
       S::Double,
       {OMBREL_KEY(TooSmallEdge), kNone, kNone},
       [](R r, A a) { As<OmbrelEdgeReport>(r).SmallElement(a.First); }},
      {C::Edge,
       "InvalidEdge",
       S::None,
       {OMBREL_KEY(InvalidEdge), kNone, kNone},
       [](R r, A) { As<OmbrelEdgeReport>(r).InvalidEdge(); }},
      {C::Edge,
       "NonManifoldConfig",
       S::None,
       {OMBREL_KEY(NonManifoldConfig), kNone, kNone},
       [](R r, A) { As<OmbrelEdgeReport>(r).NonManifoldConfig(); }},
      {C::Edge,
       "TooLargeElement",
       S::Double,
       {OMBREL_KEY(TooLargeEdge), kNone, kNone},
       [](R r, A a) { As<OmbrelEdgeReport>(r).TooLargeElement(a.First); }},
      {C::Edge,
       "SmallInvalidElement",
       S::Double,
       {OMBREL_KEY(SmallInvalidEdge), kNone, kNone},
       [](R r, A a) { As<OmbrelEdgeReport>(r).SmallInvalidElement(a.First); }},
      {C::Edge,
       "BorderFace",
       S::None,
       {OMBREL_KEY(OpenVolumeAndBorderFace), kNone, kNone},
       [](R r, A) { As<OmbrelEdgeReport>(r).BorderFace(); }},

      // Bodies.
      {C::Body,
       "IsInError",
       S::None,
       {OMBREL_KEY(IsInError), kNone, kNone},
       [](R r, A) { As<OmbrelBodyReport>(r).IsInError(); }},
      {C::Body,
       "SetGravityGap",
       S::Double,
       {OMBREL_KEY(GravityGap), kNone, kNone},
       [](R r, A a) { As<OmbrelBodyReport>(r).SetGravityGap(a.First); }},
      {C::Body,
       "SetVolumeRatio",
       S::Double,
       {OMBREL_KEY(VolumeRatio), kNone, kNone},
       [](R r, A a) { As<OmbrelBodyReport>(r).SetVolumeRatio(a.First); }},

      // Lumps.
      {C::Lump,
       "CannotBeClosed",
       S::None,
       {OMBREL_KEY(CannotBeClosed), kNone, kNone},
       [](R r, A) { As<OmbrelLumpReport>(r).CannotBeClosed(); }},
      {C::Lump,
       "CannotBeCreated",
       S::None,
       {OMBREL_KEY(CannotBeCreated), kNone, kNone},
       [](R r, A) { As<OmbrelLumpReport>(r).CannotBeCreated(); }},
      {C::Lump,
       "DegeneratedVolume",
       S::None,
       {OMBREL_KEY(DegeneratedVolume), kNone, kNone},
       [](R r, A) { As<OmbrelLumpReport>(r).DegeneratedVolume(); }},
      {C::Lump,
       "SeveralConnexDomains",
       S::None,
       {OMBREL_KEY(SeveralConnexDomains), kNone, kNone},
       [](R r, A) { As<OmbrelLumpReport>(r).SeveralConnexDomains(); }},
      {C::Lump,
       "SetNoFaceInsideShell",
       S::None,
       {OMBREL_KEY(SetNoFaceInsideShell), kNone, kNone},
       [](R r, A) { As<OmbrelLumpReport>(r).SetNoFaceInsideShell(); }},
      {C::Lump,
       "LumpCannotBeOriented",
       S::None,
       {OMBREL_KEY(LumpCannotBeOriented), kNone, kNone},
       [](R r, A) { As<OmbrelLumpReport>(r).LumpCannotBeOriented(); }},

      // Shells.
      {C::Shell,
       "CannotBeJoined",
       S::None,
       {OMBREL_KEY(CannotBeJoined), kNone, kNone},
       [](R r, A) { As<OmbrelShellReport>(r).CannotBeJoined(); }},
      {C::Shell,
       "CannotBeCreated",
       S::None,
       {OMBREL_KEY(CannotBeCreated), kNone, kNone},
       [](R r, A) { As<OmbrelShellReport>(r).CannotBeCreated(); }},
      {C::Shell,
       "SetNoFaceInsideShell",
       S::None,
       {OMBREL_KEY(SetNoFaceInsideShell), kNone, kNone},
       [](R r, A) { As<OmbrelShellReport>(r).SetNoFaceInsideShell(); }},
      {C::Shell,
       "SeveralConnexDomainsInSkin",
       S::None,
       {OMBREL_KEY(SeveralConnexDomainsInSkin), kNone, kNone},
       [](R r, A) { As<OmbrelShellReport>(r).SeveralConnexDomainsInSkin(); }},

      // Surfaces.
      {C::Surface,
       "IsATooSmallElement",
       S::Double,
       {OMBREL_KEY(TooSmallSurface), kNone, kNone},
       [](R r, A a) { As<OmbrelSurfaceReport>(r).IsATooSmallElement(a.First); }},
      {C::Surface,
       "CannotBeFitted",
       S::None,
       {OMBREL_KEY(CannotBeFitted), kNone, kNone},
       [](R r, A) { As<OmbrelSurfaceReport>(r).CannotBeFitted(); }},
      {C::Surface,
       "PlaneOutsideV4ValidDomain",
       S::None,
       {OMBREL_KEY(PlaneOutsideV4ValidDomain), kNone, kNone},
       [](R r, A) { As<OmbrelSurfaceReport>(r).PlaneOutsideV4ValidDomain(); }},

      // Checks of the V4 topology.
      {C::TopoCheck,
       "SetInvalidV4Volume",
       S::None,
       {OMBREL_KEY(InvalidV4Volume), kNone, kNone},
       [](R r, A) { As<OmbrelTopoCheckReport>(r).SetInvalidV4Volume(); }},
      {C::TopoCheck,
       "SetInvalidFaceDetectedInV4Volume",
       S::None,
       {OMBREL_KEY(InvalidFaceDetectedInV4Volume), kNone, kNone},
       [](R r, A) { As<OmbrelTopoCheckReport>(r).SetInvalidFaceDetectedInV4Volume(); }},
      {C::TopoCheck,
       "SetInvalidV4Topology",
       S::None,
       {OMBREL_KEY(InvalidV4Topology), kNone, kNone},
       [](R r, A) { As<OmbrelTopoCheckReport>(r).SetInvalidV4Topology(); }},
      {C::TopoCheck,
       "SetWrongMathsBlockForAV4Plane",
       S::None,
       {OMBREL_KEY(WrongMathsBlock), kNone, kNone},
       [](R r, A) { As<OmbrelTopoCheckReport>(r).SetWrongMathsBlockForAV4Plane(); }},

      // Wires.
      {C::Wire,
       "HasACurveToleranceGap",
       S::None,
       {OMBREL_KEY(HasACurveToleranceGap), kNone, kNone},
       [](R r, A) { As<OmbrelWireReport>(r).HasACurveToleranceGap(); }},
      {C::Wire,
       "CannotBeTranslated",
       S::None,
       {OMBREL_KEY(CannotBeTranslated), kNone, kNone},
       [](R r, A) { As<OmbrelWireReport>(r).CannotBeTranslated(); }},
      {C::Wire,
       "WireMadeOfSmallEdges",
       S::None,
       {OMBREL_KEY(WireMadeOfSmallEdges), kNone, kNone},
       [](R r, A) { As<OmbrelWireReport>(r).WireMadeOfSmallEdges(); }},
      {C::Wire,
       "SetNoFaceInsideShell",
       S::None,
       {OMBREL_KEY(SetNoFaceInsideShell), kNone, kNone},
       [](R r, A) { As<OmbrelWireReport>(r).SetNoFaceInsideShell(); }},
  };
}

#undef OMBREL_KEY

}  // namespace

GeometryHold& GeometryHold::operator=(GeometryHold&& ioOther) noexcept {
  if (this != &ioOther) {
    if (_Geometry != nullptr) _Geometry->Release();
    _Geometry = ioOther._Geometry;
    ioOther._Geometry = nullptr;
  }
  return *this;
}

GeometryHold::~GeometryHold() {
  if (_Geometry != nullptr) _Geometry->Release();
}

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
  return "?";
}

OmbrelGeomReport* NewReport(ReportClass iClass, ZORGeometry* iGeometry,
                            ZORV5V4TransactionStatus iStatus) {
  switch (iClass) {
    case ReportClass::Geom:
      return new OmbrelGeomReport(iGeometry, iStatus);
    case ReportClass::Edge:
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
  return nullptr;
}

const std::vector<Diagnosis>& AllDiagnoses() {
  static const std::vector<Diagnosis> table = MakeTable();
  return table;
}

const Diagnosis* FindDiagnosis(ReportClass iClass, std::string_view iOperation) {
  for (const Diagnosis& d : AllDiagnoses()) {
    if (d.Class == iClass && d.Operation == iOperation) return &d;
  }
  return nullptr;
}

std::string FormatNumber(double iValue) {
  ZORUnicodeString text;
  text.BuildFromNum(iValue, "%g");
  return text.ConvertToUTF8();
}

std::string FormatNumber(int iValue) {
  ZORUnicodeString text;
  text.BuildFromNum(iValue, "%d");
  return text.ConvertToUTF8();
}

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
      text += FormatNumber(iArguments.First) + ", " + FormatNumber(iArguments.FirstCount) + ", " +
              FormatNumber(iArguments.SecondCount);
      break;
  }
  text += ')';
  return text;
}

std::vector<std::string> WrittenNumbers(const Diagnosis& iDiagnosis, const Arguments& iArguments) {
  const Arguments& a = iArguments;
  switch (iDiagnosis.Takes) {
    case Signature::None:
      return {};
    case Signature::Int:
      // SetPathology writes a text for its code, never the code itself.
      if (iDiagnosis.Operation == "SetPathology" || a.FirstCount == 0) return {};
      return {FormatNumber(a.FirstCount)};
    case Signature::Double:
      if (iDiagnosis.Operation == "TooLargeElement") {
        return {FormatNumber(-a.First), FormatNumber(a.First)};
      }
      return {FormatNumber(a.First)};
    case Signature::TwoDoubles:
      return {FormatNumber(a.First), FormatNumber(a.Second)};
    case Signature::DoubleAndTwoInts:
      if (a.FirstCount == 0) return {};
      return {FormatNumber(a.SecondCount), FormatNumber(a.FirstCount), FormatNumber(a.First)};
  }
  return {};
}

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
  iReport.GetData(geometries, status, text, pathology);
  return text.ConvertToUTF8();
}

}  // namespace OmbrelReportTool
