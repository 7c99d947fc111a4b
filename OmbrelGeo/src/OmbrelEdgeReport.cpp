/*
 * Pairs each edge diagnosis with its row of the finding table and passes the numbers in the order
 * that row declares. Some diagnoses also set a pathology once Diagnose has returned, so an
 * exception from Diagnose leaves the pathology as it was.
 */
#include "OmbrelEdgeReport.h"

#include "OmbrelFindingText.h"

using ombrel_report_finding::Diagnose;
using Finding = OmbrelFindingId;
#include "ZOREdge.h"

OmbrelEdgeReport::OmbrelEdgeReport(ZOREdge* iEdge, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iEdge, iStatus) {}

OmbrelEdgeReport::OmbrelEdgeReport(const OmbrelEdgeReport& iSource) = default;

OmbrelEdgeReport& OmbrelEdgeReport::operator=(const OmbrelEdgeReport& iSource) = default;

OmbrelEdgeReport::~OmbrelEdgeReport() = default;

// Every edge diagnosis starts the text afresh, so the text tells the latest.

void OmbrelEdgeReport::ComputeTooLargeGapInfo(double iFirstValue, double iSecondValue) {
  // The order counts: the table names the first number `gap` and the second `allowed`.
  Diagnose(_Message, _Findings, Finding::ComputeTooLargeGapInfo, {iFirstValue, iSecondValue});
  _Pathology = 2;
}

void OmbrelEdgeReport::SmallElement(double iValue) {
  Diagnose(_Message, _Findings, Finding::SmallElement, {iValue});
  SetPathology(6);
}

void OmbrelEdgeReport::InvalidEdge() { Diagnose(_Message, _Findings, Finding::InvalidEdge); }

void OmbrelEdgeReport::NonManifoldConfig() {
  Diagnose(_Message, _Findings, Finding::NonManifoldConfig);
}

// The interval [-iValue .. iValue ]: the catalog text opens it.
void OmbrelEdgeReport::TooLargeElement(double iValue) {
  // An iValue of 2.5 passes {-2.5, 2.5}, the row's `low` then `high`; a negative iValue would swap
  // the ends.
  Diagnose(_Message, _Findings, Finding::TooLargeElement, {-iValue, iValue});
}

void OmbrelEdgeReport::SmallInvalidElement(double iValue) {
  Diagnose(_Message, _Findings, Finding::SmallInvalidElement, {iValue});
  SetPathology(6);
}

void OmbrelEdgeReport::BorderFace() { Diagnose(_Message, _Findings, Finding::BorderFace); }
