// The keys of the report library's catalog, without their common prefix,
// written out by hand apart from the library's and the tool's own tables:
// tests compare those and the catalogs against this list, so that a key lost
// from or added to any of them shows. Sorted.
#ifndef library_keys_h
#define library_keys_h

#include <array>
#include <string_view>

namespace ombrel_test {

inline constexpr std::string_view kLibraryKeyPrefix = "OmbrelReportServices.";

inline constexpr std::array<std::string_view, 51> kLibraryKeyNames = {
    "CannotBeClosed",
    "CannotBeCreated",
    "CannotBeFitted",
    "CannotBeJoined",
    "CannotBeTranslated",
    "DegeneratedVolume",
    "FaceOutsideV4ValidDomain",
    "GravityGap",
    "HasACurveToleranceGap",
    "HasTheSameFaceOnBothSides",
    "InvalidEdge",
    "InvalidFaceDetectedInV4Volume",
    "InvalidV4Topology",
    "InvalidV4Volume",
    "IsATooSmallFaceInInternalEliminatedVolume",
    "IsInError",
    "LumpCannotBeOriented",
    "ManageBodyWithOnlySmallFaces",
    "MemoryAllocationFailed",
    "NoUnifier",
    "NonManifoldConfig",
    "NonMigratedFace",
    "OpenFace",
    "OpenVolumeAndBorderFace",
    "PlaneOutsideV4ValidDomain",
    "ProgressBarComment0",
    "ProgressBarComment1",
    "ProgressBarComment2",
    "ProgressBarComment3",
    "SetErrorInV4ConcatenationStep",
    "SetNoFaceInsideShell",
    "SetNonMigratedBecauseOfSmallSupport",
    "SeveralConnexDomains",
    "SeveralConnexDomainsInSkin",
    "SimplifCheck",
    "SmallInvalidEdge",
    "SuccessFaceRate2",
    "SuccessRate1",
    "SuccessVolumeRate2",
    "SuccessVolumeRate3",
    "TooLargeEdge",
    "TooLargeGap1",
    "TooLargeGap2",
    "TooSmallEdge",
    "TooSmallFace",
    "TooSmallSurface",
    "VertexOutsideV4ValidDomain",
    "VolumeRatio",
    "WasSuccessfullyHealed",
    "WireMadeOfSmallEdges",
    "WrongMathsBlock",
};

// The diagnoses that write numbers, each of which may have a sentence under
// kLibraryKeyPrefix + "Sentence." + its name. Sorted.
inline constexpr std::array<std::string_view, 10> kSentenceKeyNames = {
    "ComputeTooLargeGapInfo",     "IsATooSmallElement", "SetFaceRate",    "SetGravityGap",
    "SetNumberOfSimplifiedFaces", "SetVolumeRate",      "SetVolumeRatio", "SmallElement",
    "SmallInvalidElement",        "TooLargeElement",
};

}  // namespace ombrel_test

#endif  // library_keys_h
