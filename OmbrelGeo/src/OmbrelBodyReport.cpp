/*
 * Words the findings on a migrated body through catalog keys. The general error uses one key; the
 * two measured findings hand the text helper a sentence key, a plain text key and a named number.
 * Only the inherited text changes, so a pathology code set earlier survives.
 */
#include "OmbrelBodyReport.h"

#include "OmbrelReportText.h"

using ombrel_report_text::ReplaceText;
using ombrel_report_text::ReplaceWithNumber;

OmbrelBodyReport::OmbrelBodyReport(ZORGeometry* iBody, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iBody, iStatus) {}

OmbrelBodyReport::OmbrelBodyReport(const OmbrelBodyReport& iSource) = default;

OmbrelBodyReport& OmbrelBodyReport::operator=(const OmbrelBodyReport& iSource) = default;

OmbrelBodyReport::~OmbrelBodyReport() = default;

// Every body diagnosis starts the text afresh.

void OmbrelBodyReport::IsInError() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.IsInError"));
}

void OmbrelBodyReport::SetGravityGap(double iGap) {
  ReplaceWithNumber(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.SetGravityGap"),
                    OMBREL_REPORT_KEY("OmbrelReportServices.GravityGap"), "gap", iGap);
}

// Called after SetGravityGap, this leaves only the ratio in the text; the gap is lost.
void OmbrelBodyReport::SetVolumeRatio(double iRatio) {
  ReplaceWithNumber(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.SetVolumeRatio"),
                    OMBREL_REPORT_KEY("OmbrelReportServices.VolumeRatio"), "ratio", iRatio);
}
