/*
 * Each diagnosis passes the inherited _Message and _Findings to Diagnose, which rewrites the text
 * and records the finding in step; geometry and status go to the base constructor.
 */
#include "OmbrelSurfaceReport.h"

#include "OmbrelFindingText.h"

using ombrel_report_finding::Diagnose;
using Finding = OmbrelFindingId;

OmbrelSurfaceReport::OmbrelSurfaceReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iGeometry, iStatus) {}

OmbrelSurfaceReport::OmbrelSurfaceReport(const OmbrelSurfaceReport& iSource) = default;

OmbrelSurfaceReport& OmbrelSurfaceReport::operator=(const OmbrelSurfaceReport& iSource) = default;

OmbrelSurfaceReport::~OmbrelSurfaceReport() = default;

// Every surface diagnosis starts the text afresh with its catalog text.

void OmbrelSurfaceReport::IsATooSmallElement(double iSize) {
  // The size becomes the finding's one argument and ends the text: 0.5 gives
  // "[TooSmallSurface]0.5" with the test catalog.
  Diagnose(_Message, _Findings, Finding::IsATooSmallElement, {iSize});
}

void OmbrelSurfaceReport::CannotBeFitted() {
  Diagnose(_Message, _Findings, Finding::CannotBeFitted);
}

void OmbrelSurfaceReport::PlaneOutsideV4ValidDomain() {
  Diagnose(_Message, _Findings, Finding::PlaneOutsideV4ValidDomain);
}
