#include "allocation_hook.h"

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace ombrel_test {
namespace {

// Everything the hook keeps, in one block of plain data per thread: reaching
// it from operator new costs one TLS access and runs no initialiser, which
// keeps the hook out of the figures of the benchmarks that count with it.
struct ThreadState {
  bool armed = false;
  FailingForms forms = FailingForms::Every;
  AfterFailure after = AfterFailure::Succeed;
  bool failed = false;
  long allowed = 0;
  long outstanding = 0;
  bool counting = false;
  AllocationCount count;
};

// Local-exec: the target is linked into programs only, never into a shared
// library, so the block lies at a fixed offset from the thread pointer.
thread_local ThreadState tState __attribute__((tls_model("local-exec")));

}  // namespace

ScopedAllocationFailure::ScopedAllocationFailure(const AllocationFailure& iFailure) noexcept {
  ThreadState& state = tState;
  state.forms = iFailure.Forms;
  state.after = iFailure.After;
  state.allowed = iFailure.Allowed > 0 ? iFailure.Allowed : 0;
  state.failed = false;
  state.armed = true;
}

ScopedAllocationFailure::~ScopedAllocationFailure() { tState.armed = false; }

bool ScopedAllocationFailure::Failed() noexcept { return tState.failed; }

long OutstandingBlocks() noexcept { return tState.outstanding; }

void StartAllocationCount() noexcept {
  ThreadState& state = tState;
  state.count = AllocationCount();
  state.counting = true;
}

AllocationCount StopAllocationCount() noexcept {
  ThreadState& state = tState;
  state.counting = false;
  return state.count;
}

void ResumeAllocationCount(const AllocationCount& iCount) noexcept {
  ThreadState& state = tState;
  state.count = iCount;
  state.counting = true;
}

}  // namespace ombrel_test

#if defined(OMBREL_TEST_NO_ALLOCATION_HOOK)

namespace ombrel_test {
void* HookedMalloc(std::size_t iSize) noexcept { return std::malloc(iSize); }
void* HookedRealloc(void* iBlock, std::size_t iSize) noexcept {
  return std::realloc(iBlock, iSize);
}
void HookedFree(void* iBlock) noexcept { std::free(iBlock); }
}  // namespace ombrel_test

#else

