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
  const int count = static_cast<int>(iArguments.size());
  // Room first, the text next: once the text is written nothing can fail.
  Reserve(ioFindings, !replaces, count);
  WriteText(iId, Numbers(iArguments.begin()), ioText, replaces ? Place::Replace : Place::Append);
  if (replaces) Clear(ioFindings);
  Add(ioFindings, iId, iArguments.begin(), count);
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
  if (exchanges) {
    Rewrite(ioFindings, OmbrelFindingId::IsATooSmallFace,
            OmbrelFindingId::IsATooSmallFaceInInternalEliminatedVolume);
  }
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
