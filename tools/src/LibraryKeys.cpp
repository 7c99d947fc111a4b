#include "LibraryKeys.h"

#include <algorithm>
#include <string>

namespace OmbrelReportTool {

const std::array<std::string_view, 51> kLibraryKeys = {
    "OmbrelReportServices.CannotBeClosed",
    "OmbrelReportServices.CannotBeCreated",
    "OmbrelReportServices.CannotBeFitted",
    "OmbrelReportServices.CannotBeJoined",
    "OmbrelReportServices.CannotBeTranslated",
    "OmbrelReportServices.DegeneratedVolume",
    "OmbrelReportServices.FaceOutsideV4ValidDomain",
    "OmbrelReportServices.GravityGap",
    "OmbrelReportServices.HasACurveToleranceGap",
    "OmbrelReportServices.HasTheSameFaceOnBothSides",
    "OmbrelReportServices.InvalidEdge",
    "OmbrelReportServices.InvalidFaceDetectedInV4Volume",
    "OmbrelReportServices.InvalidV4Topology",
    "OmbrelReportServices.InvalidV4Volume",
    "OmbrelReportServices.IsATooSmallFaceInInternalEliminatedVolume",
    "OmbrelReportServices.IsInError",
    "OmbrelReportServices.LumpCannotBeOriented",
    "OmbrelReportServices.ManageBodyWithOnlySmallFaces",
    "OmbrelReportServices.MemoryAllocationFailed",
    "OmbrelReportServices.NoUnifier",
    "OmbrelReportServices.NonManifoldConfig",
    "OmbrelReportServices.NonMigratedFace",
    "OmbrelReportServices.OpenFace",
    "OmbrelReportServices.OpenVolumeAndBorderFace",
    "OmbrelReportServices.PlaneOutsideV4ValidDomain",
    "OmbrelReportServices.ProgressBarComment0",
    "OmbrelReportServices.ProgressBarComment1",
    "OmbrelReportServices.ProgressBarComment2",
    "OmbrelReportServices.ProgressBarComment3",
    "OmbrelReportServices.SetErrorInV4ConcatenationStep",
    "OmbrelReportServices.SetNoFaceInsideShell",
    "OmbrelReportServices.SetNonMigratedBecauseOfSmallSupport",
    "OmbrelReportServices.SeveralConnexDomains",
    "OmbrelReportServices.SeveralConnexDomainsInSkin",
    "OmbrelReportServices.SimplifCheck",
    "OmbrelReportServices.SmallInvalidEdge",
    "OmbrelReportServices.SuccessFaceRate2",
    "OmbrelReportServices.SuccessRate1",
    "OmbrelReportServices.SuccessVolumeRate2",
    "OmbrelReportServices.SuccessVolumeRate3",
    "OmbrelReportServices.TooLargeEdge",
    "OmbrelReportServices.TooLargeGap1",
    "OmbrelReportServices.TooLargeGap2",
    "OmbrelReportServices.TooSmallEdge",
    "OmbrelReportServices.TooSmallFace",
    "OmbrelReportServices.TooSmallSurface",
    "OmbrelReportServices.VertexOutsideV4ValidDomain",
    "OmbrelReportServices.VolumeRatio",
    "OmbrelReportServices.WasSuccessfullyHealed",
    "OmbrelReportServices.WireMadeOfSmallEdges",
    "OmbrelReportServices.WrongMathsBlock",
};

bool IsLibraryKey(std::string_view iKey) noexcept {
  return std::binary_search(kLibraryKeys.begin(), kLibraryKeys.end(), iKey);
}

std::string FullKey(std::string_view iKey) {
  if (iKey.find('.') != std::string_view::npos) return std::string(iKey);
  std::string key(kKeyPrefix);
  key += iKey;
  return key;
}

}  // namespace OmbrelReportTool
