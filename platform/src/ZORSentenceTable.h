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

// The sentences of one file compiled for one language, with the errors of
// their checks. Immutable once made; shared by every thread.
struct SentenceSet {
  std::string language;
  std::vector<std::pair<std::string_view, std::shared_ptr<const Pattern>>>
      patterns;  // keys in the table's arena
  std::vector<ZORCatalogDiagnostic> errors;

  const Pattern* Find(std::string_view iKey) const noexcept {
    for (const auto& entry : patterns) {
      if (entry.first == iKey) return entry.second.get();
    }
    return nullptr;
  }
};

// Whether ioTable holds a sentence key: only then does a language need its
// sentences compiled.
bool HasSentenceKeys(const zor_catalog::Table& iTable) noexcept;

// Checks the sentence entries of ioTable, parsed from iContent (the file
// iFileName), for iLanguage, and keeps them, those that pass and an error
// at FILE:LINE:COLUMN for each refused one, in ioTable.sentences; the set
// made. Throws std::bad_alloc, with ioTable as it was.
const SentenceSet& CompileInto(zor_catalog::Table& ioTable, std::string_view iContent,
                               const std::string& iFileName, std::string_view iLanguage);

// The set of ioTable compiled for iLanguage, null when none was.
const SentenceSet* CompiledFor(const zor_catalog::Table& iTable,
                               std::string_view iLanguage) noexcept;

// Where a line of a file starts, kept between calls of PositionInText for
// entries in file order, so that placing each costs the bytes up to it.
struct LineStart {
  std::size_t pos = 0;
  int line = 0;  // 0: none found yet
};

// The line and column of the byte iOffset of the decoded text of the entry
// whose key starts at iLine:iColumn of iContent, a file that parsed.
std::pair<int, int> PositionInText(std::string_view iContent, int iLine, int iColumn,
                                   std::size_t iOffset, LineStart* ioStart = nullptr) noexcept;

}  // namespace zor_sentence

#endif
