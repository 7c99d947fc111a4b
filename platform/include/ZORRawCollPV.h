// ZORRawCollPV: a growable collection of untyped pointers, the storage under
// the platform's typed pointer lists.
//
// Positions run from 1 to Size(). Every operation given a position outside
// that range throws std::out_of_range and changes nothing.
// The collection owns only its storage, never what the pointers point to.
// Null pointers are ordinary entries.
//
// Copying: intentionally copyable; a copy holds the same pointers in the same
// order and storage of its own.
// Threads: none of its own; one thread at a time per collection.
#ifndef ZORRawCollPV_h
#define ZORRawCollPV_h

#include <vector>

#include "ZORCollec.h"
#include "ZORPlatformExport.h"

class ZOR_PLATFORM_API ZORRawCollPV {
 public:
  // iInitialCapacity is a hint: room for that many entries is reserved up
  // front (at most 1024; zero and negative values reserve nothing).
  explicit ZORRawCollPV(int iInitialCapacity = 0);
  ZORRawCollPV(const ZORRawCollPV& iOther);
  ZORRawCollPV& operator=(const ZORRawCollPV& iOther);
  virtual ~ZORRawCollPV();

  // Adds a pointer at the end; returns its position.
  int Append(void* iPointer);

  // The entry at a position, writable or read-only.
  void*& operator[](int iPosition);
  void* operator[](int iPosition) const;

  // Removes the entry at a position; those behind it move up by one, in
  // time proportional to their number (remove from the end to drain a
  // collection in linear time).
  void RemovePosition(int iPosition);
  // Removes up to iCount entries starting at a position (fewer when the
  // collection ends first); returns how many were removed.
  int RemovePosition(int iPosition, unsigned int iCount);
  // Removes every entry; iHandling says whether the storage is kept.
  void RemoveAll(ZORCollec::MemoryHandling iHandling);

  // 0 when both collections hold the same pointers in the same order,
  // 1 otherwise.
  int operator!=(const ZORRawCollPV& iOther) const;

  // The number of entries, null entries included.
  int Size() const noexcept;

 private:
  std::size_t CheckedIndex(int iPosition) const;

  std::vector<void*> _Entries;
};

#endif
