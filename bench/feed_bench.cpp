/*
 * Times the report writers and the tool's render against plainer floors, counts the heap they
 * hold, and turns the figures into goals. RegisterFeedRows registers the bodies that the runner
 * calls later. Once they have run, FeedGoals finds their figures by row and counter name, so names
 * and sizes must agree between the two functions. Writer and Floor walk the same kept Reports and
 * write to the same null device, which leaves the work per report as the difference. Each heap
 * figure comes from a run set between StartAllocationCount and StopAllocationCount. The rows that
 * run the tool, and their goals, exist only under OMBREL_BENCH_WITH_TOOL.
 */
#include "feed_bench.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "OmbrelReportServices.h"
#include "allocation_hook.h"
#include "held.h"
#if defined(OMBREL_BENCH_WITH_TOOL)
#include "Commands.h"
#endif

namespace ombrel_bench {
namespace {

// Beyond the caches from N on: about 150 bytes of reports each, read in turn.
const std::vector<long> kFeedSizes = {100000, 200000, 400000};
// The row name "demo/peak_heap_1000000" and the text of its goal spell this number out, so a
// change here has to be made there too.
constexpr int kDemoElements = 1000000;

// Reports of every class, as a migration leaves them: most clean, the others
// with a text, some with two geometries or a body in error. Made once per
// size and kept for every row of that size.
class Reports {
 public:
  // The mix repeats every eight reports, with i = 0, 8, 16 and so on taking the default case. The
  // sizes in kFeedSizes are multiples of eight, so 100000 reports hold 12500 of each case and the
  // larger feeds keep the same shares. Growth between sizes then comes from N and not from another
  // mix.
  explicit Reports(long iCount) {
    for (long i = 0; i < iCount; ++i) {
      OmbrelGeomReport* report = nullptr;
      // Set by hand beside each new below, and must name the class just made: Floor prints it, and
      // FloorPageRow reads one of its letters.
      const char* name = "";
      switch (i % 8) {
        case 1: {
          auto* edge = new OmbrelEdgeReport(_Edge.Get(), ZORV5V4PartiallyMigrated);
          edge->ComputeTooLargeGapInfo(0.0123, 0.001);
          ZORListPtrZORGeometry both;
          both.Append(_Edge.Get());
          both.Append(_Face.Get());
          edge->SetGeometryInError(both);
          report = edge;
          name = "OmbrelEdgeReport";
          break;
        }
        case 2:
          report = new OmbrelGeomReport(_Face.Get(), ZORV5V4NotMigrated);
          report->IsATooSmallFace();
          name = "OmbrelGeomReport";
          break;
        case 3: {
          auto* body = new OmbrelBodyReport(_Body.Get(), ZORV5V4MigratedWithChanges);
          body->SetVolumeRatio(0.97);
          report = body;
          name = "OmbrelBodyReport";
          break;
        }
        case 4:
          report = new OmbrelLumpReport(_Face.Get(), ZORV5V4Migrated);
          name = "OmbrelLumpReport";
          break;
        case 5: {
          auto* edge = new OmbrelEdgeReport(_Edge.Get(), ZORV5V4NotMigrated);
          edge->SmallElement(0.00042);
          edge->SetBodyInError(_Body.Get());
          report = edge;
          name = "OmbrelEdgeReport";
          break;
        }
        case 6:
          report = new OmbrelSurfaceReport(_Face.Get(), ZORV5V4Failed);
          report->IsInError();
          report->SetBodyInError(_Body.Get());
          name = "OmbrelSurfaceReport";
          break;
        case 7:
          report = new OmbrelWireReport(_Face.Get(), ZORV5V4Migrated);
          name = "OmbrelWireReport";
          break;
        default:
          report = new OmbrelGeomReport(_Face.Get(), ZORV5V4Migrated);
          name = "OmbrelGeomReport";
      }
      // Gives each report a number of its own, from 4001 for the first to 404000 for the last of
      // 400000, so the rows are not all alike.
      report->SetV4Data(static_cast<int>(4001 + i));
      // The three containers grow together and must stay in step. Report i is _Owned[i] and
      // Classes[i] but List[i + 1], since List counts from 1. Only _Owned deletes the reports.
      _Owned.emplace_back(report);
      List.Append(report);
      Classes.push_back(name);
    }
  }
  // List is declared first and so destroyed last, after _Owned has deleted the reports. Emptying
  // it here keeps it from still holding their pointers by then.
  ~Reports() { List.RemoveAll(ZORCollec::KeepAllocatedMemory); }
  Reports(const Reports&) = delete;
  Reports& operator=(const Reports&) = delete;

