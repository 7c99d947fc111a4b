// The replaced global allocation functions. They must be visible to the
// shared libraries, which would otherwise keep using the standard ones and go
// uncounted, hence the explicit default visibility in a program built with
// hidden visibility.
#include "heap_counter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace ombrel_bench {
namespace {

// Plain data, so that reaching it from operator new costs one TLS access and
// runs no initialiser.
thread_local bool tCounting = false;
thread_local HeapCount tCount;

void* Allocate(std::size_t iSize) {
  const std::size_t size = iSize == 0 ? 1 : iSize;
  for (;;) {
    if (void* block = std::malloc(size)) {
      if (tCounting) {
        if (tCount.Allocations < HeapCount::kMaxSizes) {
          tCount.Sizes[tCount.Allocations] = iSize;
          tCount.Blocks[tCount.Allocations] = block;
          tCount.LiveBytes += iSize;
        }
        ++tCount.Allocations;
        tCount.Bytes += iSize;
        tCount.UsableBytes += malloc_usable_size(block);
      }
      return block;
    }
    // The standard behaviour: give the new handler a chance, else fail.
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void Free(void* iBlock) noexcept {
  if (iBlock != nullptr && tCounting) {
    ++tCount.Frees;
    const std::size_t tracked =
        tCount.Allocations < HeapCount::kMaxSizes ? tCount.Allocations : HeapCount::kMaxSizes;
    for (std::size_t k = 0; k < tracked; ++k) {
      if (tCount.Blocks[k] == iBlock) {
        tCount.Blocks[k] = nullptr;
        tCount.LiveBytes -= tCount.Sizes[k];
        break;
      }
    }
  }
  std::free(iBlock);
}

}  // namespace

void StartHeapCount() noexcept {
  tCount = HeapCount();
  tCounting = true;
}

HeapCount StopHeapCount() noexcept {
  tCounting = false;
  return tCount;
}

}  // namespace ombrel_bench

#define OMBREL_BENCH_VISIBLE __attribute__((visibility("default")))

OMBREL_BENCH_VISIBLE void* operator new(std::size_t iSize) { return ombrel_bench::Allocate(iSize); }
OMBREL_BENCH_VISIBLE void* operator new[](std::size_t iSize) {
  return ombrel_bench::Allocate(iSize);
}
OMBREL_BENCH_VISIBLE void* operator new(std::size_t iSize, const std::nothrow_t&) noexcept {
  try {
    return ombrel_bench::Allocate(iSize);
  } catch (...) {
    return nullptr;
  }
}
OMBREL_BENCH_VISIBLE void* operator new[](std::size_t iSize, const std::nothrow_t&) noexcept {
  try {
    return ombrel_bench::Allocate(iSize);
  } catch (...) {
    return nullptr;
  }
}
OMBREL_BENCH_VISIBLE void operator delete(void* iBlock) noexcept { ombrel_bench::Free(iBlock); }
OMBREL_BENCH_VISIBLE void operator delete[](void* iBlock) noexcept { ombrel_bench::Free(iBlock); }
OMBREL_BENCH_VISIBLE void operator delete(void* iBlock, std::size_t) noexcept {
  ombrel_bench::Free(iBlock);
}
OMBREL_BENCH_VISIBLE void operator delete[](void* iBlock, std::size_t) noexcept {
  ombrel_bench::Free(iBlock);
}
OMBREL_BENCH_VISIBLE void operator delete(void* iBlock, const std::nothrow_t&) noexcept {
  ombrel_bench::Free(iBlock);
}
OMBREL_BENCH_VISIBLE void operator delete[](void* iBlock, const std::nothrow_t&) noexcept {
  ombrel_bench::Free(iBlock);
}
