// ombrel-report demo: a simulated migration of a generated model. Every
// element gets the report of its class and the outcomes that a migration
// meets, drawn from the variant, with measured values of a plausible size;
// the run ends with a summary and the success rates, worded by the library.
//
// The same variant always gives the same model and the same output, on any
// machine: the generator and the values use integer arithmetic and exactly
// rounded operations only.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "Commands.h"
#include "Diagnoses.h"
#include "LibraryKeys.h"
#include "OmbrelReportServices.h"
#include "ZORMsgCatalog.h"

namespace OmbrelReportTool {

namespace {

// A small, well-mixed generator whose sequence is fixed by its definition,
// unlike the distributions of the standard library.
class Generator {
 public:
  explicit Generator(std::uint64_t iVariant) : _State(iVariant) {}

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

const char* StatusName(ZORV5V4TransactionStatus iStatus) {
  switch (iStatus) {
    case ZORV5V4NotStarted:
      return "ZORV5V4NotStarted";
    case ZORV5V4Migrated:
      return "ZORV5V4Migrated";
    case ZORV5V4MigratedWithChanges:
      return "ZORV5V4MigratedWithChanges";
    case ZORV5V4PartiallyMigrated:
      return "ZORV5V4PartiallyMigrated";
    case ZORV5V4NotMigrated:
      return "ZORV5V4NotMigrated";
    case ZORV5V4Failed:
      return "ZORV5V4Failed";
  }
  return "?";
}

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
  std::string_view Operation;
  Arguments (*Values)(Generator&);
};

struct Outcome {
  int Weight;
  ZORV5V4TransactionStatus Status;
  bool BodyInError;
  std::vector<Step> Steps;
};

// What a migration meets on each kind of element, and how often (the
// weights of one kind add up to 100). The first outcome of each is a clean
// migration, whose report keeps an empty text.
const std::vector<Outcome>& OutcomesOf(Kind iKind) {
  constexpr auto Migrated = ZORV5V4Migrated;
  constexpr auto Changed = ZORV5V4MigratedWithChanges;
  constexpr auto Partly = ZORV5V4PartiallyMigrated;
  constexpr auto Not = ZORV5V4NotMigrated;
  constexpr auto Failed = ZORV5V4Failed;
  static const std::map<Kind, std::vector<Outcome>> table = {
      {Kind::Face,
       {{74, Migrated, false, {}},
        {4, Not, false, {{"IsATooSmallFace", NoValue}}},
        {2, Not, false, {{"IsATooSmallFace", NoValue}, {"SetNoUnifier", NoValue}}},
        {2,
         Not,
         false,
         {{"IsATooSmallFace", NoValue}, {"IsATooSmallFaceInInternalEliminatedVolume", NoValue}}},
        {2, Not, true, {{"SetPathology", OpenFaceCode}, {"SetNonMigratedMessage", NoValue}}},
        {3, Changed, false, {{"SetPathology", OpenFaceCode}, {"WasSuccessfullyHealed", NoValue}}},
        {3, Changed, false, {{"IsATooSmallFace", NoValue}, {"WasSuccessfullyHealed", NoValue}}},
        {2, Not, true, {{"IsInError", NoValue}, {"HasTheSameFaceOnBothSides", NoValue}}},
        {2, Not, true, {{"IsInError", NoValue}, {"FaceOutsideV4ValidDomain", NoValue}}},
        {2, Partly, false, {{"IsInError", NoValue}, {"VertexOutsideV4ValidDomain", NoValue}}},
        {1,
         Not,
         false,
         {{"IsATooSmallFace", NoValue}, {"SetNonMigratedBecauseOfSmallSupport", NoValue}}},
        {1, Failed, true, {{"IsInError", NoValue}, {"SetErrorInV4ConcatenationStep", NoValue}}},
        {1, Not, true, {{"IsInError", NoValue}, {"ManageBodyWithOnlySmallFaces", NoValue}}},
        {1, Failed, false, {{"IsInError", NoValue}, {"MemoryAllocationFailed", NoValue}}}}},
      {Kind::Edge,
       {{72, Migrated, false, {}},
        {8, Partly, false, {{"ComputeTooLargeGapInfo", Gap}}},
        {5, Not, false, {{"SmallElement", ShortLength}}},
        {3, Not, true, {{"SmallInvalidElement", ShortLength}}},
        {3, Not, false, {{"TooLargeElement", Bound}}},
        {3, Failed, true, {{"InvalidEdge", NoValue}}},
        {3, Not, true, {{"NonManifoldConfig", NoValue}}},
        {3, Partly, false, {{"BorderFace", NoValue}}}}},
      {Kind::Body,
       {{70, Migrated, false, {}},
        {10, Changed, false, {{"SetGravityGap", GravityShift}}},
        {12, Changed, false, {{"SetVolumeRatio", VolumeRatio}}},
        {8, Failed, true, {{"IsInError", NoValue}}}}},
      {Kind::Lump,
       {{76, Migrated, false, {}},
        {5, Not, true, {{"CannotBeClosed", NoValue}}},
        {3, Failed, true, {{"CannotBeCreated", NoValue}}},
        {4, Not, false, {{"DegeneratedVolume", NoValue}}},
        {5, Partly, false, {{"SeveralConnexDomains", NoValue}}},
        {3, Not, false, {{"SetNoFaceInsideShell", NoValue}}},
        {4, Not, true, {{"LumpCannotBeOriented", NoValue}}}}},
      {Kind::Shell,
       {{76, Migrated, false, {}},
        {7, Not, true, {{"CannotBeJoined", NoValue}}},
        {5, Failed, true, {{"CannotBeCreated", NoValue}}},
        {5, Not, false, {{"SetNoFaceInsideShell", NoValue}}},
        {7, Partly, false, {{"SeveralConnexDomainsInSkin", NoValue}}}}},
      {Kind::Surface,
       {{78, Migrated, false, {}},
        {10, Not, false, {{"IsATooSmallElement", SurfaceSize}}},
        {7, Failed, true, {{"CannotBeFitted", NoValue}}},
        {5, Not, true, {{"PlaneOutsideV4ValidDomain", NoValue}}}}},
      {Kind::Wire,
       {{78, Migrated, false, {}},
        {7, Partly, false, {{"HasACurveToleranceGap", NoValue}}},
        {5, Failed, true, {{"CannotBeTranslated", NoValue}}},
        {6, Not, false, {{"WireMadeOfSmallEdges", NoValue}}},
        {4, Not, false, {{"SetNoFaceInsideShell", NoValue}}}}},
      {Kind::TopoCheck,
       {{80, Migrated, false, {}},
        {5, Failed, true, {{"SetInvalidV4Volume", NoValue}}},
        {6, Failed, true, {{"SetInvalidFaceDetectedInV4Volume", NoValue}}},
        {5, Failed, true, {{"SetInvalidV4Topology", NoValue}}},
        {4, Failed, false, {{"SetWrongMathsBlockForAV4Plane", NoValue}}}}},
  };
  return table.at(iKind);
}

const Outcome& DrawOutcome(Kind iKind, Generator& ioGenerator) {
  const std::vector<Outcome>& outcomes = OutcomesOf(iKind);
  int draw = ioGenerator.Below(100);
  for (const Outcome& o : outcomes) {
    if (draw < o.Weight) return o;
    draw -= o.Weight;
  }
  return outcomes.front();
}

// The base's diagnoses apply to every class; a class's own come first.
const Diagnosis& DiagnosisFor(ReportClass iClass, std::string_view iOperation) {
  const Diagnosis* d = FindDiagnosis(iClass, iOperation);
  if (d == nullptr) d = FindDiagnosis(ReportClass::Geom, iOperation);
  if (d == nullptr) throw std::logic_error("no diagnosis " + std::string(iOperation));
  return *d;
}

// One element of the generated model. Topology checks run on a body's V4
// result: they have no geometry of their own and report on the body.
struct Element {
  Kind What;
  GeometryHold Geometry;
  int Body;  // the element (a body) that this one belongs to
};

struct Record {
  int ElementIndex;
  std::unique_ptr<OmbrelGeomReport> Report;
  std::vector<std::string> Calls;
  std::vector<std::string> Numbers;  // written into the text, in order
};

// The model, its reports and what the run counted. Reports go before the
// geometries that they hold references on.
struct Run {
  std::vector<Element> Elements;
  std::vector<int> Bodies;  // indices of the body elements
  std::vector<int> Edges;
  std::vector<Record> Records;
  ZORListPtrOmbrelGeomReport List;
  int NextV4Datum = 4001;

