// OmbrelSurfaceReport: the report of one surface.
// Ownership, copying, failures and threads as for OmbrelGeomReport.
// Every surface diagnosis starts the text afresh with its catalog text.
#ifndef OmbrelSurfaceReport_h
#define OmbrelSurfaceReport_h

#include "OmbrelGeomReport.h"
#include "OmbrelReportServicesExport.h"
#include "ZORV5V4TransactionStatus.h"

class ZORGeometry;

class ExportedByOmbrelReportServices OmbrelSurfaceReport : public OmbrelGeomReport {
 public:
  OmbrelSurfaceReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus);
  OmbrelSurfaceReport(const OmbrelSurfaceReport& iSource);
  OmbrelSurfaceReport& operator=(const OmbrelSurfaceReport& iSource);
  ~OmbrelSurfaceReport() override;

  // TooSmallSurface, iSize. Sets no pathology.
  void IsATooSmallElement(double iSize);
  void CannotBeFitted();
  void PlaneOutsideV4ValidDomain();
};

#endif
