#include "OmbrelFindingText.h"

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

int Count(double iValue) noexcept { return static_cast<int>(iValue); }

#define OMBREL_PLAIN(id, key)                                               \
  case Id::id:                                                              \
    Plain(ioText, iPlace, OMBREL_REPORT_KEY("OmbrelReportServices." #key)); \
    return

// One number after one catalog text, or its sentence.
#define OMBREL_ONE_NUMBER(id, piece, name)                                                      \
  case Id::id:                                                                                  \
    if (!WriteSentence(ioText, iPlace, OMBREL_REPORT_KEY("OmbrelReportServices.Sentence." #id), \
                       {&OMBREL_REPORT_KEY("OmbrelReportServices." #piece)}, {{name, a[0]}})) { \
      Pieces(ioText, iPlace, Text(OMBREL_REPORT_KEY("OmbrelReportServices." #piece)),           \
             Number(a[0]));                                                                     \
    }                                                                                           \
    return

// The text of one finding, at iPlace of ioText. The argument names are the
// table's: a sentence is checked against them when its catalog is loaded.
void WriteText(Id iId, const double* a, ZORUnicodeString& ioText, Place iPlace) {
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
      if (!WriteSentence(ioText, iPlace,
                         OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.SetFaceRate"),
                         {&OMBREL_REPORT_KEY("OmbrelReportServices.SuccessRate1"),
                          &OMBREL_REPORT_KEY("OmbrelReportServices.SuccessFaceRate2")},
                         {{"migrated", a[0]}, {"total", a[1]}, {"rate", a[2]}})) {
        Pieces(ioText, iPlace, Number(Count(a[0])),
               Text(OMBREL_REPORT_KEY("OmbrelReportServices.SuccessRate1")), Number(Count(a[1])),
               Text(OMBREL_REPORT_KEY("OmbrelReportServices.SuccessFaceRate2")), Number(a[2]));
      }
      return;
    case Id::SetVolumeRate: {
      const ZORCatalogKey& closing =
          Count(a[1]) > 1 ? OMBREL_REPORT_KEY("OmbrelReportServices.SuccessVolumeRate2")
                          : OMBREL_REPORT_KEY("OmbrelReportServices.SuccessVolumeRate3");
      if (!WriteSentence(ioText, iPlace,
                         OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.SetVolumeRate"),
                         {&OMBREL_REPORT_KEY("OmbrelReportServices.SuccessRate1"), &closing},
                         {{"migrated", a[0]}, {"total", a[1]}, {"rate", a[2]}})) {
        Pieces(ioText, iPlace, Number(Count(a[0])),
               Text(OMBREL_REPORT_KEY("OmbrelReportServices.SuccessRate1")), Number(Count(a[1])),
               Text(closing), Number(a[2]));
      }
      return;
    }
    case Id::SetNumberOfSimplifiedFaces:
      if (!WriteSentence(
              ioText, iPlace,
              OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.SetNumberOfSimplifiedFaces"),
              {&OMBREL_REPORT_KEY("OmbrelReportServices.SimplifCheck")}, {{"faces", a[0]}})) {
        Pieces(ioText, iPlace, Text(OMBREL_REPORT_KEY("OmbrelReportServices.SimplifCheck")),
               Number(Count(a[0])));
      }
      return;
    case Id::ComputeTooLargeGapInfo:
      if (!WriteSentence(ioText, iPlace,
                         OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.ComputeTooLargeGapInfo"),
                         {&OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeGap1"),
                          &OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeGap2")},
                         {{"gap", a[0]}, {"allowed", a[1]}})) {
        Pieces(ioText, iPlace, Text(OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeGap1")),
               Number(a[0]), Text(OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeGap2")),
               Number(a[1]));
      }
      return;
      OMBREL_ONE_NUMBER(SmallElement, TooSmallEdge, "length");
      OMBREL_PLAIN(InvalidEdge, InvalidEdge);
      OMBREL_PLAIN(NonManifoldConfig, NonManifoldConfig);
    case Id::TooLargeElement:
      // The catalog text opens the interval that the two literals close.
      if (!WriteSentence(ioText, iPlace,
                         OMBREL_REPORT_KEY("OmbrelReportServices.Sentence.TooLargeElement"),
                         {&OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeEdge")},
                         {{"low", a[0]}, {"high", a[1]}})) {
        Pieces(ioText, iPlace, Text(OMBREL_REPORT_KEY("OmbrelReportServices.TooLargeEdge")),
               Number(a[0]), std::string_view(" .. "), Number(a[1]), std::string_view(" ]"));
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
  WriteText(iId, iArguments.begin(), ioText, replaces ? Place::Replace : Place::Append);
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

ZORUnicodeString OmbrelRenderFindings(const OmbrelFinding* iFindings, int iCount) {
  ZORUnicodeString text;
  for (int i = 0; i < iCount; ++i) {
    const OmbrelFinding& finding = iFindings[i];
    const OmbrelFindingInfo* info = OmbrelFindFinding(finding.Id);
    if (info == nullptr || info->ArgumentCount != finding.ArgumentCount) continue;
    if (info->ArgumentCount > 0 && finding.Arguments == nullptr) continue;
    // Each finding's text follows the one before: a replacing one can only
    // be the first, since it cleared those before it.
    WriteText(finding.Id, finding.Arguments, text, Place::Append);
  }
  return text;
}
