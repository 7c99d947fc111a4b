/*
 * Records what is wrong with a lump, on top of a base geometry report that takes the geometry and
 * the transaction status. Each diagnosis method hands the report's message and findings, with one
 * fixed finding identifier, to the shared Diagnose, so a new diagnosis needs only an identifier of
 * its own and no text here.
 */
#include "OmbrelLumpReport.h"

#include "OmbrelFindingText.h"

using ombrel_report_finding::Diagnose;
using Finding = OmbrelFindingId;

OmbrelLumpReport::OmbrelLumpReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iGeometry, iStatus) {}

OmbrelLumpReport::OmbrelLumpReport(const OmbrelLumpReport& iSource) = default;

OmbrelLumpReport& OmbrelLumpReport::operator=(const OmbrelLumpReport& iSource) = default;

OmbrelLumpReport::~OmbrelLumpReport() = default;

// Every lump diagnosis starts the text afresh with its catalog text.

void OmbrelLumpReport::CannotBeClosed() { Diagnose(_Message, _Findings, Finding::CannotBeClosed); }

void OmbrelLumpReport::CannotBeCreated() {
  Diagnose(_Message, _Findings, Finding::CannotBeCreated);
}

void OmbrelLumpReport::DegeneratedVolume() {
  Diagnose(_Message, _Findings, Finding::DegeneratedVolume);
}

void OmbrelLumpReport::SeveralConnexDomains() {
  Diagnose(_Message, _Findings, Finding::SeveralConnexDomains);
}

void OmbrelLumpReport::SetNoFaceInsideShell() {
  Diagnose(_Message, _Findings, Finding::SetNoFaceInsideShell);
}

void OmbrelLumpReport::LumpCannotBeOriented() {
  Diagnose(_Message, _Findings, Finding::LumpCannotBeOriented);
}
