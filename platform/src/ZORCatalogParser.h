// ZORCatalogParser: catalog text, already in memory, into a Table. It reads
// no file (ZORCatalogDisk does), so the fuzzer and the public reader drive it
// on bytes alone. Internal to the platform library.
#ifndef ZORCatalogParser_h
#define ZORCatalogParser_h

#include <string>
#include <string_view>
#include <vector>

#include "ZORCatalogFile.h"
#include "ZORCatalogTable.h"

namespace zor_catalog {

// Parses catalog text into oTable (which must be empty). Errors are appended
// to oErrors; returns true when there was none. On false the table holds
// nothing usable.
bool ParseInto(std::string_view iContent, const std::string& iFileName, Table& oTable,
               std::vector<ZORCatalogDiagnostic>& oErrors);

}  // namespace zor_catalog

#endif
