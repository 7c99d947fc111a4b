// ZORCatalogReaders: when memory that lookups without a lock may still be
// reading can be given back. Internal to the platform library.
//
// A lookup that reaches the catalog cache's entries without a lock runs
// inside a ReadSection, which marks its thread as reading since the current
// epoch: two stores into a record of the thread's own, with no lock, no
// read-modify-write and no fence, so that a lookup costs what it cost before.
// The writer, under the cache's lock, first makes a thing unreachable for new
// lookups, then retires it with RetireEpoch(); once OldestReading() is past
// that epoch, no lookup can still see the thing. The order that a fence on the
// readers' side would give comes from the system's process-wide memory
// barrier (membarrier), which the writer issues: where the system lacks it,
// OldestReading() says that nothing may be given back.
//
// Threads: ReadSection on any thread, one at a time per thread; RetireEpoch and
// OldestReading under the cache's lock.
// Ownership: a thread's record is taken at its first section and handed back
// when the thread ends, for another thread to reuse; records are never freed.
#ifndef ZORCatalogReaders_h
#define ZORCatalogReaders_h

#include <atomic>
#include <cstdint>

namespace zor_catalog {

struct ReaderRecord {
  std::atomic<std::uint64_t> epoch{0};  // 0: not reading
  std::atomic<bool> taken{false};
  ReaderRecord* next = nullptr;  // set before the record is published
};

// The epoch that sections starting now are marked with; never 0.
extern std::atomic<std::uint64_t> gReadEpoch;
// This thread's record, null until its first section.
extern thread_local ReaderRecord* tReader __attribute__((tls_model("initial-exec")));

// Takes a record for this thread; throws std::bad_alloc when none is free and
// none can be made.
ReaderRecord& TakeReaderRecord();

// Not nested: a function that opens one calls none that opens another.
class ReadSection {
 public:
  ReadSection() {
    ReaderRecord* record = tReader;
    if (record == nullptr) record = &TakeReaderRecord();
    _Record = record;
    // Release, so that a writer that reads this epoch also sees every read
    // of the sections before; the writer's barrier orders it before the
    // loads of the section.
    record->epoch.store(gReadEpoch.load(std::memory_order_acquire), std::memory_order_release);
    std::atomic_signal_fence(std::memory_order_seq_cst);
  }
  ~ReadSection() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    _Record->epoch.store(0, std::memory_order_release);
  }
  ReadSection(const ReadSection&) = delete;
  ReadSection& operator=(const ReadSection&) = delete;

 private:
  ReaderRecord* _Record;
};

// Under the cache's lock, after the thing retired was made unreachable: the
// epoch to give OldestReading; moves the epoch on.
std::uint64_t RetireEpoch() noexcept;

// Under the cache's lock: every thing retired at an epoch below this is seen
// by no section any more. 0 when the system cannot tell.
std::uint64_t OldestReading() noexcept;

}  // namespace zor_catalog

#endif
