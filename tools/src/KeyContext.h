// What a translator needs to know of a key beyond its English text: which
// operations of the library use it and how it reads in the sentence of a
// report, with sample numbers. The PO template carries it to translators'
// editors.
#ifndef KeyContext_h
#define KeyContext_h

#include <map>
#include <string>
#include <vector>

#include "Commands.h"

namespace ombrel_report_tool {

// The marks around a key's own piece in a context sentence.
inline constexpr const char* kPieceOpen = "\u27EA";   // ⟪
inline constexpr const char* kPieceClose = "\u27EB";  // ⟫

struct KeyContext {
  // "OmbrelEdgeReport::ComputeTooLargeGapInfo()", in the order of the
  // diagnoses; "GetProgressBarComment(0)" for a comment of the progress bar.
  std::vector<std::string> Operations;
  // The text of a report that a diagnosis using the key wrote, run with the
  // English catalog and sample numbers, the key's piece between kPieceOpen
  // and kPieceClose; empty for a progress bar comment, which reads alone.
  std::string Sentence;
};

// The context of every key that the library uses, by key, with the English
// catalog of the search path (iFolders in front). Runs the diagnoses on
// catalogs of a temporary folder; throws std::runtime_error when that
// folder cannot be made. Changes the catalog settings while it runs, so no
// other catalog work may run meanwhile.
std::map<std::string, KeyContext> KeyContexts(const CatalogFolders& iFolders);

}  // namespace ombrel_report_tool

#endif
