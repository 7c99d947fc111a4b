// The cases that preview shows, taken from the diagnoses' rows: each
// diagnosis with its sample numbers, behind the calls whose text it usually
// follows. Shared with the tests, which hold the printed texts against the
// catalog, and with whatever shows a translator a key in its sentence: the
// keys in context below say, per key, which calls use it and how their text
// reads with the key's piece told apart.
#ifndef Preview_h
#define Preview_h

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Diagnoses.h"

namespace ombrel_report_tool {

struct Call {
  const Diagnosis* What = nullptr;
  Arguments Values;
};

struct PreviewCase {
  std::vector<Call> Before;  // run first, on the same report
  Call Shown;
};

// Every diagnosis once, in the order of the table, and again right after
// itself for a row's second sample.
std::vector<PreviewCase> PreviewCases();

// "OmbrelGeomReport::SetNoUnifier(), after IsATooSmallFace()".
std::string PreviewLabel(const PreviewCase& iCase);

// Runs the case on a new report of its class: oBefore is the text after the
// calls of Before, oText the text after the shown one.
void RunPreviewCase(const PreviewCase& iCase, std::string& oBefore, std::string& oText);

// "GetProgressBarComment(2)": how preview labels a progress bar comment.
std::string ProgressBarLabel(int iNumber);

// One piece of a text that the library writes: the text of one catalog key,
// or what the code writes between such texts (numbers, " .. ").
struct TextPiece {
  std::string_view Key;  // the key whose text this is; empty for what the code writes
  std::string Text;      // as the catalogs in use give it
};

// One place where preview shows a key's text.
struct KeyInContext {
  std::string Label;              // PreviewLabel of the case, or ProgressBarLabel
  std::vector<TextPiece> Pieces;  // the text that the case leaves, in order
};

// For every key of LibraryKeys(), the preview cases whose shown diagnosis
// looks it up (and, for a progress bar key, its comment), in the order that
// preview shows them. The texts are those of the catalogs in use, as the
// caller's ScopedCatalogSettings set them; the cutting into pieces is found
// by a run under a catalog of markers, written to a temporary folder.
// A key that a diagnosis looks up but exchanges for another text (as
// IsATooSmallFaceInInternalEliminatedVolume does TooSmallFace) has the
// context without a piece of its own. Throws std::runtime_error when the
// temporary catalog cannot be written.
std::map<std::string_view, std::vector<KeyInContext>> KeysInContext();

// The pieces joined, each piece of iKey between iOpen and iClose:
// "12[ of ]15 faces migrated, success rate 0.8".
std::string MarkedText(const std::vector<TextPiece>& iPieces, std::string_view iKey,
                       std::string_view iOpen, std::string_view iClose);

}  // namespace ombrel_report_tool

#endif
