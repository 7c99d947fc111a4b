/*
 * Names, for each diagnosis, one row of the finding table and the numbers it needs, then leaves
 * both text and findings to Diagnose.
 */
#include "OmbrelBodyReport.h"

#include "OmbrelFindingText.h"

using ombrel_report_finding::Diagnose;
using Finding = OmbrelFindingId;

OmbrelBodyReport::OmbrelBodyReport(ZORGeometry* iBody, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iBody, iStatus) {}

OmbrelBodyReport::OmbrelBodyReport(const OmbrelBodyReport& iSource) = default;

OmbrelBodyReport& OmbrelBodyReport::operator=(const OmbrelBodyReport& iSource) = default;

OmbrelBodyReport::~OmbrelBodyReport() = default;

// Every body diagnosis starts the text afresh.

void OmbrelBodyReport::IsInError() { Diagnose(_Message, _Findings, Finding::IsInError); }

void OmbrelBodyReport::SetGravityGap(double iGap) {
  Diagnose(_Message, _Findings, Finding::SetGravityGap, {iGap});
}

void OmbrelBodyReport::SetVolumeRatio(double iRatio) {
  // One number, since the table's row for SetVolumeRatio declares one argument, `ratio`;
  // SetGravityGap likewise passes only `gap`.
  Diagnose(_Message, _Findings, Finding::SetVolumeRatio, {iRatio});
}
