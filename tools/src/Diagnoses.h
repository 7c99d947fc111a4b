// The report library's diagnoses as data: for each one its report class, its
// operation, the keys that it looks up and how to call it, so that preview
// and demo can run any of them on a report of the right class and label the
// result the way a reader of the code would write the call.
#ifndef OmbrelReportTool_Diagnoses_h
#define OmbrelReportTool_Diagnoses_h

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ZORV5V4TransactionStatus.h"

class OmbrelGeomReport;
class ZORGeometry;

namespace OmbrelReportTool {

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

struct Diagnosis {
  ReportClass Class;
  std::string_view Operation;
  Signature Takes;
  // The keys that the diagnosis looks up, in its order; unused slots empty.
  std::array<std::string_view, 3> Keys;
  // Runs the diagnosis on a report of Class.
  void (*Apply)(OmbrelGeomReport& ioReport, const Arguments& iArguments);
};

// The 48 diagnoses, by class in the order of ReportClass.
const std::vector<Diagnosis>& AllDiagnoses();
// The diagnosis of a class by its operation's name; null when there is none.
const Diagnosis* FindDiagnosis(ReportClass iClass, std::string_view iOperation);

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

}  // namespace OmbrelReportTool

#endif
