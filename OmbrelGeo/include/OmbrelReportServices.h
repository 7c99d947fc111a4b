// OmbrelReportServices: everything that the report library exports, and the
// platform types that its callers need.
#ifndef OmbrelReportServices_h
#define OmbrelReportServices_h

// The platform: texts, message catalogs, geometries, lists, errors.
#include "OmbrelGeometryInternalError.h"
#include "ZORBaseUnknown.h"
#include "ZORBody.h"
#include "ZORCollec.h"
#include "ZOREdge.h"
#include "ZORError.h"
#include "ZORGeometry.h"
#include "ZORListPtrZORGeometry.h"
#include "ZORMsgCatalog.h"
#include "ZORRawCollPV.h"
#include "ZORString.h"
#include "ZORUnicodeString.h"
#include "ZORV5V4TransactionStatus.h"

// The library.
#include "OmbrelBodyReport.h"
#include "OmbrelCatalogServices.h"
#include "OmbrelEdgeReport.h"
#include "OmbrelFindings.h"
#include "OmbrelGeomReport.h"
#include "OmbrelLumpReport.h"
#include "OmbrelReportContext.h"
#include "OmbrelReportServicesExport.h"
#include "OmbrelReportServicesMarker.h"
#include "OmbrelReportWriter.h"
#include "OmbrelShellReport.h"
#include "OmbrelSurfaceReport.h"
#include "OmbrelTopoCheckReport.h"
#include "OmbrelWireReport.h"
#include "ZORListPtrOmbrelGeomReport.h"

#endif
