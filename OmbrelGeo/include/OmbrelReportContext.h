// OmbrelReportContext: a small value that carries one ErrorShot, for callers
// that pass along at which stage of a migration an error was met. The library
// itself neither makes nor reads one. Intentionally copyable.
#ifndef OmbrelReportContext_h
#define OmbrelReportContext_h

#include "OmbrelReportServicesExport.h"

// The stage of the migration at which an error was met.
enum ErrorShot {
  ErrorShotNone = 0,            // no error met
  ErrorShotReadingV5 = 1,       // while reading the V5 element
  ErrorShotConvertingToV4 = 2,  // while building the V4 element
  ErrorShotCheckingV4 = 3,      // while checking the V4 result
  ErrorShotHealing = 4          // while healing or simplifying
};

class ExportedByOmbrelReportServices OmbrelReportContext {
 public:
  OmbrelReportContext(ErrorShot iShot);
  OmbrelReportContext(const OmbrelReportContext& iOther) = default;
  OmbrelReportContext& operator=(const OmbrelReportContext& iOther);
  ~OmbrelReportContext();

  ErrorShot GetShot();

 private:
  ErrorShot _Shot;
};

#endif
