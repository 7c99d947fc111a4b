// The text of each finding, written as its diagnosis writes it: the one
// place that says which catalog texts, sentence and numbers each outcome
// writes. Internal to the library.
//
// Everything is inline, and WriteText always so: a diagnosis passes its own
// identifier, a constant, so that its call keeps only its own case, with no
// switch left at run time.
#ifndef OmbrelFindingWrite_h
#define OmbrelFindingWrite_h

#include <climits>
#include <string_view>

#include "OmbrelFindings.h"
#include "OmbrelReportText.h"

#if defined(__GNUC__) || defined(__clang__)
#define OMBREL_FINDING_INLINE inline __attribute__((always_inline))
#else
#define OMBREL_FINDING_INLINE inline
#endif

namespace ombrel_report_finding {

using ombrel_report_text::Append;
using ombrel_report_text::Number;
using ombrel_report_text::Place;
using ombrel_report_text::Replace;
using ombrel_report_text::Text;
using ombrel_report_text::WriteSentence;

using Id = OmbrelFindingId;

// The findings that start the text afresh; every other one is appended,
// but the exchange, which edits the text in place.
constexpr bool Replaces(Id iId) noexcept {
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

inline void Plain(ZORUnicodeString& ioText, Place iPlace, const ZORCatalogKey& iKey) {
  if (iPlace == Place::Replace) {
    ioText = ombrel_report_text::LookUp(iKey);
  } else {
    ioText.Append(ombrel_report_text::LookUp(iKey));
  }
}

template <class... Parts>
inline void Pieces(ZORUnicodeString& ioText, Place iPlace, const Parts&... iPieces) {
  if (iPlace == Place::Replace) {
    Replace(ioText, iPieces...);
  } else {
    Append(ioText, iPieces...);
  }
}

// A count as its diagnosis was given it. A value no int holds (only a
// caller's own findings can have one) counts as 0 rather than overflow.
inline int Count(double iValue) noexcept {
  return iValue >= INT_MIN && iValue <= INT_MAX ? static_cast<int>(iValue) : 0;
}

// The numbers of a finding as its text shows them ("%g", counts "%d"); or,
// given none, the placeholders {0}, {1}... of its message string, which
// is written with its pieces, a sentence having no such form.
inline constexpr char kPlaceholder = '\x01';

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
OMBREL_FINDING_INLINE void WriteText(Id iId, const Numbers& a, ZORUnicodeString& ioText,
                                     Place iPlace) {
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

}  // namespace ombrel_report_finding

#endif
