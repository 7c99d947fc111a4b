// HeapCounter: counts what the current thread asks of the global operator
// new while counting is on, so that a row can tell how many bytes and blocks
// an operation takes from the heap.
//
// The program replaces the global operator new and delete (heap_counter.cpp)
// with versions that allocate exactly as the standard ones do and only add to
// per-thread counters; they never fail an allocation on purpose.
// Threads: the counters are per thread, so counting on one thread neither
// sees nor slows the others.
#ifndef heap_counter_h
#define heap_counter_h

#include <cstddef>

namespace ombrel_bench {

struct HeapCount {
  static constexpr std::size_t kMaxSizes = 32;

  std::size_t Bytes = 0;        // bytes requested
  std::size_t UsableBytes = 0;  // bytes the allocator handed out (malloc_usable_size)
  std::size_t Allocations = 0;  // blocks requested
  std::size_t Frees = 0;        // blocks given back
  // Bytes requested by the first kMaxSizes blocks and not yet given back:
  // what the counted code still holds.
  std::size_t LiveBytes = 0;
  // The sizes of the first kMaxSizes requests, in order.
  std::size_t Sizes[kMaxSizes] = {};
  void* Blocks[kMaxSizes] = {};  // null once given back
};

// Starts counting on the calling thread, from zero.
void StartHeapCount() noexcept;
// Stops counting on the calling thread and returns what was counted.
HeapCount StopHeapCount() noexcept;

}  // namespace ombrel_bench

#endif
