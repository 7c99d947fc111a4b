#include "ZORListPtrZORGeometry.h"

#include <algorithm>
#include <iterator>

#include "ZORCollectionIndex.h"

namespace {
const char kName[] = "ZORListPtrZORGeometry";
}

ZORListPtrZORGeometry::ZORListPtrZORGeometry(int iInitialCapacity) {
  _Entries.reserve(zor_collection_index::InitialCapacity(iInitialCapacity));
}

ZORListPtrZORGeometry::ZORListPtrZORGeometry(const ZORListPtrZORGeometry& iOther) = default;

// As for ZORRawCollPV: unchanged on bad_alloc.
ZORListPtrZORGeometry& ZORListPtrZORGeometry::operator=(const ZORListPtrZORGeometry& iOther) =
    default;

ZORListPtrZORGeometry::~ZORListPtrZORGeometry() = default;

void ZORListPtrZORGeometry::Append(ZORGeometry* iGeometry) {
  zor_collection_index::CheckGrowth(kName, _Entries.size(), 1);
  _Entries.push_back(iGeometry);
}

void ZORListPtrZORGeometry::Append(const ZORListPtrZORGeometry& iOther) {
  const std::size_t added = iOther._Entries.size();
  zor_collection_index::CheckGrowth(kName, _Entries.size(), added);
  // Room first: the copy below then neither fails nor moves the storage, which
  // also makes appending a list to itself well defined.
  _Entries.reserve(
      zor_collection_index::GrownCapacity(_Entries.capacity(), _Entries.size() + added));
  std::copy_n(iOther._Entries.begin(), added, std::back_inserter(_Entries));
}

ZORGeometry*& ZORListPtrZORGeometry::operator[](int iPosition) {
  return _Entries[CheckedIndex(iPosition)];
}

ZORGeometry* ZORListPtrZORGeometry::operator[](int iPosition) const {
  return _Entries[CheckedIndex(iPosition)];
}

void ZORListPtrZORGeometry::RemoveAll(ZORCollec::MemoryHandling iHandling) {
  if (iHandling == ZORCollec::FreeAllocatedMemory) {
    std::vector<ZORGeometry*>().swap(_Entries);
  } else {
    _Entries.clear();
  }
}

void ZORListPtrZORGeometry::Reserve(int iCount) {
  if (iCount > 0) {
    _Entries.reserve(
        zor_collection_index::GrownCapacity(_Entries.capacity(), static_cast<std::size_t>(iCount)));
  }
}

void ZORListPtrZORGeometry::Swap(ZORListPtrZORGeometry& iOther) noexcept {
  _Entries.swap(iOther._Entries);
}

int ZORListPtrZORGeometry::Size() const noexcept { return static_cast<int>(_Entries.size()); }

std::size_t ZORListPtrZORGeometry::CheckedIndex(int iPosition) const {
  return zor_collection_index::Checked(kName, iPosition, _Entries.size());
}
