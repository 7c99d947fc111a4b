/*
 * Funnels the replaced operator new forms into Allocate, directly for the nothrow ones and through
 * AllocateOrThrow for the others, and the operator delete forms into Free. Allocate first asks
 * ShouldFail, which runs down a countdown set by FailAt, and only then goes to the C heap. Both
 * ends adjust one live count, so a block must come from and return through these operators for the
 * count to balance.
 */
#include "alloc_hook.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The replacements must stay visible outside the executable: the shared
// libraries under test bind their calls of operator new to these, and the
// project builds with hidden visibility by default.
#define ALLOC_HOOK_EXPORT __attribute__((visibility("default")))

namespace {

// Constant-initialized, so allocations made by other files' static initializers are already
// counted. FailAt leaves it alone: compare readings taken before and after an operation.
std::atomic<long> gLive{0};
std::atomic<long> gCountdown{0};  // 0: disarmed
std::atomic<long> gSinceArmed{0};
std::atomic<bool> gPersistent{false};
std::atomic<bool> gFailed{false};

// Decides whether this allocation is the one to fail.
bool ShouldFail() noexcept {
  // Nothing is counted while disarmed, so after a single failure gSinceArmed stays at the failing
  // allocation's number.
  if (gCountdown.load(std::memory_order_relaxed) == 0) return false;
  gSinceArmed.fetch_add(1, std::memory_order_relaxed);
  // With FailAt(3) the countdown goes 3, 2, 1, 0: two allocations pass and the third fails. At 0
  // it is disarmed again.
  const long left = gCountdown.fetch_sub(1, std::memory_order_relaxed) - 1;
  if (left == 0) {
    gFailed.store(true, std::memory_order_relaxed);
    // Back to 1, so the next allocation reaches 0 and fails too, until Disarm.
    if (gPersistent.load(std::memory_order_relaxed)) gCountdown.store(1);
    return true;
  }
  return false;
}

void* Allocate(std::size_t iSize, std::size_t iAlignment) noexcept {
  if (ShouldFail()) return nullptr;
  // malloc(0) may return null, which AllocateOrThrow would take for a failure.
  if (iSize == 0) iSize = 1;
  void* block = nullptr;
  if (iAlignment <= alignof(std::max_align_t)) {
    block = std::malloc(iSize);
  } else if (posix_memalign(&block, iAlignment, iSize) != 0) {
    // posix_memalign reports failure by its result and need not leave the pointer null.
    block = nullptr;
  }
  if (block != nullptr) gLive.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void* AllocateOrThrow(std::size_t iSize, std::size_t iAlignment) {
  void* block = Allocate(iSize, iAlignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// free takes blocks from malloc and posix_memalign alike, so the delete forms can ignore size and
// alignment. Null returns early because it was never counted.
void Free(void* iBlock) noexcept {
  if (iBlock == nullptr) return;
  gLive.fetch_sub(1, std::memory_order_relaxed);
  std::free(iBlock);
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

}  // namespace

namespace alloc_hook {

void FailAt(long iNth, Mode iMode) {
  gSinceArmed.store(0);
  gFailed.store(false);
  gPersistent.store(iMode == Mode::FromThenOn);
  // Stored last, so the counters are reset before any allocation can count down. Zero or a
  // negative number leaves the hook disarmed.
  gCountdown.store(iNth > 0 ? iNth : 0);
}

bool Disarm() {
  gCountdown.store(0);
  // The failure flag and the count stay readable until the next FailAt.
  return gFailed.load();
}

long AllocationsSinceArmed() { return gSinceArmed.load(); }

long LiveBlocks() { return gLive.load(); }

}  // namespace alloc_hook

ALLOC_HOOK_EXPORT void* operator new(std::size_t iSize) { return AllocateOrThrow(iSize, kPlain); }
ALLOC_HOOK_EXPORT void* operator new[](std::size_t iSize) { return AllocateOrThrow(iSize, kPlain); }
ALLOC_HOOK_EXPORT void* operator new(std::size_t iSize, const std::nothrow_t&) noexcept {
  return Allocate(iSize, kPlain);
}
ALLOC_HOOK_EXPORT void* operator new[](std::size_t iSize, const std::nothrow_t&) noexcept {
  return Allocate(iSize, kPlain);
}
// Over-aligned types arrive here; an alignment no greater than kPlain still ends in malloc.
ALLOC_HOOK_EXPORT void* operator new(std::size_t iSize, std::align_val_t iAlignment) {
  return AllocateOrThrow(iSize, static_cast<std::size_t>(iAlignment));
}
ALLOC_HOOK_EXPORT void* operator new[](std::size_t iSize, std::align_val_t iAlignment) {
  return AllocateOrThrow(iSize, static_cast<std::size_t>(iAlignment));
}
ALLOC_HOOK_EXPORT void* operator new(std::size_t iSize, std::align_val_t iAlignment,
                                     const std::nothrow_t&) noexcept {
  return Allocate(iSize, static_cast<std::size_t>(iAlignment));
}
ALLOC_HOOK_EXPORT void* operator new[](std::size_t iSize, std::align_val_t iAlignment,
                                       const std::nothrow_t&) noexcept {
  return Allocate(iSize, static_cast<std::size_t>(iAlignment));
}

ALLOC_HOOK_EXPORT void operator delete(void* iBlock) noexcept { Free(iBlock); }
ALLOC_HOOK_EXPORT void operator delete[](void* iBlock) noexcept { Free(iBlock); }
ALLOC_HOOK_EXPORT void operator delete(void* iBlock, std::size_t) noexcept { Free(iBlock); }
ALLOC_HOOK_EXPORT void operator delete[](void* iBlock, std::size_t) noexcept { Free(iBlock); }
ALLOC_HOOK_EXPORT void operator delete(void* iBlock, const std::nothrow_t&) noexcept {
  Free(iBlock);
}
ALLOC_HOOK_EXPORT void operator delete[](void* iBlock, const std::nothrow_t&) noexcept {
  Free(iBlock);
}
ALLOC_HOOK_EXPORT void operator delete(void* iBlock, std::align_val_t) noexcept { Free(iBlock); }
ALLOC_HOOK_EXPORT void operator delete[](void* iBlock, std::align_val_t) noexcept { Free(iBlock); }
ALLOC_HOOK_EXPORT void operator delete(void* iBlock, std::size_t, std::align_val_t) noexcept {
  Free(iBlock);
}
ALLOC_HOOK_EXPORT void operator delete[](void* iBlock, std::size_t, std::align_val_t) noexcept {
  Free(iBlock);
}
ALLOC_HOOK_EXPORT void operator delete(void* iBlock, std::align_val_t,
                                       const std::nothrow_t&) noexcept {
  Free(iBlock);
}
ALLOC_HOOK_EXPORT void operator delete[](void* iBlock, std::align_val_t,
                                         const std::nothrow_t&) noexcept {
  Free(iBlock);
}
