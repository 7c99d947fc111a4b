/*
 * Records what is wrong with one edge as catalog text, and for some findings as a pathology code
 * too. Each diagnosis first replaces the inherited text, then appends its numbers and further
 * pieces in reading order. Diagnoses that set no code leave the earlier one: InvalidEdge after
 * SmallElement gives the invalid edge text with code 6.
 */
#include "OmbrelEdgeReport.h"

#include "OmbrelReportText.h"
#include "ZOREdge.h"

using OmbrelReportText::AppendLiteral;
using OmbrelReportText::AppendNumber;
using OmbrelReportText::AppendText;
using OmbrelReportText::ReplaceText;

OmbrelEdgeReport::OmbrelEdgeReport(ZOREdge* iEdge, ZORV5V4TransactionStatus iStatus)
    : OmbrelGeomReport(iEdge, iStatus) {}

OmbrelEdgeReport::OmbrelEdgeReport(const OmbrelEdgeReport& iSource) = default;

OmbrelEdgeReport& OmbrelEdgeReport::operator=(const OmbrelEdgeReport& iSource) = default;

OmbrelEdgeReport::~OmbrelEdgeReport() = default;

// Every edge diagnosis starts the text afresh, so the text tells the latest.

void OmbrelEdgeReport::ComputeTooLargeGapInfo(double iFirstValue, double iSecondValue) {
  // Must come first, since the appends below add to whatever the text already holds.
  ReplaceText(_Message, "OmbrelReportServices.TooLargeGap1");
  AppendNumber(_Message, iFirstValue);
  AppendText(_Message, "OmbrelReportServices.TooLargeGap2");
  AppendNumber(_Message, iSecondValue);
  _Pathology = 2;
}

void OmbrelEdgeReport::SmallElement(double iValue) {
  ReplaceText(_Message, "OmbrelReportServices.TooSmallEdge");
  AppendNumber(_Message, iValue);
  // SetPathology rewrites the text for code 1 only, so 6 leaves the sentence just built.
  SetPathology(6);
}

void OmbrelEdgeReport::InvalidEdge() { ReplaceText(_Message, "OmbrelReportServices.InvalidEdge"); }

void OmbrelEdgeReport::NonManifoldConfig() {
  ReplaceText(_Message, "OmbrelReportServices.NonManifoldConfig");
}

// The interval [-iValue .. iValue ]: the catalog text opens it.
void OmbrelEdgeReport::TooLargeElement(double iValue) {
  // For 500 the catalog text is followed by "-500 .. 500 ]".
  ReplaceText(_Message, "OmbrelReportServices.TooLargeEdge");
  AppendNumber(_Message, -iValue);
  AppendLiteral(_Message, " .. ");
  AppendNumber(_Message, iValue);
  AppendLiteral(_Message, " ]");
}

void OmbrelEdgeReport::SmallInvalidElement(double iValue) {
  ReplaceText(_Message, "OmbrelReportServices.SmallInvalidEdge");
  AppendNumber(_Message, iValue);
  SetPathology(6);
}

void OmbrelEdgeReport::BorderFace() {
  ReplaceText(_Message, "OmbrelReportServices.OpenVolumeAndBorderFace");
}
