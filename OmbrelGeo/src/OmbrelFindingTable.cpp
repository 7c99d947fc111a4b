// The finding table: every outcome that a diagnosis writes, with its
// severity class, its sentence and its numbers. The sentences' schemas are
// registered with the platform from here, so that the names a catalog's
// sentence may use are the very names the diagnoses pass.
#include <array>
#include <vector>

#include "OmbrelFindings.h"
#include "ZORSentence.h"

namespace {

using Role = OmbrelArgumentRole;
using Severity = OmbrelReportSeverity;
using Id = OmbrelFindingId;

// The rates: `migrated` is the count written first (the second count of the
// call), `total` the one that chooses the closing text.
constexpr OmbrelFindingArgument kFaceRate[] = {
    {"migrated", Role::Count, true, false, "the faces migrated (the second count of the call)",
     "21"},
    {"total", Role::Total, true, true, "the faces in all (the first count)", "25"},
    {"rate", Role::Rate, false, false,
     "the success rate as the caller gives it, a fraction or a percentage by its convention",
     "0.84"},
};
// The samples agree with one another: 9 of 10 is 0.9, as 21 of 25 is 0.84 for the faces.
constexpr OmbrelFindingArgument kVolumeRate[] = {
    {"migrated", Role::Count, true, false, "the volumes migrated (the second count of the call)",
     "9"},
    {"total", Role::Total, true, true, "the volumes in all (the first count)", "10"},
    {"rate", Role::Rate, false, false,
     "the success rate as the caller gives it, a fraction or a percentage by its convention",
     "0.9"},
};
constexpr OmbrelFindingArgument kSimplifiedFaces[] = {
    {"faces", Role::Count, true, true, "the number of faces simplified", "3"},
};
// Entries stand in the order in which the edge report passes its values: iFirstValue is `gap`,
// iSecondValue is `allowed`. A stored finding holds bare doubles without names, so position alone
// ties a number to its entry here.
constexpr OmbrelFindingArgument kTooLargeGap[] = {
    {"gap", Role::Measured, false, false, "the gap measured between the two edges", "0.12"},
    {"allowed", Role::Allowed, false, false, "the largest gap allowed", "0.05"},
};
constexpr OmbrelFindingArgument kSmallEdge[] = {
    {"length", Role::Measured, false, false, "the length of the edge", "0.00053"},
};
constexpr OmbrelFindingArgument kSmallInvalidEdge[] = {
    {"length", Role::Measured, false, false, "the length of the edge", "0.0004"},
};
// The edge must fit in [-v, v]: the caller passes v, the sentence both ends.
constexpr OmbrelFindingArgument kTooLargeEdge[] = {
    {"low", Role::AllowedLow, false, false, "the lower end of the interval the edge must fit in",
     "-2.5"},
    {"high", Role::AllowedHigh, false, false, "the upper end of that interval", "2.5"},
};
constexpr OmbrelFindingArgument kGravityGap[] = {
    {"gap", Role::Measured, false, false, "how far the body's centre of gravity moved", "0.002"},
};
// A ratio of 1 means an unchanged volume; the sample 1.5 is a body that grew by half.
constexpr OmbrelFindingArgument kVolumeRatio[] = {
    {"ratio", Role::Measured, false, false, "the migrated body's volume over the original volume",
     "1.5"},
};
constexpr OmbrelFindingArgument kTooSmallSurface[] = {
    {"size", Role::Measured, false, false, "the size of the surface", "0.5"},
};

// A row for a finding without numbers. Its empty sentence key is what makes SentenceSchemas pass
// over it, and its argument count of 0 goes with the null pointer, so a loop bounded by the count
// never reads through it.
constexpr OmbrelFindingInfo Plain(Id iId, std::string_view iName, Severity iSeverity) {
  return {iId, iName, iSeverity, {}, nullptr, 0};
}

// A row for a finding with numbers. N is deduced from the array itself, so the count cannot
// disagree with the entries: kFaceRate gives 3, kSmallEdge gives 1. The row keeps only a pointer
// to the array, which therefore has to live as long as the table; the arrays above do, being
// constants at namespace scope.
template <std::size_t N>
constexpr OmbrelFindingInfo WithNumbers(Id iId, std::string_view iName, Severity iSeverity,
                                        std::string_view iSentence,
                                        const OmbrelFindingArgument (&iArguments)[N]) {
  return {iId, iName, iSeverity, iSentence, iArguments, static_cast<int>(N)};
}

// The name is turned into a string and joined to the prefix at compile time: SetFaceRate gives
// "OmbrelReportServices.Sentence.SetFaceRate". This is the key that gets registered, so renaming
// an argument of the macro changes the key a catalog has to use.
#define OMBREL_SENTENCE(name) "OmbrelReportServices.Sentence." #name

// Lookup by identifier is plain indexing, so a row's place is part of its meaning: SetFaceRate is
// identifier 15 and stands at index 14. A new row goes where its identifier's value puts it, not
// beside related findings. Names must stay unique too, because the lookup by name stops at the
// first match.
constexpr OmbrelFindingInfo kTable[] = {
    Plain(Id::OpenFace, "OpenFace", Severity::Warning),
    Plain(Id::IsATooSmallFace, "IsATooSmallFace", Severity::Warning),
    Plain(Id::IsInError, "IsInError", Severity::Error),
    Plain(Id::SetNoUnifier, "SetNoUnifier", Severity::Warning),
    Plain(Id::WasSuccessfullyHealed, "WasSuccessfullyHealed", Severity::Info),
    Plain(Id::ManageBodyWithOnlySmallFaces, "ManageBodyWithOnlySmallFaces", Severity::Warning),
    Plain(Id::SetNonMigratedMessage, "SetNonMigratedMessage", Severity::Error),
    Plain(Id::IsATooSmallFaceInInternalEliminatedVolume,
          "IsATooSmallFaceInInternalEliminatedVolume", Severity::Warning),
    Plain(Id::HasTheSameFaceOnBothSides, "HasTheSameFaceOnBothSides", Severity::Warning),
    Plain(Id::VertexOutsideV4ValidDomain, "VertexOutsideV4ValidDomain", Severity::Error),
    Plain(Id::SetErrorInV4ConcatenationStep, "SetErrorInV4ConcatenationStep", Severity::Error),
    Plain(Id::FaceOutsideV4ValidDomain, "FaceOutsideV4ValidDomain", Severity::Error),
    Plain(Id::SetNonMigratedBecauseOfSmallSupport, "SetNonMigratedBecauseOfSmallSupport",
          Severity::Error),
    Plain(Id::MemoryAllocationFailed, "MemoryAllocationFailed", Severity::Error),
    WithNumbers(Id::SetFaceRate, "SetFaceRate", Severity::Info, OMBREL_SENTENCE(SetFaceRate),
                kFaceRate),
    WithNumbers(Id::SetVolumeRate, "SetVolumeRate", Severity::Info, OMBREL_SENTENCE(SetVolumeRate),
                kVolumeRate),
    WithNumbers(Id::SetNumberOfSimplifiedFaces, "SetNumberOfSimplifiedFaces", Severity::Info,
                OMBREL_SENTENCE(SetNumberOfSimplifiedFaces), kSimplifiedFaces),
    WithNumbers(Id::ComputeTooLargeGapInfo, "ComputeTooLargeGapInfo", Severity::Warning,
                OMBREL_SENTENCE(ComputeTooLargeGapInfo), kTooLargeGap),
    WithNumbers(Id::SmallElement, "SmallElement", Severity::Warning, OMBREL_SENTENCE(SmallElement),
                kSmallEdge),
    Plain(Id::InvalidEdge, "InvalidEdge", Severity::Error),
    Plain(Id::NonManifoldConfig, "NonManifoldConfig", Severity::Error),
    WithNumbers(Id::TooLargeElement, "TooLargeElement", Severity::Warning,
                OMBREL_SENTENCE(TooLargeElement), kTooLargeEdge),
    WithNumbers(Id::SmallInvalidElement, "SmallInvalidElement", Severity::Error,
                OMBREL_SENTENCE(SmallInvalidElement), kSmallInvalidEdge),
    Plain(Id::BorderFace, "BorderFace", Severity::Warning),
    WithNumbers(Id::SetGravityGap, "SetGravityGap", Severity::Warning,
                OMBREL_SENTENCE(SetGravityGap), kGravityGap),
    WithNumbers(Id::SetVolumeRatio, "SetVolumeRatio", Severity::Warning,
                OMBREL_SENTENCE(SetVolumeRatio), kVolumeRatio),
    Plain(Id::CannotBeClosed, "CannotBeClosed", Severity::Error),
    Plain(Id::CannotBeCreated, "CannotBeCreated", Severity::Error),
    Plain(Id::DegeneratedVolume, "DegeneratedVolume", Severity::Error),
    Plain(Id::SeveralConnexDomains, "SeveralConnexDomains", Severity::Error),
    Plain(Id::SetNoFaceInsideShell, "SetNoFaceInsideShell", Severity::Error),
    Plain(Id::LumpCannotBeOriented, "LumpCannotBeOriented", Severity::Error),
    Plain(Id::CannotBeJoined, "CannotBeJoined", Severity::Error),
    Plain(Id::SeveralConnexDomainsInSkin, "SeveralConnexDomainsInSkin", Severity::Error),
    WithNumbers(Id::IsATooSmallElement, "IsATooSmallElement", Severity::Warning,
                OMBREL_SENTENCE(IsATooSmallElement), kTooSmallSurface),
    Plain(Id::CannotBeFitted, "CannotBeFitted", Severity::Error),
    Plain(Id::PlaneOutsideV4ValidDomain, "PlaneOutsideV4ValidDomain", Severity::Error),
    Plain(Id::SetInvalidV4Volume, "SetInvalidV4Volume", Severity::Error),
    Plain(Id::SetInvalidFaceDetectedInV4Volume, "SetInvalidFaceDetectedInV4Volume",
          Severity::Error),
    Plain(Id::SetInvalidV4Topology, "SetInvalidV4Topology", Severity::Error),
    Plain(Id::SetWrongMathsBlockForAV4Plane, "SetWrongMathsBlockForAV4Plane", Severity::Error),
    Plain(Id::HasACurveToleranceGap, "HasACurveToleranceGap", Severity::Warning),
    Plain(Id::CannotBeTranslated, "CannotBeTranslated", Severity::Error),
    Plain(Id::WireMadeOfSmallEdges, "WireMadeOfSmallEdges", Severity::Warning),
};

constexpr int kCount = static_cast<int>(sizeof kTable / sizeof kTable[0]);

// Entry i is identifier i + 1: the identifiers' order is the table's.
constexpr bool InIdentifierOrder() {
  for (int i = 0; i < kCount; ++i) {
    // A row moved, left out in the middle or listed twice breaks the equality at the first place
    // affected, and the build stops at the assertion below.
    if (static_cast<int>(kTable[i].Id) != i + 1) return false;
  }
  return true;
}
static_assert(InIdentifierOrder(), "the finding table must list every identifier in its order");
// The order check alone would still pass if rows were missing at the end, since the remaining ones
// keep their places. Tying the count to the last identifier closes that gap; when an identifier is
// added after WireMadeOfSmallEdges, name the new one here.
static_assert(kCount == static_cast<int>(Id::WireMadeOfSmallEdges));

// Builds one schema for each row that has a sentence key. It runs while the library's globals are
// being initialised, which is possible because kTable is a compile-time constant and so is ready
// before any such code runs.
std::vector<ZORSentenceSchema> SentenceSchemas() {
  std::vector<ZORSentenceSchema> schemas;
  for (const OmbrelFindingInfo& info : kTable) {
    if (info.Sentence.empty()) continue;
    ZORSentenceSchema schema;
    schema.Key = info.Sentence;
    for (int a = 0; a < info.ArgumentCount; ++a) {
      schema.Arguments.push_back(info.Arguments[a].Name);
      // Counts repeats some of the names in Arguments: for SetFaceRate, `rate` goes into Arguments
      // alone, as it is no count.
      if (info.Arguments[a].IsCount) schema.Counts.push_back(info.Arguments[a].Name);
    }
    // The schema can be moved from because each pass of the loop makes a new one.
    schemas.push_back(std::move(schema));
  }
  return schemas;
}

}  // namespace

