/*
 * Records the outcome of a topology check as a catalog text in the inherited _Message. Each
 * outcome replaces the one before, so a caller that finds several problems keeps the last one
 * reported, and anything to be appended has to come after it. Geometry and status are passed on to
 * OmbrelGeomReport.
 */
#include "OmbrelTopoCheckReport.h"

#include "OmbrelReportText.h"

using ombrel_report_text::ReplaceText;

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
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.InvalidV4Volume"));
}

void OmbrelTopoCheckReport::SetInvalidFaceDetectedInV4Volume() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.InvalidFaceDetectedInV4Volume"));
}

void OmbrelTopoCheckReport::SetInvalidV4Topology() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.InvalidV4Topology"));
}

// The key is shorter than the method name: it drops "ForAV4Plane" as well as "Set".
void OmbrelTopoCheckReport::SetWrongMathsBlockForAV4Plane() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.WrongMathsBlock"));
}
