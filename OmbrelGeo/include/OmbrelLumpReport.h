// OmbrelLumpReport: the report of one lump (a volume of a body).
// Ownership, copying, failures and threads as for OmbrelGeomReport.
// Every lump diagnosis starts the text afresh with its catalog text.
#ifndef OmbrelLumpReport_h
#define OmbrelLumpReport_h

#include "OmbrelGeomReport.h"
#include "OmbrelReportServicesExport.h"
#include "ZORV5V4TransactionStatus.h"

class ZORGeometry;

class ExportedByOmbrelReportServices OmbrelLumpReport : public OmbrelGeomReport {
 public:
  OmbrelLumpReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus);
  OmbrelLumpReport(const OmbrelLumpReport& iSource);
  OmbrelLumpReport& operator=(const OmbrelLumpReport& iSource);
  ~OmbrelLumpReport() override;

  void CannotBeClosed();
  void CannotBeCreated();  // the same text as the shell's
  void DegeneratedVolume();
  void SeveralConnexDomains();
  void SetNoFaceInsideShell();  // the same text as the shell's and the wire's
  void LumpCannotBeOriented();
};

#endif
