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
#include "OmbrelFindings.h"
#include "ZORUnicodeString.h"

namespace ombrel_report_finding {

// The diagnosis of finding iId with its numbers, in the table's order:
// writes the text (replacing or appending, as the finding does) and records
// the finding. A diagnosis that writes nothing for its numbers (a rate over
// none) does not call it.
void Diagnose(ZORUnicodeString& ioText, OmbrelFindingBlock*& ioFindings, OmbrelFindingId iId,
              std::initializer_list<double> iArguments = {});

// IsATooSmallFaceInInternalEliminatedVolume: the too-small-face texts of
// ioText become the more specific text, and the findings that wrote them
// become its finding.
void ExchangeTooSmallFace(ZORUnicodeString& ioText, OmbrelFindingBlock*& ioFindings);

bool SchemasRegistered() noexcept;

// The message string of a finding for SARIF: its pieces in the current
// language with the placeholders {0}, {1}... where its numbers go, in the
// table's order (a volume rate's with its closing for several volumes).
ZORUnicodeString MessageString(OmbrelFindingId iId);
// Number iIndex of a finding as its text shows it.
ZORUnicodeString ShownNumber(OmbrelFindingId iId, int iIndex, double iValue);

}  // namespace ombrel_report_finding

#endif
