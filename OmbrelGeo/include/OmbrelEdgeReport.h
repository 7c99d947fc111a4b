// OmbrelEdgeReport: the report of one migrated edge. Ownership, copying,
// failures and threads as for OmbrelGeomReport; no field of its own.
// Every edge diagnosis starts the text afresh (the text tells the latest one);
// the pathology keeps the last code written.
#ifndef OmbrelEdgeReport_h
#define OmbrelEdgeReport_h

#include "OmbrelGeomReport.h"
#include "OmbrelReportServicesExport.h"
#include "ZORV5V4TransactionStatus.h"

class ZOREdge;

class ExportedByOmbrelReportServices OmbrelEdgeReport : public OmbrelGeomReport {
 public:
  OmbrelEdgeReport(ZOREdge* iEdge, ZORV5V4TransactionStatus iStatus);
  OmbrelEdgeReport(const OmbrelEdgeReport& iSource);
  OmbrelEdgeReport& operator=(const OmbrelEdgeReport& iSource);
  ~OmbrelEdgeReport() override;

  // TooLargeGap1, iFirstValue, TooLargeGap2, iSecondValue; pathology 2.
  void ComputeTooLargeGapInfo(double iFirstValue, double iSecondValue);
  // TooSmallEdge, iValue; pathology 6.
  void SmallElement(double iValue);
  void InvalidEdge();        // InvalidEdge
  void NonManifoldConfig();  // NonManifoldConfig
  // TooLargeEdge, -iValue, " .. ", iValue, " ]": the catalog text opens the
  // interval that the two literals close.
  void TooLargeElement(double iValue);
  // SmallInvalidEdge, iValue; pathology 6.
  void SmallInvalidElement(double iValue);
  void BorderFace();  // OpenVolumeAndBorderFace
};

#endif
