// How a diagnosis writes: its finding's text into the report's text, and the
// finding into the report's findings, one function for both so that neither
// can say what the other does not. Rendering findings again runs the same
// writing. Internal to the library.
//
// Failures: std::bad_alloc (and the platform's exceptions) leave the text
// and the findings as they were.
#ifndef OmbrelFindingText_h
#define OmbrelFindingText_h

#include <initializer_list>

#include "OmbrelFindingBlock.h"
#include "OmbrelFindingWrite.h"
#include "OmbrelFindings.h"
#include "ZORUnicodeString.h"

namespace ombrel_report_finding {

// The diagnosis of finding iId with its numbers, in the table's order:
// writes the text (replacing or appending, as the finding does) and records
// the finding. A diagnosis that writes nothing for its numbers (a rate over
// none) does not call it.
OMBREL_FINDING_INLINE void Diagnose(ZORUnicodeString& ioText, OmbrelFindingBlock*& ioFindings,
                                    OmbrelFindingId iId,
                                    std::initializer_list<double> iArguments = {}) {
  const bool replaces = Replaces(iId);
  const bool appends = !replaces;
  const int count = static_cast<int>(iArguments.size());
  const double* arguments = iArguments.begin();
  const Place place = replaces ? Place::Replace : Place::Append;
  // Room first, the text next: once the text is written nothing can fail.
  if (HasRoom(ioFindings, appends, count)) {
    // A report that had findings before: the block keeps its room.
    WriteText(iId, Numbers(arguments), ioText, place);
    PutInRoom(ioFindings, appends, iId, arguments, count);
    return;
  }
  if (count == 0 && (replaces || ioFindings == nullptr)) {
    // A single finding without numbers, held in the pointer (a block always
    // has room for one, so there is none here to free).
    WriteText(iId, Numbers(arguments), ioText, place);
    ioFindings = Inline(iId);
    return;
  }
  if (replaces || ioFindings == nullptr) {
    // The report's first finding with numbers: a block of its size, with no
    // copy of findings that the text is about to forget.
    ExactBlock block(1 + static_cast<std::uint32_t>(count));
    WriteText(iId, Numbers(arguments), ioText, place);
    PutAt(block.Get(), 0, 1 + static_cast<std::uint32_t>(count), iId, arguments, count);
    FreeHeld(ioFindings);
    ioFindings = block.Take();
    return;
  }
  // An append that outgrows the room: the block grows geometrically.
  Reserve(ioFindings, true, count);
  WriteText(iId, Numbers(arguments), ioText, Place::Append);
  Add(ioFindings, iId, arguments, count);
}

// IsATooSmallFaceInInternalEliminatedVolume: the too-small-face texts of
// ioText become the more specific text, and the findings that wrote them
// become its finding.
inline void ExchangeTooSmallFace(ZORUnicodeString& ioText, OmbrelFindingBlock*& ioFindings) {
  const ZORUnicodeString replacement = ombrel_report_text::LookUp(
      OMBREL_REPORT_KEY("OmbrelReportServices.IsATooSmallFaceInInternalEliminatedVolume"));
  const ZORUnicodeString tooSmallFace =
      ombrel_report_text::LookUp(OMBREL_REPORT_KEY("OmbrelReportServices.TooSmallFace"));
  // An empty text to find changes no text, so it changes no finding either.
  const bool exchanges = !tooSmallFace.IsEmpty();
  ioText.ReplaceAll(tooSmallFace, replacement);
  if (!exchanges || ioFindings == nullptr) return;
  if (IsInline(ioFindings)) {
    if (ioFindings == Inline(OmbrelFindingId::IsATooSmallFace)) {
      ioFindings = Inline(OmbrelFindingId::IsATooSmallFaceInInternalEliminatedVolume);
    }
    return;
  }
  Rewrite(ioFindings, OmbrelFindingId::IsATooSmallFace,
          OmbrelFindingId::IsATooSmallFaceInInternalEliminatedVolume);
}

// Set once the library's sentences are registered. The files through which
// a host reaches the catalog (every report, use_catalog and the progress bar
// comments) refer to it, so that a static link keeps the registration
// whenever it keeps them.
extern const bool gSchemasRegistered;

// The message string of a finding for SARIF: its pieces in the current
// language with the placeholders {0}, {1}... where its numbers go, in the
// table's order (a volume rate's with its closing for several volumes).
ZORUnicodeString MessageString(OmbrelFindingId iId);
// Number iIndex of a finding as its text shows it.
ZORUnicodeString ShownNumber(OmbrelFindingId iId, int iIndex, double iValue);

}  // namespace ombrel_report_finding

#endif
