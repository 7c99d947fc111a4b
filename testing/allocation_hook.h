// The allocation hook of the tests and benchmarks: a replacement of the whole
// global operator new/delete family, for a program that links the target
// ombrel_test_alloc. It allocates as the standard functions do (malloc, the
// new handler, std::bad_alloc) and in addition can make allocations fail on
// purpose, the way the heap does when memory runs out, and can count what a
// piece of code takes from the heap.
//
// The replacements have default visibility, so that the shared libraries
// under test bind their calls of operator new to them too. The hook owns no
// block: each is its caller's, to give back with operator delete.
//
// Threads: every setting and every counter belongs to the calling thread; an
// armed failure never hits another thread's allocations, and counting on one
// thread neither sees nor slows the others. A block freed on another thread
// than the one that allocated it moves the outstanding counts of both.
//
// ThreadSanitizer and MemorySanitizer bring allocation functions of their own
// that a program cannot replace: under them the target replaces nothing, and
// OMBREL_TEST_NO_ALLOCATION_HOOK tells the tests to step aside.
#ifndef allocation_hook_h
#define allocation_hook_h

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define OMBREL_TEST_NO_ALLOCATION_HOOK 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define OMBREL_TEST_NO_ALLOCATION_HOOK 1
#endif

namespace ombrel_test {

// Which allocations a failure hits.
enum class FailingForms {
  Every,       // every form of operator new
  NothrowOnly  // only the nothrow forms; the throwing ones go through untouched
};

// What follows the failing allocation.
enum class AfterFailure {
  Succeed,  // the allocations after it succeed again
  Fail      // every allocation after it fails too, until the scope ends
};

struct AllocationFailure {
  long Allowed = 0;  // allocations (of the forms hit) let through before the failing one
  AfterFailure After = AfterFailure::Succeed;
  FailingForms Forms = FailingForms::Every;
};

// Arms a failure on the calling thread for the life of the object. A failing
// throwing form throws std::bad_alloc, a failing nothrow form returns null;
// neither calls the new handler. Scopes do not nest: a new one replaces the
// one in force, and the end of either disarms.
class ScopedAllocationFailure {
 public:
  explicit ScopedAllocationFailure(const AllocationFailure& iFailure) noexcept;
  ~ScopedAllocationFailure();
  ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
  ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;

  // Whether an allocation of this thread has failed on purpose since the
  // last scope began; still answers after that scope has ended.
  static bool Failed() noexcept;
};

// The hook as a C allocator, for a library that lets a program choose its
// allocator (ICU's u_setMemoryFunctions; see icu_allocation_hook.h): a
// block fails as a nothrow operator new does, with null, and is counted
// alike. Without the hook, these are malloc, realloc and free.
void* HookedMalloc(std::size_t iSize) noexcept;
void* HookedRealloc(void* iBlock, std::size_t iSize) noexcept;
void HookedFree(void* iBlock) noexcept;

// Blocks obtained from operator new on the calling thread and not yet given
// back on it, since the thread began.
long OutstandingBlocks() noexcept;

// What the calling thread asked of operator new while counting was on. Plain
// data, copied freely; Blocks are addresses to compare, never owned.
struct AllocationCount {
  static constexpr std::size_t kMaxSizes = 32;

  std::size_t Bytes = 0;        // bytes requested
  std::size_t UsableBytes = 0;  // bytes the allocator handed out (malloc_usable_size)
  std::size_t Allocations = 0;  // blocks obtained
  std::size_t Frees = 0;        // blocks given back
  // Bytes requested by the first kMaxSizes blocks and not yet given back:
  // what the counted code still holds.
  std::size_t LiveBytes = 0;
  // Usable bytes obtained less those given back while counting, and the
  // most that this reached: the peak of the heap that the counted code
  // held. A block freed that was obtained before counting lowers it, so a
  // count meant as a peak starts before what it measures.
  long long HeldBytes = 0;
  long long PeakHeldBytes = 0;
  // The sizes of the first kMaxSizes requests, in order.
  std::size_t Sizes[kMaxSizes] = {};
  void* Blocks[kMaxSizes] = {};  // null once given back
};

// Starts counting on the calling thread, from zero.
void StartAllocationCount() noexcept;
// Stops counting on the calling thread and returns what was counted.
AllocationCount StopAllocationCount() noexcept;
// Counts on from a count that StopAllocationCount returned, so that a
// measurement of its own may be made in between.
void ResumeAllocationCount(const AllocationCount& iCount) noexcept;

}  // namespace ombrel_test

#endif
