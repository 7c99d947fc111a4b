#include "OmbrelFindingText.h"

#include <climits>
#include <string>

#include "OmbrelReportText.h"

using ombrel_report_text::Append;
using ombrel_report_text::Number;
using ombrel_report_text::Place;
using ombrel_report_text::Replace;
using ombrel_report_text::Text;
using ombrel_report_text::WriteSentence;

namespace {

using Id = OmbrelFindingId;

// The findings that start the text afresh; every other one is appended,
// but the exchange, which edits the text in place.
bool Replaces(Id iId) noexcept {
  switch (iId) {
    case Id::OpenFace:
    case Id::IsATooSmallFace:
    case Id::IsInError:
      return true;
    case Id::SetNoUnifier:
    case Id::WasSuccessfullyHealed:
    case Id::ManageBodyWithOnlySmallFaces:
    case Id::SetNonMigratedMessage:
    case Id::IsATooSmallFaceInInternalEliminatedVolume:
    case Id::HasTheSameFaceOnBothSides:
    case Id::VertexOutsideV4ValidDomain:
    case Id::SetErrorInV4ConcatenationStep:
    case Id::FaceOutsideV4ValidDomain:
    case Id::SetNonMigratedBecauseOfSmallSupport:
    case Id::MemoryAllocationFailed:
    case Id::SetFaceRate:
    case Id::SetVolumeRate:
    case Id::SetNumberOfSimplifiedFaces:
      return false;
    default:
      // The diagnoses of the report classes all start afresh.
      return true;
  }
}

void Plain(ZORUnicodeString& ioText, Place iPlace, const ZORCatalogKey& iKey) {
  if (iPlace == Place::Replace) {
    ioText = ombrel_report_text::LookUp(iKey);
  } else {
    ioText.Append(ombrel_report_text::LookUp(iKey));
  }
}

template <class... Parts>
void Pieces(ZORUnicodeString& ioText, Place iPlace, const Parts&... iPieces) {
  if (iPlace == Place::Replace) {
    Replace(ioText, iPieces...);
  } else {
    Append(ioText, iPieces...);
  }
}

// A count as its diagnosis was given it. A value no int holds (only a
// caller's own findings can have one) counts as 0 rather than overflow.
int Count(double iValue) noexcept {
  return iValue >= INT_MIN && iValue <= INT_MAX ? static_cast<int>(iValue) : 0;
}

// The numbers of a finding as its text shows them ("%g", counts "%d"); or,
// given none, the placeholders {0}, {1}... of its message string, which
// is written with its pieces, a sentence having no such form.
constexpr char kPlaceholder = '\x01';

class Numbers {
 public:
  // iPiecesOnly: the pieces even where the catalog has a sentence.
  explicit Numbers(const double* iValues, bool iPiecesOnly = false) noexcept
      : _Values(iValues), _PiecesOnly(iPiecesOnly || iValues == nullptr) {}
  bool Placeholders() const noexcept { return _Values == nullptr; }
  bool PiecesOnly() const noexcept { return _PiecesOnly; }
  double operator[](int iIndex) const noexcept { return _Values[iIndex]; }
  ZORUnicodeString Real(int iIndex) const {
    return _Values != nullptr ? Number(_Values[iIndex]) : Placeholder(iIndex);
  }
  ZORUnicodeString Whole(int iIndex) const {
    return _Values != nullptr ? Number(Count(_Values[iIndex])) : Placeholder(iIndex);
  }

