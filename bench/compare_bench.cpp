/*
 * Measures how long comparing two report feeds takes and how much heap it holds, against a floor
 * that merely reads the same two feeds. Compare and Floor get their input from FeedPair, which
 * writes each size's files on the first request and hands the same ones to later callers.
 * RegisterCompareRows must put the rows in place before the benchmarks run. CompareGoals then
 * looks the results up by row name and turns them into ratios and per-report costs with limits.
 * Row names and sizes therefore tie the two functions together.
 */
#include "compare_bench.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Commands.h"
#include "OmbrelFindings.h"
#include "allocation_hook.h"
#include "feed/FeedReader.h"

namespace ombrel_bench {
namespace {

// Ascending, each twice the one before. CompareGoals takes front and back as N and 4N, and its
// goal text says so, so new sizes must keep that ratio.
const std::vector<long> kCompareSizes = {100000, 200000, 400000};
// The goal texts and the 1e6 divisor in CompareGoals repeat this number; change them together.
constexpr long kLargeCompare = 1000000;

// Two feeds of iCount reports in the feed's format: a run and the next one,
// in which every hundredth report changed (a value, a severity, a finding
// gone or a new element), as a morning's comparison meets them. Written
// once per size into a folder of their own, removed at exit.
class FeedPair {
 public:
  static FeedPair& OfSize(long iCount) {
    // The map lives until exit, when its destructor removes every folder. Its nodes don't move, so
    // references handed out stay valid as other sizes are added. try_emplace builds the pair in
    // place, which matters because FeedPair cannot be copied.
    static std::map<long, FeedPair> pairs;
    auto found = pairs.find(iCount);
    if (found == pairs.end()) found = pairs.try_emplace(iCount, iCount).first;
    return found->second;
  }

  explicit FeedPair(long iCount) : Reports(iCount) {
    // A writable array, since mkdtemp puts the folder's real name over the X's.
    char pattern[] = "/tmp/ombrel-compare-bench.XXXXXX";
    if (::mkdtemp(pattern) != nullptr) _Folder = pattern;
    Old = _Folder + "/old.jsonl";
    New = _Folder + "/new.jsonl";
    Write(Old, false);
    Write(New, true);
  }
  ~FeedPair() {
    // With an error_code, remove_all doesn't throw a filesystem error out of the destructor.
    std::error_code ignored;
    if (!_Folder.empty()) std::filesystem::remove_all(_Folder, ignored);
  }
  FeedPair(const FeedPair&) = delete;
  FeedPair& operator=(const FeedPair&) = delete;

  long Reports;
  std::string Old;
  std::string New;

 private:
  // The content depends only on r, Reports and iLater, so both feeds agree line by line except at
  // the changed reports.
  void Write(const std::string& iPath, bool iLater) const {
    std::ofstream out(iPath, std::ios::binary);
    out << "{\"run\":{\"format\":1,\"tool\":\"ombrel_bench\",\"version\":\"2.0.0\",\"languages\":"
           "[\"en\"],\"time\":\"2027-01-05T03:00:00Z\",\"model\":\"bench\",\"elements\":"
        << Reports << "}}\n";
    static constexpr const char* kKinds[] = {"face", "edge", "body", "lump"};
    static constexpr const char* kClasses[] = {"OmbrelGeomReport", "OmbrelEdgeReport",
                                               "OmbrelBodyReport", "OmbrelLumpReport"};
    const int findings = OmbrelFindingCount();
    char number[32];
    for (long r = 0; r < Reports; ++r) {
      // The changed rows are 7, 107, 207, 307, then 407 and so on, and r % 400 picks the kind of
      // change: 7 a new element, 107 findings gone, 207 other values, 307 a lower severity. All of
      // them have r % 5 == 2, so none is a report that was already clean.
      const bool changed = iLater && r % 100 == 7;
      long long element = r + 1;
      // Old ids run from 1 to Reports, so the shift cannot hit one in use: with 100000 reports,
      // row 7 goes from element 8 to 100008.
      if (changed && r % 400 == 7) element += Reports;  // an element of its own: added and missing
      const int k = static_cast<int>(r % 4);
      // Four reports in five find something; the others are clean.
      const bool clean = r % 5 == 4 || (changed && r % 400 == 107);
      out << "{\"position\":" << r + 1 << ",\"element_id\":" << element << ",\"element_kind\":\""
          << kKinds[k] << "\",\"class\":\"" << kClasses[k] << "\",\"status\":\""
          << (clean ? "ZORV5V4Migrated" : "ZORV5V4NotMigrated") << "\",\"severity\":\""
          << (clean                       ? "none"
              : changed && r % 400 == 307 ? "warning"
                                          : "error")
          << "\",\"pathology\":0,\"pathology_name\":\"none\",\"v4_datum\":0,\"geometry_count\":1,"
             "\"body_in_error\":false,\"text\":\"A report's text of about the length of the "
             "library's.\",\"findings\":[";
      if (!clean) {
        const OmbrelFindingInfo& info = OmbrelFindingAt(static_cast<int>(r % findings));
        out << "{\"id\":\"" << info.Name << "\",\"args\":{";
        for (int a = 0; a < info.ArgumentCount; ++a) {
          // Counts are whole numbers from 0 to 999, other values lie between 0 and 0.9972. Row 207
          // gives 207 or 0.0207, and 208 or 1.0207 in the later feed.
          double value = info.Arguments[a].IsCount ? static_cast<double>(r % 1000)
                                                   : static_cast<double>(r % 9973) / 10000.0;
          if (changed && r % 400 == 207) value += 1;
          // to_chars writes the shortest form that reads back as the same double, whatever the
          // locale. It adds no terminating zero, so the length comes from the end pointer.
          const auto end = std::to_chars(number, number + sizeof number, value).ptr;
          out << (a == 0 ? "\"" : ",\"") << info.Arguments[a].Name
              << "\":" << std::string_view(number, static_cast<std::size_t>(end - number));
        }
        out << "}}";
      }
      out << "]}\n";
    }
    out << "{\"summary\":{\"reports\":" << Reports << "}}\n";
  }

