// ombrel-report demo: a simulated migration of a generated model. Every
// element gets the report of its class and the outcomes that a migration
// meets, drawn from the seed, with measured values of a plausible size;
// the run ends with a summary and the success rates, worded by the library.
//
// The same seed always gives the same model and the same output, on any
// machine: the generator and the values use integer arithmetic and exactly
// rounded operations only.

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "AtomicFile.h"
#include "AtomicFileSink.h"
#include "Commands.h"
#include "DemoWords.h"
#include "Diagnoses.h"
#include "LibraryKeys.h"
#include "ListSeparator.h"
#include "OmbrelReportServices.h"
#include "RequestedLanguage.h"
#include "RunBaseline.h"
#include "ZORMsgCatalog.h"
#include "feed/FeedReader.h"

namespace ombrel_report_tool {

namespace {

// A small, well-mixed generator whose sequence is fixed by its definition,
// unlike the distributions of the standard library.
class Generator {
 public:
  explicit Generator(std::uint64_t iSeed) : _State(iSeed) {}

  std::uint64_t Next() {
    std::uint64_t z = (_State += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // From 0 to iCount - 1; iCount > 0.
  int Below(int iCount) { return static_cast<int>(Next() % static_cast<std::uint64_t>(iCount)); }
  int Between(int iLow, int iHigh) { return iLow + Below(iHigh - iLow + 1); }

 private:
  std::uint64_t _State;
};

enum class Kind { Face, Edge, Body, Lump, Shell, Surface, Wire, TopoCheck };
constexpr int kKindCount = 8;

ReportClass ClassOf(Kind iKind) {
  switch (iKind) {
    case Kind::Face:
      return ReportClass::Geom;
    case Kind::Edge:
      return ReportClass::Edge;
    case Kind::Body:
      return ReportClass::Body;
    case Kind::Lump:
      return ReportClass::Lump;
    case Kind::Shell:
      return ReportClass::Shell;
    case Kind::Surface:
      return ReportClass::Surface;
    case Kind::Wire:
      return ReportClass::Wire;
    case Kind::TopoCheck:
      return ReportClass::TopoCheck;
  }
  return ReportClass::Geom;
}

const char* KindName(Kind iKind) {
  switch (iKind) {
    case Kind::Face:
      return "face";
    case Kind::Edge:
      return "edge";
    case Kind::Body:
      return "body";
    case Kind::Lump:
      return "lump";
    case Kind::Shell:
      return "shell";
    case Kind::Surface:
      return "surface";
    case Kind::Wire:
      return "wire";
    case Kind::TopoCheck:
      return "topology check";
  }
  return "?";
}

// How often each kind of element occurs in a model, in percent.
constexpr int kKindWeights[kKindCount] = {30, 28, 6, 7, 6, 10, 7, 6};

bool ReachedV4(ZORV5V4TransactionStatus iStatus) {
  return iStatus == ZORV5V4Migrated || iStatus == ZORV5V4MigratedWithChanges ||
         iStatus == ZORV5V4PartiallyMigrated;
}

bool FullyMigrated(ZORV5V4TransactionStatus iStatus) {
  return iStatus == ZORV5V4Migrated || iStatus == ZORV5V4MigratedWithChanges;
}

// Measured values. The tolerance of the model is 0.001; what is too large
// or too small is measured against it.
constexpr double kTolerance = 0.001;
Arguments NoValue(Generator&) { return {}; }
Arguments OpenFaceCode(Generator&) {
  Arguments a;
  a.FirstCount = 1;
  return a;
}
Arguments Gap(Generator& ioGenerator) {
  Arguments a;
  a.First = ioGenerator.Between(12, 95) / 10000.0;
  a.Second = kTolerance;
  return a;
}
Arguments ShortLength(Generator& ioGenerator) {
  Arguments a;
  a.First = ioGenerator.Between(5, 95) / 100000.0;
  return a;
}
Arguments Bound(Generator& ioGenerator) {
  constexpr double kBounds[] = {1000, 2000, 5000};
  Arguments a;
  a.First = kBounds[ioGenerator.Below(3)];
  return a;
}
Arguments GravityShift(Generator& ioGenerator) {
  Arguments a;
  a.First = ioGenerator.Between(2, 80) / 1000.0;
  return a;
}
Arguments VolumeRatio(Generator& ioGenerator) {
  Arguments a;
  const int percent = ioGenerator.Between(90, 109);
  a.First = (percent >= 100 ? percent + 1 : percent) / 100.0;
  return a;
}
Arguments SurfaceSize(Generator& ioGenerator) {
  Arguments a;
  a.First = ioGenerator.Between(1, 90) / 1000000.0;
  return a;
}

struct Step {
  DiagnosisId What;
  Arguments (*Values)(Generator&);
};

// Whether the outcome marks the element's body as in error.
enum class BodyMark { Untouched, InError };

struct Outcome {
  int Weight;
  ZORV5V4TransactionStatus Status;
  BodyMark Body;
  std::vector<Step> Steps;
};

// What a migration meets on each kind of element, and how often (the
// weights of one kind add up to 100). The first outcome of each is a clean
// migration, whose report keeps an empty text. The steps of a kind are
// diagnoses of its report class or of every report.
const std::vector<Outcome>& OutcomesOf(Kind iKind) {
  constexpr auto Migrated = ZORV5V4Migrated;
  constexpr auto Changed = ZORV5V4MigratedWithChanges;
  constexpr auto Partly = ZORV5V4PartiallyMigrated;
  constexpr auto Not = ZORV5V4NotMigrated;
  constexpr auto Failed = ZORV5V4Failed;
  constexpr auto Sound = BodyMark::Untouched;
  constexpr auto BodyInError = BodyMark::InError;
  using Id = DiagnosisId;
  static const std::map<Kind, std::vector<Outcome>> table = {
      {Kind::Face,
       {{74, Migrated, Sound, {}},
        {4, Not, Sound, {{Id::GeomIsATooSmallFace, NoValue}}},
        {2, Not, Sound, {{Id::GeomIsATooSmallFace, NoValue}, {Id::GeomSetNoUnifier, NoValue}}},
        {2,
         Not,
         Sound,
         {{Id::GeomIsATooSmallFace, NoValue},
          {Id::GeomIsATooSmallFaceInInternalEliminatedVolume, NoValue}}},
        {2,
         Not,
         BodyInError,
         {{Id::GeomSetPathology, OpenFaceCode}, {Id::GeomSetNonMigratedMessage, NoValue}}},
        {3,
         Changed,
         Sound,
         {{Id::GeomSetPathology, OpenFaceCode}, {Id::GeomWasSuccessfullyHealed, NoValue}}},
        {3,
         Changed,
         Sound,
         {{Id::GeomIsATooSmallFace, NoValue}, {Id::GeomWasSuccessfullyHealed, NoValue}}},
        {2,
         Not,
         BodyInError,
         {{Id::GeomIsInError, NoValue}, {Id::GeomHasTheSameFaceOnBothSides, NoValue}}},
        {2,
         Not,
         BodyInError,
         {{Id::GeomIsInError, NoValue}, {Id::GeomFaceOutsideV4ValidDomain, NoValue}}},
        {2,
         Partly,
         Sound,
         {{Id::GeomIsInError, NoValue}, {Id::GeomVertexOutsideV4ValidDomain, NoValue}}},
        {1,
         Not,
         Sound,
         {{Id::GeomIsATooSmallFace, NoValue},
          {Id::GeomSetNonMigratedBecauseOfSmallSupport, NoValue}}},
        {1,
         Failed,
         BodyInError,
         {{Id::GeomIsInError, NoValue}, {Id::GeomSetErrorInV4ConcatenationStep, NoValue}}},
        {1,
         Not,
         BodyInError,
         {{Id::GeomIsInError, NoValue}, {Id::GeomManageBodyWithOnlySmallFaces, NoValue}}},
        {1,
         Failed,
         Sound,
         {{Id::GeomIsInError, NoValue}, {Id::GeomMemoryAllocationFailed, NoValue}}}}},
      {Kind::Edge,
       {{72, Migrated, Sound, {}},
        {8, Partly, Sound, {{Id::EdgeComputeTooLargeGapInfo, Gap}}},
        {5, Not, Sound, {{Id::EdgeSmallElement, ShortLength}}},
        {3, Not, BodyInError, {{Id::EdgeSmallInvalidElement, ShortLength}}},
        {3, Not, Sound, {{Id::EdgeTooLargeElement, Bound}}},
        {3, Failed, BodyInError, {{Id::EdgeInvalidEdge, NoValue}}},
        {3, Not, BodyInError, {{Id::EdgeNonManifoldConfig, NoValue}}},
        {3, Partly, Sound, {{Id::EdgeBorderFace, NoValue}}}}},
      {Kind::Body,
       {{70, Migrated, Sound, {}},
        {10, Changed, Sound, {{Id::BodySetGravityGap, GravityShift}}},
        {12, Changed, Sound, {{Id::BodySetVolumeRatio, VolumeRatio}}},
        {8, Failed, BodyInError, {{Id::BodyIsInError, NoValue}}}}},
      {Kind::Lump,
       {{76, Migrated, Sound, {}},
        {5, Not, BodyInError, {{Id::LumpCannotBeClosed, NoValue}}},
        {3, Failed, BodyInError, {{Id::LumpCannotBeCreated, NoValue}}},
        {4, Not, Sound, {{Id::LumpDegeneratedVolume, NoValue}}},
        {5, Partly, Sound, {{Id::LumpSeveralConnexDomains, NoValue}}},
        {3, Not, Sound, {{Id::LumpSetNoFaceInsideShell, NoValue}}},
        {4, Not, BodyInError, {{Id::LumpLumpCannotBeOriented, NoValue}}}}},
      {Kind::Shell,
       {{76, Migrated, Sound, {}},
        {7, Not, BodyInError, {{Id::ShellCannotBeJoined, NoValue}}},
        {5, Failed, BodyInError, {{Id::ShellCannotBeCreated, NoValue}}},
        {5, Not, Sound, {{Id::ShellSetNoFaceInsideShell, NoValue}}},
        {7, Partly, Sound, {{Id::ShellSeveralConnexDomainsInSkin, NoValue}}}}},
      {Kind::Surface,
       {{78, Migrated, Sound, {}},
        {10, Not, Sound, {{Id::SurfaceIsATooSmallElement, SurfaceSize}}},
        {7, Failed, BodyInError, {{Id::SurfaceCannotBeFitted, NoValue}}},
        {5, Not, BodyInError, {{Id::SurfacePlaneOutsideV4ValidDomain, NoValue}}}}},
      {Kind::Wire,
       {{78, Migrated, Sound, {}},
        {7, Partly, Sound, {{Id::WireHasACurveToleranceGap, NoValue}}},
        {5, Failed, BodyInError, {{Id::WireCannotBeTranslated, NoValue}}},
        {6, Not, Sound, {{Id::WireWireMadeOfSmallEdges, NoValue}}},
        {4, Not, Sound, {{Id::WireSetNoFaceInsideShell, NoValue}}}}},
      {Kind::TopoCheck,
       {{80, Migrated, Sound, {}},
        {5, Failed, BodyInError, {{Id::TopoCheckSetInvalidV4Volume, NoValue}}},
        {6, Failed, BodyInError, {{Id::TopoCheckSetInvalidFaceDetectedInV4Volume, NoValue}}},
        {5, Failed, BodyInError, {{Id::TopoCheckSetInvalidV4Topology, NoValue}}},
        {4, Failed, Sound, {{Id::TopoCheckSetWrongMathsBlockForAV4Plane, NoValue}}}}},
  };
  return table.at(iKind);
}

const Outcome& DrawOutcome(Kind iKind, Generator& ioGenerator) {
  const std::vector<Outcome>& outcomes = OutcomesOf(iKind);
  int draw = ioGenerator.Below(100);
  for (const Outcome& outcome : outcomes) {
    if (draw < outcome.Weight) return outcome;
    draw -= outcome.Weight;
  }
  return outcomes.front();
}

// One element of the generated model. Topology checks run on a body's V4
// result: they have no geometry of their own and report on the body.
struct Element {
  Kind What;
  GeometryHold Geometry;
  int Body;  // the element (a body) that this one belongs to
};

// The text with the measured numbers in it shown as "…", so that reports
// that differ only in their values count as one text. A sentence writes
// them in its language's format, so every number of the text is masked:
// a digit that no letter or digit leads, with the digits, separators and
// exponent that follow it.
std::string Masked(const std::string& iText, const std::vector<std::string>& iNumbers) {
  if (iNumbers.empty()) return iText;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto isWordByte = [&](char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (static_cast<unsigned char>(c) & 0x80) != 0;
  };
  // The length of a group separator or a no-break space inside a number.
  const auto separatorAt = [&](std::size_t i) -> std::size_t {
    if (iText[i] == '.' || iText[i] == ',' || iText[i] == '\'') return 1;
    if (iText.compare(i, 2, "\xC2\xA0") == 0) return 2;      // no-break space
    if (iText.compare(i, 3, "\xE2\x80\xAF") == 0) return 3;  // narrow no-break space
    return 0;
  };
  std::string masked;
  std::size_t i = 0;
  while (i < iText.size()) {
    const bool sign = iText[i] == '-' && i + 1 < iText.size() && isDigit(iText[i + 1]);
    if ((isDigit(iText[i]) || sign) && (i == 0 || !isWordByte(iText[i - 1]))) {
      std::size_t end = i + (sign ? 1 : 0);
      for (;;) {
        while (end < iText.size() && isDigit(iText[end])) ++end;
        const std::size_t separator = end < iText.size() ? separatorAt(end) : 0;
        if (separator != 0 && end + separator < iText.size() && isDigit(iText[end + separator])) {
          end += separator;
          continue;
        }
        if (end + 2 < iText.size() && iText[end] == 'e' &&
            (iText[end + 1] == '-' || iText[end + 1] == '+') && isDigit(iText[end + 2])) {
          end += 2;
          continue;
        }
        break;
      }
      masked += "\xE2\x80\xA6";
      i = end;
      continue;
    }
    masked += iText[i++];
  }
  return masked;
}

// The model and the reports of its migration. The list owns the reports
// (the run deletes them) and is declared after the geometries that they
// hold references on. Beside them the run keeps only what its summary
// needs, so that its own memory stays a small share of the reports': the
// element of a report follows from its position (the elements in their
// order, then the topology checks), and a report's diagnoses are kept for
// --json alone. Not copyable: it owns the reports.
struct Simulation {
  Simulation(int iElements, bool iKeepCalls) : List(iElements), KeepCalls(iKeepCalls) {}
  ~Simulation() { DeleteReports(); }
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  std::vector<Element> Elements;
  std::vector<int> Bodies;  // indices of the body elements
  std::vector<int> Edges;
  ZORListPtrOmbrelGeomReport List;  // the reports, as a migration hands them over
  int NextV4Datum = 4001;
  // The texts with their numbers masked, counted as the diagnoses write
  // them: only there are the numbers known. As many as the kinds of text.
  std::map<std::string, int> PerText;
  // The diagnoses of each report as written in code, for --json alone.
  const bool KeepCalls;
  std::vector<std::vector<std::string>> Calls;  // in the order of List

  ZORBody* BodyOf(const Element& iElement) const {
    // Body elements are made as ZORBody, so the cast is the object's type.
    return static_cast<ZORBody*>(Elements[static_cast<std::size_t>(iElement.Body)].Geometry.Get());
  }

  void DeleteReports() {
    for (int position = 1; position <= List.Size(); ++position) delete List[position];
    List.RemoveAll(ZORCollec::KeepAllocatedMemory);
    Calls.clear();
  }

  // The index of the element that the report at iPosition is about; in
  // constant time for positions asked in order, or again.
  std::size_t ElementOf(int iPosition) const {
    if (iPosition < _CursorPosition) {
      _CursorPosition = 0;
      _CursorElement = kBeforeFirst;
    }
    while (_CursorPosition < iPosition) {
      // The next element of the same phase, else the first of the checks.
      const bool checking =
          _CursorElement != kBeforeFirst && Elements[_CursorElement].What == Kind::TopoCheck;
      const auto inPhase = [&](std::size_t i, bool iChecks) {
        return (Elements[i].What == Kind::TopoCheck) == iChecks;
      };
      std::size_t next = _CursorElement == kBeforeFirst ? 0 : _CursorElement + 1;
      while (next < Elements.size() && !inPhase(next, checking)) ++next;
      if (next == Elements.size() && !checking) {
        next = 0;
        while (next < Elements.size() && !inPhase(next, true)) ++next;
      }
      _CursorElement = next;
      ++_CursorPosition;
    }
    return _CursorElement;
  }
  const Element& ElementAt(int iPosition) const { return Elements[ElementOf(iPosition)]; }

 private:
  static constexpr std::size_t kBeforeFirst = ~std::size_t{0};
  mutable int _CursorPosition = 0;
  mutable std::size_t _CursorElement = kBeforeFirst;
};

// How long each phase lasts at least on a terminal, so that the reader sees
// the bar move; the whole run stays well under a second.
constexpr std::chrono::milliseconds kPace(100);

// The phases of a run, numbered as their progress bar comments.
enum class Phase { Reading = 0, Migrating = 1, Checking = 2, Writing = 3 };

std::string Comment(Phase iPhase, const DemoWords& iWords) {
  const int number = static_cast<int>(iPhase);
  std::string comment = GetProgressBarComment(number).ConvertToUTF8();
  return comment.empty() ? iWords.Text("Phase", {{"number", std::to_string(number + 1)}}) : comment;
}

// What the run tells between its phases: a line each in text, nothing in
// JSON, whose reports and summary come at the end.
class PhaseLines {
 public:
  PhaseLines(std::ostream& ioOut, const DemoWords& iWords, bool iShown)
      : _Out(ioOut), _Words(iWords), _Shown(iShown) {}

  void ModelRead(const Simulation& iRun) {
    if (!_Shown) return;
    _Out << _Words.Text("ModelRead",
                        {{"phase", Comment(Phase::Reading, _Words)},
                         {"elements", _Words.Count("Elements", Size(iRun.Elements.size()))},
                         {"bodies", _Words.Count("Bodies", Size(iRun.Bodies.size()))}})
         << '\n';
  }
  void ElementsMigrated(Phase iPhase, std::size_t iCount, int iWithText) {
    if (!_Shown) return;
    const bool migrating = iPhase == Phase::Migrating;
    _Out << _Words.Text(
                migrating ? "Migrated" : "Checked",
                {{"phase", Comment(iPhase, _Words)},
                 {migrating ? "elements" : "checks",
                  _Words.Count(migrating ? "Elements" : "Checks", Size(iCount))},
                 {"withText", _Words.Number(migrating ? "Migrated" : "Checked", iWithText)}})
         << '\n';
  }
  void ReportsRead(int iReports, int iWithText, std::size_t iBodiesInError, std::size_t iBodies) {
    if (!_Shown) return;
    _Out << _Words.Text("ReportsRead",
                        {{"phase", Comment(Phase::Writing, _Words)},
                         {"reports", _Words.Count("Reports", iReports)},
                         {"withText", _Words.Number("ReportsRead", iWithText)},
                         {"inError", _Words.Number("ReportsRead", Size(iBodiesInError))},
                         {"bodies", _Words.Count("Bodies", Size(iBodies))}})
         << '\n';
  }

 private:
  static long long Size(std::size_t iSize) { return static_cast<long long>(iSize); }

  std::ostream& _Out;
  const DemoWords& _Words;
  const bool _Shown;
};

void ReadModel(int iElements, Generator& ioGenerator, Simulation& ioRun) {
  ioRun.Elements.reserve(static_cast<std::size_t>(iElements));
  for (int i = 0; i < iElements; ++i) {
    Kind kind = Kind::Body;  // the first element is a body, so that every element has one
    if (i > 0) {
      int draw = ioGenerator.Below(100);
      int k = 0;
      while (draw >= kKindWeights[k]) draw -= kKindWeights[k++];
      kind = static_cast<Kind>(k);
    }
    ZORGeometry* geometry = nullptr;
    switch (kind) {
      case Kind::Body:
        geometry = new ZORBody;
        break;
      case Kind::Edge:
        geometry = new ZOREdge;
        break;
      case Kind::TopoCheck:
        break;
      default:
        geometry = new ZORGeometry;
    }
    int body = i;
    if (kind != Kind::Body) {
      body = ioRun.Bodies[static_cast<std::size_t>(
          ioGenerator.Below(static_cast<int>(ioRun.Bodies.size())))];
    }
    ioRun.Elements.push_back({kind, GeometryHold(geometry), body});
    if (kind == Kind::Body) ioRun.Bodies.push_back(i);
    if (kind == Kind::Edge) ioRun.Edges.push_back(i);
  }
}

// Migrates one element; true when the migration met something, that is
// called a diagnosis.
bool Migrate(int iIndex, Generator& ioGenerator, Simulation& ioRun) {
  const Element& element = ioRun.Elements[static_cast<std::size_t>(iIndex)];
  const ReportClass reportClass = ClassOf(element.What);
  ZORGeometry* geometry =
      element.What == Kind::TopoCheck ? ioRun.BodyOf(element) : element.Geometry.Get();
  std::unique_ptr<OmbrelGeomReport> made(NewReport(reportClass, geometry, ZORV5V4NotStarted));
  std::vector<std::string> calls;
  std::vector<std::string> numbers;  // written into the text, in order
  OmbrelGeomReport& report = *made;

  const Outcome& outcome = DrawOutcome(element.What, ioGenerator);
  for (const Step& step : outcome.Steps) {
    const Diagnosis& diagnosis = Row(step.What);
    assert(diagnosis.Class == reportClass || diagnosis.Class == ReportClass::Geom);
    const Arguments values = step.Values(ioGenerator);
    diagnosis.Apply(report, values);
    if (ioRun.KeepCalls) calls.push_back(CallText(diagnosis, values));
    // Only what the last text-replacing call wrote stays; every diagnosis
    // with numbers here starts the text afresh.
    std::vector<std::string> written = WrittenNumbers(diagnosis, values);
    if (!written.empty()) numbers = std::move(written);
    // A gap lies between two edges: the report is about both.
    if (step.What == DiagnosisId::EdgeComputeTooLargeGapInfo && ioRun.Edges.size() > 1) {
      int other = iIndex;
      while (other == iIndex) {
        other = ioRun.Edges[static_cast<std::size_t>(
            ioGenerator.Below(static_cast<int>(ioRun.Edges.size())))];
      }
      ZORListPtrZORGeometry both;
      both.Append(element.Geometry.Get());
      both.Append(ioRun.Elements[static_cast<std::size_t>(other)].Geometry.Get());
      report.SetGeometryInError(both);
    }
  }
  report.UpdateStatus(outcome.Status);
  if (ReachedV4(outcome.Status)) report.SetV4Data(ioRun.NextV4Datum++);
  if (outcome.Body == BodyMark::InError) report.SetBodyInError(ioRun.BodyOf(element));
  const std::string text = ReportText(report);
  if (!text.empty()) ++ioRun.PerText[Masked(text, numbers)];
  ioRun.List.Append(made.get());
  made.release();  // the list's now
  if (ioRun.KeepCalls) ioRun.Calls.push_back(std::move(calls));
  return !outcome.Steps.empty();
}

// The first stage: the model is read, then its elements are migrated and
// the V4 result checked, each phase under its progress bar.
void Simulate(const DemoOptions& iOptions, const Console& iConsole, const DemoWords& iWords,
              std::ostream& ioOut, PhaseLines& ioLines, Simulation& ioRun) {
  Generator generator(iOptions.Seed);
  {
    ProgressBar bar(ioOut, iConsole, Comment(Phase::Reading, iWords), iOptions.Elements, kPace);
    ReadModel(iOptions.Elements, generator, ioRun);
    bar.Update(iOptions.Elements);
  }
  if (iOptions.Probe != nullptr) iOptions.Probe->ModelRead();
  ioLines.ModelRead(ioRun);

  // Elements first, then the checks of the V4 result.
  const auto checks = static_cast<std::size_t>(
      std::count_if(ioRun.Elements.begin(), ioRun.Elements.end(),
                    [](const Element& iElement) { return iElement.What == Kind::TopoCheck; }));
  if (ioRun.KeepCalls) ioRun.Calls.reserve(ioRun.Elements.size());
  for (const Phase phase : {Phase::Migrating, Phase::Checking}) {
    const bool checking = phase == Phase::Checking;
    const std::size_t todo = checking ? checks : ioRun.Elements.size() - checks;
    int withDiagnosis = 0;
    {
      ProgressBar bar(ioOut, iConsole, Comment(phase, iWords), static_cast<int>(todo), kPace);
      int done = 0;
      for (std::size_t i = 0; i < ioRun.Elements.size(); ++i) {
        if ((ioRun.Elements[i].What == Kind::TopoCheck) != checking) continue;
        if (Migrate(static_cast<int>(i), generator, ioRun)) ++withDiagnosis;
        bar.Update(++done);
      }
    }
    ioLines.ElementsMigrated(phase, todo, withDiagnosis);
  }
}

// A success rate, in numbers and worded by the library.
struct RateLine {
  int Migrated = 0;
  int Total = 0;
  double Rate = 0;
  std::string Text;
};

// What the summary tells, gathered from the reports themselves.
struct Tally {
  int Reports = 0;
  int WithText = 0;
  std::array<int, kReportClassCount> PerClass{};
  std::array<int, kReportClassCount> WithTextPerClass{};
  std::map<int, int> PerPathology;
  std::map<std::string, int> PerStatus;
  std::vector<std::pair<std::string, int>> Frequent;  // most frequent first
  std::size_t BodiesInError = 0;
  std::size_t Bodies = 0;
  int FacesSimplified = 0;
  std::string FacesLine;  // the face rate and the simplified faces, as the summary shows them
  RateLine Faces;
  RateLine Volumes;
};

std::string Trimmed(const std::string& iText) {
  const std::size_t first = iText.find_first_not_of(" \t\n\r");
  if (first == std::string::npos) return std::string();
  const std::size_t last = iText.find_last_not_of(" \t\n\r");
  return iText.substr(first, last - first + 1);
}

// The simplified faces follow the face rate in its text, as they follow it
// in a host's report: worded alone, their text would begin with the mark
// that parts it from the rate.
std::string RateText(const RateLine& iRate, bool iVolumes, int iSimplified) {
  OmbrelGeomReport summary(nullptr, ZORV5V4Migrated);
  if (iVolumes) {
    summary.SetVolumeRate(iRate.Rate, iRate.Total, iRate.Migrated);
  } else {
    summary.SetFaceRate(iRate.Rate, iRate.Total, iRate.Migrated);
    if (iSimplified > 0) summary.SetNumberOfSimplifiedFaces(iSimplified);
  }
  return Trimmed(ReportText(summary));
}

double Rate(int iMigrated, int iTotal) {
  return iTotal == 0 ? 0.0 : std::round(1000.0 * iMigrated / iTotal) / 1000.0;
}

// One report in the counts of the summary.
void Count(Kind iKind, ZORV5V4TransactionStatus iStatus, int iPathology, bool iHasText,
           Tally& ioTally) {
  const auto reportClass = static_cast<std::size_t>(ClassOf(iKind));
  ++ioTally.Reports;
  ++ioTally.PerClass[reportClass];
  if (iHasText) {
    ++ioTally.WithText;
    ++ioTally.WithTextPerClass[reportClass];
  }
  ++ioTally.PerPathology[iPathology];
  ++ioTally.PerStatus[OmbrelStatusName(iStatus)];
  if (iKind == Kind::Face) {
    ++ioTally.Faces.Total;
    if (FullyMigrated(iStatus)) ++ioTally.Faces.Migrated;
    if (iStatus == ZORV5V4MigratedWithChanges) ++ioTally.FacesSimplified;
  } else if (iKind == Kind::Lump) {
    ++ioTally.Volumes.Total;
    if (FullyMigrated(iStatus)) ++ioTally.Volumes.Migrated;
  }
}

// The rates and the simplified faces worded by the library, and the most
// frequent texts, once every report is counted.
void WordSummary(const Simulation& iRun, Tally& ioTally) {
  ioTally.Faces.Rate = Rate(ioTally.Faces.Migrated, ioTally.Faces.Total);
  ioTally.Faces.Text = RateText(ioTally.Faces, false, 0);
  ioTally.FacesLine = RateText(ioTally.Faces, false, ioTally.FacesSimplified);
  ioTally.Volumes.Rate = Rate(ioTally.Volumes.Migrated, ioTally.Volumes.Total);
  ioTally.Volumes.Text = RateText(ioTally.Volumes, true, 0);

  ioTally.Frequent.assign(iRun.PerText.begin(), iRun.PerText.end());
  // Most frequent first; ties in the order of the texts.
  std::stable_sort(
      ioTally.Frequent.begin(), ioTally.Frequent.end(),
      [](const auto& iLeft, const auto& iRight) { return iLeft.second > iRight.second; });
  if (ioTally.Frequent.size() > 8) ioTally.Frequent.resize(8);
}

// The second stage: every report is read back through the library, under
// the progress bar of writing the migration report.
void TallyReports(const Simulation& iRun, const Console& iConsole, const DemoWords& iWords,
                  std::ostream& ioOut, Tally& oTally) {
  // The bodies in error, marked by their element: a bit an element. A body
  // that is not the one of the report's element (none is, as the run goes)
  // is counted apart.
  std::vector<bool> bodiesInError(iRun.Elements.size());
  std::set<const ZORBody*> otherBodiesInError;
  Tally& tally = oTally;
  {
    ProgressBar bar(ioOut, iConsole, Comment(Phase::Writing, iWords), iRun.List.Size(), kPace);
    ZORListPtrZORGeometry geometries;
    ZORUnicodeString message;
    for (int position = 1; position <= iRun.List.Size(); ++position) {
      OmbrelGeomReport* report = iRun.List[position];
      const Element& element = iRun.ElementAt(position);
      geometries.RemoveAll(ZORCollec::KeepAllocatedMemory);
      ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
      int pathology = 0;
      report->GetData(geometries, status, message, pathology);
      const ZORBody* bodyInError = report->GetBodyInError();

      Count(element.What, status, pathology, !message.IsEmpty(), tally);
      if (bodyInError != nullptr) {
        if (bodyInError == iRun.BodyOf(element)) {
          bodiesInError[static_cast<std::size_t>(element.Body)] = true;
        } else {
          otherBodiesInError.insert(bodyInError);
        }
      }
      bar.Update(position);
    }
  }
  tally.BodiesInError =
      static_cast<std::size_t>(std::count(bodiesInError.begin(), bodiesInError.end(), true)) +
      otherBodiesInError.size();
  tally.Bodies = iRun.Bodies.size();
  WordSummary(iRun, tally);
}

// Every report goes, and with it every reference it held: each geometry is
// back to its creator's one reference. False, told on ioErr, when one is not.
bool DeleteReportsAndCheckReferences(Simulation& ioRun, std::ostream& ioErr) {
  ioRun.DeleteReports();
#ifndef NDEBUG
  for (std::size_t i = 0; i < ioRun.Elements.size(); ++i) {
    const ZORGeometry* geometry = ioRun.Elements[i].Geometry.Get();
    if (geometry != nullptr && geometry->GetRefCount() != 1) {
      ioErr << "ombrel-report: internal error: element " << i + 1 << " ("
            << KindName(ioRun.Elements[i].What) << ") holds " << geometry->GetRefCount()
            << " references once every report is deleted, not 1\n";
      return false;
    }
  }
#else
  (void)ioErr;
#endif
  return true;
}

// "2, too large gap": the name in the page's words, which name the same
// codes; a code without a name alone.
std::string PathologyName(int iCode, const DemoWords& iWords) {
  const std::string code = std::to_string(iCode);
  if (std::string_view(OmbrelPathologyName(iCode)) == "other") return code;
  return iWords.Text("PathologyLine",
                     {{"code", code}, {"name", iWords.PageLabel("Pathology" + code)}});
}

std::string Padded(const std::string& iText, std::size_t iWidth) {
  const std::size_t length = CharacterCount(iText);
  return length >= iWidth ? iText : iText + std::string(iWidth - length, ' ');
}

std::string RightAligned(const std::string& iText, std::size_t iWidth) {
  const std::size_t length = CharacterCount(iText);
  return length >= iWidth ? iText : std::string(iWidth - length, ' ') + iText;
}

std::string RightAligned(int iNumber, std::size_t iWidth) {
  return RightAligned(std::to_string(iNumber), iWidth);
}

std::string JsonLine(const nlohmann::ordered_json& iObject) {
  return iObject.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::ordered_json RateJson(const RateLine& iRate) {
  return {{"migrated", iRate.Migrated},
          {"total", iRate.Total},
          {"rate", iRate.Rate},
          {"text", iRate.Text}};
}

// The first part for programs, while the reports live: a JSON object per
// report, read back from the library.
void PrintJsonReports(const Simulation& iRun, std::ostream& ioOut) {
  ZORListPtrZORGeometry geometries;
  ZORUnicodeString message;
  for (int position = 1; position <= iRun.List.Size(); ++position) {
    OmbrelGeomReport* report = iRun.List[position];
    const Kind kind = iRun.ElementAt(position).What;
    geometries.RemoveAll(ZORCollec::KeepAllocatedMemory);
    ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
    int pathology = 0;
    report->GetData(geometries, status, message, pathology);
    int v4 = 0;
    report->GetV4Data(v4);
    nlohmann::ordered_json line;
    line["report"] = position;
    line["element_id"] = iRun.ElementOf(position) + 1;
    line["element"] = KindName(kind);
    line["class"] = std::string(ClassName(ClassOf(kind)));
    line["status"] = OmbrelStatusName(status);
    line["severity"] = OmbrelSeverityName(OmbrelSeverityOf(status, pathology));
    line["pathology"] = pathology;
    line["v4_datum"] = v4;
    line["text"] = message.ConvertToUTF8();
    line["geometry_count"] = geometries.Size();
    line["body_in_error"] = report->GetBodyInError() != nullptr;
    line["diagnoses"] = iRun.Calls[static_cast<std::size_t>(position - 1)];
    ioOut << JsonLine(line) << '\n';
  }
}

// The last part for programs: the summary.
void PrintJson(const DemoOptions& iOptions, const std::vector<std::string>& iChain,
               const Tally& iTally, std::ostream& ioOut) {
  nlohmann::ordered_json summary;
  nlohmann::ordered_json& fields = summary["summary"];
  fields["seed"] = iOptions.Seed;
  fields["elements"] = iOptions.Elements;
  fields["language_chain"] = iChain;
  fields["reports"] = iTally.Reports;
  fields["reports_with_text"] = iTally.WithText;
  for (int c = 0; c < kReportClassCount; ++c) {
    fields["per_class"][std::string(ClassName(static_cast<ReportClass>(c)))] =
        iTally.PerClass[static_cast<std::size_t>(c)];
  }
  for (const auto& [code, count] : iTally.PerPathology) {
    fields["per_pathology"][std::to_string(code)] = count;
  }
  for (const auto& [status, count] : iTally.PerStatus) fields["per_status"][status] = count;
  fields["most_frequent_texts"] = nlohmann::ordered_json::array();
  for (const auto& [shown, count] : iTally.Frequent) {
    nlohmann::ordered_json item;
    item["text"] = shown;
    item["count"] = count;
    fields["most_frequent_texts"].push_back(item);
  }
  fields["bodies_in_error"] = iTally.BodiesInError;
  fields["bodies"] = iTally.Bodies;
  fields["face_rate"] = RateJson(iTally.Faces);
  fields["volume_rate"] = RateJson(iTally.Volumes);
  fields["simplified_faces"] = iTally.FacesSimplified;
  ioOut << JsonLine(summary) << '\n';
}

// The elements behind the reports, as the feeds name them: their place in
// the model, from 1, and their kind.
class ModelElements : public OmbrelReportElements {
 public:
  explicit ModelElements(const Simulation& iRun) : _Run(iRun) {}
  OmbrelReportElement Describe(int iPosition) const override {
    const std::size_t index = _Run.ElementOf(iPosition);
    OmbrelReportElement element;
    element.Identifier = static_cast<long long>(index) + 1;
    element.Kind = KindName(_Run.Elements[index].What);
    return element;
  }

 private:
  const Simulation& _Run;
};

// The files asked for, each whole or not at all; false, told on the error
// stream, when one could not be written.
bool WriteFeeds(const DemoOptions& iOptions, const Simulation& iRun, const Tally& iTally,
                const DemoWords& iWords, const OmbrelReportBaseline* iBaseline,
                Streams& ioStreams) {
  const ModelElements elements(iRun);
  OmbrelReportWriteOptions options;
  options.Elements = &elements;
  options.Baseline = iBaseline;
  options.Tool = "ombrel-report demo";
  options.Model = "demo seed " + std::to_string(iOptions.Seed) + ", " +
                  std::to_string(iOptions.Elements) + " elements";
  if (!iTally.FacesLine.empty())
    options.Notes.push_back(iWords.Text("Faces") + " " + iTally.FacesLine);
  if (!iTally.Volumes.Text.empty()) {
    options.Notes.push_back(iWords.Text("Volumes") + " " + iTally.Volumes.Text);
  }
  options.Csv.Raw = iOptions.CsvRaw;
  options.Csv.ByteOrderMark = iOptions.CsvByteOrderMark;
  if (iOptions.CsvSeparator == "semicolon") {
    options.Csv.Separator = OmbrelCsvSeparator::Semicolon;
  } else if (iOptions.CsvSeparator == "language") {
    options.Csv.Separator = ListSeparatorOf(PageLanguage());
  }
  bool written = true;
  // A feed written to a descriptor of the process's own (/dev/stdout) goes
  // straight to it: what was printed before goes first.
  ioStreams.Out.flush();
  for (const auto& [path, format] :
       {std::pair<const std::string&, OmbrelReportFormat>{iOptions.Html, OmbrelReportFormat::Html},
        {iOptions.Csv, OmbrelReportFormat::Csv},
        {iOptions.JsonLines, OmbrelReportFormat::JsonLines},
        {iOptions.Sarif, OmbrelReportFormat::Sarif}}) {
    if (path.empty()) continue;
    AtomicFile file(path);
    AtomicFileSink sink(file);
    if (!OmbrelWriteReports(iRun.List, format, sink, options) || !file.Commit()) {
      ioStreams.Err << "ombrel-report: " << file.Error() << '\n';
      written = false;
    }
  }
  return written;
}

// The run's reports as the new side of a comparison with an earlier run, in
// the order of the feeds, each at the line its feed would give it.
void CompareWithRun(const Simulation& iRun, RunComparison& ioComparison) {
  ZORListPtrZORGeometry geometries;
  ZORUnicodeString message;
  std::vector<ComparedFinding> findings;
  for (int position = 1; position <= iRun.List.Size(); ++position) {
    OmbrelGeomReport* report = iRun.List[position];
    geometries.RemoveAll(ZORCollec::KeepAllocatedMemory);
    ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
    int pathology = 0;
    report->GetData(geometries, status, message, pathology);
    findings.clear();
    for (int f = 0; f < report->GetFindingCount(); ++f) {
      const OmbrelFinding finding = report->GetFinding(f);
      findings.push_back(
          {static_cast<std::uint16_t>(finding.Id), finding.Arguments, finding.ArgumentCount});
    }
    ComparedReport compared;
    compared.Line = position + 1;
    compared.Kind = KindName(iRun.ElementAt(position).What);
    compared.Element = static_cast<long long>(iRun.ElementOf(position)) + 1;
    compared.Status = OmbrelStatusName(status);
    compared.Severity = OmbrelSeverityOf(status, pathology);
    compared.Findings = findings.data();
    compared.FindingCount = findings.size();
    ioComparison.AddNew(compared);
  }
  ioComparison.Finish();
}

// The last stage for readers: the summary tables.
void PrintText(const Console& iConsole, const DemoWords& iWords, const Tally& iTally,
               std::ostream& ioOut) {
  std::ostream& out = ioOut;
  const auto heading = [&](const char* iName) {
    out << '\n' << Painted(iConsole, Paint::Bold, iWords.Text(iName)) << '\n';
  };
  heading("PerClass");
  const std::size_t nameWidth = 24;
  const std::string reports = iWords.Text("ColumnReports");
  const std::string withText = iWords.Text("ColumnWithText");
  const std::size_t reportsWidth = std::max<std::size_t>(8, CharacterCount(reports) + 1);
  const std::size_t withTextWidth = std::max<std::size_t>(13, CharacterCount(withText) + 2);
  out << "  " << Padded("", nameWidth) << RightAligned(reports, reportsWidth)
      << RightAligned(withText, withTextWidth) << '\n';
  for (int c = 0; c < kReportClassCount; ++c) {
    const auto i = static_cast<std::size_t>(c);
    out << "  " << Padded(std::string(ClassName(static_cast<ReportClass>(c))), nameWidth)
        << RightAligned(iTally.PerClass[i], reportsWidth)
        << RightAligned(iTally.WithTextPerClass[i], withTextWidth) << '\n';
  }
  out << "  " << Padded(iWords.Text("AllClasses"), nameWidth)
      << RightAligned(iTally.Reports, reportsWidth) << RightAligned(iTally.WithText, withTextWidth)
      << '\n';

  heading("PerStatus");
  for (const auto& [status, count] : iTally.PerStatus) {
    out << "  " << Padded(status, 28) << RightAligned(count, 6) << '\n';
  }

  heading("PerPathology");
  for (const auto& [code, count] : iTally.PerPathology) {
    out << "  " << Padded(PathologyName(code, iWords), 28) << RightAligned(count, 6) << '\n';
  }

  heading("Frequent");
  for (const auto& [shown, count] : iTally.Frequent) {
    out << "  " << RightAligned(count, 4) << "  " << shown << '\n';
  }

  heading("Rates");
  const std::string faces = iWords.Text("Faces");
  const std::string volumes = iWords.Text("Volumes");
  const std::size_t labelWidth = std::max(CharacterCount(faces), CharacterCount(volumes)) + 1;
  out << "  " << Padded(faces, labelWidth)
      << (iTally.FacesLine.empty() ? iWords.Text("NoFace") : iTally.FacesLine) << '\n';
  out << "  " << Padded(volumes, labelWidth)
      << (iTally.Volumes.Text.empty() ? iWords.Text("NoLump") : iTally.Volumes.Text) << '\n';
}

}  // namespace

int RunDemo(const DemoOptions& iOptions, Streams& ioStreams) {
  ScopedCatalogSettings settings(iOptions.Language, iOptions.Folders);
  const DemoWords words;
  // JSON is for programs, never painted.
  const Console console = iOptions.Json ? Console{} : ioStreams.Terminal;
  std::ostream& out = ioStreams.Out;
  const std::vector<std::string> chain = ZORMsgCatalog::GetLanguageChain(nullptr);
  if (!iOptions.Json) {
    out << Painted(console, Paint::Bold,
                   words.Text("Heading", {{"elements", words.Count("Elements", iOptions.Elements)},
                                          {"seed", std::to_string(iOptions.Seed)},
                                          {"chain", Joined(chain)}}))
        << '\n';
  }
  ReportLoadErrors(ioStreams);
  ReviewRequestedLanguage(chain, ioStreams);

  // A bad baseline stops the run before it writes anything.
  RunComparison comparison;
  if (!iOptions.Baseline.empty()) {
    try {
      ComparedFeed feed;
      int format = 0;
      std::string formatFile;
      ReadFeedSide(iOptions.Baseline, true, comparison, feed, format, formatFile);
    } catch (const FeedError& e) {
      ioStreams.Err << e.what() << '\n';
      return 1;
    } catch (const UnreadableFeed& e) {
      ioStreams.Err << "ombrel-report: " << e.what() << '\n';
      return 1;
    }
  }

  PhaseLines lines(out, words, !iOptions.Json);
  // Reports per change since the baseline's run, by OmbrelReportChange.
  std::array<long long, 4> sinceLastRun{};
  Tally tally;
  bool written = true;
  {
    Simulation run(iOptions.Elements, iOptions.Json);
    Simulate(iOptions, console, words, out, lines, run);
    if (iOptions.Probe != nullptr) iOptions.Probe->ReportsMade(run.List);
    TallyReports(run, console, words, out, tally);
    lines.ReportsRead(tally.Reports, tally.WithText, tally.BodiesInError, tally.Bodies);
    std::unique_ptr<BaselineChanges> changes;
    if (!iOptions.Baseline.empty()) {
      try {
        CompareWithRun(run, comparison);
      } catch (const ComparisonError& e) {
        // The run's own reports are one per element: only the baseline
        // could be at fault, and it was read whole already.
        ioStreams.Err << "ombrel-report: internal error: " << e.what() << '\n';
        return 1;
      }
      changes = std::make_unique<BaselineChanges>(comparison);
      for (int p = 1; p <= run.List.Size(); ++p) {
        ++sinceLastRun[static_cast<std::size_t>(changes->ChangeAt(p))];
      }
    }
    written = WriteFeeds(iOptions, run, tally, words, changes.get(), ioStreams);
    if (iOptions.Json) PrintJsonReports(run, out);
    if (!DeleteReportsAndCheckReferences(run, ioStreams.Err)) return 1;
  }

  if (iOptions.Json) {
    PrintJson(iOptions, chain, tally, out);
  } else {
    PrintText(console, words, tally, out);
    if (!iOptions.Baseline.empty()) {
      out << '\n'
          << words.Text("SinceLastRun",
                        {{"file", Printable(iOptions.Baseline)},
                         {"new", std::to_string(sinceLastRun[3])},
                         {"updated", std::to_string(sinceLastRun[2])},
                         {"unchanged", std::to_string(sinceLastRun[1])},
                         {"gone", std::to_string(comparison.Count(ChangeClass::Resolved) +
                                                 comparison.Count(ChangeClass::Missing))}})
          << '\n';
    }
  }
  return written ? 0 : 1;
}

}  // namespace ombrel_report_tool
