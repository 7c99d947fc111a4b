// ZORSentenceTable: the sentences of one parsed catalog file, checked and
// made ready when the file is loaded, and kept with its table. Internal to
// the platform library.
#ifndef ZORSentenceTable_h
#define ZORSentenceTable_h

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZORCatalogFile.h"
#include "ZORCatalogTable.h"
#include "ZORSentencePattern.h"

namespace zor_sentence {

// Immutable once made; shared by every thread.
struct SentenceSet {
  std::vector<std::pair<std::string_view, std::shared_ptr<const Pattern>>>
      patterns;  // keys in the table's arena

  const Pattern* Find(std::string_view iKey) const noexcept {
    for (const auto& entry : patterns) {
      if (entry.first == iKey) return entry.second.get();
    }
    return nullptr;
  }
};

// Checks the sentence entries of ioTable, parsed from iContent (the file
// iFileName), and keeps those that pass in ioTable.sentences; each refused
// one goes to oErrors at its FILE:LINE:COLUMN. Throws std::bad_alloc.
void CompileInto(zor_catalog::Table& ioTable, std::string_view iContent,
                 const std::string& iFileName, std::vector<ZORCatalogDiagnostic>& oErrors);

// The line and column of the byte iOffset of the decoded text of the entry
// whose key starts at iLine:iColumn of iContent, a file that parsed.
std::pair<int, int> PositionInText(std::string_view iContent, int iLine, int iColumn,
                                   std::size_t iOffset) noexcept;

}  // namespace zor_sentence

#endif