  std::string _Folder;
};

void Compare(benchmark::State& state) {
  // Has to precede the allocation count: the first request for a size writes the feeds, and that
  // work would otherwise count towards the peak.
  const FeedPair& feeds = FeedPair::OfSize(state.range(0));
  std::ofstream nowhere("/dev/null");
  ombrel_report_tool::CompareOptions options;
  options.Old = feeds.Old;
  options.New = feeds.New;
  ombrel_report_tool::Streams streams{nowhere, nowhere, {}};
  // Once before the timing: the heap at its peak.
  ombrel_test::StartAllocationCount();
  const int status = ombrel_report_tool::RunCompare(options, streams);
  const ombrel_test::AllocationCount count = ombrel_test::StopAllocationCount();
  // Status 1 is expected because rows with r % 400 == 7 bring errors on elements that the old feed
  // lacks, 250 of them at 100000 reports. After SkipWithError the timed loop runs no iterations.
  if (status != 1) state.SkipWithError("the comparison did not find the new errors");
  for (auto _ : state) benchmark::DoNotOptimize(ombrel_report_tool::RunCompare(options, streams));
  state.counters["peak_heap_bytes"] = static_cast<double>(count.PeakHeldBytes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor: both feeds read through the same reader, each report's fields
// looked at once, nothing compared or kept.
void Floor(benchmark::State& state) {
  const FeedPair& feeds = FeedPair::OfSize(state.range(0));
  for (auto _ : state) {
    long long seen = 0;
    for (const std::string& path : {feeds.Old, feeds.New}) {
      std::ifstream in(path, std::ios::binary);
      ombrel_report_tool::FeedReader reader(in, path);
      ombrel_report_tool::FeedReport report;
      while (reader.Next(report))
        seen += report.ElementId + static_cast<long long>(report.Findings.size());
    }
    // Keeps the compiler from dropping the sum and the field reads behind it.
    benchmark::DoNotOptimize(seen);
  }
  // Counts the reports of one feed although two are read, just as Compare does, so the two rates
  // can be set side by side.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

void RegisterCompareRows() {
  for (const bool floor : {false, true}) {
    benchmark::internal::Benchmark* row = benchmark::RegisterBenchmark(
        floor ? "compare/floor_read_both" : "compare/feeds", floor ? Floor : Compare);
    for (const long size : kCompareSizes) row->Arg(size);
    row->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    AddLeast(row);
  }
  // One fixed iteration spares the library its search for an iteration count. Compare still goes
  // through the feeds twice here, once for the heap and once for the time.
  benchmark::RegisterBenchmark("compare/feeds", Compare)
      ->Arg(kLargeCompare)
      ->Iterations(1)
      ->Repetitions(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("compare/floor_read_both", Floor)
      ->Arg(kLargeCompare)
      ->Iterations(1)
      ->Repetitions(1)
      ->Unit(benchmark::kMillisecond);
}

std::vector<Goal> CompareGoals(const GoalReporter& iReport) {
  std::vector<Goal> goals;
  const std::string large = "/" + std::to_string(kLargeCompare);
  const std::string largest = "/" + std::to_string(kCompareSizes.back());
  const std::string smallest = "/" + std::to_string(kCompareSizes.front());
  goals.push_back({"comparing two feeds / reading them (the same reader, nothing compared)",
                   iReport.Nanoseconds("compare/feeds" + large) /
                       iReport.Nanoseconds("compare/floor_read_both" + large),
                   1.5, Bound::kAtMost, "x", "two feeds of 1,000,000 reports each"});
  std::string note;
  // Linear time gives about 2 per doubling, so the limit of 2.3 leaves some room for noise.
  const double growth = GrowthPerDoubling(iReport, "compare/feeds", kCompareSizes, note);
  goals.push_back({"growth per doubling of N: comparing two feeds", growth, 2.3, Bound::kAtMost,
                   "x", std::isnan(growth) ? "" : note});
  // What each report adds to the peak, the reader's fixed buffers aside.
  const double peak4 = iReport.Counter("compare/feeds" + largest, "peak_heap_bytes");
  const double peak1 = iReport.Counter("compare/feeds" + smallest, "peak_heap_bytes");
  // Subtracting cancels whatever both sizes hold alike. Peaks of 34,000,000 and 10,000,000 bytes
  // would give 24,000,000 / 300,000 = 80 bytes per report.
  const double perReport =
      (peak4 - peak1) / static_cast<double>(kCompareSizes.back() - kCompareSizes.front());
  goals.push_back(
      {"comparing two feeds: peak heap per report of the old feed, from N to 4N", perReport, 100,
       Bound::kAtMost, "bytes",
       std::isnan(peak4) ? "" : std::to_string(static_cast<long>(peak4 / 1048576)) + " MiB at 4N"});
  // Here the whole peak is divided, fixed buffers included, unlike the difference above.
  const double peakLarge = iReport.Counter("compare/feeds" + large, "peak_heap_bytes");
  goals.push_back({"comparing two feeds of 1,000,000 reports: peak heap per report",
                   peakLarge / 1e6, 110, Bound::kAtMost, "bytes",
                   std::isnan(peakLarge)
                       ? ""
                       : std::to_string(static_cast<long>(peakLarge / 1048576)) + " MiB"});
  return goals;
}

}  // namespace ombrel_bench
