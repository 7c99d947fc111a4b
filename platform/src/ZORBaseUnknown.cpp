#include "ZORBaseUnknown.h"

#include <cstring>
#include <new>

namespace {
const char kBaseUnknownName[] = "ZORBaseUnknown";
}

ZORBaseUnknown::ZORBaseUnknown() noexcept : _RefCount(1) {}

// A copy is a new object: it belongs to whoever made it, with one reference.
ZORBaseUnknown::ZORBaseUnknown(const ZORBaseUnknown&) noexcept : _RefCount(1) {}

// The references on each object belong to its holders, not to its value.
ZORBaseUnknown& ZORBaseUnknown::operator=(const ZORBaseUnknown&) noexcept { return *this; }

ZORBaseUnknown::~ZORBaseUnknown() = default;

int ZORBaseUnknown::QueryInterface(const char* iInterfaceName, void** oObject) {
  if (oObject == nullptr) return -1;
  if (iInterfaceName != nullptr && std::strcmp(iInterfaceName, kBaseUnknownName) == 0) {
    AddRef();
    *oObject = this;
    return 0;
  }
  *oObject = nullptr;
  return -1;
}

unsigned long ZORBaseUnknown::AddRef() noexcept {
  // Taking a reference needs no ordering: the caller already holds one.
  return _RefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

unsigned long ZORBaseUnknown::Release() noexcept {
  // Release publishes this thread's writes; the thread that deletes acquires
  // them all before the destructor runs.
  const unsigned long previous = _RefCount.fetch_sub(1, std::memory_order_acq_rel);
  if (previous == 1) {
    delete this;
    return 0;
  }
  return previous - 1;
}

unsigned long ZORBaseUnknown::GetRefCount() const noexcept {
  return _RefCount.load(std::memory_order_acquire);
}

void* ZORBaseUnknown::operator new(std::size_t iSize) { return ::operator new(iSize); }

void ZORBaseUnknown::operator delete(void* iAddress) noexcept { ::operator delete(iAddress); }
