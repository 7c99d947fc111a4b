/*
 * An ordered collection of untyped pointers kept in a std::vector and addressed by int positions.
 * Subscripts and removals turn the position into an index through one shared checking step before
 * they touch the vector. It holds the pointers alone: removing entries, clearing or destroying the
 * collection does not delete what they point to.
 */
#include "ZORRawCollPV.h"

#include "ZORCollectionIndex.h"

namespace {
const char kName[] = "ZORRawCollPV";
}

ZORRawCollPV::ZORRawCollPV(int iInitialCapacity) {
  _Entries.reserve(zor_collection_index::InitialCapacity(iInitialCapacity));
}

ZORRawCollPV::ZORRawCollPV(const ZORRawCollPV& iOther) = default;

// Pointers copy without failing, so std::vector's assignment either allocates
// first or reuses the storage it has: on bad_alloc this collection is unchanged.
ZORRawCollPV& ZORRawCollPV::operator=(const ZORRawCollPV& iOther) = default;

ZORRawCollPV::~ZORRawCollPV() = default;

int ZORRawCollPV::Append(void* iPointer) {
  // Comes before push_back, so if this check throws, nothing has been added.
  zor_collection_index::CheckGrowth(kName, _Entries.size(), 1);
  _Entries.push_back(iPointer);
  return Size();
}

void*& ZORRawCollPV::operator[](int iPosition) { return _Entries[CheckedIndex(iPosition)]; }

void* ZORRawCollPV::operator[](int iPosition) const { return _Entries[CheckedIndex(iPosition)]; }

void ZORRawCollPV::RemovePosition(int iPosition) {
  const std::size_t index = CheckedIndex(iPosition);
  _Entries.erase(_Entries.begin() + static_cast<std::ptrdiff_t>(index));
}

int ZORRawCollPV::RemovePosition(int iPosition, unsigned int iCount) {
  const std::size_t index = CheckedIndex(iPosition);
  const std::size_t available = _Entries.size() - index;
  // The count is cut to what is left: with 5 entries, index 3 and iCount 10, 2 entries go and 2 is
  // returned.
  const std::size_t removed = iCount < available ? iCount : available;
  const auto first = _Entries.begin() + static_cast<std::ptrdiff_t>(index);
  _Entries.erase(first, first + static_cast<std::ptrdiff_t>(removed));
  return static_cast<int>(removed);
}

void ZORRawCollPV::RemoveAll(ZORCollec::MemoryHandling iHandling) {
  if (iHandling == ZORCollec::FreeAllocatedMemory) {
    // clear() would keep the capacity; the swap hands the storage to a temporary, which releases
    // it.
    std::vector<void*>().swap(_Entries);
  } else {
    _Entries.clear();
  }
}

int ZORRawCollPV::operator!=(const ZORRawCollPV& iOther) const {
  // Compares the pointers in order, by address, not the objects behind them.
  return _Entries != iOther._Entries ? 1 : 0;
}

int ZORRawCollPV::Size() const noexcept { return static_cast<int>(_Entries.size()); }

std::size_t ZORRawCollPV::CheckedIndex(int iPosition) const {
  return zor_collection_index::Checked(kName, iPosition, _Entries.size());
}
