#include "OmbrelFindingText.h"

#include <climits>
#include <string>

#include "OmbrelFindingWrite.h"
#include "OmbrelReportText.h"

using ombrel_report_finding::Count;
using ombrel_report_finding::Numbers;
using ombrel_report_finding::Place;
using ombrel_report_finding::WriteText;

namespace ombrel_report_finding {}  // namespace ombrel_report_finding

namespace {

// Whether a diagnosis records the finding: the table knows it, its numbers
// are there, and none that writes nothing when 0 is 0.
bool Recorded(const OmbrelFinding& iFinding) noexcept {
  const OmbrelFindingInfo* info = OmbrelFindFinding(iFinding.Id);
  if (info == nullptr || info->ArgumentCount != iFinding.ArgumentCount) return false;
  if (info->ArgumentCount > 0 && iFinding.Arguments == nullptr) return false;
  for (int a = 0; a < info->ArgumentCount; ++a) {
    if (info->Arguments[a].NothingWhenZero && Count(iFinding.Arguments[a]) == 0) return false;
  }
  return true;
}

}  // namespace

ZORUnicodeString OmbrelRenderPieces(const OmbrelFinding& iFinding) {
  ZORUnicodeString text;
  if (!Recorded(iFinding)) return text;
  WriteText(iFinding.Id, Numbers(iFinding.Arguments, true), text, Place::Append);
  return text;
}

ZORUnicodeString OmbrelRenderFindings(const OmbrelFinding* iFindings, int iCount) {
  ZORUnicodeString text;
  for (int i = 0; i < iCount; ++i) {
    const OmbrelFinding& finding = iFindings[i];
    if (!Recorded(finding)) continue;
    // Each finding's text follows the one before: a replacing one can only
    // be the first, since it cleared those before it.
    WriteText(finding.Id, Numbers(finding.Arguments), text, Place::Append);
  }
  return text;
}

void OmbrelAssignFindings(OmbrelGeomReport& ioReport, const OmbrelFinding* iFindings, int iCount) {
  if (iCount <= 0) {
    // No findings: those and the text of a new report, with nothing rendered.
    OmbrelFindingAccess::Forget(ioReport);
    return;
  }
  // Freed unless the report takes it.
  struct Hold {
    OmbrelFindingBlock* Block = nullptr;
    ~Hold() { ombrel_report_finding::Free(Block); }
  } hold;
  for (int i = 0; i < iCount; ++i) {
    const OmbrelFinding& finding = iFindings[i];
    if (!Recorded(finding)) continue;
    ombrel_report_finding::Reserve(hold.Block, true, finding.ArgumentCount);
    ombrel_report_finding::Add(hold.Block, finding.Id, finding.Arguments, finding.ArgumentCount);
  }
  ZORUnicodeString text = OmbrelRenderFindings(iFindings, iCount);
  OmbrelFindingAccess::Replace(ioReport, hold.Block, std::move(text));
  hold.Block = nullptr;
}

namespace ombrel_report_finding {

ZORUnicodeString MessageString(OmbrelFindingId iId) {
  ZORUnicodeString pieces;
  if (OmbrelFindFinding(iId) != nullptr) WriteText(iId, Numbers(nullptr), pieces, Place::Append);
  const std::string_view view = pieces.View();
  std::string text;
  text.reserve(view.size() + 8);
  for (std::size_t i = 0; i < view.size(); ++i) {
    const char c = view[i];
    if (c == kPlaceholder && i + 1 < view.size()) {
      text += '{';
      text += view[++i];
      text += '}';
    } else if (c == '{' || c == '}') {
      text.append(2, c);
    } else {
      text += c;
    }
  }
  return ZORUnicodeString(text.data(), text.size());
}

ZORUnicodeString ShownNumber(OmbrelFindingId iId, int iIndex, double iValue) {
  const OmbrelFindingInfo* info = OmbrelFindFinding(iId);
  const bool whole =
      info != nullptr && iIndex < info->ArgumentCount && info->Arguments[iIndex].IsCount;
  return whole ? Number(Count(iValue)) : Number(iValue);
}

}  // namespace ombrel_report_finding
