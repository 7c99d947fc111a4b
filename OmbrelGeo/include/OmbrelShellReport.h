// OmbrelShellReport: the report of one shell.
// Ownership, copying, failures and threads as for OmbrelGeomReport.
// Every shell diagnosis starts the text afresh with its catalog text.
#ifndef OmbrelShellReport_h
#define OmbrelShellReport_h

#include "OmbrelGeomReport.h"
#include "OmbrelReportServicesExport.h"
#include "ZORV5V4TransactionStatus.h"

class ZORGeometry;

class ExportedByOmbrelReportServices OmbrelShellReport : public OmbrelGeomReport {
 public:
  OmbrelShellReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus);
  OmbrelShellReport(const OmbrelShellReport& iSource);
  OmbrelShellReport& operator=(const OmbrelShellReport& iSource);
  ~OmbrelShellReport() override;

  void CannotBeJoined();
  void CannotBeCreated();       // the same text as the lump's
  void SetNoFaceInsideShell();  // the same text as the lump's and the wire's
  void SeveralConnexDomainsInSkin();
};

#endif
