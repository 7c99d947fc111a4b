/*
 * Turns each shell diagnosis into a text by looking up a fixed catalog key and replacing the
 * inherited _Message with what is found. The last diagnosis called is therefore the one that
 * shows, and notes appended before it are lost. Geometry and status go straight to
 * OmbrelGeomReport.
 */
#include "OmbrelShellReport.h"

#include "OmbrelReportText.h"

using ombrel_report_text::ReplaceText;

OmbrelShellReport::OmbrelShellReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iGeometry, iStatus) {}

OmbrelShellReport::OmbrelShellReport(const OmbrelShellReport& iSource) = default;

OmbrelShellReport& OmbrelShellReport::operator=(const OmbrelShellReport& iSource) = default;

OmbrelShellReport::~OmbrelShellReport() = default;

// Every shell diagnosis starts the text afresh with its catalog text.

void OmbrelShellReport::CannotBeJoined() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.CannotBeJoined"));
}

void OmbrelShellReport::CannotBeCreated() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.CannotBeCreated"));
}

// The key keeps the leading "Set", unlike those of the topology-check report.
void OmbrelShellReport::SetNoFaceInsideShell() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.SetNoFaceInsideShell"));
}

void OmbrelShellReport::SeveralConnexDomainsInSkin() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.SeveralConnexDomainsInSkin"));
}
