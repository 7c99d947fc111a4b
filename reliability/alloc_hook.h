// A replacement of the global operator new/delete family, for the one test
// binary that links alloc_hook.cpp: it counts the blocks that are live and can
// make an allocation fail on purpose, the way the heap does when memory runs
// out, so that every allocation point of an operation can be made to fail in
// turn.
//
// Threads: the counters are atomic, but arming a failure is meant for a test
// that runs one operation on one thread; other threads' allocations would
// take the failure instead.
#ifndef OMBREL_RELIABILITY_ALLOC_HOOK_H
#define OMBREL_RELIABILITY_ALLOC_HOOK_H

namespace alloc_hook {

enum class Mode {
  Once,       // only the chosen allocation fails; later ones succeed again
  FromThenOn  // the chosen allocation and every one after it fail
};

// Arms a failure: the n-th allocation from now on fails (1: the next one).
// Throwing forms throw std::bad_alloc, nothrow forms return null.
void FailAt(long iNth, Mode iMode = Mode::Once);
// Stops failing; returns whether an armed failure happened.
bool Disarm();
// Allocations made since the last FailAt, failed ones included.
long AllocationsSinceArmed();
// Blocks obtained from operator new and not yet given back.
long LiveBlocks();

// Arms a failure for the length of a scope.
class FailureScope {
 public:
  FailureScope(long iNth, Mode iMode) { FailAt(iNth, iMode); }
  ~FailureScope() { Disarm(); }
  FailureScope(const FailureScope&) = delete;
  FailureScope& operator=(const FailureScope&) = delete;
};

}  // namespace alloc_hook

#endif
