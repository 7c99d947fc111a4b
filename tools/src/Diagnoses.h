// The report library's diagnoses as data: one row per diagnosis with
// everything the tool knows of it (its report class, its operation, the keys
// that it looks up, how to call it, the numbers it writes, and how preview
// shows it), so that preview, demo and check run any of them and label the
// result the way a reader of the code would write the call. Rows are named by
// DiagnosisId: a misspelt name does not compile.
//
// The table is constant and built at compile time: any thread may read it.
#ifndef Diagnoses_h
#define Diagnoses_h

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZORV5V4TransactionStatus.h"

class OmbrelGeomReport;
class ZORGeometry;

namespace ombrel_report_tool {

// The report classes, in the order the summaries list them.
enum class ReportClass { Geom, Edge, Body, Lump, Shell, Surface, TopoCheck, Wire };
inline constexpr int kReportClassCount = 8;

// "OmbrelEdgeReport", ...
std::string_view ClassName(ReportClass iClass) noexcept;

// A new report of the class for a geometry, with its status; the caller owns
// it. An edge report needs a ZOREdge: iGeometry must be one for ReportClass::Edge.
OmbrelGeomReport* NewReport(ReportClass iClass, ZORGeometry* iGeometry,
                            ZORV5V4TransactionStatus iStatus);

// One reference on a platform geometry, given back when the holder goes.
// Move-only: each holder stands for exactly one reference.
class GeometryHold {
 public:
  explicit GeometryHold(ZORGeometry* iGeometry) noexcept : _Geometry(iGeometry) {}
  GeometryHold(GeometryHold&& ioOther) noexcept : _Geometry(ioOther._Geometry) {
    ioOther._Geometry = nullptr;
  }
  GeometryHold& operator=(GeometryHold&& ioOther) noexcept;
  GeometryHold(const GeometryHold&) = delete;
  GeometryHold& operator=(const GeometryHold&) = delete;
  ~GeometryHold();

  ZORGeometry* Get() const noexcept { return _Geometry; }

 private:
  ZORGeometry* _Geometry;
};

// Every diagnosis, by class in the order of ReportClass, then in the order of
// the class's header. The name is the class's short name and the operation:
// an operation that several classes have is a diagnosis of each.
enum class DiagnosisId {
  GeomSetPathology,
  GeomIsATooSmallFace,
  GeomIsInError,
  GeomSetNoUnifier,
  GeomWasSuccessfullyHealed,
  GeomManageBodyWithOnlySmallFaces,
  GeomSetNonMigratedMessage,
  GeomIsATooSmallFaceInInternalEliminatedVolume,
  GeomHasTheSameFaceOnBothSides,
  GeomVertexOutsideV4ValidDomain,
  GeomSetErrorInV4ConcatenationStep,
  GeomFaceOutsideV4ValidDomain,
  GeomSetNonMigratedBecauseOfSmallSupport,
  GeomMemoryAllocationFailed,
  GeomSetFaceRate,
  GeomSetVolumeRate,
  GeomSetNumberOfSimplifiedFaces,
  EdgeComputeTooLargeGapInfo,
  EdgeSmallElement,
  EdgeInvalidEdge,
  EdgeNonManifoldConfig,
  EdgeTooLargeElement,
  EdgeSmallInvalidElement,
  EdgeBorderFace,
  BodyIsInError,
  BodySetGravityGap,
  BodySetVolumeRatio,
  LumpCannotBeClosed,
  LumpCannotBeCreated,
  LumpDegeneratedVolume,
  LumpSeveralConnexDomains,
  LumpSetNoFaceInsideShell,
  LumpLumpCannotBeOriented,
  ShellCannotBeJoined,
  ShellCannotBeCreated,
  ShellSetNoFaceInsideShell,
  ShellSeveralConnexDomainsInSkin,
  SurfaceIsATooSmallElement,
  SurfaceCannotBeFitted,
  SurfacePlaneOutsideV4ValidDomain,
  TopoCheckSetInvalidV4Volume,
  TopoCheckSetInvalidFaceDetectedInV4Volume,
  TopoCheckSetInvalidV4Topology,
  TopoCheckSetWrongMathsBlockForAV4Plane,
  WireHasACurveToleranceGap,
  WireCannotBeTranslated,
  WireWireMadeOfSmallEdges,
  WireSetNoFaceInsideShell,
};
inline constexpr std::size_t kDiagnosisCount = 48;

// What a diagnosis takes, beyond the report.
enum class Signature {
  None,             // Op()
  Int,              // Op(int)
  Double,           // Op(double)
  TwoDoubles,       // Op(double, double)
  DoubleAndTwoInts  // Op(double, int, int)
};

// The values of one call; only those of the diagnosis's signature are used.
struct Arguments {
  double First = 0;
  double Second = 0;
  int FirstCount = 0;
  int SecondCount = 0;
};

// Which numbers of its call a diagnosis writes into the text, beside its
// catalog texts.
enum class NumbersWritten {
  None,            // none: no argument, or a code that picks a text
  Count,           // the count, unless it is 0
  Value,           // the value
  SymmetricRange,  // minus the value, then the value: a range around zero
  TwoValues,       // both values, in their order
  Rate             // the second count, the first, then the rate; none over a total of 0
};

// The diagnoses run before a shown one in a preview, each with its own
// sample: the calls whose text the shown one usually follows.
class Preceding {
 public:
  constexpr Preceding() = default;
  constexpr Preceding(DiagnosisId iFirst) : _Ids{iFirst, iFirst}, _Count(1) {}
  constexpr Preceding(DiagnosisId iFirst, DiagnosisId iSecond) : _Ids{iFirst, iSecond}, _Count(2) {}

