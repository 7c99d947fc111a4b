// ZORCatalogIndex: the cache's lock-free index of loads and of the languages
// the folders hold. Internal to the platform library.
#ifndef ZORCatalogIndex_h
#define ZORCatalogIndex_h

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ZORCatalogTable.h"
#include "ZORRoom.h"

namespace zor_catalog {

// A hash map from bytes to nodes that only grows, read without a lock while
// one writer at a time (holding the owner's lock) inserts. A reader may still
// probe an array that a growth replaced, so replaced arrays are kept; they
// add up to less than the live one. Node has `key` and `hash`.
template <class Node>
class PublishedIndex {
 public:
  PublishedIndex() = default;
  PublishedIndex(const PublishedIndex&) = delete;
  PublishedIndex& operator=(const PublishedIndex&) = delete;

  const Node* Find(std::string_view iKey, std::uint64_t iHash) const noexcept {
    const Array* array = _Live.load(std::memory_order_acquire);
    if (array == nullptr) return nullptr;
    for (std::size_t i = static_cast<std::size_t>(iHash) & array->mask;;
         i = (i + 1) & array->mask) {
      const Node* node = array->slots[i].load(std::memory_order_acquire);
      if (node == nullptr) return nullptr;
      if (node->hash == iHash && node->key.size() == iKey.size() &&
          SameBytes(node->key.data(), iKey.data(), iKey.size())) {
        return node;
      }
    }
  }

  // The writer's view of a node, for changing its atomic members.
  Node* FindToChange(std::string_view iKey, std::uint64_t iHash) noexcept {
    return const_cast<Node*>(Find(iKey, iHash));
  }

  // Under the writer's lock; iNode's key is not present yet. On an exception
  // nothing changed.
  Node* Insert(std::unique_ptr<Node> iNode) {
    MakeRoom(_Nodes, 1);
    const Array* live = _Live.load(std::memory_order_relaxed);
    std::size_t capacity = live == nullptr ? 0 : live->mask + 1;
    if ((_Nodes.size() + 1) * 2 > capacity) {
      capacity = capacity == 0 ? 64 : capacity * 2;
      auto grown = std::make_unique<Array>(capacity);
      for (const std::unique_ptr<Node>& node : _Nodes) grown->Place(node.get());
      MakeRoom(_Arrays, 1);
      live = grown.get();
      _Arrays.push_back(std::move(grown));
      _Live.store(live, std::memory_order_release);
    }
    Node* node = iNode.get();
    _Nodes.push_back(std::move(iNode));
    const_cast<Array*>(live)->Place(node);
    return node;
  }

  // Under the writer's lock.
  template <class Visit>
  void ForEach(Visit&& iVisit) {
    for (const std::unique_ptr<Node>& node : _Nodes) iVisit(*node);
  }

 private:
  struct Array {
    explicit Array(std::size_t iCapacity)
        : mask(iCapacity - 1), slots(new std::atomic<const Node*>[iCapacity]) {
      for (std::size_t i = 0; i < iCapacity; ++i) {
        slots[i].store(nullptr, std::memory_order_relaxed);
      }
    }
    void Place(const Node* iNode) noexcept {
      std::size_t i = static_cast<std::size_t>(iNode->hash) & mask;
      while (slots[i].load(std::memory_order_relaxed) != nullptr) i = (i + 1) & mask;
      slots[i].store(iNode, std::memory_order_release);
    }
    std::size_t mask;
    std::unique_ptr<std::atomic<const Node*>[]> slots;
  };

  std::atomic<const Array*> _Live{nullptr};
  std::vector<std::unique_ptr<Array>> _Arrays;
  std::vector<std::unique_ptr<Node>> _Nodes;
};

}  // namespace zor_catalog

#endif