 private:
  // A mark that no catalog text holds, made {N} once the braces of the
  // texts are doubled.
  static ZORUnicodeString Placeholder(int iIndex) {
    const char text[] = {kPlaceholder, static_cast<char>('0' + iIndex)};
    return ZORUnicodeString(text, sizeof text);
  }
  const double* _Values;
  bool _PiecesOnly;
};

#define OMBREL_PLAIN(id, key)                                               \
  case Id::id:                                                              \
    Plain(ioText, iPlace, OMBREL_REPORT_KEY("OmbrelReportServices." #key)); \
    return

// One number after one catalog text, or its sentence.
#define OMBREL_ONE_NUMBER(id, piece, name)                                                        \
  case Id::id:                                                                                    \
    if (a.PiecesOnly() ||                                                                         \
        !WriteSentence(ioText, iPlace, OMBREL_REPORT_KEY("OmbrelReportServices.Sentence." #id),   \
                       {&OMBREL_REPORT_KEY("OmbrelReportServices." #piece)}, {{name, a[0]}})) {   \
      Pieces(ioText, iPlace, Text(OMBREL_REPORT_KEY("OmbrelReportServices." #piece)), a.Real(0)); \
    }                                                                                             \
    return

// The text of one finding, at iPlace of ioText. The argument names are the
// table's: a sentence is checked against them when its catalog is loaded.
void WriteText(Id iId, const Numbers& a, ZORUnicodeString& ioText, Place iPlace) {
  switch (iId) {
    OMBREL_PLAIN(OpenFace, OpenFace);
    OMBREL_PLAIN(IsATooSmallFace, TooSmallFace);
    OMBREL_PLAIN(IsInError, IsInError);
    OMBREL_PLAIN(SetNoUnifier, NoUnifier);
    OMBREL_PLAIN(WasSuccessfullyHealed, WasSuccessfullyHealed);
    OMBREL_PLAIN(ManageBodyWithOnlySmallFaces, ManageBodyWithOnlySmallFaces);
    OMBREL_PLAIN(SetNonMigratedMessage, NonMigratedFace);
    OMBREL_PLAIN(IsATooSmallFaceInInternalEliminatedVolume,
                 IsATooSmallFaceInInternalEliminatedVolume);
    OMBREL_PLAIN(HasTheSameFaceOnBothSides, HasTheSameFaceOnBothSides);
    OMBREL_PLAIN(VertexOutsideV4ValidDomain, VertexOutsideV4ValidDomain);
    OMBREL_PLAIN(SetErrorInV4ConcatenationStep, SetErrorInV4ConcatenationStep);
    OMBREL_PLAIN(FaceOutsideV4ValidDomain, FaceOutsideV4ValidDomain);
    OMBREL_PLAIN(SetNonMigratedBecauseOfSmallSupport, SetNonMigratedBecauseOfSmallSupport);
    OMBREL_PLAIN(MemoryAllocationFailed, MemoryAllocationFailed);
    case Id::SetFaceRate:
      if (a.PiecesOnly() ||
          !WriteSentence(ioText, iPlace,
                         OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.SetFaceRate"),
                         {&OMBREL_REPORT_KEY("OmbrelReportServices.SuccessRate1"),
                          &OMBREL_REPORT_KEY("OmbrelReportServices.SuccessFaceRate2")},
                         {{"migrated", a[0]}, {"total", a[1]}, {"rate", a[2]}})) {
        Pieces(ioText, iPlace, a.Whole(0),
               Text(OMBREL_REPORT_KEY("OmbrelReportServices.SuccessRate1")), a.Whole(1),
               Text(OMBREL_REPORT_KEY("OmbrelReportServices.SuccessFaceRate2")), a.Real(2));
      }
      return;
    case Id::SetVolumeRate: {
      const ZORCatalogKey& closing =
          a.Placeholders() || Count(a[1]) > 1
              ? OMBREL_REPORT_KEY("OmbrelReportServices.SuccessVolumeRate2")
              : OMBREL_REPORT_KEY("OmbrelReportServices.SuccessVolumeRate3");
      if (a.PiecesOnly() ||
          !WriteSentence(ioText, iPlace,
                         OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.SetVolumeRate"),
                         {&OMBREL_REPORT_KEY("OmbrelReportServices.SuccessRate1"), &closing},
                         {{"migrated", a[0]}, {"total", a[1]}, {"rate", a[2]}})) {
        Pieces(ioText, iPlace, a.Whole(0),
               Text(OMBREL_REPORT_KEY("OmbrelReportServices.SuccessRate1")), a.Whole(1),
               Text(closing), a.Real(2));
      }
      return;
    }
    case Id::SetNumberOfSimplifiedFaces:
      if (a.PiecesOnly() ||
          !WriteSentence(
              ioText, iPlace,
              OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.SetNumberOfSimplifiedFaces"),
              {&OMBREL_REPORT_KEY("OmbrelReportServices.SimplifCheck")}, {{"faces", a[0]}})) {
        Pieces(ioText, iPlace, Text(OMBREL_REPORT_KEY("OmbrelReportServices.SimplifCheck")),
               a.Whole(0));
      }
      return;
    case Id::ComputeTooLargeGapInfo:
      if (a.PiecesOnly() ||
          !WriteSentence(ioText, iPlace,
                         OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.ComputeTooLargeGapInfo"),
                         {&OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeGap1"),
                          &OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeGap2")},
                         {{"gap", a[0]}, {"allowed", a[1]}})) {
        Pieces(ioText, iPlace, Text(OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeGap1")),
               a.Real(0), Text(OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeGap2")), a.Real(1));
      }
      return;
      OMBREL_ONE_NUMBER(SmallElement, TooSmallEdge, "length");
      OMBREL_PLAIN(InvalidEdge, InvalidEdge);
      OMBREL_PLAIN(NonManifoldConfig, NonManifoldConfig);
    case Id::TooLargeElement:
      // The catalog text opens the interval that the two literals close.
      if (a.PiecesOnly() ||
          !WriteSentence(ioText, iPlace,
                         OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.TooLargeElement"),
                         {&OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeEdge")},
                         {{"low", a[0]}, {"high", a[1]}})) {
        Pieces(ioText, iPlace, Text(OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeEdge")),
               a.Real(0), std::string_view(" .. "), a.Real(1), std::string_view(" ]"));
      }
      return;
      OMBREL_ONE_NUMBER(SmallInvalidElement, SmallInvalidEdge, "length");
      OMBREL_PLAIN(BorderFace, OpenVolumeAndBorderFace);
      OMBREL_ONE_NUMBER(SetGravityGap, GravityGap, "gap");
      OMBREL_ONE_NUMBER(SetVolumeRatio, VolumeRatio, "ratio");
      OMBREL_PLAIN(CannotBeClosed, CannotBeClosed);
      OMBREL_PLAIN(CannotBeCreated, CannotBeCreated);
      OMBREL_PLAIN(DegeneratedVolume, DegeneratedVolume);
      OMBREL_PLAIN(SeveralConnexDomains, SeveralConnexDomains);
      OMBREL_PLAIN(SetNoFaceInsideShell, SetNoFaceInsideShell);
      OMBREL_PLAIN(LumpCannotBeOriented, LumpCannotBeOriented);
      OMBREL_PLAIN(CannotBeJoined, CannotBeJoined);
      OMBREL_PLAIN(SeveralConnexDomainsInSkin, SeveralConnexDomainsInSkin);
      OMBREL_ONE_NUMBER(IsATooSmallElement, TooSmallSurface, "size");
      OMBREL_PLAIN(CannotBeFitted, CannotBeFitted);
      OMBREL_PLAIN(PlaneOutsideV4ValidDomain, PlaneOutsideV4ValidDomain);
      OMBREL_PLAIN(SetInvalidV4Volume, InvalidV4Volume);
      OMBREL_PLAIN(SetInvalidFaceDetectedInV4Volume, InvalidFaceDetectedInV4Volume);
      OMBREL_PLAIN(SetInvalidV4Topology, InvalidV4Topology);
      OMBREL_PLAIN(SetWrongMathsBlockForAV4Plane, WrongMathsBlock);
      OMBREL_PLAIN(HasACurveToleranceGap, HasACurveToleranceGap);
      OMBREL_PLAIN(CannotBeTranslated, CannotBeTranslated);
      OMBREL_PLAIN(WireMadeOfSmallEdges, WireMadeOfSmallEdges);
  }
}

#undef OMBREL_PLAIN
#undef OMBREL_ONE_NUMBER

}  // namespace

namespace ombrel_report_finding {

void Diagnose(ZORUnicodeString& ioText, OmbrelFindingBlock*& ioFindings, OmbrelFindingId iId,
              std::initializer_list<double> iArguments) {
  const bool replaces = Replaces(iId);
  const int count = static_cast<int>(iArguments.size());
  // Room first, the text next: once the text is written nothing can fail.
  Reserve(ioFindings, !replaces, count);
  WriteText(iId, Numbers(iArguments.begin()), ioText, replaces ? Place::Replace : Place::Append);
  if (replaces) Clear(ioFindings);
  Add(ioFindings, iId, iArguments.begin(), count);
}

void ExchangeTooSmallFace(ZORUnicodeString& ioText, OmbrelFindingBlock*& ioFindings) {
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

}  // namespace ombrel_report_finding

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

using ::Count;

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