  constexpr const DiagnosisId* begin() const { return _Ids.data(); }
  constexpr const DiagnosisId* end() const { return _Ids.data() + _Count; }
  constexpr bool empty() const { return _Count == 0; }

 private:
  std::array<DiagnosisId, 2> _Ids{};
  std::size_t _Count = 0;
};

// How preview shows a diagnosis.
struct PreviewSample {
  constexpr PreviewSample() = default;
  constexpr PreviewSample(Arguments iValues, Preceding iShownAfter = {},
                          std::optional<Arguments> iAlsoShownWith = std::nullopt)
      : Values(iValues), ShownAfter(iShownAfter), AlsoShownWith(iAlsoShownWith) {}

  Arguments Values;      // its sample arguments
  Preceding ShownAfter;  // run first, on the same report
  // A second call shown too, when other values give a text of their own.
  std::optional<Arguments> AlsoShownWith;
};

struct Diagnosis {
  DiagnosisId Id;
  ReportClass Class;
  std::string_view Operation;
  Signature Takes;
  // The keys that the diagnosis looks up, in its order; unused slots empty.
  std::array<std::string_view, 3> Keys;
  NumbersWritten Writes;
  // Runs the diagnosis on a report of Class.
  void (*Apply)(OmbrelGeomReport& ioReport, const Arguments& iArguments);
  PreviewSample Preview;

  bool Uses(std::string_view iKey) const noexcept;
};

// The rows, in the order of DiagnosisId.
const std::array<Diagnosis, kDiagnosisCount>& AllDiagnoses() noexcept;
const Diagnosis& Row(DiagnosisId iId) noexcept;

// The diagnoses that look iKey (a whole key) up, in the order of the table.
std::vector<const Diagnosis*> DiagnosesUsing(std::string_view iKey);

// "OmbrelEdgeReport::ComputeTooLargeGapInfo(0.12, 0.01)"; numbers in the form
// that the report's text gives them.
std::string CallLabel(const Diagnosis& iDiagnosis, const Arguments& iArguments);
// The same without the class: "ComputeTooLargeGapInfo(0.12, 0.01)".
std::string CallText(const Diagnosis& iDiagnosis, const Arguments& iArguments);

// The numbers that the call writes into the text, in their order and in
// their written form: what the reader sees beside the catalog texts.
std::vector<std::string> WrittenNumbers(const Diagnosis& iDiagnosis, const Arguments& iArguments);

// The report's text, as GetData hands it out.
std::string ReportText(OmbrelGeomReport& iReport);

// "%g" and "%d" as the report library writes them, whatever the locale.
std::string FormatNumber(double iValue);
std::string FormatNumber(int iValue);

}  // namespace ombrel_report_tool

#endif
