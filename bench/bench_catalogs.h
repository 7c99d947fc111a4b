// The catalog texts that the rows work on: the library's 51 keys, the English
// catalog that ships with it, and the larger catalogs made for the size rows.
//
// Threads: everything here is set up on the main thread before the rows run;
// the rows only read it.
#ifndef bench_catalogs_h
#define bench_catalogs_h

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ZORCatalogFile.h"

namespace ombrel_bench {

// The keys that the library looks up: those of the shipped English catalog,
// in its order (the tests hold the catalog to exactly these 51).
constexpr std::size_t kLibraryKeyCount = 51;
extern const char* kLibraryKeys[kLibraryKeyCount];

// The texts of a catalog file, and the floor's table over them: a key view to
// the text, with no catalog machinery in between.
struct CatalogTexts {
  std::vector<ZORCatalogEntry> Entries;
  std::unordered_map<std::string_view, std::string> Table;  // views into Entries
};

// Reads iPath. On an error returns false and puts the diagnostics in oError.
bool ReadCatalogTexts(const std::string& iPath, CatalogTexts& oTexts, std::string& oError);

// Writes a catalog of iKeyCount keys to iPath: filler entries of about the
// length of the real ones, then the entries of iTexts (which stay the ones
// looked up). Returns the size of the file in bytes, or 0 when it cannot be
// written.
std::uintmax_t WriteSizedCatalog(const std::string& iPath, const CatalogTexts& iTexts,
                                 std::size_t iKeyCount);

// The key and the text of filler entry iIndex, as WriteSizedCatalog writes
// them.
std::string FillerKey(std::size_t iIndex);
std::string FillerText(std::size_t iIndex);

}  // namespace ombrel_bench

#endif
