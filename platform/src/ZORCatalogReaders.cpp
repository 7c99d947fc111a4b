#include "ZORCatalogReaders.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <limits>
#include <memory>
#include <mutex>

namespace zor_catalog {

std::atomic<std::uint64_t> gReadEpoch{1};
thread_local ReaderRecord* tReader = nullptr;

namespace {

// Every record ever made, newest first; records are only ever added.
std::atomic<ReaderRecord*> gRecords{nullptr};

// Hands the thread's record back when the thread ends.
struct RecordReturn {
  ReaderRecord* record = nullptr;
  ~RecordReturn() {
    if (record != nullptr) {
      tReader = nullptr;
      record->taken.store(false, std::memory_order_release);
    }
  }
};
thread_local RecordReturn tReturn;
// Set while this thread's thread-locals are being destroyed: a lookup made
// by a later destructor keeps the record it takes for good.
thread_local bool tEnding = false;

struct EndingMark {
  ~EndingMark() { tEnding = true; }
};

int Membarrier(int iCommand) noexcept {
  return static_cast<int>(::syscall(__NR_membarrier, iCommand, 0, 0));
}

bool BarrierAvailable() noexcept {
  static const bool available = Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
  return available;
}

}  // namespace

ReaderRecord& TakeReaderRecord() {
  ReaderRecord* record = nullptr;
  for (ReaderRecord* r = gRecords.load(std::memory_order_acquire); r != nullptr; r = r->next) {
    bool expected = false;
    if (!r->taken.load(std::memory_order_relaxed) &&
        r->taken.compare_exchange_strong(expected, true, std::memory_order_acquire)) {
      record = r;
      break;
    }
  }
  if (record == nullptr) {
    auto made = std::make_unique<ReaderRecord>();
    made->taken.store(true, std::memory_order_relaxed);
    made->next = gRecords.load(std::memory_order_relaxed);
    while (!gRecords.compare_exchange_weak(made->next, made.get(), std::memory_order_release,
                                           std::memory_order_relaxed)) {
    }
    record = made.release();
  }
  tReader = record;
  if (!tEnding) {
    // Destroyed in the reverse order of construction: the mark after the
    // return, so that it is set once the record has gone back.
    tReturn.record = record;
    static thread_local EndingMark tMark;
    (void)tMark;
  }
  return *record;
}

std::uint64_t RetireEpoch() noexcept { return gReadEpoch.fetch_add(1, std::memory_order_acq_rel); }

std::uint64_t OldestReading() noexcept {
  if (!BarrierAvailable() || Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0) return 0;
  std::uint64_t oldest = std::numeric_limits<std::uint64_t>::max();
  for (ReaderRecord* r = gRecords.load(std::memory_order_acquire); r != nullptr; r = r->next) {
    const std::uint64_t epoch = r->epoch.load(std::memory_order_acquire);
    if (epoch != 0 && epoch < oldest) oldest = epoch;
  }
  return oldest;
}

}  // namespace zor_catalog
