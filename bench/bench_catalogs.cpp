/*
 * Loads a catalog file into a lookup table and writes padded catalogs of a chosen size from the
 * loaded texts. A catalog goes through ReadCatalogTexts first, and its entries then end up behind
 * the generated filler in WriteSizedCatalog.
 */
#include "bench_catalogs.h"

#include <cstdio>
#include <fstream>

namespace ombrel_bench {

const char* kLibraryKeys[kLibraryKeyCount] = {};

bool ReadCatalogTexts(const std::string& iPath, CatalogTexts& oTexts, std::string& oError) {
  std::vector<ZORCatalogDiagnostic> errors;
  oTexts = CatalogTexts();
  if (!ZORCatalogFile::Read(iPath, oTexts.Entries, errors)) {
    oError.clear();
    for (const ZORCatalogDiagnostic& error : errors) oError += error.ToString() + "\n";
    if (oError.empty()) oError = iPath + ": cannot be read\n";
    return false;
  }
  oTexts.Table.reserve(oTexts.Entries.size());
  // The keys are views into the strings of Entries, so Entries must stay unchanged while Table is
  // used. For a duplicate key, emplace keeps the first text.
  for (const ZORCatalogEntry& entry : oTexts.Entries) oTexts.Table.emplace(entry.Key, entry.Text);
  return true;
}

std::uintmax_t WriteSizedCatalog(const std::string& iPath, const CatalogTexts& iTexts,
                                 std::size_t iKeyCount) {
  std::ofstream out(iPath, std::ios::binary | std::ios::trunc);
  if (!out) return 0;
  std::string buffer;
  buffer.reserve(1 << 20);
  buffer += "// Made by ombrel_bench for the catalog size rows.\n";
  const std::size_t real = iTexts.Entries.size();
  // With 51 real entries, a count of 1000 gives 949 fillers; a count of 10 gives none, yet all 51
  // are written.
  const std::size_t filler = iKeyCount > real ? iKeyCount - real : 0;
  for (std::size_t i = 0; i < filler; ++i) {
    buffer += FillerKey(i);
    buffer += " = \"";
    buffer += FillerText(i);
    buffer += "\";\n";
    // A filler line with a seven-digit index takes 87 bytes, so this margin lets the next one fit
    // without growing the buffer.
    if (buffer.size() > (1u << 20) - 160) {
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      buffer.clear();
    }
  }
  for (const ZORCatalogEntry& entry : iTexts.Entries) {
    buffer += entry.Key;
    buffer += " = ";
    buffer += ZORCatalogFile::Quote(entry.Text);
    buffer += ";\n";
  }
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  out.close();
  // Checked after close, so that a failed final flush also returns 0.
  if (!out) return 0;
  std::ifstream in(iPath, std::ios::binary | std::ios::ate);
  const std::streamoff size = in.tellg();
  return size > 0 ? static_cast<std::uintmax_t>(size) : 0;
}

std::string FillerKey(std::size_t iIndex) {
  char key[64];
  std::snprintf(key, sizeof key, "OmbrelBench.FillerMessage%07zu", iIndex);
  return key;
}

std::string FillerText(std::size_t iIndex) {
  char text[96];
  std::snprintf(text, sizeof text, "Filler text %zu, about as long as a real one", iIndex);
  return text;
}

}  // namespace ombrel_bench
