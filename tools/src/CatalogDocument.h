// A catalog file read for rewriting: its entries in file order, each with the
// comment written above it, so that a file made from it (a PO template, an
// imported translation) keeps what the English catalog tells translators and
// the order it tells it in.
#ifndef CatalogDocument_h
#define CatalogDocument_h

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "LibraryKeys.h"
#include "ZORCatalogFile.h"

namespace ombrel_report_tool {

struct DocumentEntry {
  std::string Key;
  std::string Text;
  int Line = 0;
  // The comment lines right above the key, without their "//" and the one
  // blank after it.
  std::vector<std::string> Comment;
  // A blank line stands above the entry and its comment.
  bool BlankBefore = false;
};

// Reads iPath; false with oErrors on a file that the catalog reader rejects.
bool ReadCatalogDocument(const std::string& iPath, std::vector<DocumentEntry>& oEntries,
                         std::vector<ZORCatalogDiagnostic>& oErrors);

// The text of a catalog file: the header lines as comments, then each entry
// of iEntries that iTexts holds a text for, in the order of iEntries, with
// its comment and its blank line above, the text written in the format's
// quoting.
std::string CatalogDocumentText(const std::vector<std::string>& iHeader,
                                const std::vector<DocumentEntry>& iEntries,
                                const std::map<std::string, std::string>& iTexts);

// The file of language iLanguage's catalog that the library would load: the
// first one of the search path (iFolders in front). Empty when none exists.
std::string FindCatalogFile(const std::string& iLanguage, const CatalogFolders& iFolders,
                            std::string_view iCatalog = kCatalogName);

}  // namespace ombrel_report_tool

#endif
