// Routes ICU's allocations through the allocation hook, so that a failure
// armed with ScopedAllocationFailure reaches the blocks that ICU takes for
// the sentences too. For a program that links ombrel_test_icu_alloc (and so
// ombrel_test_alloc).
#ifndef icu_allocation_hook_h
#define icu_allocation_hook_h

namespace ombrel_test {

// Must run before anything in the process calls ICU; false when ICU
// refuses (it has allocated already).
bool RouteIcuAllocations() noexcept;

}  // namespace ombrel_test

#endif