int OmbrelFindingCount() noexcept { return kCount; }

const OmbrelFindingInfo& OmbrelFindingAt(int iIndex) noexcept {
  // A host's loop that runs one too far gets a row of nothing, not memory
  // past the table.
  static constexpr OmbrelFindingInfo kNothing{OmbrelFindingId{}, {}, OmbrelReportSeverity::None, {},
                                              nullptr,           0};
  // Both branches are constants of the same type with static storage, so the reference is to the
  // row itself, not to a temporary, and stays valid after the call. With 44 rows, index 43 is the
  // last real one; -1 and 44 both give kNothing, whose argument count is 0.
  return iIndex >= 0 && iIndex < kCount ? kTable[iIndex] : kNothing;
}

// Unlike OmbrelFindingAt, an unknown identifier gives null here, so the caller has to test the
// result before reading it.
const OmbrelFindingInfo* OmbrelFindFinding(OmbrelFindingId iId) noexcept {
  // Identifiers start at 1: SmallElement, 19, becomes index 18, while the zero identifier that
  // stands for no finding becomes -1 and is turned away by the range test.
  const int index = static_cast<int>(iId) - 1;
  return index >= 0 && index < kCount ? &kTable[index] : nullptr;
}

// Walks the table comparing whole names, case included. An empty or unknown name matches no row
// and gives null.
const OmbrelFindingInfo* OmbrelFindFinding(std::string_view iName) noexcept {
  for (const OmbrelFindingInfo& info : kTable) {
    if (info.Name == iName) return &info;
  }
  return nullptr;
}

namespace ombrel_report_finding {

// The sentences are known to the platform as soon as the library is: a
// catalog that holds them may be loaded by a host before any diagnosis runs,
// and would refuse every sentence whose key it did not know then.
extern const bool gSchemasRegistered = (ZORSentence::RegisterSchemas(SentenceSchemas()), true);

}  // namespace ombrel_report_finding
