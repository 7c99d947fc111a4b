// ZOREdge: an edge, a ZORGeometry. An edge pointer passes as a geometry
// pointer unchanged; reference counting is the base object's.
#ifndef ZOREdge_h
#define ZOREdge_h

#include "ZORGeometry.h"
#include "ZORPlatformExport.h"

class ZOR_PLATFORM_API ZOREdge : public ZORGeometry {
 public:
  ZOREdge() noexcept;
  // Also answers "ZOREdge" and "ZORGeometry".
  int QueryInterface(const char* iInterfaceName, void** oObject) override;

 protected:
  ~ZOREdge() override;
};

#endif
