#include "OmbrelReportServicesMarker.h"

// Hosts look this symbol up by name to recognise the library once loaded.
extern "C" int VELTRAND_KOB2_INTERNAL_OmbrelReportServices(void) { return 1; }
