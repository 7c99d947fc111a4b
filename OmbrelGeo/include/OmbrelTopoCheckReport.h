// OmbrelTopoCheckReport: the report of a check run on the V4 topology that
// the migration produced. Ownership, copying, failures and threads as for
// OmbrelGeomReport. Every diagnosis starts the text afresh.
#ifndef OmbrelTopoCheckReport_h
#define OmbrelTopoCheckReport_h

#include "OmbrelGeomReport.h"
#include "OmbrelReportServicesExport.h"
#include "ZORV5V4TransactionStatus.h"

class ZORGeometry;

class ExportedByOmbrelReportServices OmbrelTopoCheckReport : public OmbrelGeomReport {
 public:
  OmbrelTopoCheckReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus);
  OmbrelTopoCheckReport(const OmbrelTopoCheckReport& iSource);
  OmbrelTopoCheckReport& operator=(const OmbrelTopoCheckReport& iSource);
  ~OmbrelTopoCheckReport() override;

  void SetInvalidV4Volume();                // InvalidV4Volume
  void SetInvalidFaceDetectedInV4Volume();  // InvalidFaceDetectedInV4Volume
  void SetInvalidV4Topology();              // InvalidV4Topology
  void SetWrongMathsBlockForAV4Plane();     // WrongMathsBlock
};

#endif