  ~Run() {
    List.RemoveAll(ZORCollec::KeepAllocatedMemory);
    Records.clear();
  }

  ZORBody* BodyOf(const Element& iElement) const {
    // Body elements are made as ZORBody, so the cast is the object's type.
    return static_cast<ZORBody*>(Elements[static_cast<std::size_t>(iElement.Body)].Geometry.Get());
  }
};

// How long each phase lasts at least on a terminal, so that the reader sees
// the bar move; the whole run stays well under a second.
constexpr std::chrono::milliseconds kPace(100);

std::string Comment(int iNumber) {
  std::string comment = GetProgressBarComment(iNumber).ConvertToUTF8();
  return comment.empty() ? "phase " + std::to_string(iNumber + 1) : comment;
}

void ReadModel(const DemoOptions& iOptions, Generator& ioGenerator, Run& ioRun) {
  const int n = iOptions.Elements;
  ioRun.Elements.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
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

void Migrate(int iIndex, Generator& ioGenerator, Run& ioRun) {
  const Element& element = ioRun.Elements[static_cast<std::size_t>(iIndex)];
  const ReportClass reportClass = ClassOf(element.What);
  ZORGeometry* geometry =
      element.What == Kind::TopoCheck ? ioRun.BodyOf(element) : element.Geometry.Get();
  Record record{
      iIndex,
      std::unique_ptr<OmbrelGeomReport>(NewReport(reportClass, geometry, ZORV5V4NotStarted)),
      {},
      {}};
  OmbrelGeomReport& report = *record.Report;

  const Outcome& outcome = DrawOutcome(element.What, ioGenerator);
  for (const Step& step : outcome.Steps) {
    const Diagnosis& d = DiagnosisFor(reportClass, step.Operation);
    const Arguments values = step.Values(ioGenerator);
    d.Apply(report, values);
    record.Calls.push_back(CallText(d, values));
    // Only what the last text-replacing call wrote stays; every diagnosis
    // with numbers here starts the text afresh.
    const std::vector<std::string> numbers = WrittenNumbers(d, values);
    if (!numbers.empty()) record.Numbers = numbers;
    // A gap lies between two edges: the report is about both.
    if (step.Operation == "ComputeTooLargeGapInfo" && ioRun.Edges.size() > 1) {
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
  if (outcome.BodyInError) report.SetBodyInError(ioRun.BodyOf(element));
  ioRun.List.Append(record.Report.get());
  ioRun.Records.push_back(std::move(record));
}

// What the summary tells, gathered from the reports themselves.
struct Tally {
  int Reports = 0;
  int WithText = 0;
  std::array<int, kReportClassCount> PerClass{};
  std::array<int, kReportClassCount> WithTextPerClass{};
  std::map<int, int> PerPathology;
  std::map<std::string, int> PerStatus;
  std::map<std::string, int> PerText;  // the texts with their numbers masked
  std::vector<ZORBody*> BodiesInError;
  int Faces = 0;
  int FacesMigrated = 0;
  int FacesSimplified = 0;
  int Volumes = 0;
  int VolumesMigrated = 0;
};

std::string Trimmed(const std::string& iText) {
  const std::size_t first = iText.find_first_not_of(" \t\n\r");
  if (first == std::string::npos) return std::string();
  const std::size_t last = iText.find_last_not_of(" \t\n\r");
  return iText.substr(first, last - first + 1);
}

// The text with the measured numbers in it shown as "…", so that reports
// that differ only in their values count as one text. The numbers stand in
// the text in their order, behind the catalog texts: each is looked for from
// the end, before the one after it.
std::string Masked(const std::string& iText, const std::vector<std::string>& iNumbers) {
  std::string masked = iText;
  std::size_t limit = masked.size();
  for (auto number = iNumbers.rbegin(); number != iNumbers.rend(); ++number) {
    if (number->size() > limit) break;
    const std::size_t at = masked.rfind(*number, limit - number->size());
    if (at == std::string::npos) break;
    masked.replace(at, number->size(), "\xE2\x80\xA6");
    limit = at;
  }
  return masked;
}

std::string PathologyName(int iCode) {
  switch (iCode) {
    case 0:
      return "0, none";
    case 1:
      return "1, open face";
    case 2:
      return "2, too large gap";
    case 6:
      return "6, small edge";
    default:
      return std::to_string(iCode);
  }
}

std::string RateText(double iRate, int iTotal, int iMigrated, bool iVolumes) {
  OmbrelGeomReport summary(nullptr, ZORV5V4Migrated);
  if (iVolumes) {
    summary.SetVolumeRate(iRate, iTotal, iMigrated);
  } else {
    summary.SetFaceRate(iRate, iTotal, iMigrated);
  }
  return Trimmed(ReportText(summary));
}

double Rate(int iMigrated, int iTotal) {
  return iTotal == 0 ? 0.0 : std::round(1000.0 * iMigrated / iTotal) / 1000.0;
}

std::string Padded(const std::string& iText, std::size_t iWidth) {
  const std::size_t length = CharacterCount(iText);
  return length >= iWidth ? iText : iText + std::string(iWidth - length, ' ');
}

std::string RightAligned(int iNumber, std::size_t iWidth) {
  const std::string text = std::to_string(iNumber);
  return text.size() >= iWidth ? text : std::string(iWidth - text.size(), ' ') + text;
}

}  // namespace

int RunDemo(const DemoOptions& iOptions, Streams& ioStreams) {
  ScopedCatalogSettings settings(iOptions.Language, iOptions.Folders);
  const Console console =
      iOptions.Json ? Console{} : ioStreams.Terminal;  // JSON is for programs, never painted
  std::ostream& out = ioStreams.Out;
  const bool text = !iOptions.Json;
  Generator generator(iOptions.Variant);
  Tally tally;
  std::string faceRate;
  std::string volumeRate;
  std::string simplified;
  nlohmann::ordered_json jsonSummary;
  std::vector<std::pair<std::string, int>> frequent;

  {
    Run run;
    if (text) {
      out << Painted(console, Paint::Bold,
                     "Simulated migration of a model of " + std::to_string(iOptions.Elements) +
                         " elements, variant " + std::to_string(iOptions.Variant) +
                         ", language chain " + Joined(ZORMsgCatalog::GetLanguageChain(nullptr)))
          << '\n';
    }
    ReportLoadErrors(ioStreams);

    // Reading the V5 geometry.
    {
      ProgressBar bar(out, console, Comment(0), iOptions.Elements, kPace);
      ReadModel(iOptions, generator, run);
      bar.Update(iOptions.Elements);
    }
    if (text) {
      out << Comment(0) << ": " << run.Elements.size() << " elements, " << run.Bodies.size()
          << (run.Bodies.size() == 1 ? " body\n" : " bodies\n");
    }

    // Migrating the elements, then checking the V4 result.
    std::vector<int> migrated;
    std::vector<int> checks;
    for (std::size_t i = 0; i < run.Elements.size(); ++i) {
      (run.Elements[i].What == Kind::TopoCheck ? checks : migrated).push_back(static_cast<int>(i));
    }
    for (int phase = 1; phase <= 2; ++phase) {
      const std::vector<int>& todo = phase == 1 ? migrated : checks;
      const std::size_t first = run.Records.size();
      {
        ProgressBar bar(out, console, Comment(phase), static_cast<int>(todo.size()), kPace);
        int done = 0;
        for (int index : todo) {
          Migrate(index, generator, run);
          bar.Update(++done);
        }
      }
      int withText = 0;
      for (std::size_t r = first; r < run.Records.size(); ++r) {
        if (!run.Records[r].Calls.empty()) ++withText;
      }
      if (text) {
        out << Comment(phase) << ": " << todo.size()
            << (phase == 1 ? " elements, " : (todo.size() == 1 ? " check, " : " checks, "))
            << withText << " with a diagnosis\n";
      }
    }

    // Writing the migration report: everything is read back from the reports.
    {
      ProgressBar bar(out, console, Comment(3), run.List.Size(), kPace);
      for (int position = 1; position <= run.List.Size(); ++position) {
        OmbrelGeomReport* report = run.List[position];
        const Record& record = run.Records[static_cast<std::size_t>(position - 1)];
        const Element& element = run.Elements[static_cast<std::size_t>(record.ElementIndex)];
        ZORListPtrZORGeometry geometries;
        ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
        ZORUnicodeString message;
        int pathology = 0;
        report->GetData(geometries, status, message, pathology);
        int v4 = 0;
        report->GetV4Data(v4);
        ZORBody* bodyInError = report->GetBodyInError();
        const std::string reportText = message.ConvertToUTF8();

        const auto cls = static_cast<std::size_t>(ClassOf(element.What));
        ++tally.Reports;
        ++tally.PerClass[cls];
        if (!reportText.empty()) {
          ++tally.WithText;
          ++tally.WithTextPerClass[cls];
        }
        ++tally.PerPathology[pathology];
        ++tally.PerStatus[StatusName(status)];
        if (!reportText.empty()) ++tally.PerText[Masked(reportText, record.Numbers)];
        if (bodyInError != nullptr &&
            std::find(tally.BodiesInError.begin(), tally.BodiesInError.end(), bodyInError) ==
                tally.BodiesInError.end()) {
          tally.BodiesInError.push_back(bodyInError);
        }
        if (element.What == Kind::Face) {
          ++tally.Faces;
          if (FullyMigrated(status)) ++tally.FacesMigrated;
          if (status == ZORV5V4MigratedWithChanges) ++tally.FacesSimplified;
        } else if (element.What == Kind::Lump) {
          ++tally.Volumes;
          if (FullyMigrated(status)) ++tally.VolumesMigrated;
        }

        if (iOptions.Json) {
          nlohmann::ordered_json line;
          line["report"] = position;
          line["element"] = KindName(element.What);
          line["class"] = std::string(ClassName(ClassOf(element.What)));
          line["status"] = StatusName(status);
          line["pathology"] = pathology;
          line["v4_datum"] = v4;
          line["text"] = reportText;
          line["geometry_count"] = geometries.Size();
          line["body_in_error"] = bodyInError != nullptr;
          line["diagnoses"] = record.Calls;
          out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        }
        bar.Update(position);
      }
    }

    const double facesRate = Rate(tally.FacesMigrated, tally.Faces);
    const double volumesRate = Rate(tally.VolumesMigrated, tally.Volumes);
    faceRate = RateText(facesRate, tally.Faces, tally.FacesMigrated, false);
    volumeRate = RateText(volumesRate, tally.Volumes, tally.VolumesMigrated, true);
    if (tally.FacesSimplified > 0) {
      OmbrelGeomReport summary(nullptr, ZORV5V4Migrated);
      summary.SetNumberOfSimplifiedFaces(tally.FacesSimplified);
      simplified = Trimmed(ReportText(summary));
    }

    frequent.assign(tally.PerText.begin(), tally.PerText.end());
    // Most frequent first; ties in the order of the texts.
    std::stable_sort(frequent.begin(), frequent.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (frequent.size() > 8) frequent.resize(8);

    if (iOptions.Json) {
      nlohmann::ordered_json& s = jsonSummary["summary"];
      s["variant"] = iOptions.Variant;
      s["elements"] = iOptions.Elements;
      s["language_chain"] = ZORMsgCatalog::GetLanguageChain(nullptr);
      s["reports"] = tally.Reports;
      s["reports_with_text"] = tally.WithText;
      for (int c = 0; c < kReportClassCount; ++c) {
        s["per_class"][std::string(ClassName(static_cast<ReportClass>(c)))] =
            tally.PerClass[static_cast<std::size_t>(c)];
      }
      for (const auto& [code, count] : tally.PerPathology) {
        s["per_pathology"][std::to_string(code)] = count;
      }
      for (const auto& [status, count] : tally.PerStatus) s["per_status"][status] = count;
      s["most_frequent_texts"] = nlohmann::ordered_json::array();
      for (const auto& [shown, count] : frequent) {
        nlohmann::ordered_json item;
        item["text"] = shown;
        item["count"] = count;
        s["most_frequent_texts"].push_back(item);
      }
      s["bodies_in_error"] = tally.BodiesInError.size();
      s["bodies"] = run.Bodies.size();
      s["face_rate"] = {{"migrated", tally.FacesMigrated},
                        {"total", tally.Faces},
                        {"rate", facesRate},
                        {"text", faceRate}};
      s["volume_rate"] = {{"migrated", tally.VolumesMigrated},
                          {"total", tally.Volumes},
                          {"rate", volumesRate},
                          {"text", volumeRate}};
      s["simplified_faces"] = tally.FacesSimplified;
    }

    if (text) {
      out << Comment(3) << ": " << tally.Reports << " reports, " << tally.WithText
          << " with a text, " << tally.BodiesInError.size() << " of " << run.Bodies.size()
          << (run.Bodies.size() == 1 ? " body" : " bodies") << " in error\n";
    }

    // Every report goes, and with it every reference it held: each geometry
    // is back to its creator's one reference.
    run.List.RemoveAll(ZORCollec::KeepAllocatedMemory);
    run.Records.clear();
    tally.BodiesInError.clear();
#ifndef NDEBUG
    for (std::size_t i = 0; i < run.Elements.size(); ++i) {
      const ZORGeometry* geometry = run.Elements[i].Geometry.Get();
      if (geometry != nullptr && geometry->GetRefCount() != 1) {
        ioStreams.Err << "ombrel-report: internal error: element " << i + 1 << " ("
                      << KindName(run.Elements[i].What) << ") holds " << geometry->GetRefCount()
                      << " references once every report is deleted, not 1\n";
        return 1;
      }
    }
#endif
  }

  if (iOptions.Json) {
    out << jsonSummary.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return 0;
  }

  out << '\n' << Painted(console, Paint::Bold, "Reports per class") << '\n';
  const std::size_t nameWidth = 24;
  out << "  " << Padded("", nameWidth) << " reports  with a text\n";
  for (int c = 0; c < kReportClassCount; ++c) {
    const auto i = static_cast<std::size_t>(c);
    out << "  " << Padded(std::string(ClassName(static_cast<ReportClass>(c))), nameWidth)
        << RightAligned(tally.PerClass[i], 8) << RightAligned(tally.WithTextPerClass[i], 13)
        << '\n';
  }
  out << "  " << Padded("all", nameWidth) << RightAligned(tally.Reports, 8)
      << RightAligned(tally.WithText, 13) << '\n';

  out << '\n' << Painted(console, Paint::Bold, "Reports per status") << '\n';
  for (const auto& [status, count] : tally.PerStatus) {
    out << "  " << Padded(status, 28) << RightAligned(count, 6) << '\n';
  }

  out << '\n' << Painted(console, Paint::Bold, "Reports per pathology") << '\n';
  for (const auto& [code, count] : tally.PerPathology) {
    out << "  " << Padded(PathologyName(code), 28) << RightAligned(count, 6) << '\n';
  }

  out << '\n' << Painted(console, Paint::Bold, "Most frequent texts") << '\n';
  for (const auto& [shown, count] : frequent) {
    out << "  " << RightAligned(count, 4) << "  " << shown << '\n';
  }

  out << '\n' << Painted(console, Paint::Bold, "Success rates") << '\n';
  out << "  faces:   " << (faceRate.empty() ? std::string("no face in the model") : faceRate)
      << '\n';
  if (!simplified.empty()) out << "           " << simplified << '\n';
  out << "  volumes: " << (volumeRate.empty() ? std::string("no lump in the model") : volumeRate)
      << '\n';
  return 0;
}

}  // namespace OmbrelReportTool
