// ZORGeometry: a geometric object of the platform, reference counted
// (see ZORBaseUnknown). Reports store pointers to geometries and take and
// give back references; they never look inside one.
//
// Concrete and default-constructible so that hosts and tests can make real
// objects: `ZORGeometry* g = new ZORGeometry;` holds one reference, given
// back with `g->Release()`.
#ifndef ZORGeometry_h
#define ZORGeometry_h

#include "ZORBaseUnknown.h"
#include "ZORPlatformExport.h"

class ZOR_PLATFORM_API ZORGeometry : public ZORBaseUnknown {
 public:
  ZORGeometry() noexcept;
  // Also answers "ZORGeometry".
  int QueryInterface(const char* iInterfaceName, void** oObject) override;

 protected:
  ~ZORGeometry() override;
};

#endif
