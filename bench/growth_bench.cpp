#include "growth_bench.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "OmbrelGeomReport.h"
#include "PoLineScanner.h"
#include "ZORCatalogFile.h"
#include "ZORCatalogKey.h"
#include "ZORGeometry.h"
#include "ZORListPtrOmbrelGeomReport.h"
#include "ZORListPtrZORGeometry.h"
#include "ZORMsg.h"
#include "ZORMsgCatalog.h"
#include "ZORSentence.h"
#include "ZORString.h"
#include "ZORUnicodeString.h"
#include "flooded_catalog.h"
#include "held.h"

namespace ombrel_bench {
namespace {

// N, 2N and 4N for each operation. Each row's data stays within one level of
// the memory hierarchy at all three sizes, so that a ratio above 2 tells of
// the algorithm and not of the caches; a quadratic version shows as about 4.
const std::vector<long> kReportSizes = {400000, 800000, 1600000};  // beyond the caches: 50 MB at N
const std::vector<long> kListSizes = {2500, 5000, 10000};          // within a core's cache
const std::vector<long> kBulkSizes = {100000, 200000, 400000};
const std::vector<long> kCatalogSizes = {1000, 2000, 4000};  // within a core's cache
const std::vector<long> kLanguageSizes = {12500, 25000, 50000};
const std::vector<long> kResetSizes = {250, 500, 1000};

constexpr const char* kCatalogName = "OmbrelReport_msg";
constexpr const char* kKnownKey = "OmbrelReportServices.TooLargeGap1";

// The counts of the memory rows; a brief run takes a hundredth.
long gResetCount = 100000;
long gLanguageCount = 1000000;
bool gBrief = false;
// A memory row stops early past either bound: what it measured by then
// already misses its goal, and a leak must not take the machine's memory.
constexpr long kRssCapBytes = 64L << 20;
constexpr double kTimeCapSeconds = 10;

std::string ShippedFolder() {
  return std::filesystem::path(OMBREL_BENCH_CATALOG_FILE).parent_path().parent_path().string();
}

void PointAt(const std::string& iFolder) {
  setenv("ZOR_CATALOG_PATH", iFolder.c_str(), 1);
  ZORMsgCatalog::ResetCache();
}

void ShippedCatalogs(const benchmark::State&) { PointAt(ShippedFolder()); }

long ResidentBytes() {
  // Freed memory that the allocator still holds is not what a row leaves.
  malloc_trim(0);
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

double Seconds(std::chrono::steady_clock::time_point iSince) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - iSince).count();
}

// ---------------------------------------------------------------------------
// Collections.

// N one-geometry reports collected into one list, as a host gathers what a
// migration touched.
void GrowthGetData(benchmark::State& state) {
  const Held<ZORGeometry> geometry;  // whose references the reports and lists hold
  std::vector<std::unique_ptr<OmbrelGeomReport>> reports;
  for (long i = 0; i < state.range(0); ++i) {
    reports.push_back(std::make_unique<OmbrelGeomReport>(geometry.Get(), ZORV5V4Migrated));
  }
  for (auto _ : state) {
    ZORListPtrZORGeometry all;
    ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
    ZORUnicodeString message;
    int pathology = 0;
    for (const auto& report : reports) report->GetData(all, status, message, pathology);
    benchmark::DoNotOptimize(all.Size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void GrowthAppendLists(benchmark::State& state) {
  const Held<ZORGeometry> geometry;  // whose references the reports and lists hold
  std::vector<ZORListPtrZORGeometry> lists(static_cast<std::size_t>(state.range(0)));
  for (ZORListPtrZORGeometry& list : lists) list.Append(geometry.Get());
  for (auto _ : state) {
    ZORListPtrZORGeometry all;
    for (const ZORListPtrZORGeometry& list : lists) all.Append(list);
    benchmark::DoNotOptimize(all.Size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same geometry N times: the list's work alone, without the cache misses
// of N objects.
void GrowthSetGeometryInError(benchmark::State& state) {
  const Held<ZORGeometry> geometry;  // whose references the reports and lists hold
  ZORListPtrZORGeometry many;
  for (long i = 0; i < state.range(0); ++i) many.Append(geometry.Get());
  OmbrelGeomReport report(geometry.Get(), ZORV5V4Migrated);
  for (auto _ : state) report.SetGeometryInError(many);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// N appending diagnoses of three numbers into one report: its text and its
// findings' block grow by appends, the block by less than doubling.
void GrowthAppendedFindings(benchmark::State& state) {
  for (auto _ : state) {
    OmbrelGeomReport report(nullptr, ZORV5V4Migrated);
    for (long i = 0; i < state.range(0); ++i) report.SetVolumeRate(0.5, 4, 2);
    benchmark::DoNotOptimize(report.GetFindingCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void GrowthReportList(benchmark::State& state) {
  const Held<ZORGeometry> geometry;  // whose references the reports and lists hold
  OmbrelGeomReport report(geometry.Get(), ZORV5V4Migrated);
  for (auto _ : state) {
    ZORListPtrOmbrelGeomReport list;
    for (long i = 0; i < state.range(0); ++i) list.Append(&report);
    benchmark::DoNotOptimize(list.Size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---------------------------------------------------------------------------
// Catalog files: ordinary keys, and keys chosen to share one run of an index
// under a hash without a seed (what anyone can prepare; the seed of a
// process is out of reach).

// The texts of the largest catalogs; a smaller one is a prefix, since every
// entry takes one line of the same length.
struct CatalogTexts {
  std::string Ordinary;
  std::string Flooded;
  std::size_t LineLength = 0;
};

const CatalogTexts& Texts() {
  static const CatalogTexts texts = [] {
    const std::size_t largest = static_cast<std::size_t>(kCatalogSizes.back());
    CatalogTexts made;
    made.Ordinary = ombrel_flood::CatalogOf(ombrel_flood::OrdinaryKeys(largest), largest);
    made.Flooded = ombrel_flood::CatalogOf(
        ombrel_flood::FloodedKeys(largest, ombrel_flood::Target::kUnkeyedHash), largest);
    made.LineLength = made.Ordinary.size() / largest;
    return made;
  }();
  return texts;
}

// Parsing, the part of a load that depends on the keys; reading the file
// before it is one pass over the bytes.
void ParseCatalog(benchmark::State& state, bool iFlooded) {
  const CatalogTexts& texts = Texts();
  const std::string_view text =
      std::string_view(iFlooded ? texts.Flooded : texts.Ordinary)
          .substr(0, static_cast<std::size_t>(state.range(0)) * texts.LineLength);
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  for (auto _ : state) {
    if (!ZORCatalogFile::Parse(text, "growth", entries, errors)) {
      state.SkipWithError("the generated catalog does not parse");
      return;
    }
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}

void GrowthOrdinaryCatalog(benchmark::State& state) { ParseCatalog(state, false); }
void GrowthFloodedCatalog(benchmark::State& state) { ParseCatalog(state, true); }

// ---------------------------------------------------------------------------
// Hostile sentences: plurals nested N deep whose innermost lacks its other
// case (the check stops at the limit, so flat), and a file of N refused
// sentences (the errors told are bounded, the rest counted: linear).

const std::vector<long> kNestingSizes = {10000, 20000, 40000};
const std::vector<long> kErrorSizes = {25000, 50000, 100000};

void GrowthSentenceNesting(benchmark::State& state) {
  std::string pattern;
  for (long i = 0; i < state.range(0); ++i) pattern += "{ratio, plural, other {";
  pattern += "{ratio, plural, one {x}}";
  for (long i = 0; i < state.range(0); ++i) pattern += "}}";
  ZORSentenceProblem problem;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ZORSentence::Check("OmbrelReportServices.Sentence.SetVolumeRatio",
                                                pattern, "en", false, problem));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void GrowthSentenceErrors(benchmark::State& state) {
  std::string content;
  for (long i = 0; i < state.range(0); ++i) {
    content += "OmbrelReportServices.Sentence.K" + std::to_string(i) + " = \"\";\n";
  }
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  if (!ZORCatalogFile::Parse(content, "/growth/en/Errors_msg.catalog", entries, errors)) {
    state.SkipWithError("the generated catalog does not parse");
    return;
  }
  for (auto _ : state) {
    errors.clear();
    ZORSentence::CheckEntries(content, "/growth/en/Errors_msg.catalog", entries, false, errors);
    benchmark::DoNotOptimize(errors.data());
  }
  state.counters["errors_kept"] = static_cast<double>(errors.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---------------------------------------------------------------------------
// The catalog cache.

// Distinct language values as a host passes its users' settings: codesets and
// modifiers on real languages, and invalid values. Each value is new, but
// they come down to three language chains.
void LanguageOf(long iNumber, char (&oValue)[40]) {
  switch (iNumber % 3) {
    case 0:
      std::snprintf(oValue, sizeof oValue, "fr_FR.c%ld", iNumber);
      break;
    case 1:
      std::snprintf(oValue, sizeof oValue, "de@m%ld", iNumber);
      break;
    default:
      std::snprintf(oValue, sizeof oValue, "%ld!", iNumber);
  }
}

void GrowthDistinctLanguages(benchmark::State& state) {
  char value[40];
  ZORMsgCatalog catalog;
  for (auto _ : state) {
    state.PauseTiming();
    ZORMsgCatalog::ResetCache();
    state.ResumeTiming();
    for (long i = 0; i < state.range(0); ++i) {
      LanguageOf(i, value);
      benchmark::DoNotOptimize(catalog.LoadMsgCatalog(kCatalogName, value));
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ResetAndReload(ZORMsgCatalog& ioCatalog) {
  ZORMsgCatalog::ResetCache();
  ioCatalog.LoadMsgCatalog(kCatalogName, nullptr);
  benchmark::DoNotOptimize(ioCatalog.GetCatalogMsg(kKnownKey));
}

void GrowthResets(benchmark::State& state) {
  ZORMsgCatalog catalog;
  for (auto _ : state) {
    for (long i = 0; i < state.range(0); ++i) ResetAndReload(catalog);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void MemoryAfterResets(benchmark::State& state) {
  ZORMsgCatalog catalog;
  for (auto _ : state) {
    ResetAndReload(catalog);
    const long before = ResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    long done = 0;
    long growth = 0;
    while (done < gResetCount) {
      ResetAndReload(catalog);
      if (++done % 1024 != 0) continue;
      growth = ResidentBytes() - before;
      if (growth > kRssCapBytes || Seconds(start) > kTimeCapSeconds) break;
    }
    growth = ResidentBytes() - before;
    state.counters["rss_growth_bytes"] = static_cast<double>(growth);
    state.counters["resets"] = static_cast<double>(done);
  }
}

// Nanoseconds per load of the known French catalog, from the cache.
double KnownLanguageNanoseconds() {
  constexpr int kLoads = 200000;
  ZORMsgCatalog catalog;
  catalog.LoadMsgCatalog(kCatalogName, "fr");
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kLoads; ++i)
    benchmark::DoNotOptimize(catalog.LoadMsgCatalog(kCatalogName, "fr"));
  return Seconds(start) * 1e9 / kLoads;
}

void MemoryAfterLanguages(benchmark::State& state) {
  char value[40];
  ZORMsgCatalog catalog;
  for (auto _ : state) {
    ZORMsgCatalog::ResetCache();
    const double lookupBefore = KnownLanguageNanoseconds();
    const long before = ResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    long done = 0;
    while (done < gLanguageCount) {
      LanguageOf(done, value);
      catalog.LoadMsgCatalog(kCatalogName, value);
      if (++done % 4096 != 0) continue;
      if (ResidentBytes() - before > kRssCapBytes || Seconds(start) > kTimeCapSeconds) break;
    }
    const long growth = ResidentBytes() - before;
    const double lookupAfter = KnownLanguageNanoseconds();
    state.counters["rss_growth_bytes"] = static_cast<double>(growth);
    state.counters["languages"] = static_cast<double>(done);
    state.counters["known_before_ns"] = lookupBefore;
    state.counters["known_after_ns"] = lookupAfter;
  }
}

// A catalog of about 1 MiB in a folder of its own, which the rows below
// change, spell and surround; removed with the object.
class ReloadFolder {
 public:
  static constexpr const char* kName = "Reload_msg";

  // With iSentences, the shipped English catalog follows the texts: its
  // sentences are compiled at each load, and one is rendered.
  explicit ReloadFolder(bool iSentences = false) {
    char pattern[] = "/tmp/ombrel_bench_reload_XXXXXX";
    if (::mkdtemp(pattern) != nullptr) _Root = pattern;
    std::filesystem::create_directories(_Root + "/en");
    char line[160];
    for (long i = 0; _Content.size() < (1L << 20); ++i) {
      // A text of some sixty bytes, much as a translated message is.
      const int length = std::snprintf(
          line, sizeof line, "text %06ld of a message that a translator wrote, in words.", i);
      _Content += "Reload.Message" + std::to_string(1000000 + i).substr(1) + " = \"";
      _Content.append(line, static_cast<std::size_t>(length));
      _Content += "\";\n";
      _TextBytes += length;
    }
    if (iSentences) {
      std::ifstream in(OMBREL_BENCH_CATALOG_FILE, std::ios::binary);
      std::ostringstream read;
      read << in.rdbuf();
      const std::string shipped = read.str();
      std::vector<ZORCatalogEntry> entries;
      std::vector<ZORCatalogDiagnostic> errors;
      if (ZORCatalogFile::Parse(shipped, OMBREL_BENCH_CATALOG_FILE, entries, errors)) {
        _Content += shipped;
        for (const ZORCatalogEntry& entry : entries)
          _TextBytes += static_cast<long>(entry.Text.size());
      }
    }
    Write();
  }
  ~ReloadFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(_Root, ignored);
  }
  ReloadFolder(const ReloadFolder&) = delete;
  ReloadFolder& operator=(const ReloadFolder&) = delete;

  const std::string& Root() const noexcept { return _Root; }
  double FileBytes() const noexcept { return static_cast<double>(_Content.size()); }
  double TextBytes() const noexcept { return static_cast<double>(_TextBytes); }

  // Changes one digit of the first text and writes the file, in place and
  // by renaming a new file over it in turn, as editors do.
  void Change() {
    char& digit = _Content[_Content.find("text ") + 5];
    digit = digit == '9' ? '0' : static_cast<char>(digit + 1);
    Write(++_Changes % 2 == 0);
  }

 private:
  void Write(bool iInPlace = true) const {
    const std::string path = _Root + "/en/" + kName + ".catalog";
    const std::string written = iInPlace ? path : path + ".new";
    if (FILE* file = std::fopen(written.c_str(), "w")) {
      std::fwrite(_Content.data(), 1, _Content.size(), file);
      std::fclose(file);
    }
    if (!iInPlace) std::rename(written.c_str(), path.c_str());
  }

  std::string _Root = "/tmp/ombrel_bench_reload";
  std::string _Content;
  long _TextBytes = 0;
  long _Changes = 0;
};

long gReloadCount = 1000;
long gSpellingCount = 1000;
long gUnlistedLanguageCount = 200000;

void LoadReloadCatalog() {
  ZORMsgCatalog catalog;
  catalog.LoadMsgCatalog(ReloadFolder::kName, "en");
  benchmark::DoNotOptimize(catalog.GetCatalogMsg("Reload.Message000000"));
}

// A host that reloads its translations as they are edited: the file changes,
// the cache is reset, the catalog loaded again, while a message of each
// version is kept, as a report's text keeps it.
template <bool kSentences>
void MemoryAfterChangedReloads(benchmark::State& state) {
  const ReloadFolder folder(kSentences);
  ReloadFolder& changing = const_cast<ReloadFolder&>(folder);
  std::vector<ZORUnicodeString> kept;
  kept.reserve(static_cast<std::size_t>(gReloadCount));
  for (auto _ : state) {
    PointAt(folder.Root());
    LoadReloadCatalog();
    const long before = ResidentBytes();
    long done = 0;
    while (done < gReloadCount) {
      changing.Change();
      ZORMsgCatalog::ResetCache();
      ZORMsgCatalog catalog;
      catalog.LoadMsgCatalog(ReloadFolder::kName, "en");
      kept.push_back(catalog.GetCatalogMsg("Reload.Message000000").BuildMessage(nullptr));
      if (kSentences) {
        static constexpr ZORCatalogKey kSentence("OmbrelReportServices.Sentence.SetGravityGap");
        ZORUnicodeString sentence;
        ZORSentence::Write(ReloadFolder::kName, kSentence, {}, {{"gap", 0.5}}, sentence,
                           ZORSentence::Place::Replace);
        benchmark::DoNotOptimize(sentence);
      }
      // Twice the goal: past that the row has missed it.
      if (++done % 64 == 0 && static_cast<double>(ResidentBytes() - before) >
                                  2 * folder.TextBytes() * static_cast<double>(gReloadCount)) {
        break;
      }
    }
    const long growth = ResidentBytes() - before;
    state.counters["rss_growth_bytes"] = static_cast<double>(growth);
    state.counters["reloads"] = static_cast<double>(done);
    state.counters["file_bytes"] = folder.FileBytes();
    state.counters["text_bytes"] = folder.TextBytes();
  }
}

// The same folder given again and again, spelt each time another way.
void MemoryAfterSpellings(benchmark::State& state) {
  const ReloadFolder folder;
  for (auto _ : state) {
    ZORMsgCatalog::SetSearchPath({folder.Root()});
    LoadReloadCatalog();
    const long before = ResidentBytes();
    std::string spelling = folder.Root();
    long done = 0;
    while (done < gSpellingCount) {
      spelling += done % 2 == 0 ? "/." : "/";
      ZORMsgCatalog::SetSearchPath({spelling});
      LoadReloadCatalog();
      if (++done % 64 == 0 && ResidentBytes() - before > kRssCapBytes) break;
    }
    state.counters["rss_growth_bytes"] = static_cast<double>(ResidentBytes() - before);
    state.counters["spellings"] = static_cast<double>(done);
    ZORMsgCatalog::ClearSearchPath();
  }
}

// Distinct languages, none on disk, with a catalog folder that cannot be
// listed (a symbolic link to itself: the same for root as for anyone).
void MemoryAfterUnlistedLanguages(benchmark::State& state) {
  const ReloadFolder folder;
  const std::string loop = folder.Root() + "/loop";
  std::filesystem::create_symlink(loop, loop);
  char value[40];
  for (auto _ : state) {
    ZORMsgCatalog::SetSearchPath({loop, folder.Root()});
    LoadReloadCatalog();
    const long before = ResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    long done = 0;
    ZORMsgCatalog catalog;
    while (done < gUnlistedLanguageCount) {
      std::snprintf(value, sizeof value, "x%ld", done);
      catalog.LoadMsgCatalog(ReloadFolder::kName, value);
      if (++done % 4096 != 0) continue;
      if (ResidentBytes() - before > kRssCapBytes || Seconds(start) > kTimeCapSeconds) break;
    }
    state.counters["rss_growth_bytes"] = static_cast<double>(ResidentBytes() - before);
    state.counters["languages"] = static_cast<double>(done);
    ZORMsgCatalog::ClearSearchPath();
  }
}

// The scan of a PO file of N entries, each a translator's comment, a
// fuzzy mark with its previous text and a msgstr of three lines: what every
// po command reads beside gettext's reader.
void GrowthScanPo(benchmark::State& state) {
  const long entries = state.range(0);
  std::string po = "msgid \"\"\nmsgstr \"\"\n\"Language: pl\\n\"\n";
  for (long i = 0; i < entries; ++i) {
    const std::string key = "OmbrelReportServices.Key" + std::to_string(i);
    po += "\n# note\n#, fuzzy\n#| msgid \"old\"\nmsgctxt \"" + key +
          "\"\nmsgid \"The edge is too small: its length is \"\nmsgstr \"\"\n"
          "\"Krawędź jest za mała: \"\n\"jej długość wynosi {length}\"\n";
  }
  for (auto _ : state) {
    std::istringstream in(po);
    const ombrel_report_tool::PoLineScan scan = ombrel_report_tool::ScanPoLines(in);
    benchmark::DoNotOptimize(scan.EntryLines.data());
  }
  state.counters["bytes"] = static_cast<double>(po.size());
}

void Sized(benchmark::internal::Benchmark* iRow, const std::vector<long>& iSizes) {
  for (const long size : iSizes) iRow->Arg(size);
  iRow->Unit(benchmark::kMillisecond);
}

// A ratio of two rows takes the noise of both: the least of five runs each.
void Repeated(benchmark::internal::Benchmark* iRow, const std::vector<long>& iSizes) {
  Sized(iRow, iSizes);
  iRow->Repetitions(5)->ReportAggregatesOnly(true);
  AddLeast(iRow);
  if (!gBrief) iRow->MinTime(0.2);
}

// The memory goals' note: how far a row counted, when not to its full count.
std::string CountNote(const GoalReporter& iReport, const char* iRow, const char* iCounter,
                      long iFull) {
  const double done = iReport.Counter(iRow, iCounter);
  if (std::isnan(done)) return "";
  if (gBrief) return "brief run: " + std::to_string(static_cast<long>(done)) + " only";
  if (done < static_cast<double>(iFull)) {
    return "stopped after " + std::to_string(static_cast<long>(done)) + ", past 64 MB or 10 s";
  }
  return "";
}

}  // namespace

void NoteGrowthArguments(int iArgc, char** iArgv) {
  constexpr char kMinTime[] = "--benchmark_min_time=";
  for (int i = 1; i < iArgc; ++i) {
    if (std::strncmp(iArgv[i], kMinTime, sizeof kMinTime - 1) != 0) continue;
    if (std::strtod(iArgv[i] + sizeof kMinTime - 1, nullptr) < 0.1) {
      gBrief = true;
      gResetCount /= 100;
      gLanguageCount /= 100;
      gReloadCount /= 100;
      gSpellingCount /= 100;
      gUnlistedLanguageCount /= 100;
    }
  }
}

void RegisterGrowthRows() {
  using benchmark::RegisterBenchmark;
  Repeated(RegisterBenchmark("growth/GetData_into_one_list", GrowthGetData), kReportSizes);
  Repeated(RegisterBenchmark("growth/Append_lists", GrowthAppendLists), kListSizes);
  Repeated(RegisterBenchmark("growth/SetGeometryInError", GrowthSetGeometryInError), kBulkSizes);
  Repeated(RegisterBenchmark("growth/report_list", GrowthReportList), kBulkSizes);
  Repeated(RegisterBenchmark("growth/appended_findings", GrowthAppendedFindings), kListSizes);
  Repeated(RegisterBenchmark("growth/parse_catalog", GrowthOrdinaryCatalog), kCatalogSizes);
  Repeated(RegisterBenchmark("growth/parse_flooded_catalog", GrowthFloodedCatalog), kCatalogSizes);
  Repeated(RegisterBenchmark("growth/sentence_nesting", GrowthSentenceNesting), kNestingSizes);
  Repeated(RegisterBenchmark("growth/sentence_errors", GrowthSentenceErrors), kErrorSizes);
  Repeated(RegisterBenchmark("growth/scan_po_file", GrowthScanPo), kCatalogSizes);
  // Every reset may keep what it retires until that is fixed: a few
  // iterations only, whatever the minimum time.
  auto cache = [](benchmark::internal::Benchmark* iRow, const std::vector<long>& iSizes) {
    Sized(iRow, iSizes);
    iRow->Setup(ShippedCatalogs)->Iterations(3);
    AddLeast(iRow);
  };
  cache(RegisterBenchmark("growth/distinct_languages", GrowthDistinctLanguages), kLanguageSizes);
  cache(RegisterBenchmark("growth/resets", GrowthResets), kResetSizes);
  // Once, whatever the repetitions asked for: the growth of memory is that of
  // one run, which a later run would find already there.
  RegisterBenchmark("growth/rss_after_resets", MemoryAfterResets)
      ->Setup(ShippedCatalogs)
      ->Iterations(1)
      ->Repetitions(1)
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("growth/rss_after_languages", MemoryAfterLanguages)
      ->Setup(ShippedCatalogs)
      ->Iterations(1)
      ->Repetitions(1)
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("growth/rss_after_changed_reloads", MemoryAfterChangedReloads<false>)
      ->Iterations(1)
      ->Repetitions(1)
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("growth/rss_after_changed_reloads_with_sentences",
                    MemoryAfterChangedReloads<true>)
      ->Iterations(1)
      ->Repetitions(1)
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("growth/rss_after_spellings", MemoryAfterSpellings)
      ->Iterations(1)
      ->Repetitions(1)
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("growth/rss_after_unlisted_languages", MemoryAfterUnlistedLanguages)
      ->Iterations(1)
      ->Repetitions(1)
      ->Unit(benchmark::kMillisecond);
}

std::vector<Goal> GrowthGoals(const GoalReporter& iReport) {
  std::vector<Goal> goals;
  const struct {
    const char* what;
    const char* row;
    const std::vector<long>& sizes;
  } growing[] = {
      {"GetData of N reports into one list", "growth/GetData_into_one_list", kReportSizes},
      {"Append of N lists into one", "growth/Append_lists", kListSizes},
      {"SetGeometryInError with N geometries", "growth/SetGeometryInError", kBulkSizes},
      {"a report list of N", "growth/report_list", kBulkSizes},
      {"N appending diagnoses into one report", "growth/appended_findings", kListSizes},
      {"parsing a catalog of N keys", "growth/parse_catalog", kCatalogSizes},
      {"parsing a flooded catalog of N keys", "growth/parse_flooded_catalog", kCatalogSizes},
      {"checking a sentence of plurals nested N deep", "growth/sentence_nesting", kNestingSizes},
      {"checking a file of N refused sentences", "growth/sentence_errors", kErrorSizes},
      {"scanning a PO file of N entries", "growth/scan_po_file", kCatalogSizes},
      {"N distinct languages to LoadMsgCatalog", "growth/distinct_languages", kLanguageSizes},
      {"N ResetCache + reload", "growth/resets", kResetSizes},
  };
  for (const auto& g : growing) {
    std::string note;
    const double worst = GrowthPerDoubling(iReport, g.row, g.sizes, note);
    goals.push_back({std::string("growth per doubling of N: ") + g.what, worst, 2.3, Bound::kAtMost,
                     "x", std::isnan(worst) ? "" : note});
  }
  const double mb = 1024.0 * 1024.0;
  const std::string resets = std::to_string(gResetCount);
  const std::string languages = std::to_string(gLanguageCount);
  goals.push_back({"RSS growth after " + resets + " resets of unchanged catalogs",
                   iReport.Counter("growth/rss_after_resets", "rss_growth_bytes") / mb, 1.0,
                   Bound::kAtMost, "MB",
                   CountNote(iReport, "growth/rss_after_resets", "resets", gResetCount)});
  goals.push_back({"RSS growth after " + languages + " distinct languages",
                   iReport.Counter("growth/rss_after_languages", "rss_growth_bytes") / mb, 1.0,
                   Bound::kAtMost, "MB",
                   CountNote(iReport, "growth/rss_after_languages", "languages", gLanguageCount)});
  goals.push_back({"LoadMsgCatalog(name, \"fr\") after the distinct languages / before",
                   iReport.Counter("growth/rss_after_languages", "known_after_ns") /
                       iReport.Counter("growth/rss_after_languages", "known_before_ns"),
                   1.5, Bound::kAtMost, "x", ""});
  for (const bool sentences : {false, true}) {
    const char* reloads = sentences ? "growth/rss_after_changed_reloads_with_sentences"
                                    : "growth/rss_after_changed_reloads";
    const double done = iReport.Counter(reloads, "reloads");
    std::string reloadNote = CountNote(iReport, reloads, "reloads", gReloadCount);
    if (!std::isnan(done)) {
      const std::string share = std::to_string(iReport.Counter(reloads, "file_bytes") /
                                               iReport.Counter(reloads, "text_bytes"));
      reloadNote += (reloadNote.empty() ? "" : "; ") + std::string("file / text bytes: ") +
                    share.substr(0, 4);
    }
    goals.push_back({std::string("RSS growth per changed reload of a 1 MiB catalog") +
                         (sentences ? " with the English sentences" : "") + " / its text bytes",
                     iReport.Counter(reloads, "rss_growth_bytes") / done /
                         iReport.Counter(reloads, "text_bytes"),
                     1.1, Bound::kAtMost, "x", reloadNote});
  }
  goals.push_back(
      {"RSS growth after " + std::to_string(gSpellingCount) + " spellings of one catalog folder",
       iReport.Counter("growth/rss_after_spellings", "rss_growth_bytes") / mb, 1.0, Bound::kAtMost,
       "MB", CountNote(iReport, "growth/rss_after_spellings", "spellings", gSpellingCount)});
  goals.push_back({"RSS growth after " + std::to_string(gUnlistedLanguageCount) +
                       " distinct languages, a folder that cannot be listed",
                   iReport.Counter("growth/rss_after_unlisted_languages", "rss_growth_bytes") / mb,
                   1.0, Bound::kAtMost, "MB",
                   CountNote(iReport, "growth/rss_after_unlisted_languages", "languages",
                             gUnlistedLanguageCount)});
  return goals;
}

}  // namespace ombrel_bench
