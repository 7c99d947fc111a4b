// The seeds of the catalog hash: where their unpredictability comes from.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>

#include "ZORCatalogTable.h"
#include "ZORMsgCatalog.h"
#include "ZORMutex.h"

namespace zor_catalog {
namespace {

std::uint64_t SplitMix(std::uint64_t& ioState) noexcept {
  std::uint64_t z = (ioState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Whatever this process can gather that another process cannot predict: the
// system's random source when it works, and in any case the clocks and the
// addresses that layout randomisation chose.
std::uint64_t Entropy() noexcept {
  static const char kAnchor = 0;
  const char local = 0;
  std::uint64_t state = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&kAnchor));
  std::uint64_t mixed = SplitMix(state);
  state ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&local));
  mixed ^= SplitMix(state);
  state ^= static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  state ^= static_cast<std::uint64_t>(::getpid()) << 32;
  mixed ^= SplitMix(state);
  try {
    std::random_device device;
    for (int i = 0; i < 2; ++i) {
      state ^= static_cast<std::uint64_t>(device()) << 32 | device();
      mixed ^= SplitMix(state);
    }
  } catch (...) {
    // No system source: the clocks and addresses above remain.
  }
  return mixed;
}

// Whether the process seed was drawn, and the number a test fixed it to.
// Only touched at the first hash and by FixHashSeed, so a lock costs nothing.
struct SeedChoice {
  ZORMutex mutex;
  bool drawn ZOR_GUARDED_BY(mutex) = false;
  bool fixed ZOR_GUARDED_BY(mutex) = false;
  std::uint64_t number ZOR_GUARDED_BY(mutex) = 0;
};

SeedChoice& TheSeedChoice() noexcept {
  static SeedChoice choice;
  return choice;
}

}  // namespace

HashSeed MakeProcessSeed() noexcept {
  SeedChoice& choice = TheSeedChoice();
  const ZORMutexLock lock(choice.mutex);
  choice.drawn = true;
  return SeedFromNumber(choice.fixed ? choice.number : Entropy());
}

HashSeed FreshSeed() noexcept {
  static const std::uint64_t secret = Entropy();
  static std::atomic<std::uint64_t> drawn{0};
  std::uint64_t state =
      secret ^ (drawn.fetch_add(1, std::memory_order_relaxed) * 0xD1B54A32D192ED03ull);
  return SeedFromNumber(SplitMix(state));
}

}  // namespace zor_catalog

bool ZORMsgCatalog::FixHashSeed(std::uint64_t iSeed) {
  zor_catalog::SeedChoice& choice = zor_catalog::TheSeedChoice();
  const ZORMutexLock lock(choice.mutex);
  if (choice.drawn) return false;
  choice.fixed = true;
  choice.number = iSeed;
  return true;
}
