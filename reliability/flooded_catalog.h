// Catalog files whose keys are chosen to pile up in one place of the catalog
// index, beside ordinary files of the same size: the flooding that a writer
// of a translation could attempt. Used by the bad-input test and by the
// growth benchmark.
//
// Keys are chosen against a given hash: an unkeyed multiply-rotate hash over
// 8-byte words, as an index without a seed would use (which anyone can
// compute ahead of time), or the keyed hash under a seed that the attacker
// is assumed to know (which a process only uses when a test fixes it with
// ZORMsgCatalog::FixHashSeed).
//
// Threads: plain functions without shared state.
#ifndef flooded_catalog_h
#define flooded_catalog_h

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel_flood {

enum class Target {
  kUnkeyedHash,  // a hash without a seed, which anyone can compute
  kKnownSeed,    // the keyed hash under kKnownSeed
};

// The seed of kKnownSeed, as ZORMsgCatalog::FixHashSeed takes it.
constexpr std::uint64_t kKnownSeed = 0x5EED5EED5EED5EEDull;

// A multiply-rotate hash over 8-byte words with no seed: the flooding that
// anyone can prepare ahead of time against an index that is not keyed.
std::uint64_t UnkeyedHash(std::string_view iBytes) noexcept;

// iCount distinct keys, all of kKeyLength characters, whose home slots in an
// index sized for iCount keys fall among its first 64 slots (its first
// 1/256 when that is more): one run that every insertion would walk, in
// the index of any smaller prefix of the keys as well.
std::vector<std::string> FloodedKeys(std::size_t iCount, Target iTarget);
// iCount distinct keys of the same length, in no particular pattern.
std::vector<std::string> OrdinaryKeys(std::size_t iCount);
constexpr std::size_t kKeyLength = 16;

// A catalog giving every key a text of the same length, one entry a line.
std::string CatalogOf(const std::vector<std::string>& iKeys, std::size_t iCount);

}  // namespace ombrel_flood

#endif