  // Called before the timed loops and before any allocation count starts, so building the reports
  // enters neither figure. The runner may call a row's body several times, and the later calls
  // find the reports made. The reference stays valid when other sizes are added, because a
  // std::map does not move its elements, and all sizes stay in memory until the program ends.
  static Reports& OfSize(long iCount) {
    static std::map<long, std::unique_ptr<Reports>> made;
    std::unique_ptr<Reports>& reports = made[iCount];
    if (!reports) reports = std::make_unique<Reports>(iCount);
    return *reports;
  }

  ZORListPtrOmbrelGeomReport List;
  std::vector<const char*> Classes;  // what the floor knows of each without asking

 private:
  // These three are declared before _Owned, so they are destroyed after it and outlive the reports
  // made on them.
  Held<ZORGeometry> _Face;
  Held<ZOREdge> _Edge;
  Held<ZORBody> _Body;
  std::vector<std::unique_ptr<OmbrelGeomReport>> _Owned;
};

// Where both sides write: the null device, through one buffer of 64 KiB.
class NullFile {
 public:
  NullFile() : _File(std::fopen("/dev/null", "wb")) {
    // Has to come before the first write, since a stream's buffering may not be changed once it
    // has been used.
    std::setvbuf(_File, nullptr, _IOFBF, 1 << 16);
  }
  ~NullFile() { std::fclose(_File); }
  NullFile(const NullFile&) = delete;
  NullFile& operator=(const NullFile&) = delete;
  std::FILE* Get() const { return _File; }

 private:
  std::FILE* _File;
};

// Borrows the stream without closing it, so the NullFile that owns it must outlive the sink.
class FileSink : public OmbrelReportSink {
 public:
  explicit FileSink(std::FILE* iFile) : _File(iFile) {}
  // True only when every byte was taken. An empty write also succeeds, since fwrite then returns
  // 0, which equals iSize.
  bool Write(const char* iData, std::size_t iSize) override {
    return std::fwrite(iData, 1, iSize, _File) == iSize;
  }

