/*
 * Writes the surface diagnoses into the inherited _Message, two as plain catalog texts and one
 * with a measured size. Each call discards the text left by earlier calls, while geometry and
 * status are handled by OmbrelGeomReport.
 */
#include "OmbrelSurfaceReport.h"

#include "OmbrelReportText.h"

using ombrel_report_text::ReplaceText;
using ombrel_report_text::ReplaceWithNumber;

OmbrelSurfaceReport::OmbrelSurfaceReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iGeometry, iStatus) {}

OmbrelSurfaceReport::OmbrelSurfaceReport(const OmbrelSurfaceReport& iSource) = default;

OmbrelSurfaceReport& OmbrelSurfaceReport::operator=(const OmbrelSurfaceReport& iSource) = default;

OmbrelSurfaceReport::~OmbrelSurfaceReport() = default;

// Every surface diagnosis starts the text afresh with its catalog text.

void OmbrelSurfaceReport::IsATooSmallElement(double iSize) {
  // With the test catalog a size of 0.5 gives "[TooSmallSurface]0.5"; with no catalog the number
  // stands alone.
  ReplaceWithNumber(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.IsATooSmallElement"),
                    OMBREL_REPORT_KEY("OmbrelReportServices.TooSmallSurface"), "size", iSize);
}

void OmbrelSurfaceReport::CannotBeFitted() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.CannotBeFitted"));
}

void OmbrelSurfaceReport::PlaneOutsideV4ValidDomain() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.PlaneOutsideV4ValidDomain"));
}
