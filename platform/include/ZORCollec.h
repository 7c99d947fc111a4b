// ZORCollec: settings shared by the platform's collections.
#ifndef ZORCollec_h
#define ZORCollec_h

namespace ZORCollec {
// What RemoveAll does with a collection's storage.
enum MemoryHandling {
  KeepAllocatedMemory = 0,  // empty the collection, keep its capacity for reuse
  FreeAllocatedMemory = 1   // empty it and give its storage back
};
}  // namespace ZORCollec

#endif