namespace ombrel_test {
namespace {

enum class Form { Throwing, Nothrow };

// Decides whether this allocation is the one to fail, and moves the failure
// on. Out of line: only armed threads come here.
[[gnu::noinline]] bool FailsNow(ThreadState& ioState, Form iForm) noexcept {
  if (ioState.forms == FailingForms::NothrowOnly && iForm != Form::Nothrow) return false;
  if (ioState.allowed > 0) {
    --ioState.allowed;
    return false;
  }
  ioState.failed = true;
  if (ioState.after == AfterFailure::Succeed) ioState.armed = false;
  return true;
}

void Count(ThreadState& ioState, std::size_t iSize, void* iBlock) noexcept {
  AllocationCount& count = ioState.count;
  if (count.Allocations < AllocationCount::kMaxSizes) {
    count.Sizes[count.Allocations] = iSize;
    count.Blocks[count.Allocations] = iBlock;
    count.LiveBytes += iSize;
  }
  ++count.Allocations;
  count.Bytes += iSize;
  const std::size_t usable = malloc_usable_size(iBlock);
  count.UsableBytes += usable;
  count.HeldBytes += static_cast<long long>(usable);
  if (count.HeldBytes > count.PeakHeldBytes) count.PeakHeldBytes = count.HeldBytes;
}

// iUsable: what malloc_usable_size said of iBlock while it was still held.
void Uncount(ThreadState& ioState, const void* iBlock, std::size_t iUsable) noexcept {
  AllocationCount& count = ioState.count;
  ++count.Frees;
  count.HeldBytes -= static_cast<long long>(iUsable);
  const std::size_t tracked = count.Allocations < AllocationCount::kMaxSizes
                                  ? count.Allocations
                                  : AllocationCount::kMaxSizes;
  for (std::size_t k = 0; k < tracked; ++k) {
    if (count.Blocks[k] == iBlock) {
      count.Blocks[k] = nullptr;
      count.LiveBytes -= count.Sizes[k];
      break;
    }
  }
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

std::size_t Alignment(std::align_val_t iAlignment) { return static_cast<std::size_t>(iAlignment); }

// A block from the heap, counted; null when the heap is out of memory.
[[gnu::always_inline]] inline void* Obtain(ThreadState& ioState, std::size_t iSize,
                                           std::size_t iAlignment) noexcept {
  const std::size_t size = iSize == 0 ? 1 : iSize;
  void* block = nullptr;
  if (iAlignment <= kPlain) {
    block = std::malloc(size);
  } else if (::posix_memalign(&block, iAlignment, size) != 0) {
    block = nullptr;
  }
  if (block != nullptr) {
    ++ioState.outstanding;
    if (ioState.counting) Count(ioState, iSize, block);
  }
  return block;
}

// As the standard functions do when the heap is out of memory: the new
// handler's chance, as long as there is one, then std::bad_alloc.
[[gnu::noinline]] void* ObtainAfterHandler(ThreadState& ioState, std::size_t iSize,
                                           std::size_t iAlignment) {
  for (;;) {
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
    if (void* block = Obtain(ioState, iSize, iAlignment)) return block;
  }
}

[[gnu::always_inline]] inline void* Allocate(std::size_t iSize, std::size_t iAlignment) {
  ThreadState& state = tState;
  if (state.armed && FailsNow(state, Form::Throwing)) throw std::bad_alloc();
  if (void* block = Obtain(state, iSize, iAlignment)) return block;
  return ObtainAfterHandler(state, iSize, iAlignment);
}

[[gnu::always_inline]] inline void* AllocateNothrow(std::size_t iSize,
                                                    std::size_t iAlignment) noexcept {
  ThreadState& state = tState;
  if (state.armed && FailsNow(state, Form::Nothrow)) return nullptr;
  if (void* block = Obtain(state, iSize, iAlignment)) return block;
  try {
    return ObtainAfterHandler(state, iSize, iAlignment);
  } catch (...) {
    return nullptr;
  }
}

[[gnu::always_inline]] inline void Free(void* iBlock) noexcept {
  if (iBlock == nullptr) return;
  ThreadState& state = tState;
  --state.outstanding;
  if (state.counting) Uncount(state, iBlock, malloc_usable_size(iBlock));
  std::free(iBlock);
}

}  // namespace

void* HookedMalloc(std::size_t iSize) noexcept { return AllocateNothrow(iSize, kPlain); }

void* HookedRealloc(void* iBlock, std::size_t iSize) noexcept {
  if (iBlock == nullptr) return HookedMalloc(iSize);
  ThreadState& state = tState;
  if (state.armed && FailsNow(state, Form::Nothrow)) return nullptr;
  // The old block is measured before realloc, which may free it; after, its
  // address only names the entry to drop.
  const std::size_t usable = state.counting ? malloc_usable_size(iBlock) : 0;
  const auto old = reinterpret_cast<std::uintptr_t>(iBlock);
  void* block = std::realloc(iBlock, iSize == 0 ? 1 : iSize);
  if (block != nullptr && state.counting) {
    Uncount(state, reinterpret_cast<const void*>(old), usable);
    Count(state, iSize, block);
  }
  return block;
}

void HookedFree(void* iBlock) noexcept { Free(iBlock); }

}  // namespace ombrel_test

// The project builds with hidden visibility; the replacements must stay
// visible for the shared libraries to bind to them.
#define OMBREL_TEST_VISIBLE __attribute__((visibility("default")))

using ombrel_test::Alignment;
using ombrel_test::Allocate;
using ombrel_test::AllocateNothrow;
using ombrel_test::Free;
using ombrel_test::kPlain;

OMBREL_TEST_VISIBLE void* operator new(std::size_t iSize) { return Allocate(iSize, kPlain); }
OMBREL_TEST_VISIBLE void* operator new[](std::size_t iSize) { return Allocate(iSize, kPlain); }
OMBREL_TEST_VISIBLE void* operator new(std::size_t iSize, const std::nothrow_t&) noexcept {
  return AllocateNothrow(iSize, kPlain);
}
OMBREL_TEST_VISIBLE void* operator new[](std::size_t iSize, const std::nothrow_t&) noexcept {
  return AllocateNothrow(iSize, kPlain);
}
OMBREL_TEST_VISIBLE void* operator new(std::size_t iSize, std::align_val_t iAlignment) {
  return Allocate(iSize, Alignment(iAlignment));
}
OMBREL_TEST_VISIBLE void* operator new[](std::size_t iSize, std::align_val_t iAlignment) {
  return Allocate(iSize, Alignment(iAlignment));
}
OMBREL_TEST_VISIBLE void* operator new(std::size_t iSize, std::align_val_t iAlignment,
                                       const std::nothrow_t&) noexcept {
  return AllocateNothrow(iSize, Alignment(iAlignment));
}
OMBREL_TEST_VISIBLE void* operator new[](std::size_t iSize, std::align_val_t iAlignment,
                                         const std::nothrow_t&) noexcept {
  return AllocateNothrow(iSize, Alignment(iAlignment));
}

OMBREL_TEST_VISIBLE void operator delete(void* iBlock) noexcept { Free(iBlock); }
OMBREL_TEST_VISIBLE void operator delete[](void* iBlock) noexcept { Free(iBlock); }
OMBREL_TEST_VISIBLE void operator delete(void* iBlock, std::size_t) noexcept { Free(iBlock); }
OMBREL_TEST_VISIBLE void operator delete[](void* iBlock, std::size_t) noexcept { Free(iBlock); }
OMBREL_TEST_VISIBLE void operator delete(void* iBlock, const std::nothrow_t&) noexcept {
  Free(iBlock);
}
OMBREL_TEST_VISIBLE void operator delete[](void* iBlock, const std::nothrow_t&) noexcept {
  Free(iBlock);
}
OMBREL_TEST_VISIBLE void operator delete(void* iBlock, std::align_val_t) noexcept { Free(iBlock); }
OMBREL_TEST_VISIBLE void operator delete[](void* iBlock, std::align_val_t) noexcept {
  Free(iBlock);
}
OMBREL_TEST_VISIBLE void operator delete(void* iBlock, std::size_t, std::align_val_t) noexcept {
  Free(iBlock);
}
OMBREL_TEST_VISIBLE void operator delete[](void* iBlock, std::size_t, std::align_val_t) noexcept {
  Free(iBlock);
}
OMBREL_TEST_VISIBLE void operator delete(void* iBlock, std::align_val_t,
                                         const std::nothrow_t&) noexcept {
  Free(iBlock);
}
OMBREL_TEST_VISIBLE void operator delete[](void* iBlock, std::align_val_t,
                                           const std::nothrow_t&) noexcept {
  Free(iBlock);
}

#endif
