// ZORRoom: room made in a vector ahead of appends that must not throw.
// Internal to the platform library.
//
// Code that changes several structures at once reserves first, so that the
// push_back calls after its last throwing step cannot fail. Reserving exactly
// size() + n would reallocate at every such append and make N appends cost
// O(N^2); this grows the capacity geometrically instead, as push_back would.
#ifndef ZORRoom_h
#define ZORRoom_h

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zor_catalog {

// Makes room for iMore more elements of ioVector; throws what reserve throws,
// and then leaves ioVector unchanged.
template <typename T>
void MakeRoom(std::vector<T>& ioVector, std::size_t iMore) {
  const std::size_t needed = ioVector.size() + iMore;
  if (needed <= ioVector.capacity()) return;
  ioVector.reserve(std::max(needed, ioVector.capacity() * 2));
}

}  // namespace zor_catalog

#endif
