// Export macro of the report library: what the headers promise carries
// ExportedByOmbrelReportServices; everything else is built hidden.
#ifndef OmbrelReportServicesExport_h
#define OmbrelReportServicesExport_h

#include "ZORRequirements.h"

#if defined(_WIN32)
#if defined(OMBREL_REPORT_SERVICES_BUILDING)
#define ExportedByOmbrelReportServices __declspec(dllexport)
#else
#define ExportedByOmbrelReportServices __declspec(dllimport)
#endif
#else
#define ExportedByOmbrelReportServices __attribute__((visibility("default")))
#endif

#endif
