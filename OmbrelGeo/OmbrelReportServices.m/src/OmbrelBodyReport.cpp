#include "OmbrelBodyReport.h"

#include "OmbrelReportText.h"

using OmbrelReportText::AppendNumber;
using OmbrelReportText::ReplaceText;

OmbrelBodyReport::OmbrelBodyReport(ZORGeometry* iBody, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iBody, iStatus) {}

OmbrelBodyReport::OmbrelBodyReport(const OmbrelBodyReport& iSource) = default;

OmbrelBodyReport& OmbrelBodyReport::operator=(const OmbrelBodyReport& iSource) = default;

OmbrelBodyReport::~OmbrelBodyReport() = default;

// Every body diagnosis starts the text afresh.

void OmbrelBodyReport::IsInError() { ReplaceText(_Message, "OmbrelReportServices.IsInError"); }

void OmbrelBodyReport::SetGravityGap(double iGap) {
  ReplaceText(_Message, "OmbrelReportServices.GravityGap");
  AppendNumber(_Message, iGap);
}

void OmbrelBodyReport::SetVolumeRatio(double iRatio) {
  ReplaceText(_Message, "OmbrelReportServices.VolumeRatio");
  AppendNumber(_Message, iRatio);
}
