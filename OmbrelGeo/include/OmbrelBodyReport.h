// OmbrelBodyReport: the report of one migrated body (taken as a geometry).
// Ownership, copying, failures and threads as for OmbrelGeomReport.
// Every body diagnosis starts the text afresh.
#ifndef OmbrelBodyReport_h
#define OmbrelBodyReport_h

#include "OmbrelGeomReport.h"
#include "OmbrelReportServicesExport.h"
#include "ZORV5V4TransactionStatus.h"

class ZORGeometry;

class ExportedByOmbrelReportServices OmbrelBodyReport : public OmbrelGeomReport {
 public:
  OmbrelBodyReport(ZORGeometry* iBody, ZORV5V4TransactionStatus iStatus);
  OmbrelBodyReport(const OmbrelBodyReport& iSource);
  OmbrelBodyReport& operator=(const OmbrelBodyReport& iSource);
  ~OmbrelBodyReport() override;

  // The same text as OmbrelGeomReport::IsInError, which it hides.
  void IsInError();
  void SetGravityGap(double iGap);     // GravityGap, iGap
  void SetVolumeRatio(double iRatio);  // VolumeRatio, iRatio
};

#endif
