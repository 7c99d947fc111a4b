/*
 * Records what is wrong with one edge as catalog text, and for some findings as a pathology code
 * too. Findings with numbers offer a whole sentence with named values; where WriteSentence is
 * called directly and returns false, the text is joined from separate catalog pieces instead.
 * Findings that set no code keep the one written before.
 */
#include "OmbrelEdgeReport.h"

#include "OmbrelReportText.h"
#include "ZOREdge.h"

using ombrel_report_text::Number;
using ombrel_report_text::Place;
using ombrel_report_text::Replace;
using ombrel_report_text::ReplaceText;
using ombrel_report_text::ReplaceWithNumber;
using ombrel_report_text::Text;
using ombrel_report_text::WriteSentence;

// Passing iEdge to the base as a ZORGeometry pointer needs the full ZOREdge class, hence the
// include of its header.
OmbrelEdgeReport::OmbrelEdgeReport(ZOREdge* iEdge, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iEdge, iStatus) {}

OmbrelEdgeReport::OmbrelEdgeReport(const OmbrelEdgeReport& iSource) = default;

OmbrelEdgeReport& OmbrelEdgeReport::operator=(const OmbrelEdgeReport& iSource) = default;

OmbrelEdgeReport::~OmbrelEdgeReport() = default;

// Every edge diagnosis starts the text afresh, so the text tells the latest.

void OmbrelEdgeReport::ComputeTooLargeGapInfo(double iFirstValue, double iSecondValue) {
  // The names tie each value to its role: "gap" is the first argument, "allowed" the second.
  // Swapped arguments would still give a well-formed but wrong text.
  if (!WriteSentence(_Message, Place::Replace,
                     OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.ComputeTooLargeGapInfo"),
                     {&OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeGap1"),
                      &OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeGap2")},
                     {{"gap", iFirstValue}, {"allowed", iSecondValue}})) {
    // Joined in this order, 0.25 and 0.1 read as the first catalog text, 0.25, the second catalog
    // text, 0.1.
    Replace(_Message, Text(OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeGap1")),
            Number(iFirstValue), Text(OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeGap2")),
            Number(iSecondValue));
  }
  // Outside the branch, so both wordings end with the same code.
  _Pathology = 2;
}

void OmbrelEdgeReport::SmallElement(double iValue) {
  ReplaceWithNumber(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.SmallElement"),
                    OMBREL_REPORT_KEY("OmbrelReportServices.TooSmallEdge"), "length", iValue);
  // Only code 1 makes SetPathology replace the text; 6 keeps the one just written.
  SetPathology(6);
}

void OmbrelEdgeReport::InvalidEdge() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.InvalidEdge"));
}

void OmbrelEdgeReport::NonManifoldConfig() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.NonManifoldConfig"));
}

// The interval [-iValue .. iValue ]: the catalog text opens it.
void OmbrelEdgeReport::TooLargeElement(double iValue) {
  // Can return early because no pathology is set for this finding.
  if (WriteSentence(_Message, Place::Replace,
                    OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.TooLargeElement"),
                    {&OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeEdge")},
                    {{"low", -iValue}, {"high", iValue}})) {
    return;
  }
  // For 500 the pieces after the catalog text give "-500 .. 500 ]".
  Replace(_Message, Text(OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeEdge")), Number(-iValue),
          std::string_view(" .. "), Number(iValue), std::string_view(" ]"));
}

void OmbrelEdgeReport::SmallInvalidElement(double iValue) {
  ReplaceWithNumber(_Message,
                    OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.SmallInvalidElement"),
                    OMBREL_REPORT_KEY("OmbrelReportServices.SmallInvalidEdge"), "length", iValue);
  SetPathology(6);
}

void OmbrelEdgeReport::BorderFace() {
  ReplaceText(_Message, OMBREL_REPORT_KEY("OmbrelReportServices.OpenVolumeAndBorderFace"));
}
