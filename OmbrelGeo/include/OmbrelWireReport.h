// OmbrelWireReport: the report of one wire.
// Ownership, copying, failures and threads as for OmbrelGeomReport.
// Every wire diagnosis starts the text afresh with its catalog text.
#ifndef OmbrelWireReport_h
#define OmbrelWireReport_h

#include "OmbrelGeomReport.h"
#include "OmbrelReportServicesExport.h"
#include "ZORV5V4TransactionStatus.h"

class ZORGeometry;

class ExportedByOmbrelReportServices OmbrelWireReport : public OmbrelGeomReport {
 public:
  OmbrelWireReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus);
  OmbrelWireReport(const OmbrelWireReport& iSource);
  OmbrelWireReport& operator=(const OmbrelWireReport& iSource);
  ~OmbrelWireReport() override;

  void HasACurveToleranceGap();
  void CannotBeTranslated();
  void WireMadeOfSmallEdges();
  void SetNoFaceInsideShell();  // the same text as the lump's and the shell's
};

#endif
