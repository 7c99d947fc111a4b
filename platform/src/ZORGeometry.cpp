/*
 * Answers interface queries by class name: each class compares the name with its own and passes a
 * mismatch to its base, so a ZOREdge also answers to "ZORGeometry", and ZORBaseUnknown decides
 * what is left.
 */
#include "ZORGeometry.h"

#include <cstring>

#include "ZORBody.h"
#include "ZOREdge.h"

namespace {
// Answers iName when it is iOwnName: *oObject gets iSelf with a new
// reference. Returns false when the name is someone else's.
bool Answer(ZORBaseUnknown& iSelf, void* iTyped, const char* iOwnName, const char* iName,
            void** oObject) {
  // A null argument counts as a mismatch, so it too travels on to ZORBaseUnknown, with no
  // reference taken.
  if (oObject == nullptr || iName == nullptr || std::strcmp(iName, iOwnName) != 0) return false;
  iSelf.AddRef();
  *oObject = iTyped;
  return true;
}
}  // namespace

ZORGeometry::ZORGeometry() noexcept = default;
ZORGeometry::~ZORGeometry() = default;

int ZORGeometry::QueryInterface(const char* iInterfaceName, void** oObject) {
  // Cast before the conversion to void*, so that the stored pointer has exactly the type the name
  // asks for.
  if (Answer(*this, static_cast<ZORGeometry*>(this), "ZORGeometry", iInterfaceName, oObject)) {
    return 0;
  }
  return ZORBaseUnknown::QueryInterface(iInterfaceName, oObject);
}

ZOREdge::ZOREdge() noexcept = default;
ZOREdge::~ZOREdge() = default;

int ZOREdge::QueryInterface(const char* iInterfaceName, void** oObject) {
  if (Answer(*this, static_cast<ZOREdge*>(this), "ZOREdge", iInterfaceName, oObject)) return 0;
  return ZORGeometry::QueryInterface(iInterfaceName, oObject);
}

ZORBody::ZORBody() noexcept = default;
ZORBody::~ZORBody() = default;

int ZORBody::QueryInterface(const char* iInterfaceName, void** oObject) {
  if (Answer(*this, static_cast<ZORBody*>(this), "ZORBody", iInterfaceName, oObject)) return 0;
  return ZORGeometry::QueryInterface(iInterfaceName, oObject);
}
