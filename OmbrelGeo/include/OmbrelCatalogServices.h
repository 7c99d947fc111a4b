// The catalog lookup and the progress bar comments of the report library.
//
// Every text of the library comes from the catalog "OmbrelReport_msg", under
// keys "OmbrelReportServices.<name>". A missing catalog or key is no error:
// it gives the empty text.
//
// Threads: both functions keep no state of their own and may be called on
// any thread.
#ifndef OmbrelCatalogServices_h
#define OmbrelCatalogServices_h

#include "OmbrelReportServicesExport.h"
#include "ZORString.h"
#include "ZORUnicodeString.h"

// The text of message iKey of catalog iCatalogName, or the empty text when
// the catalog cannot be loaded or holds no text for the key. Throws nothing
// of its own; std::bad_alloc passes through.
ExportedByOmbrelReportServices ZORUnicodeString use_catalog(ZORString iKey, ZORString iCatalogName);

// The comment shown with a progress bar: the text of
// "OmbrelReportServices.ProgressBarComment<N>" for N from 0 to 3, and the
// empty text for any other number (no catalog is opened then).
ExportedByOmbrelReportServices ZORUnicodeString GetProgressBarComment(int iNumber);

#endif
