/*
 * Each diagnosis gives Diagnose the inherited text and findings with one finding identifier and no
 * numbers, and both are replaced together. Geometry and status are kept by the base report.
 */
#include "OmbrelWireReport.h"

#include "OmbrelFindingText.h"

using ombrel_report_finding::Diagnose;
using Finding = OmbrelFindingId;

OmbrelWireReport::OmbrelWireReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iGeometry, iStatus) {}

OmbrelWireReport::OmbrelWireReport(const OmbrelWireReport& iSource) = default;

OmbrelWireReport& OmbrelWireReport::operator=(const OmbrelWireReport& iSource) = default;

OmbrelWireReport::~OmbrelWireReport() = default;

// Every wire diagnosis starts the text afresh with its catalog text.

void OmbrelWireReport::HasACurveToleranceGap() {
  Diagnose(_Message, _Findings, Finding::HasACurveToleranceGap);
}

void OmbrelWireReport::CannotBeTranslated() {
  Diagnose(_Message, _Findings, Finding::CannotBeTranslated);
}

void OmbrelWireReport::WireMadeOfSmallEdges() {
  Diagnose(_Message, _Findings, Finding::WireMadeOfSmallEdges);
}

void OmbrelWireReport::SetNoFaceInsideShell() {
  // The same identifier serves the shell report's diagnosis of this name, so a change to its text
  // shows in both classes.
  Diagnose(_Message, _Findings, Finding::SetNoFaceInsideShell);
}
