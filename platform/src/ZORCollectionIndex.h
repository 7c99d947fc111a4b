// Position checks shared by the platform's pointer collections.
#ifndef ZORCollectionIndex_h
#define ZORCollectionIndex_h

#include <climits>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace zor_collection_index {

// Throws std::out_of_range naming the collection, the position and the size.
[[noreturn]] inline void ThrowOutOfRange(const char* iCollection, int iPosition,
                                         std::size_t iSize) {
  throw std::out_of_range(std::string(iCollection) + ": position " + std::to_string(iPosition) +
                          " out of range, size " + std::to_string(iSize) +
                          " (positions run from 1 to the size)");
}

// The zero-based index of a position from 1 to iSize; throws
// std::out_of_range naming the collection, the position and the size. The
// check is what runs on every access; the message is built apart from it.
inline std::size_t Checked(const char* iCollection, int iPosition, std::size_t iSize) {
  if (iPosition < 1 || static_cast<std::size_t>(iPosition) > iSize) {
    ThrowOutOfRange(iCollection, iPosition, iSize);
  }
  return static_cast<std::size_t>(iPosition) - 1;
}

// Positions are ints: a collection never grows past INT_MAX entries.
inline void CheckGrowth(const char* iCollection, std::size_t iSize, std::size_t iAdded) {
  if (iAdded > static_cast<std::size_t>(INT_MAX) - iSize) {
    throw std::length_error(std::string(iCollection) + ": more than INT_MAX entries");
  }
}

// The capacity to reserve for iNeeded entries in all: at least double the
// current one whenever it must grow, so that growing a collection step by
// step copies each entry a bounded number of times on average, as
// push_back does.
inline std::size_t GrownCapacity(std::size_t iCapacity, std::size_t iNeeded) noexcept {
  if (iNeeded <= iCapacity) return iCapacity;
  const std::size_t doubled = iCapacity * 2;
  return doubled > iNeeded ? doubled : iNeeded;
}

// The capacity reserved up front for a hint given to a constructor.
inline std::size_t InitialCapacity(int iHint) noexcept {
  constexpr int kMaximumHint = 1024;
  if (iHint <= 0) return 0;
  return static_cast<std::size_t>(iHint < kMaximumHint ? iHint : kMaximumHint);
}

}  // namespace zor_collection_index

#endif
