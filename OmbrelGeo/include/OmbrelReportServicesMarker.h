// The marker by which a host recognises this library once it is loaded: a
// C symbol that takes nothing and returns 1. Nothing in the library calls it.
#ifndef OmbrelReportServicesMarker_h
#define OmbrelReportServicesMarker_h

#include "OmbrelReportServicesExport.h"

extern "C" ExportedByOmbrelReportServices int VELTRAND_KOB2_INTERNAL_OmbrelReportServices(void);

#endif
