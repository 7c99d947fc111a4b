// ZORCatalogRecent: the latest loads under the process settings, which the
// lookups of a program's own literals find first. Internal to the platform
// library.
#ifndef ZORCatalogRecent_h
#define ZORCatalogRecent_h

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ZORCatalogEntry.h"
#include "ZORPlatformExport.h"

namespace zor_catalog {

// The latest loads under the process settings, by name: nearly every load
// names one of a few catalogs, which this finds without checking or hashing
// the name, nor reaching the cache. Two ways in each of four sets, chosen by
// the name's length and last byte. Written under the cache's lock only, by
// the loads that take it and by resets, so that a lookup writes nothing
// shared and a reset never meets an entry of before put back; a name pushed
// out by two others of its set is found through the index, without a lock.
// In a line of its own, which lookups only read.
struct alignas(64) RecentDefaults {
  static constexpr std::size_t kSets = 4;
  std::atomic<const LoadEntry*> ways[kSets][2];

  static std::size_t SetOf(std::string_view iName) noexcept {
    const std::size_t last = iName.empty() ? 0 : static_cast<unsigned char>(iName.back());
    return (iName.size() ^ last) & (kSets - 1);
  }

  const LoadEntry* Find(std::string_view iName) const noexcept {
    return FindBy<&LoadEntry::NameIs>(iName);
  }
  // The same for the bytes of a ZORString.
  const LoadEntry* FindPadded(std::string_view iName) const noexcept {
    return FindBy<&LoadEntry::NameIsPadded>(iName);
  }

  // Under the cache's lock. The newest goes first; of two other names, the
  // older leaves. A lookup meanwhile may miss and take the index instead.
  void Remember(const LoadEntry* iEntry) noexcept {
    const std::string_view name = iEntry->name;
    std::atomic<const LoadEntry*>* set = ways[SetOf(name)];
    const LoadEntry* front = set[0].load(std::memory_order_relaxed);
    if (front == nullptr || front->NameIs(name)) {
      if (front != iEntry) set[0].store(iEntry, std::memory_order_release);
      return;
    }
    const LoadEntry* back = set[1].load(std::memory_order_relaxed);
    if (back != nullptr && back->NameIs(name)) {
      if (back != iEntry) set[1].store(iEntry, std::memory_order_release);
      return;
    }
    set[1].store(front, std::memory_order_release);
    set[0].store(iEntry, std::memory_order_release);
  }

  // Under the cache's lock.
  void Clear() noexcept {
    for (auto& set : ways) {
      for (auto& way : set) way.store(nullptr, std::memory_order_release);
    }
  }

 private:
  template <bool (LoadEntry::*kNameIs)(std::string_view) const noexcept>
  const LoadEntry* FindBy(std::string_view iName) const noexcept {
    const std::atomic<const LoadEntry*>* set = ways[SetOf(iName)];
    const LoadEntry* entry = set[0].load(std::memory_order_acquire);
    if (entry != nullptr && (entry->*kNameIs)(iName)) return entry;
    entry = set[1].load(std::memory_order_acquire);
    if (entry != nullptr && (entry->*kNameIs)(iName)) return entry;
    return nullptr;
  }
};

// The one set of the process. Constant-initialized (zero), so usable before
// any static constructor runs.
extern RecentDefaults gRecentDefaults;

// Changes whenever what a catalog name loads may change: at each reset and
// each load. What was found of a load's entries holds while it stays the
// same (the sentences' look-up keeps that a chain has none).
extern std::atomic<std::uint64_t> gLoadGeneration;

// A catalog name whose chain was last found without a sentence, as one word
// of where its bytes are and how many (NameWord); 0 when none. A name is
// noted only when its bytes lie in a read-only image of a loaded module,
// where they cannot change while the address is theirs: then the address
// and length tell the name, and a diagnosis pays one compare for it. (A
// module unloaded and another mapped at its address with another name there
// of the same length would be taken for it until the next load or reset;
// the pieces would serve meanwhile.) Cleared with each new load generation.
// Declared hidden so that a reader loads it in one instruction, not
// through the table of exported addresses.
extern ZOR_PLATFORM_LOCAL std::atomic<std::uint64_t> gNoSentenceName;

// Names up to this many bytes may be noted; the length keeps the top 16
// bits of the word and user-space addresses the 48 below.
constexpr std::size_t kNotedNameBytes = 255;

inline std::uint64_t NameWord(std::string_view iName) noexcept {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(iName.data())) |
         (static_cast<std::uint64_t>(iName.size()) << 48);
}

// Whether iName is the one noted; written so that the test needs no
// register that the caller's arguments are in.
inline bool NotedWithoutSentences(std::string_view iName) noexcept {
  return (gNoSentenceName.load(std::memory_order_acquire) ^
          reinterpret_cast<std::uintptr_t>(iName.data())) ==
         static_cast<std::uint64_t>(iName.size()) << 48;
}

// Starts a new load generation, forgetting the name noted in the old one.
// Called after what a load or reset changes is in place.
void NewLoadGeneration() noexcept;

// Notes that iName's chain has no sentence, unless a new generation began
// since iGeneration (a load meanwhile may have brought one) or the name's
// bytes are not in a read-only image.
void NoteNoSentenceName(std::string_view iName, std::uint64_t iGeneration) noexcept;

}  // namespace zor_catalog

#endif
