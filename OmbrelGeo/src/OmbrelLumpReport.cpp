/*
 * Adds the diagnoses of a lump to the general geometry report. Copying and destruction are left to
 * the base class, which owns the geometry list and the references in it. A diagnosis changes only
 * the inherited _Message, so status and pathology have to be set separately.
 */
#include "OmbrelLumpReport.h"

#include "OmbrelReportText.h"

using ombrel_report_text::ReplaceText;

OmbrelLumpReport::OmbrelLumpReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iGeometry, iStatus) {}

OmbrelLumpReport::OmbrelLumpReport(const OmbrelLumpReport& iSource) = default;

OmbrelLumpReport& OmbrelLumpReport::operator=(const OmbrelLumpReport& iSource) = default;

OmbrelLumpReport::~OmbrelLumpReport() = default;

// Every lump diagnosis starts the text afresh with its catalog text.

void OmbrelLumpReport::CannotBeClosed() {
  // A base diagnosis that appends, such as SetNoUnifier, has to come after this call, or its text
  // is lost.
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.CannotBeClosed"));
}

void OmbrelLumpReport::CannotBeCreated() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.CannotBeCreated"));
}

void OmbrelLumpReport::DegeneratedVolume() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.DegeneratedVolume"));
}

void OmbrelLumpReport::SeveralConnexDomains() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.SeveralConnexDomains"));
}

void OmbrelLumpReport::SetNoFaceInsideShell() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.SetNoFaceInsideShell"));
}

void OmbrelLumpReport::LumpCannotBeOriented() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.LumpCannotBeOriented"));
}
