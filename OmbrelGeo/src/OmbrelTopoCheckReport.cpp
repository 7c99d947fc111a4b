/*
 * Each diagnosis names one finding and lets Diagnose replace the inherited text and findings
 * together, so the two cannot drift apart. The class passes its geometry and status on to the base
 * report.
 */
#include "OmbrelTopoCheckReport.h"

#include "OmbrelFindingText.h"

using ombrel_report_finding::Diagnose;
using Finding = OmbrelFindingId;

OmbrelTopoCheckReport::OmbrelTopoCheckReport(ZORGeometry* iGeometry,
                                             ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iGeometry, iStatus) {}

OmbrelTopoCheckReport::OmbrelTopoCheckReport(const OmbrelTopoCheckReport& iSource) = default;

OmbrelTopoCheckReport& OmbrelTopoCheckReport::operator=(const OmbrelTopoCheckReport& iSource) =
    default;

OmbrelTopoCheckReport::~OmbrelTopoCheckReport() = default;

// Every topology-check diagnosis starts the text afresh; the keys name the
// outcome, without the operations' leading "Set".

void OmbrelTopoCheckReport::SetInvalidV4Volume() {
  Diagnose(_Message, _Findings, Finding::SetInvalidV4Volume);
}

void OmbrelTopoCheckReport::SetInvalidFaceDetectedInV4Volume() {
  Diagnose(_Message, _Findings, Finding::SetInvalidFaceDetectedInV4Volume);
}

void OmbrelTopoCheckReport::SetInvalidV4Topology() {
  Diagnose(_Message, _Findings, Finding::SetInvalidV4Topology);
}

void OmbrelTopoCheckReport::SetWrongMathsBlockForAV4Plane() {
  // The text's key is shorter than the identifier by more than "Set": the test catalog gives
  // "[WrongMathsBlock]", with no mention of the V4 plane.
  Diagnose(_Message, _Findings, Finding::SetWrongMathsBlockForAV4Plane);
}
