/*
 * Adapts the hook's allocator functions to the signatures ICU calls, dropping the context pointer,
 * which is registered as null because the hook keeps its state per thread.
 */
#include "icu_allocation_hook.h"

#include <unicode/uclean.h>

#include "allocation_hook.h"

namespace ombrel_test {
namespace {

void* U_CALLCONV Allocate(const void*, size_t iSize) { return HookedMalloc(iSize); }
void* U_CALLCONV Reallocate(const void*, void* iBlock, size_t iSize) {
  return HookedRealloc(iBlock, iSize);
}
void U_CALLCONV Free(const void*, void* iBlock) { HookedFree(iBlock); }

}  // namespace

bool RouteIcuAllocations() noexcept {
  UErrorCode status = U_ZERO_ERROR;
  u_setMemoryFunctions(nullptr, Allocate, Reallocate, Free, &status);
  return U_SUCCESS(status);
}

}  // namespace ombrel_test