 private:
  std::FILE* _File;
};

// iFormat is the index into kNames in RegisterFeedRows, so the enumerators have to be numbered in
// that order: 0 for jsonl, 1 for csv, 2 for html.
OmbrelReportFormat FormatOf(int iFormat) { return static_cast<OmbrelReportFormat>(iFormat); }

// The reports, the file and the sink are made before the count starts, so the peak takes in only
// what is allocated during the write. The count is stopped before the timed loop. When the first
// write fails, SkipWithError makes the runner drop the row and the loop does not run.
void Writer(benchmark::State& state, int iFormat) {
  Reports& reports = Reports::OfSize(state.range(0));
  const NullFile file;
  FileSink sink(file.Get());
  const OmbrelReportWriteOptions options;
  // Once before the timing: the heap that the writer holds at its peak.
  ombrel_test::StartAllocationCount();
  const bool written = OmbrelWriteReports(reports.List, FormatOf(iFormat), sink, options);
  const ombrel_test::AllocationCount count = ombrel_test::StopAllocationCount();
  if (!written) state.SkipWithError("the writer failed");
  for (auto _ : state) {
    benchmark::DoNotOptimize(OmbrelWriteReports(reports.List, FormatOf(iFormat), sink, options));
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(count.PeakHeldBytes);
  // N items per iteration: 3 iterations over 100000 reports count as 300000, which gives a rate
  // per report that compares across sizes.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor: the same fields read the same way, written with to_chars and
// fwrite and nothing else: no escaping, no class to find, no counts.
class PlainWrite {
 public:
  explicit PlainWrite(std::FILE* iFile) : _File(iFile) {}
  void Text(std::string_view iText) { std::fwrite(iText.data(), 1, iText.size(), _File); }
  void Number(long long iNumber) {
    // The longest long long, -9223372036854775808, takes 20 characters, so to_chars cannot run out
    // of room and its error code needs no look.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, iNumber).ptr;
    std::fwrite(digits, 1, static_cast<std::size_t>(end - digits), _File);
  }

 private:
  std::FILE* _File;
};

// One report's values as the row functions take them. Text is only a view of the string that Floor
// reuses, so a Fields must be written out before the next report is read. Floor fills it by
// position in braces, so the order of the members matters.
struct Fields {
  int Position;
  const char* Class;
  ZORV5V4TransactionStatus Status;
  int Pathology;
  int V4;
  int Geometries;
  bool Body;
  std::string_view Text;
};

// Position serves as both position and element_id, and the kind is a constant. Severity is no
// field of the report: it is worked out from status and pathology for each row.
void FloorJsonLine(PlainWrite& ioOut, const Fields& iF) {
  ioOut.Text("{\"position\":");
  ioOut.Number(iF.Position);
  ioOut.Text(",\"element_id\":");
  ioOut.Number(iF.Position);
  ioOut.Text(",\"element_kind\":\"geometry\",\"class\":\"");
  ioOut.Text(iF.Class);
  ioOut.Text("\",\"status\":\"");
  ioOut.Text(OmbrelStatusName(iF.Status));
  ioOut.Text("\",\"severity\":\"");
  ioOut.Text(OmbrelSeverityName(OmbrelSeverityOf(iF.Status, iF.Pathology)));
  ioOut.Text("\",\"pathology\":");
  ioOut.Number(iF.Pathology);
  ioOut.Text(",\"pathology_name\":\"");
  ioOut.Text(OmbrelPathologyName(iF.Pathology));
  ioOut.Text("\",\"v4_datum\":");
  ioOut.Number(iF.V4);
  ioOut.Text(",\"geometry_count\":");
  ioOut.Number(iF.Geometries);
  ioOut.Text(iF.Body ? ",\"body_in_error\":true,\"text\":\""
                     : ",\"body_in_error\":false,\"text\":\"");
  ioOut.Text(iF.Text);
  ioOut.Text("\"}\n");
}

// The same values in the same order as FloorJsonLine, without the keys, so a field added to one
// belongs in the other.
void FloorCsvRow(PlainWrite& ioOut, const Fields& iF) {
  ioOut.Number(iF.Position);
  ioOut.Text(",");
  ioOut.Number(iF.Position);
  ioOut.Text(",geometry,");
  ioOut.Text(iF.Class);
  ioOut.Text(",");
  ioOut.Text(OmbrelStatusName(iF.Status));
  ioOut.Text(",");
  ioOut.Text(OmbrelSeverityName(OmbrelSeverityOf(iF.Status, iF.Pathology)));
  ioOut.Text(",");
  ioOut.Number(iF.Pathology);
  ioOut.Text(",");
  ioOut.Text(OmbrelPathologyName(iF.Pathology));
  ioOut.Text(",");
  ioOut.Number(iF.V4);
  ioOut.Text(",");
  ioOut.Number(iF.Geometries);
  ioOut.Text(iF.Body ? ",true," : ",false,");
  ioOut.Text(iF.Text);
  ioOut.Text("\r\n");
}

// The page's part per report: its array of the data.
void FloorPageRow(PlainWrite& ioOut, const Fields& iF) {
  ioOut.Text(",\n[");
  ioOut.Number(iF.Position);
  ioOut.Text(",\"geometry\",");
  // "Ombrel" is six letters long, so index 6 is the first letter after it: 'E' in OmbrelEdgeReport
  // gives 1, 'G' in OmbrelGeomReport gives 0. This replaces a string comparison, and holds only
  // while every name in Classes starts with those six letters.
  ioOut.Number(iF.Class[6] == 'E' ? 1 : 0);
  ioOut.Text(",");
  // Status goes out as its number, not its name as in the other two formats, and so does severity
  // below.
  ioOut.Number(iF.Status);
  ioOut.Text(",");
  ioOut.Number(static_cast<int>(OmbrelSeverityOf(iF.Status, iF.Pathology)));
  ioOut.Text(",");
  ioOut.Number(iF.Pathology);
  ioOut.Text(",");
  ioOut.Number(iF.V4);
  ioOut.Text(",");
  ioOut.Number(iF.Geometries);
  ioOut.Text(iF.Body ? ",1,\"" : ",0,\"");
  ioOut.Text(iF.Text);
  ioOut.Text("\"]");
}

void Floor(benchmark::State& state, int iFormat) {
  Reports& reports = Reports::OfSize(state.range(0));
  const NullFile file;
  PlainWrite out(file.Get());
  // Chosen once, outside the loop, so that no test of the format is paid per report. Any value
  // other than 0 or 1 takes the page's row.
  void (*row)(PlainWrite&, const Fields&) = iFormat == 0   ? FloorJsonLine
                                            : iFormat == 1 ? FloorCsvRow
                                                           : FloorPageRow;
  // Both live outside the loop so that their storage can serve one report after another.
  ZORListPtrZORGeometry geometries;
  ZORUnicodeString text;
  for (auto _ : state) {
    for (int position = 1; position <= reports.List.Size(); ++position) {
      OmbrelGeomReport& report = *reports.List[position];
      // Emptied for each report so that the size read below counts this report's geometries alone.
      // The memory is kept to spare an allocation per report.
      geometries.RemoveAll(ZORCollec::KeepAllocatedMemory);
      Fields f{position,
               reports.Classes[static_cast<std::size_t>(position - 1)],
               ZORV5V4NotStarted,
               0,
               0,
               0,
               false,
               {}};
      // Fills the list, the status, the text and the pathology by reference. The geometry count
      // and the view of the text have to be taken after it.
      report.GetData(geometries, f.Status, text, f.Pathology);
      report.GetV4Data(f.V4);
      f.Body = report.GetBodyInError() != nullptr;
      f.Geometries = geometries.Size();
      f.Text = text.View();
      row(out, f);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#if defined(OMBREL_BENCH_WITH_TOOL)
// What the model and its reports hold, counted on the same model while the
// run waits: the model, as the heap that the run holds once it is read (its
// table of elements and their geometry, and the little the run held before);
// the reports, each copied (a copy holds what its source holds: its object,
// its list, its text), then given back. The run's own count is set aside
// meanwhile.
class Footprint : public ombrel_report_tool::DemoProbe {
 public:
  // Runs in the middle of RunDemo, while DemoPeakHeap's count is going. The count is stopped to be
  // read, then resumed from the same figures, so the peak still spans the whole run.
  void ModelRead() override {
    const ombrel_test::AllocationCount run = ombrel_test::StopAllocationCount();
    ModelBytes = static_cast<double>(run.HeldBytes);
    ombrel_test::ResumeAllocationCount(run);
  }
  void ReportsMade(const ZORListPtrOmbrelGeomReport& iReports) override {
    const ombrel_test::AllocationCount run = ombrel_test::StopAllocationCount();
    std::vector<std::unique_ptr<OmbrelGeomReport>> copies;
    // Reserved before the count below starts, so the array of pointers is not taken for memory of
    // the reports.
    copies.reserve(static_cast<std::size_t>(iReports.Size()));
    ombrel_test::StartAllocationCount();
    for (int position = 1; position <= iReports.Size(); ++position) {
      copies.emplace_back(new OmbrelGeomReport(*iReports[position]));
    }
    ReportBytes = static_cast<double>(ombrel_test::StopAllocationCount().HeldBytes);
    // The copies are freed before the run's count resumes; otherwise their release would be
    // charged to a run that never allocated them.
    copies.clear();
    ombrel_test::ResumeAllocationCount(run);
  }
  // Both stay 0 if the demo never calls the probe, and DemoPeakHeap then reports NaN as the share.
  double ModelBytes = 0;
  double ReportBytes = 0;
};

// Peak and held are overwritten at each iteration and so tell of the last one; the row is
// registered with a single iteration. The count covers RunDemo alone, as the probe, options and
// streams are built before it starts.
void DemoPeakHeap(benchmark::State& state) {
  std::ofstream nowhere("/dev/null");
  double peak = 0;
  double held = 0;
  for (auto _ : state) {
    Footprint footprint;
    ombrel_report_tool::DemoOptions options;
    options.Elements = kDemoElements;
    options.Probe = &footprint;
    ombrel_report_tool::Streams streams{nowhere, nowhere, {}};
    ombrel_test::StartAllocationCount();
    const int status = ombrel_report_tool::RunDemo(options, streams);
    const ombrel_test::AllocationCount count = ombrel_test::StopAllocationCount();
    if (status != 0) state.SkipWithError("the demo failed");
    peak = static_cast<double>(count.PeakHeldBytes);
    held = footprint.ModelBytes + footprint.ReportBytes;
  }
  state.counters["peak_heap_bytes"] = peak;
  state.counters["model_and_reports_bytes"] = held;
  // The part of the peak that model and reports do not explain. A peak of 220 MB over 200 MB held
  // gives 0.10, just what the goal allows. NaN stands in when nothing was held, instead of a
  // division by zero.
  state.counters["beyond_share"] = held > 0 ? (peak - held) / held : std::nan("");
}

// The feeds that render reads: a demo run's JSON Lines of N elements, made
// once per size in the temporary folder and kept for the run of the program.
std::string DemoFeed(long iElements) {
  // Removed when the program ends.
  static struct Feeds {
    std::map<long, std::string> Paths;
    ~Feeds() {
      for (const auto& entry : Paths) std::remove(entry.second.c_str());
    }
  } feeds;
  // An empty path means that the feed is not made yet. A failed run clears it again, so the next
  // call tries anew and Render sees the empty string as the failure.
  std::string& path = feeds.Paths[iElements];
  if (!path.empty()) return path;
  // The process number keeps two runs at once apart, and the element count keeps the sizes apart,
  // as in /tmp/ombrel-bench-feed-4321-100000.jsonl.
  path = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
         "/ombrel-bench-feed-" + std::to_string(::getpid()) + "-" + std::to_string(iElements) +
         ".jsonl";
  std::ofstream nowhere("/dev/null");
  ombrel_report_tool::DemoOptions options;
  options.Elements = static_cast<int>(iElements);
  options.JsonLines = path;
  ombrel_report_tool::Streams streams{nowhere, nowhere, {}};
  if (ombrel_report_tool::RunDemo(options, streams) != 0) path.clear();
  return path;
}

// render of a demo feed to JSON Lines into /dev/null, beside its floor: the
// demo writing that same feed (its model, its diagnoses and its writer).
// The peak heap of one run of each is counted before the timing.
void Render(benchmark::State& state) {
  // The feed is written before anything is counted or timed, so only reading it and writing it out
  // again are measured.
  const std::string feed = DemoFeed(state.range(0));
  if (feed.empty()) {
    state.SkipWithError("the demo could not write its feed");
    return;
  }
  std::ofstream nowhere("/dev/null");
  ombrel_report_tool::RenderOptions options;
  options.Feed = feed;
  options.Language = "en";
  options.JsonLines = "/dev/null";
  // The counted run and the timed ones share this lambda, so they do the same work, each with
  // fresh Streams.
  const auto run = [&] {
    ombrel_report_tool::Streams streams{nowhere, nowhere, {}};
    return ombrel_report_tool::RunRender(options, streams);
  };
  ombrel_test::StartAllocationCount();
  const int status = run();
  // The count is stopped before the status is looked at, so it is closed on a failure too and
  // never runs into the timed loop.
  state.counters["peak_heap_bytes"] =
      static_cast<double>(ombrel_test::StopAllocationCount().PeakHeldBytes);
  if (status != 0) state.SkipWithError("render failed");
  for (auto _ : state) benchmark::DoNotOptimize(run());
}

// Takes the same N, language and output as Render but reads no feed. Its peak heap is shown in the
// run's figures only: FeedGoals reads Render's.
void RenderFloor(benchmark::State& state) {
  std::ofstream nowhere("/dev/null");
  ombrel_report_tool::DemoOptions options;
  options.Elements = static_cast<int>(state.range(0));
  options.JsonLines = "/dev/null";
  options.Language = "en";
  const auto run = [&] {
    ombrel_report_tool::Streams streams{nowhere, nowhere, {}};
    return ombrel_report_tool::RunDemo(options, streams);
  };
  ombrel_test::StartAllocationCount();
  const int status = run();
  state.counters["peak_heap_bytes"] =
      static_cast<double>(ombrel_test::StopAllocationCount().PeakHeldBytes);
  if (status != 0) state.SkipWithError("the demo failed");
  for (auto _ : state) benchmark::DoNotOptimize(run());
}
#endif

}  // namespace

// Each name gets the size appended by the runner, as in "feed/floor_csv/200000", and FeedGoals
// puts the same strings together to look the rows up. A name changed on one side alone leaves its
// goals at NaN.
void RegisterFeedRows() {
  static const char* const kNames[] = {"jsonl", "csv", "html"};
  for (int format = 0; format < 3; ++format) {
    for (const bool floor : {false, true}) {
      const std::string name = std::string("feed/") + (floor ? "floor_" : "") + kNames[format];
      benchmark::internal::Benchmark* row =
          floor ? benchmark::RegisterBenchmark(name.c_str(), Floor, format)
                : benchmark::RegisterBenchmark(name.c_str(), Writer, format);
      for (const long size : kFeedSizes) row->Arg(size);
      // Only the aggregates of the repetitions are reported, and AddLeast adds to them the least,
      // which is what the goals read.
      row->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
      AddLeast(row);
    }
  }
#if defined(OMBREL_BENCH_WITH_TOOL)
  // Run once, as its goal reads memory and not time, so it needs no AddLeast.
  benchmark::RegisterBenchmark("demo/peak_heap_1000000", DemoPeakHeap)
      ->Iterations(1)
      ->Repetitions(1)
      ->Unit(benchmark::kMillisecond);
  for (const bool floor : {false, true}) {
    benchmark::internal::Benchmark* row =
        floor ? benchmark::RegisterBenchmark("render/floor_demo_jsonl", RenderFloor)
              : benchmark::RegisterBenchmark("render/jsonl", Render);
    for (const long size : kFeedSizes) row->Arg(size);
    row->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    AddLeast(row);
  }
#endif
}

// Gives three goals per format, nine in all, and four more when the tool is built in. A row that
// did not run yields NaN, which passes through the divisions, so its goal is still listed with NaN
// as its figure.
std::vector<Goal> FeedGoals(const GoalReporter& iReport) {
  std::vector<Goal> goals;
  // Name has to match kNames in RegisterFeedRows; What is only for the reader.
  static const struct {
    const char* What;
    const char* Name;
  } kFormats[] = {{"JSON Lines", "jsonl"}, {"CSV", "csv"}, {"the page", "html"}};
  const std::string largest = "/" + std::to_string(kFeedSizes.back());
  const std::string smallest = "/" + std::to_string(kFeedSizes.front());
  for (const auto& format : kFormats) {
    const std::string row = std::string("feed/") + format.Name;
    // Judged at the largest size only. A writer at 60 ms beside a floor at 40 ms gives 1.5 and
    // passes the limit of 2.0.
    goals.push_back(
        {std::string("writing ") + format.What + ", per report / its floor (to_chars + fwrite)",
         iReport.Nanoseconds(row + largest) /
             iReport.Nanoseconds(std::string("feed/floor_") + format.Name + largest),
         2.0, Bound::kAtMost, "x", "at " + std::to_string(kFeedSizes.back()) + " reports"});
    std::string note;
    // Takes the row's name without a size and fills note, so it has to run before the goal below
    // uses the note. Linear work gives about 2 per doubling and quadratic about 4, so 2.3 leaves
    // some room for noise.
    const double growth = GrowthPerDoubling(iReport, row, kFeedSizes, note);
    goals.push_back({std::string("growth per doubling of N: writing ") + format.What, growth, 2.3,
                     Bound::kAtMost, "x", std::isnan(growth) ? "" : note});
    const double peak4 = iReport.Counter(row + largest, "peak_heap_bytes");
    const double peak1 = iReport.Counter(row + smallest, "peak_heap_bytes");
    // The limit of exactly 1.0 leaves no room for growth: 70000 bytes at N and 70001 at 4N already
    // miss it. The test for NaN comes before the cast, since converting NaN to long is undefined.
    goals.push_back(
        {std::string("peak heap of writing ") + format.What + " at 4N / at N", peak4 / peak1, 1.0,
         Bound::kAtMost, "x",
         std::isnan(peak4) ? "" : std::to_string(static_cast<long>(peak4)) + " bytes at 4N"});
  }
#if defined(OMBREL_BENCH_WITH_TOOL)
  const char* demo = "demo/peak_heap_1000000";
  // These two only feed the note; the figure judged is beyond_share, worked out in the row itself.
  // The note gives whole MiB, cut and not rounded, so 250.9 shows as 250.
  const double held = iReport.Counter(demo, "model_and_reports_bytes");
  const double peak = iReport.Counter(demo, "peak_heap_bytes");
  goals.push_back(
      {"demo at 1,000,000 elements: peak heap beyond the model's geometry and reports / them",
       iReport.Counter(demo, "beyond_share"), 0.10, Bound::kAtMost, "x",
       std::isnan(held) ? ""
                        : "peak " + std::to_string(static_cast<long>(peak / 1048576)) +
                              " MiB, model and reports " +
                              std::to_string(static_cast<long>(held / 1048576)) + " MiB"});
  const std::string render = "render/jsonl";
  // Both rows write the same number of reports, so 1.5 means that reading a feed back and writing
  // it may take half as long again as making it from the model.
  goals.push_back({"render of a demo feed to JSON Lines / the demo writing that feed",
                   iReport.Nanoseconds(render + largest) /
                       iReport.Nanoseconds("render/floor_demo_jsonl" + largest),
                   1.5, Bound::kAtMost, "x",
                   "at " + std::to_string(kFeedSizes.back()) + " reports"});
  std::string note;
  const double growth = GrowthPerDoubling(iReport, render, kFeedSizes, note);
  goals.push_back({"growth per doubling of N: render", growth, 2.3, Bound::kAtMost, "x",
                   std::isnan(growth) ? "" : note});
  const double peak4 = iReport.Counter(render + largest, "peak_heap_bytes");
  const double peak1 = iReport.Counter(render + smallest, "peak_heap_bytes");
  // Flat but for the line buffer, which grows to the longest line met.
  goals.push_back(
      {"peak heap of render at 4N / at N", peak4 / peak1, 1.05, Bound::kAtMost, "x",
       std::isnan(peak4) ? "" : std::to_string(static_cast<long>(peak4)) + " bytes at 4N"});
#endif
  return goals;
}

}  // namespace ombrel_bench
