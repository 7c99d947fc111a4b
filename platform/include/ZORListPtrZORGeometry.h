// ZORListPtrZORGeometry: the platform's list of geometry pointers.
//
// Positions run from 1 to Size(); a position outside that range throws
// std::out_of_range and changes nothing. Null entries are allowed and count.
// The list neither takes nor gives back references: whoever puts a geometry
// in a list decides what the entry means (a report, for instance, holds one
// reference for each non-null entry of its own list).
//
// Copying: intentionally copyable (same pointers, same order, own storage).
// Threads: one thread at a time per list.
#ifndef ZORListPtrZORGeometry_h
#define ZORListPtrZORGeometry_h

#include <cstddef>

#include "ZORCollec.h"
#include "ZORPlatformExport.h"

class ZORGeometry;

class ZOR_PLATFORM_API ZORListPtrZORGeometry {
 public:
  // iInitialCapacity is a hint, as for ZORRawCollPV.
  explicit ZORListPtrZORGeometry(int iInitialCapacity = 0);
  ZORListPtrZORGeometry(const ZORListPtrZORGeometry& iOther);
  ZORListPtrZORGeometry& operator=(const ZORListPtrZORGeometry& iOther);
  // Disposes of the list alone: the geometries are neither released nor
  // deleted.
  virtual ~ZORListPtrZORGeometry();

  // Adds one pointer, null included, at the end.
  void Append(ZORGeometry* iGeometry);
  // Adds every entry of another list at the end, in order, nulls included.
  // The other list is unchanged; appending a list to itself doubles it.
  // Room grows at least twofold when it must, so that appending many lists
  // one after another costs time in their total length.
  void Append(const ZORListPtrZORGeometry& iOther);

  ZORGeometry*& operator[](int iPosition);
  ZORGeometry* operator[](int iPosition) const;

  // Removes every entry; iHandling says whether the storage is kept.
  void RemoveAll(ZORCollec::MemoryHandling iHandling);
  // Makes room for iCount entries in all, so that appending up to that many
  // cannot fail for lack of memory. Room grows at least twofold when it
  // must, so that a Reserve before every append keeps appending linear.
  void Reserve(int iCount);
  // Exchanges the contents of two lists; never fails.
  void Swap(ZORListPtrZORGeometry& iOther) noexcept;

  // The number of entries, null entries included.
  int Size() const noexcept;

 private:
  std::size_t CheckedIndex(int iPosition) const;

  // Room for one entry is the list itself: a report's list of one geometry,
  // the usual case, then needs no block of its own. More room is a block of
  // _Capacity entries, given back with the list.
  union Room {
    ZORGeometry* one;     // while _Capacity is 1
    ZORGeometry** block;  // while _Capacity is more
  };
  Room _Room{nullptr};
  int _Size = 0;
  int _Capacity = 1;
};

#endif
