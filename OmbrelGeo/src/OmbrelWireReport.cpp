/*
 * Puts the wire diagnoses into the inherited _Message, each by replacing the whole text with the
 * one its key has in the catalog. Calls do not add up: the latest wins, and appended notes survive
 * only if made after it.
 */
#include "OmbrelWireReport.h"

#include "OmbrelReportText.h"

using ombrel_report_text::ReplaceText;

OmbrelWireReport::OmbrelWireReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iGeometry, iStatus) {}

OmbrelWireReport::OmbrelWireReport(const OmbrelWireReport& iSource) = default;

OmbrelWireReport& OmbrelWireReport::operator=(const OmbrelWireReport& iSource) = default;

OmbrelWireReport::~OmbrelWireReport() = default;

// Every wire diagnosis starts the text afresh with its catalog text.

void OmbrelWireReport::HasACurveToleranceGap() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.HasACurveToleranceGap"));
}

void OmbrelWireReport::CannotBeTranslated() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.CannotBeTranslated"));
}

void OmbrelWireReport::WireMadeOfSmallEdges() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.WireMadeOfSmallEdges"));
}

// The shell report looks up this same key, so a change to its catalog text shows in both.
void OmbrelWireReport::SetNoFaceInsideShell() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.SetNoFaceInsideShell"));
}
