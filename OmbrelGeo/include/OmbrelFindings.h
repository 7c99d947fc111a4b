// OmbrelFindings: what each diagnosis found, kept beside the text it wrote,
// so that tools filter by outcome and value and a report can be worded again
// in another language.
//
// A report's findings are the sequence of its diagnoses that wrote, in the
// order of the calls: a diagnosis that replaces the text starts the sequence
// afresh, one that appends adds to it, and the one that exchanges the
// too-small-face text (IsATooSmallFaceInInternalEliminatedVolume) rewrites
// the findings whose text it exchanged. The text is thus a function of the
// findings and the catalogs: OmbrelRenderFindings gives it back.
//
// The table below is the one statement of every outcome: its identifier,
// its severity class, its catalog sentence and the names, roles, meanings and
// examples of its numbers. The catalogs' sentences are checked against it
// and translators are told of it.
//
// Identifiers are stable: a value is never renumbered nor reused, new ones
// go at the end. Their names are the feeds' identifiers.
//
// Threads: the table is constant; any thread may read it. Rendering reads
// the catalogs as the diagnoses do, on the caller's thread.
#ifndef OmbrelFindings_h
#define OmbrelFindings_h

#include <cstdint>
#include <string_view>

#include "OmbrelReportServicesExport.h"
#include "ZORUnicodeString.h"

enum class OmbrelReportSeverity { None = 0, Info = 1, Warning = 2, Error = 3 };
inline constexpr int kOmbrelReportSeverityCount = 4;

// 0 stands for no finding.
enum class OmbrelFindingId : std::uint16_t {
  OpenFace = 1,  // SetPathology(1): the one code that writes a text
  IsATooSmallFace,
  IsInError,  // of every report, and the body report's own
  SetNoUnifier,
  WasSuccessfullyHealed,
  ManageBodyWithOnlySmallFaces,
  SetNonMigratedMessage,
  IsATooSmallFaceInInternalEliminatedVolume,
  HasTheSameFaceOnBothSides,
  VertexOutsideV4ValidDomain,
  SetErrorInV4ConcatenationStep,
  FaceOutsideV4ValidDomain,
  SetNonMigratedBecauseOfSmallSupport,
  MemoryAllocationFailed,
  SetFaceRate,
  SetVolumeRate,
  SetNumberOfSimplifiedFaces,
  ComputeTooLargeGapInfo,
  SmallElement,
  InvalidEdge,
  NonManifoldConfig,
  TooLargeElement,
  SmallInvalidElement,
  BorderFace,
  SetGravityGap,
  SetVolumeRatio,
  CannotBeClosed,
  CannotBeCreated,  // the lump's and the shell's
  DegeneratedVolume,
  SeveralConnexDomains,
  SetNoFaceInsideShell,  // the lump's, the shell's and the wire's
  LumpCannotBeOriented,
  CannotBeJoined,
  SeveralConnexDomainsInSkin,
  IsATooSmallElement,
  CannotBeFitted,
  PlaneOutsideV4ValidDomain,
  SetInvalidV4Volume,
  SetInvalidFaceDetectedInV4Volume,
  SetInvalidV4Topology,
  SetWrongMathsBlockForAV4Plane,
  HasACurveToleranceGap,
  CannotBeTranslated,
  WireMadeOfSmallEdges,
};

// What a number of a finding stands for.
enum class OmbrelArgumentRole : std::uint8_t {
  Measured,    // what the caller measured
  Allowed,     // the largest value allowed
  AllowedLow,  // the ends of the interval allowed
  AllowedHigh,
  Count,  // a number of things
  Total,  // the whole that a count is part of
  Rate,   // a share, as the caller gives it (a fraction or a percentage)
};

struct OmbrelFindingArgument {
  std::string_view Name;  // in the feeds and in the catalog's sentence
  OmbrelArgumentRole Role;
  bool IsCount;              // passed as an int
  bool NothingWhenZero;      // 0 here: the diagnosis writes and records nothing
  std::string_view Meaning;  // for translators
  std::string_view Example;  // a value as a caller would pass it
};

struct OmbrelFindingInfo {
  OmbrelFindingId Id;
  std::string_view Name;                   // the identifier's name: "ComputeTooLargeGapInfo"
  OmbrelReportSeverity Severity;           // what the outcome usually means: Info, Warning or Error
  std::string_view Sentence;               // its sentence key; empty when it writes no number
  const OmbrelFindingArgument* Arguments;  // in the order the diagnosis passes them
  int ArgumentCount;
};

// The table, in identifier order: entry i is identifier i + 1. An index
// outside [0, OmbrelFindingCount()) gives an entry of identifier 0, no name
// and no arguments.
ExportedByOmbrelReportServices int OmbrelFindingCount() noexcept;
ExportedByOmbrelReportServices const OmbrelFindingInfo& OmbrelFindingAt(int iIndex) noexcept;
// Null for a value or a name that is no identifier.
ExportedByOmbrelReportServices const OmbrelFindingInfo* OmbrelFindFinding(
    OmbrelFindingId iId) noexcept;
ExportedByOmbrelReportServices const OmbrelFindingInfo* OmbrelFindFinding(
    std::string_view iName) noexcept;

// One finding: a view of its report's own storage, valid until that report
// next changes or goes. Arguments are the numbers as the caller passed them
// (ints are exact), in the table's order; ArgumentCount is the table's.
struct OmbrelFinding {
  OmbrelFindingId Id;
  int ArgumentCount;
  const double* Arguments;
};

// The text that iCount findings give, written by the library's diagnoses in
// the language chain of the process settings: in the settings a report was
// written with, its own text byte for byte. Findings whose identifier is
// unknown or whose ArgumentCount is not the table's are skipped.
// Throws std::bad_alloc.
ExportedByOmbrelReportServices ZORUnicodeString OmbrelRenderFindings(const OmbrelFinding* iFindings,
                                                                     int iCount);

// The text of one finding's pieces, as a catalog without its sentence
// gives it: what a translator compares a sentence with.
ExportedByOmbrelReportServices ZORUnicodeString OmbrelRenderPieces(const OmbrelFinding& iFinding);

class OmbrelGeomReport;

// A report rebuilt from findings read back (a feed's record): its findings
// become iFindings, but those that OmbrelRenderFindings skips, and its text
// their rendering in the current settings. Its other fields stay as they
// are. Throws std::bad_alloc, leaving the report as it was.
ExportedByOmbrelReportServices void OmbrelAssignFindings(OmbrelGeomReport& ioReport,
                                                         const OmbrelFinding* iFindings,
                                                         int iCount);

#endif
