// ZORBody: a body, a ZORGeometry. Reports hold one reference on the body in
// which their element was found in error.
#ifndef ZORBody_h
#define ZORBody_h

#include "ZORGeometry.h"
#include "ZORPlatformExport.h"

class ZOR_PLATFORM_API ZORBody : public ZORGeometry {
 public:
  ZORBody() noexcept;
  // Also answers "ZORBody" and "ZORGeometry".
  int QueryInterface(const char* iInterfaceName, void** oObject) override;

 protected:
  ~ZORBody() override;
};

#endif
