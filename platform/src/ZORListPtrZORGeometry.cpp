#include "ZORListPtrZORGeometry.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "ZORCollectionIndex.h"

namespace {
const char kName[] = "ZORListPtrZORGeometry";

using Allocator = std::allocator<ZORGeometry*>;

// A block for iCapacity entries (more than one), holding the first iSize of
// iEntries: the list's room grown, or a copy's. Throws std::bad_alloc and
// changes nothing when there is no such block.
ZORGeometry** NewBlock(std::size_t iCapacity, ZORGeometry* const* iEntries, std::size_t iSize) {
  ZORGeometry** block = Allocator().allocate(iCapacity);
  std::copy_n(iEntries, iSize, block);
  return block;
}

void FreeBlock(ZORGeometry** iBlock, std::size_t iCapacity) noexcept {
  Allocator().deallocate(iBlock, iCapacity);
}

}  // namespace

ZORListPtrZORGeometry::ZORListPtrZORGeometry(int iInitialCapacity) {
  const std::size_t capacity = zor_collection_index::InitialCapacity(iInitialCapacity);
  if (capacity > 1) {
    _Room.block = NewBlock(capacity, nullptr, 0);
    _Capacity = static_cast<int>(capacity);
  }
}

ZORListPtrZORGeometry::ZORListPtrZORGeometry(const ZORListPtrZORGeometry& iOther)
    : _Size(iOther._Size) {
  ZORGeometry* const* from = iOther._Capacity <= 1 ? &iOther._Room.one : iOther._Room.block;
  if (_Size <= 1) {
    _Room.one = _Size == 1 ? from[0] : nullptr;
  } else {
    // Room for exactly the entries, as a copy of a vector has.
    _Room.block = NewBlock(static_cast<std::size_t>(_Size), from, static_cast<std::size_t>(_Size));
    _Capacity = _Size;
  }
}

// As for ZORRawCollPV: unchanged on bad_alloc.
ZORListPtrZORGeometry& ZORListPtrZORGeometry::operator=(const ZORListPtrZORGeometry& iOther) {
  if (this == &iOther) return *this;
  if (iOther._Size > _Capacity) {
    ZORListPtrZORGeometry copy(iOther);  // the only step that can fail
    Swap(copy);
    return *this;
  }
  ZORGeometry* const* from = iOther._Capacity <= 1 ? &iOther._Room.one : iOther._Room.block;
  ZORGeometry** to = _Capacity <= 1 ? &_Room.one : _Room.block;
  std::copy_n(from, iOther._Size, to);
  _Size = iOther._Size;
  return *this;
}

ZORListPtrZORGeometry::~ZORListPtrZORGeometry() {
  if (_Capacity > 1) FreeBlock(_Room.block, static_cast<std::size_t>(_Capacity));
}

void ZORListPtrZORGeometry::Append(ZORGeometry* iGeometry) {
  const std::size_t size = static_cast<std::size_t>(_Size);
  zor_collection_index::CheckGrowth(kName, size, 1);
  if (_Size == _Capacity) Reserve(_Size + 1);
  ZORGeometry** entries = _Capacity <= 1 ? &_Room.one : _Room.block;
  entries[size] = iGeometry;
  ++_Size;
}

void ZORListPtrZORGeometry::Append(const ZORListPtrZORGeometry& iOther) {
  const std::size_t size = static_cast<std::size_t>(_Size);
  const std::size_t added = static_cast<std::size_t>(iOther._Size);
  zor_collection_index::CheckGrowth(kName, size, added);
  if (added == 0) return;
  // Room first: the copy below then neither fails nor moves the storage, and
  // a list appended to itself is read from its room as grown.
  if (size + added > static_cast<std::size_t>(_Capacity)) Reserve(static_cast<int>(size + added));
  ZORGeometry* const* from = iOther._Capacity <= 1 ? &iOther._Room.one : iOther._Room.block;
  ZORGeometry** entries = _Capacity <= 1 ? &_Room.one : _Room.block;
  if (added == 1) {
    entries[size] = from[0];  // a report's list of one: no call to copy it
  } else {
    std::copy_n(from, added, entries + size);
  }
  _Size = static_cast<int>(size + added);
}

// The check itself rather than CheckedIndex, which is exported and so
// called, not inlined: every walk over a list goes through here.
ZORGeometry*& ZORListPtrZORGeometry::operator[](int iPosition) {
  ZORGeometry** entries = _Capacity <= 1 ? &_Room.one : _Room.block;
  return entries[zor_collection_index::Checked(kName, iPosition, static_cast<std::size_t>(_Size))];
}

ZORGeometry* ZORListPtrZORGeometry::operator[](int iPosition) const {
  ZORGeometry* const* entries = _Capacity <= 1 ? &_Room.one : _Room.block;
  return entries[zor_collection_index::Checked(kName, iPosition, static_cast<std::size_t>(_Size))];
}

void ZORListPtrZORGeometry::RemoveAll(ZORCollec::MemoryHandling iHandling) {
  if (iHandling == ZORCollec::FreeAllocatedMemory && _Capacity > 1) {
    FreeBlock(_Room.block, static_cast<std::size_t>(_Capacity));
    _Room.one = nullptr;
    _Capacity = 1;
  }
  _Size = 0;
}

void ZORListPtrZORGeometry::Reserve(int iCount) {
  if (iCount <= _Capacity) return;
  // No list holds more than INT_MAX entries, so no room need be larger.
  const std::size_t capacity =
      std::min(zor_collection_index::GrownCapacity(static_cast<std::size_t>(_Capacity),
                                                   static_cast<std::size_t>(iCount)),
               static_cast<std::size_t>(INT_MAX));
  ZORGeometry* const* entries = _Capacity <= 1 ? &_Room.one : _Room.block;
  ZORGeometry** block = NewBlock(capacity, entries, static_cast<std::size_t>(_Size));
  if (_Capacity > 1) FreeBlock(_Room.block, static_cast<std::size_t>(_Capacity));
  _Room.block = block;
  _Capacity = static_cast<int>(capacity);
}

void ZORListPtrZORGeometry::Swap(ZORListPtrZORGeometry& iOther) noexcept {
  std::swap(_Room, iOther._Room);
  std::swap(_Size, iOther._Size);
  std::swap(_Capacity, iOther._Capacity);
}

int ZORListPtrZORGeometry::Size() const noexcept { return _Size; }

std::size_t ZORListPtrZORGeometry::CheckedIndex(int iPosition) const {
  return zor_collection_index::Checked(kName, iPosition, static_cast<std::size_t>(_Size));
}
