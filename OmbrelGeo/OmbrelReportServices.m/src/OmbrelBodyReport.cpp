/*
 * Words the findings on a migrated body. Construction passes the body and its status to the base
 * report; each diagnosis then overwrites the inherited text, and none of them changes the status
 * or the pathology code.
 */
#include "OmbrelBodyReport.h"

#include "OmbrelReportText.h"

using ombrel_report_text::Number;
using ombrel_report_text::Replace;
using ombrel_report_text::ReplaceText;
using ombrel_report_text::Text;

OmbrelBodyReport::OmbrelBodyReport(ZORGeometry* iBody, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iBody, iStatus) {}

OmbrelBodyReport::OmbrelBodyReport(const OmbrelBodyReport& iSource) = default;

OmbrelBodyReport& OmbrelBodyReport::operator=(const OmbrelBodyReport& iSource) = default;

OmbrelBodyReport::~OmbrelBodyReport() = default;

// Every body diagnosis starts the text afresh.

void OmbrelBodyReport::IsInError() {
  // Not virtual in the base, so a call through an OmbrelGeomReport pointer runs the base method
  // instead.
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.IsInError"));
}

void OmbrelBodyReport::SetGravityGap(double iGap) {
  Replace(_Message, Text(OMBREL_REPORT_KEY("OmbrelReportServices.GravityGap")), Number(iGap));
}

void OmbrelBodyReport::SetVolumeRatio(double iRatio) {
  Replace(_Message, Text(OMBREL_REPORT_KEY("OmbrelReportServices.VolumeRatio")), Number(iRatio));
}
