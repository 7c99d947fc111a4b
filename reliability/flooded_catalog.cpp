#include "flooded_catalog.h"

#include <cstring>

#include "ZORCatalogTable.h"

namespace ombrel_flood {
namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_.";
constexpr char kPrefix[] = "Flood.";
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;

// The key of a number: the prefix, then the number in base 64, fixed width.
void KeyOf(std::uint64_t iNumber, char (&oKey)[kKeyLength]) noexcept {
  std::memcpy(oKey, kPrefix, kPrefixLength);
  for (std::size_t i = kKeyLength; i > kPrefixLength; --i) {
    oKey[i - 1] = kDigits[iNumber & 63];
    iNumber >>= 6;
  }
}

// The index of the catalog table for iCount keys: 64 slots, doubled while
// more than an eighth would be taken below 1,024 slots, more than half from
// there on.
std::size_t IndexSize(std::size_t iCount) noexcept {
  std::size_t slots = 64;
  while (iCount * (slots < zor_catalog::kSparseSlots ? 8 : 2) > slots) slots *= 2;
  return slots;
}

}  // namespace

std::uint64_t UnkeyedHash(std::string_view iBytes) noexcept {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  const char* p = iBytes.data();
  std::size_t n = iBytes.size();
  std::uint64_t h = 0x243F6A8885A308D3ull ^ (static_cast<std::uint64_t>(n) * kMul);
  while (n >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = ((h << 5 | h >> 59) ^ w) * kMul;
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    std::uint64_t w = 0;
    if (iBytes.size() >= 8) {
      std::memcpy(&w, p + n - 8, 8);
      w >>= (8 - n) * 8;
    } else {
      std::memcpy(&w, p, n);
    }
    h = ((h << 5 | h >> 59) ^ w) * kMul;
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

std::vector<std::string> FloodedKeys(std::size_t iCount, Target iTarget) {
  const zor_catalog::HashSeed seed = zor_catalog::SeedFromNumber(kKnownSeed);
  // Homes below the window in the largest index are below it in every
  // smaller one that the table passes through while it grows.
  const std::uint64_t slots = IndexSize(iCount);
  const std::uint64_t mask = slots - 1;
  // A wider window in a large index keeps the search short (256 tries a
  // key) and still makes one run of all the keys.
  const std::uint64_t window = slots / 256 > 64 ? slots / 256 : 64;
  std::vector<std::string> keys;
  keys.reserve(iCount);
  char key[kKeyLength];
  for (std::uint64_t number = 0; keys.size() < iCount; ++number) {
    KeyOf(number, key);
    const std::string_view view(key, kKeyLength);
    const std::uint64_t hash =
        iTarget == Target::kUnkeyedHash ? UnkeyedHash(view) : zor_catalog::HashWith(view, seed);
    if ((hash & mask) < window) keys.emplace_back(view);
  }
  return keys;
}

std::vector<std::string> OrdinaryKeys(std::size_t iCount) {
  std::vector<std::string> keys;
  keys.reserve(iCount);
  char key[kKeyLength];
  for (std::uint64_t number = 0; number < iCount; ++number) {
    // Spread over the whole range, as the flooded keys are.
    KeyOf(number * 0x9E3779B1ull % (1ull << 60), key);
    keys.emplace_back(key, kKeyLength);
  }
  return keys;
}

std::string CatalogOf(const std::vector<std::string>& iKeys, std::size_t iCount) {
  static const char kText[] = " = \"a text of some length\";\n";
  std::string text;
  text.reserve(iCount * (kKeyLength + sizeof kText));
  for (std::size_t i = 0; i < iCount && i < iKeys.size(); ++i) text.append(iKeys[i]).append(kText);
  return text;
}

}  // namespace ombrel_flood
