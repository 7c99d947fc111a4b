/*
 * Each diagnosis passes the base report's _Message and _Findings to Diagnose with one finding
 * identifier, so the text and the recorded findings change together. None of the shell findings
 * carries a number. Construction hands geometry and status to the base, and copying is left to the
 * defaults.
 */
#include "OmbrelShellReport.h"

#include "OmbrelFindingText.h"

using ombrel_report_finding::Diagnose;
using Finding = OmbrelFindingId;

OmbrelShellReport::OmbrelShellReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iGeometry, iStatus) {}

OmbrelShellReport::OmbrelShellReport(const OmbrelShellReport& iSource) = default;

OmbrelShellReport& OmbrelShellReport::operator=(const OmbrelShellReport& iSource) = default;

OmbrelShellReport::~OmbrelShellReport() = default;

// Every shell diagnosis starts the text afresh with its catalog text.

void OmbrelShellReport::CannotBeJoined() { Diagnose(_Message, _Findings, Finding::CannotBeJoined); }

void OmbrelShellReport::CannotBeCreated() {
  Diagnose(_Message, _Findings, Finding::CannotBeCreated);
}

void OmbrelShellReport::SetNoFaceInsideShell() {
  Diagnose(_Message, _Findings, Finding::SetNoFaceInsideShell);
}

void OmbrelShellReport::SeveralConnexDomainsInSkin() {
  Diagnose(_Message, _Findings, Finding::SeveralConnexDomainsInSkin);
}
