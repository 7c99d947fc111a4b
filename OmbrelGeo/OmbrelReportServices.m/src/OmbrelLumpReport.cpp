/*
 * Records why a lump could not be built or is unsound, one fixed catalog text per finding. The
 * diagnoses carry no numbers and write only the inherited text, so pathology and status keep their
 * earlier values. When several are called on one report, the last one called is what a reader
 * sees.
 */
#include "OmbrelLumpReport.h"

#include "OmbrelReportText.h"

using OmbrelReportText::ReplaceText;

OmbrelLumpReport::OmbrelLumpReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iGeometry, iStatus) {}

// Enough while the class adds no field: the base copy takes the references.
OmbrelLumpReport::OmbrelLumpReport(const OmbrelLumpReport& iSource) = default;

OmbrelLumpReport& OmbrelLumpReport::operator=(const OmbrelLumpReport& iSource) = default;

OmbrelLumpReport::~OmbrelLumpReport() = default;

// Every lump diagnosis starts the text afresh with its catalog text.

void OmbrelLumpReport::CannotBeClosed() {
  ReplaceText(_Message, "OmbrelReportServices.CannotBeClosed");
}

void OmbrelLumpReport::CannotBeCreated() {
  ReplaceText(_Message, "OmbrelReportServices.CannotBeCreated");
}

void OmbrelLumpReport::DegeneratedVolume() {
  ReplaceText(_Message, "OmbrelReportServices.DegeneratedVolume");
}

void OmbrelLumpReport::SeveralConnexDomains() {
  ReplaceText(_Message, "OmbrelReportServices.SeveralConnexDomains");
}

void OmbrelLumpReport::SetNoFaceInsideShell() {
  ReplaceText(_Message, "OmbrelReportServices.SetNoFaceInsideShell");
}

void OmbrelLumpReport::LumpCannotBeOriented() {
  ReplaceText(_Message, "OmbrelReportServices.LumpCannotBeOriented");
}
