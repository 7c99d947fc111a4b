// ombrel_bench: the speed of the report library's lookups, diagnoses, records
// and numbers, set beside the usual message catalogs (gettext on a .mo made
// from our own English catalog) and beside a floor (a hash map find and a
// copy), all in one program so that every ratio comes from one run on one
// machine. After the rows it prints the goals, each a ratio of two rows of
// this run (or a figure of one), with PASS or MISS.
//
//   ombrel_bench [Google Benchmark flags] [--markdown]
//
// --markdown also prints every row as a Markdown table, for bench/README.md.
#include <benchmark/benchmark.h>
#include <libintl.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "OmbrelCatalogServices.h"
#include "OmbrelEdgeReport.h"
#include "OmbrelGeomReport.h"
#include "ZORBody.h"
#include "ZORCollec.h"
#include "ZOREdge.h"
#include "ZORGeometry.h"
#include "ZORListPtrZORGeometry.h"
#include "ZORMsgCatalog.h"
#include "ZORUnicodeString.h"
#include "bench_catalogs.h"
#include "goal_report.h"
#include "growth_bench.h"
#include "heap_counter.h"

namespace ombrel_bench {
namespace {

constexpr const char* kCatalogName = "OmbrelReport_msg";
constexpr const char* kDomain = "OmbrelReport_msg";  // the gettext domain of the .mo
constexpr const char* kGap1 = "OmbrelReportServices.TooLargeGap1";
constexpr const char* kGap2 = "OmbrelReportServices.TooLargeGap2";
constexpr std::size_t kSizes[] = {51, 10000, 1000000};

// Values of the kind the migration measures: short, long, tiny, huge, signed.
constexpr std::array<double, 16> kDoubles = {
    0.12,       0.01,    2.5,       1e-05,  0.333333333333,   100.0,
    123456.789, 7.25e-8, -0.5,      42.0,   3.14159265358979, 0.0625,
    1.5e10,     -0.001,  9.9999999, 6.02e23};
constexpr std::array<int, 16> kInts = {
    0, 7, -3, 12, 15, 100, 2147483647, -2147483647 - 1, 42, 65536, 999, -1, 1234567, 31, 5, 80000};

CatalogTexts gTexts;  // the shipped English catalog
std::string_view gKeyViews[kLibraryKeyCount];
std::string gGettextSkipped;  // why the gettext rows do not run; empty when they do

inline std::size_t Next(std::size_t iIndex, std::size_t iCount) {
  return ++iIndex == iCount ? 0 : iIndex;
}

// One reference on a new platform object, given back at the end of scope.
template <class T>
class Held {
 public:
  Held() : _Object(new T) {}
  ~Held() { _Object->Release(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* Get() const { return _Object; }

 private:
  T* _Object;
};

// iCount distinct geometries in a list; the set holds their references.
class GeometrySet {
 public:
  explicit GeometrySet(int iCount) {
    for (int i = 0; i < iCount; ++i) _List.Append(new ZORGeometry);
  }
  ~GeometrySet() {
    for (int i = 1; i <= _List.Size(); ++i) _List[i]->Release();
  }
  GeometrySet(const GeometrySet&) = delete;
  GeometrySet& operator=(const GeometrySet&) = delete;
  ZORListPtrZORGeometry& List() { return _List; }

 private:
  ZORListPtrZORGeometry _List;
};

// A report whose text a row can put back between calls, so that appending
// rows measure reports of a realistic length and not an ever longer text.
class RowReport : public OmbrelGeomReport {
 public:
  using OmbrelGeomReport::OmbrelGeomReport;
  void SetText(const ZORUnicodeString& iText) { _Message = iText; }
  void ClearText() { _Message = ZORUnicodeString(); }
};

// ---------------------------------------------------------------------------
// Which catalogs the platform searches: the shipped one (the process's own
// setting) for most rows, a folder of generated catalogs for the size rows.

struct SizedCatalogs {
  std::string Folder;  // empty until made
  std::map<std::size_t, std::uintmax_t> Bytes;
  std::string Error;
  bool Active = false;
  bool HadPath = false;
  std::string OriginalPath;
};
SizedCatalogs gSized;

std::string SizedName(std::size_t iKeys) { return "OmbrelBench" + std::to_string(iKeys); }

void ShippedSetup(const benchmark::State&) {
  if (!gSized.Active) return;
  if (gSized.HadPath) {
    setenv("ZOR_CATALOG_PATH", gSized.OriginalPath.c_str(), 1);
  } else {
    unsetenv("ZOR_CATALOG_PATH");
  }
  ZORMsgCatalog::ResetCache();
  gSized.Active = false;
}

bool MakeSizedCatalogs() {
  if (!gSized.Folder.empty() || !gSized.Error.empty()) return gSized.Error.empty();
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ombrel_bench.XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    gSized.Error = "cannot make a folder for the generated catalogs";
    return false;
  }
  gSized.Folder = buffer.data();
  std::error_code ignored;
  std::filesystem::create_directory(gSized.Folder + "/en", ignored);
  for (const std::size_t keys : kSizes) {
    const std::string path = gSized.Folder + "/en/" + SizedName(keys) + ".catalog";
    const std::uintmax_t bytes = WriteSizedCatalog(path, gTexts, keys);
    if (bytes == 0) {
      gSized.Error = "cannot write " + path;
      return false;
    }
    gSized.Bytes[keys] = bytes;
  }
  return true;
}

void SizedSetup(const benchmark::State&) {
  if (gSized.Active || !MakeSizedCatalogs()) return;
  const char* original = getenv("ZOR_CATALOG_PATH");
  gSized.HadPath = original != nullptr;
  gSized.OriginalPath = original ? original : "";
  setenv("ZOR_CATALOG_PATH", gSized.Folder.c_str(), 1);
  ZORMsgCatalog::ResetCache();
  gSized.Active = true;
}

void RemoveSizedCatalogs() {
  if (gSized.Folder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(gSized.Folder, ignored);
}

// ---------------------------------------------------------------------------
// Lookups.

void UseCatalogPresent(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    ZORUnicodeString text = use_catalog(kLibraryKeys[i], kCatalogName);
    benchmark::DoNotOptimize(text);
    i = Next(i, kLibraryKeyCount);
  }
  state.SetItemsProcessed(state.iterations());
}

void UseCatalogMissingKey(benchmark::State& state) {
  for (auto _ : state) {
    ZORUnicodeString text = use_catalog("OmbrelReportServices.NoSuchMessage", kCatalogName);
    benchmark::DoNotOptimize(text);
  }
}

void UseCatalogUnknownCatalog(benchmark::State& state) {
  for (auto _ : state) {
    ZORUnicodeString text = use_catalog(kGap1, "OmbrelReport_none");
    benchmark::DoNotOptimize(text);
  }
}

void ProgressBarComment(benchmark::State& state) {
  int number = 0;
  for (auto _ : state) {
    ZORUnicodeString text = GetProgressBarComment(number);
    benchmark::DoNotOptimize(text);
    number = (number + 1) & 3;
  }
}

void Dgettext(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const char* text = dgettext(kDomain, kLibraryKeys[i]);
    benchmark::DoNotOptimize(text);
    i = Next(i, kLibraryKeyCount);
  }
}

void DgettextCopy(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text(dgettext(kDomain, kLibraryKeys[i]));
    benchmark::DoNotOptimize(text);
    i = Next(i, kLibraryKeyCount);
  }
}

void FloorFindCopy(benchmark::State& state) {
  const auto& table = gTexts.Table;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto found = table.find(gKeyViews[i]);
    std::string text(found->second);
    benchmark::DoNotOptimize(text);
    i = Next(i, kLibraryKeyCount);
  }
  state.SetItemsProcessed(state.iterations());
}

// The floor without its copy: what the copy of the text costs in the floor.
void FloorFind(benchmark::State& state) {
  const auto& table = gTexts.Table;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto found = table.find(gKeyViews[i]);
    benchmark::DoNotOptimize(found->second.data());
    i = Next(i, kLibraryKeyCount);
  }
}

// ---------------------------------------------------------------------------
// Diagnoses.

void DiagnosisIsInError(benchmark::State& state) {
  Held<ZORGeometry> geometry;
  OmbrelGeomReport report(geometry.Get(), ZORV5V4Migrated);
  for (auto _ : state) report.IsInError();
}

// Appending rows empty the text every kAppendsPerReport calls: a report takes
// a few diagnoses in its life, not millions.
constexpr int kAppendsPerReport = 8;

void DiagnosisSetNoUnifier(benchmark::State& state) {
  Held<ZORGeometry> geometry;
  RowReport report(geometry.Get(), ZORV5V4Migrated);
  int calls = 0;
  for (auto _ : state) {
    report.SetNoUnifier();
    if (++calls == kAppendsPerReport) {
      report.ClearText();
      calls = 0;
    }
  }
}

void DiagnosisGapInfo(benchmark::State& state) {
  Held<ZOREdge> edge;
  OmbrelEdgeReport report(edge.Get(), ZORV5V4Migrated);
  std::size_t i = 0;
  for (auto _ : state) {
    report.ComputeTooLargeGapInfo(kDoubles[i], kDoubles[i + 1]);
    i = Next(i + 1, kDoubles.size());
  }
  state.SetItemsProcessed(state.iterations());
}

void AppendNumber(std::string& ioText, double iValue) {
  char digits[32];
  const auto written =
      std::to_chars(digits, digits + sizeof digits, iValue, std::chars_format::general, 6);
  ioText.append(digits, written.ptr);
}

// What ComputeTooLargeGapInfo does with nothing in the way: two finds, each
// copied out as a lookup hands out its text, two numbers and the appends.
void FloorGapInfo(benchmark::State& state) {
  const auto& table = gTexts.Table;
  const std::string_view first(kGap1);
  const std::string_view second(kGap2);
  std::string message;
  std::size_t i = 0;
  for (auto _ : state) {
    std::string looked = table.find(first)->second;
    message = std::move(looked);
    AppendNumber(message, kDoubles[i]);
    std::string next = table.find(second)->second;
    message.append(next);
    AppendNumber(message, kDoubles[i + 1]);
    benchmark::DoNotOptimize(message);
    i = Next(i + 1, kDoubles.size());
  }
}

void DiagnosisSetVolumeRate(benchmark::State& state) {
  Held<ZORGeometry> geometry;
  RowReport report(geometry.Get(), ZORV5V4Migrated);
  int calls = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    report.SetVolumeRate(kDoubles[i], kInts[i] | 2, kInts[i + 1]);
    i = Next(i + 1, kInts.size());
    if (++calls == kAppendsPerReport) {
      report.ClearText();
      calls = 0;
    }
  }
}

void DiagnosisTooLargeElement(benchmark::State& state) {
  Held<ZOREdge> edge;
  OmbrelEdgeReport report(edge.Get(), ZORV5V4Migrated);
  std::size_t i = 0;
  for (auto _ : state) {
    report.TooLargeElement(kDoubles[i]);
    i = Next(i, kDoubles.size());
  }
}

// Each call finds the TooSmallFace text to exchange: the row puts it back
// first (a copy into the text's own storage, a few nanoseconds).
void DiagnosisEliminatedVolume(benchmark::State& state) {
  Held<ZORGeometry> geometry;
  RowReport report(geometry.Get(), ZORV5V4Migrated);
  const ZORUnicodeString tooSmall = use_catalog("OmbrelReportServices.TooSmallFace", kCatalogName);
  for (auto _ : state) {
    report.SetText(tooSmall);
    report.IsATooSmallFaceInInternalEliminatedVolume();
  }
}

// ---------------------------------------------------------------------------
// Records.

// 0: a null geometry; 1: one geometry; more: that many through
// SetGeometryInError on a report made with a null geometry.
void RecordCreateDelete(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Held<ZORGeometry> one;
  GeometrySet many(count > 1 ? count : 0);
  for (auto _ : state) {
    OmbrelGeomReport* report =
        new OmbrelGeomReport(count == 1 ? one.Get() : nullptr, ZORV5V4Migrated);
    if (count > 1) report->SetGeometryInError(many.List());
    benchmark::DoNotOptimize(report);
    delete report;
  }
}

HeapCount CountOneReport() {
  Held<ZORGeometry> geometry;
  StartHeapCount();
  OmbrelGeomReport* report = new OmbrelGeomReport(geometry.Get(), ZORV5V4Migrated);
  delete report;
  return StopHeapCount();
}

void RecordHeapPerReport(benchmark::State& state) {
  HeapCount count;
  for (auto _ : state) count = CountOneReport();
  state.counters["heap_bytes"] = static_cast<double>(count.Bytes);
  state.counters["allocator_bytes"] = static_cast<double>(count.UsableBytes);
  state.counters["blocks"] = static_cast<double>(count.Allocations);
  state.counters["frees"] = static_cast<double>(count.Frees);
}

// The allocations that creating and deleting a report with one geometry
// needs, made and freed alone: the floor of that row.
void RecordFloorAllocations(benchmark::State& state) {
  const HeapCount count = CountOneReport();
  const std::size_t blocks =
      count.Allocations < HeapCount::kMaxSizes ? count.Allocations : HeapCount::kMaxSizes;
  void* held[HeapCount::kMaxSizes];
  for (auto _ : state) {
    for (std::size_t k = 0; k < blocks; ++k) {
      held[k] = ::operator new(count.Sizes[k]);
      benchmark::DoNotOptimize(held[k]);
    }
    for (std::size_t k = blocks; k-- > 0;) ::operator delete(held[k]);
  }
  state.counters["blocks"] = static_cast<double>(blocks);
}

void RecordCopy(benchmark::State& state) {
  Held<ZOREdge> edge;
  Held<ZORBody> body;
  OmbrelEdgeReport source(edge.Get(), ZORV5V4Migrated);
  source.SetBodyInError(body.Get());
  source.ComputeTooLargeGapInfo(0.12, 0.01);
  for (auto _ : state) {
    OmbrelEdgeReport copy(source);
    benchmark::DoNotOptimize(&copy);
  }
}

void RecordAssign(benchmark::State& state) {
  Held<ZOREdge> edge;
  Held<ZOREdge> other;
  Held<ZORBody> body;
  OmbrelEdgeReport source(edge.Get(), ZORV5V4Migrated);
  source.SetBodyInError(body.Get());
  source.ComputeTooLargeGapInfo(0.12, 0.01);
  OmbrelEdgeReport target(other.Get(), ZORV5V4NotMigrated);
  for (auto _ : state) {
    target = source;
    benchmark::DoNotOptimize(&target);
  }
}

void RecordGetData(benchmark::State& state) {
  Held<ZOREdge> edge;
  OmbrelEdgeReport report(edge.Get(), ZORV5V4Migrated);
  report.ComputeTooLargeGapInfo(0.12, 0.01);
  ZORListPtrZORGeometry geometries;
  ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
  ZORUnicodeString text;
  int pathology = 0;
  for (auto _ : state) {
    report.GetData(geometries, status, text, pathology);
    benchmark::DoNotOptimize(text);
    geometries.RemoveAll(ZORCollec::KeepAllocatedMemory);
  }
}

void RecordSetGeometryInError(benchmark::State& state) {
  GeometrySet many(static_cast<int>(state.range(0)));
  Held<ZORGeometry> geometry;
  OmbrelGeomReport report(geometry.Get(), ZORV5V4Migrated);
  for (auto _ : state) report.SetGeometryInError(many.List());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---------------------------------------------------------------------------
// Numbers. snprintf and to_chars write into a buffer on the stack;
// BuildFromNum makes a new text, as the diagnoses call it.

void NumberBuildFromNumG(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    ZORUnicodeString text;
    text.BuildFromNum(kDoubles[i], "%g");
    benchmark::DoNotOptimize(text);
    i = Next(i, kDoubles.size());
  }
}

void NumberSnprintfG(benchmark::State& state) {
  std::size_t i = 0;
  char digits[32];
  for (auto _ : state) {
    const int length = std::snprintf(digits, sizeof digits, "%g", kDoubles[i]);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(digits);
    i = Next(i, kDoubles.size());
  }
}

void NumberToCharsG(benchmark::State& state) {
  std::size_t i = 0;
  char digits[32];
  for (auto _ : state) {
    const auto written =
        std::to_chars(digits, digits + sizeof digits, kDoubles[i], std::chars_format::general, 6);
    benchmark::DoNotOptimize(written.ptr);
    benchmark::DoNotOptimize(digits);
    i = Next(i, kDoubles.size());
  }
}

void NumberBuildFromNumD(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    ZORUnicodeString text;
    text.BuildFromNum(kInts[i], "%d");
    benchmark::DoNotOptimize(text);
    i = Next(i, kInts.size());
  }
}

void NumberSnprintfD(benchmark::State& state) {
  std::size_t i = 0;
  char digits[32];
  for (auto _ : state) {
    const int length = std::snprintf(digits, sizeof digits, "%d", kInts[i]);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(digits);
    i = Next(i, kInts.size());
  }
}

void NumberToCharsD(benchmark::State& state) {
  std::size_t i = 0;
  char digits[32];
  for (auto _ : state) {
    const auto written = std::to_chars(digits, digits + sizeof digits, kInts[i]);
    benchmark::DoNotOptimize(written.ptr);
    benchmark::DoNotOptimize(digits);
    i = Next(i, kInts.size());
  }
}

// ---------------------------------------------------------------------------
// Catalog size.

void SizeLookup(benchmark::State& state) {
  if (!gSized.Error.empty()) {
    state.SkipWithError(gSized.Error.c_str());
    return;
  }
  const std::string name = SizedName(static_cast<std::size_t>(state.range(0)));
  if (use_catalog(kGap1, name.c_str()).IsEmpty()) {
    state.SkipWithError("the generated catalog gave no text");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    ZORUnicodeString text = use_catalog(kLibraryKeys[i], name.c_str());
    benchmark::DoNotOptimize(text);
    i = Next(i, kLibraryKeyCount);
  }
}

// Filler keys from all over the large catalog: what a lookup costs when its
// entry is not in the processor's caches.
void SizeLookupSpread(benchmark::State& state) {
  if (!gSized.Error.empty()) {
    state.SkipWithError(gSized.Error.c_str());
    return;
  }
  const auto keys = static_cast<std::size_t>(state.range(0));
  const std::string name = SizedName(keys);
  std::vector<std::string> spread;
  std::size_t position = 12345;
  char key[64];
  for (int k = 0; k < 4096; ++k) {
    position = (position * 2654435761u + 1) % (keys - kLibraryKeyCount);
    std::snprintf(key, sizeof key, "OmbrelBench.FillerMessage%07zu", position);
    spread.emplace_back(key);
  }
  if (use_catalog(spread[0].c_str(), name.c_str()).IsEmpty()) {
    state.SkipWithError("the generated catalog gave no filler text");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    ZORUnicodeString text = use_catalog(spread[i].c_str(), name.c_str());
    benchmark::DoNotOptimize(text);
    i = Next(i, spread.size());
  }
}

// The first lookup after a reset: reading and parsing the file, and the
// lookup. The reset itself is left out of the time.
void SizeFirstLoad(benchmark::State& state) {
  if (!gSized.Error.empty()) {
    state.SkipWithError(gSized.Error.c_str());
    return;
  }
  const auto keys = static_cast<std::size_t>(state.range(0));
  const std::string name = SizedName(keys);
  for (auto _ : state) {
    state.PauseTiming();
    ZORMsgCatalog::ResetCache();
    state.ResumeTiming();
    ZORUnicodeString text = use_catalog(kGap1, name.c_str());
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(gSized.Bytes[keys]));
  state.counters["catalog_bytes"] = static_cast<double>(gSized.Bytes[keys]);
}

// ---------------------------------------------------------------------------

int ProcessorCount() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

// Makes the gettext side ready; returns why it cannot be, or "".
std::string SetUpGettext() {
  const std::string folder = OMBREL_BENCH_MO_DIR;
  if (folder.empty()) return "msgfmt was not found when the suite was built";
  const std::string mo = folder + "/en/LC_MESSAGES/" + kDomain + ".mo";
  if (!std::filesystem::exists(mo)) return mo + " is missing";
  // gettext translates nothing in the "C" locale; a UTF-8 locale also spares
  // it any conversion of our UTF-8 texts.
  const char* locales[] = {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_GB.UTF-8"};
  const char* chosen = nullptr;
  for (const char* locale : locales) {
    if (std::setlocale(LC_MESSAGES, locale) != nullptr) {
      std::setlocale(LC_CTYPE, locale);
      chosen = locale;
      break;
    }
  }
  if (chosen == nullptr) return "no UTF-8 locale is installed for gettext to run in";
  setenv("LANGUAGE", "en", 1);
  bindtextdomain(kDomain, folder.c_str());
  for (const char* key : kLibraryKeys) {
    const auto found = gTexts.Table.find(key);
    if (found == gTexts.Table.end()) continue;
    if (found->second != dgettext(kDomain, key)) {
      return std::string("dgettext does not give the catalog's text for ") + key + " in locale " +
             chosen;
    }
  }
  return "";
}

// Checks that the rows compare like with like; prints what does not hold.
void CheckRows() {
  for (std::size_t i = 0; i < kLibraryKeyCount; ++i) {
    gKeyViews[i] = kLibraryKeys[i];
    const auto found = gTexts.Table.find(gKeyViews[i]);
    if (found == gTexts.Table.end()) {
      std::cout << "warning: the English catalog has no " << kLibraryKeys[i] << '\n';
      gTexts.Table.emplace(gKeyViews[i], std::string());
    } else if (use_catalog(kLibraryKeys[i], kCatalogName).View() != found->second) {
      std::cout << "warning: use_catalog does not give the English catalog's text for "
                << kLibraryKeys[i] << '\n';
    }
  }
  char digits[32];
  for (const double value : kDoubles) {
    ZORUnicodeString text;
    text.BuildFromNum(value, "%g");
    std::snprintf(digits, sizeof digits, "%g", value);
    if (text.View() != digits) {
      std::cout << "warning: BuildFromNum(%g) writes " << text.View() << " for " << digits << '\n';
    }
  }
  for (const int value : kInts) {
    ZORUnicodeString text;
    text.BuildFromNum(value, "%d");
    std::snprintf(digits, sizeof digits, "%d", value);
    if (text.View() != digits) {
      std::cout << "warning: BuildFromNum(%d) writes " << text.View() << " for " << digits << '\n';
    }
  }
  if (CountOneReport().Allocations == 0) {
    std::cout << "warning: the heap counter sees no allocation of the library\n";
  }
}

void Register(int iThreads) {
  using benchmark::RegisterBenchmark;
  auto shipped = [](benchmark::internal::Benchmark* iRow) { iRow->Setup(ShippedSetup); };

  shipped(RegisterBenchmark("lookup/use_catalog_present", UseCatalogPresent));
  shipped(RegisterBenchmark("lookup/use_catalog_missing_key", UseCatalogMissingKey));
  shipped(RegisterBenchmark("lookup/use_catalog_unknown_catalog", UseCatalogUnknownCatalog));
  shipped(RegisterBenchmark("lookup/GetProgressBarComment", ProgressBarComment));
  if (gGettextSkipped.empty()) {
    shipped(RegisterBenchmark("lookup/dgettext", Dgettext));
    shipped(RegisterBenchmark("lookup/dgettext_copy", DgettextCopy));
  }
  shipped(RegisterBenchmark("lookup/floor_find_copy", FloorFindCopy));
  shipped(RegisterBenchmark("lookup/floor_find", FloorFind));

  shipped(RegisterBenchmark("diagnosis/IsInError", DiagnosisIsInError));
  shipped(RegisterBenchmark("diagnosis/SetNoUnifier", DiagnosisSetNoUnifier));
  shipped(RegisterBenchmark("diagnosis/ComputeTooLargeGapInfo", DiagnosisGapInfo));
  shipped(RegisterBenchmark("diagnosis/floor_gap_info", FloorGapInfo));
  shipped(RegisterBenchmark("diagnosis/SetVolumeRate", DiagnosisSetVolumeRate));
  shipped(RegisterBenchmark("diagnosis/TooLargeElement", DiagnosisTooLargeElement));
  shipped(RegisterBenchmark("diagnosis/IsATooSmallFaceInInternalEliminatedVolume",
                            DiagnosisEliminatedVolume));

  shipped(RegisterBenchmark("record/create_delete", RecordCreateDelete)->Arg(0)->Arg(1)->Arg(100));
  shipped(RegisterBenchmark("record/floor_allocations", RecordFloorAllocations));
  shipped(RegisterBenchmark("record/heap_per_report", RecordHeapPerReport)->Iterations(100));
  shipped(RegisterBenchmark("record/copy", RecordCopy));
  shipped(RegisterBenchmark("record/assign", RecordAssign));
  shipped(RegisterBenchmark("record/GetData", RecordGetData));
  shipped(RegisterBenchmark("record/SetGeometryInError", RecordSetGeometryInError)->Arg(1000));

  shipped(RegisterBenchmark("number/BuildFromNum_g", NumberBuildFromNumG));
  shipped(RegisterBenchmark("number/snprintf_g", NumberSnprintfG));
  shipped(RegisterBenchmark("number/to_chars_g", NumberToCharsG));
  shipped(RegisterBenchmark("number/BuildFromNum_d", NumberBuildFromNumD));
  shipped(RegisterBenchmark("number/snprintf_d", NumberSnprintfD));
  shipped(RegisterBenchmark("number/to_chars_d", NumberToCharsD));

  std::vector<int> threads = {1, 2, 4};
  if (iThreads > 4) threads.push_back(iThreads);
  // The floor on as many threads tells how far the machine itself scales.
  benchmark::internal::Benchmark* rows[] = {
      RegisterBenchmark("threads/use_catalog", UseCatalogPresent),
      RegisterBenchmark("threads/ComputeTooLargeGapInfo", DiagnosisGapInfo),
      RegisterBenchmark("threads/floor_find_copy", FloorFindCopy)};
  for (benchmark::internal::Benchmark* row : rows) {
    for (const int count : threads) row->Threads(count);
    shipped(row->UseRealTime());
  }

  // Last, since they point the platform at other catalogs.
  auto sized = [](benchmark::internal::Benchmark* iRow) { iRow->Setup(SizedSetup); };
  sized(RegisterBenchmark("size/use_catalog", SizeLookup)->Arg(51)->Arg(10000)->Arg(1000000));
  sized(RegisterBenchmark("size/use_catalog_spread", SizeLookupSpread)->Arg(1000000));
  // Every reset retires a table, so the large loads run a fixed, small number
  // of times.
  sized(RegisterBenchmark("size/first_load", SizeFirstLoad)->Arg(51)->Iterations(2000));
  sized(RegisterBenchmark("size/first_load", SizeFirstLoad)->Arg(10000)->Iterations(50));
  sized(RegisterBenchmark("size/first_load", SizeFirstLoad)->Arg(1000000)->Iterations(3));
}

double Ratio(double iTop, double iBottom) { return iTop / iBottom; }

std::vector<Goal> Goals(const GoalReporter& iReport, int iThreads) {
  auto ns = [&](const char* iName) { return iReport.Nanoseconds(iName); };
  auto rate = [&](const char* iName, long iCount) {
    return iReport.Counter(iName, "items_per_second", iCount);
  };
  const std::string top = std::to_string(iThreads);
  std::vector<Goal> goals;
  goals.push_back({"use_catalog, present key / dgettext + copy",
                   Ratio(ns("lookup/use_catalog_present"), ns("lookup/dgettext_copy")), 1.0, true,
                   "x", gGettextSkipped.empty() ? "" : "gettext rows skipped: " + gGettextSkipped});
  goals.push_back({"use_catalog, present key / floor (unordered_map find + copy)",
                   Ratio(ns("lookup/use_catalog_present"), ns("lookup/floor_find_copy")), 1.5, true,
                   "x", ""});
  goals.push_back({"ComputeTooLargeGapInfo / floor (2 finds + copies, 2 to_chars, appends)",
                   Ratio(ns("diagnosis/ComputeTooLargeGapInfo"), ns("diagnosis/floor_gap_info")),
                   3.0, true, "x", ""});
  goals.push_back({"BuildFromNum(%g) / to_chars",
                   Ratio(ns("number/BuildFromNum_g"), ns("number/to_chars_g")), 1.3, true, "x",
                   ""});
  goals.push_back({"snprintf(%g) / BuildFromNum(%g)",
                   Ratio(ns("number/snprintf_g"), ns("number/BuildFromNum_g")), 3.0, false, "x",
                   ""});
  goals.push_back(
      {"use_catalog throughput, " + top + " threads / (" + top + " x 1 thread)",
       Ratio(rate("threads/use_catalog", iThreads), iThreads * rate("threads/use_catalog", 1)), 0.8,
       false, "x", ""});
  goals.push_back(
      {"ComputeTooLargeGapInfo throughput, " + top + " threads / (" + top + " x 1 thread)",
       Ratio(rate("threads/ComputeTooLargeGapInfo", iThreads),
             iThreads * rate("threads/ComputeTooLargeGapInfo", 1)),
       0.8, false, "x", ""});
  goals.push_back({"use_catalog with 1,000,000 keys / with 51 keys",
                   Ratio(ns("size/use_catalog/1000000"), ns("size/use_catalog/51")), 1.3, true, "x",
                   ""});
  const double loadNs = ns("size/first_load/1000000");
  const double loadBytes = static_cast<double>(gSized.Bytes[1000000]);
  goals.push_back({"first load of the 1,000,000-key catalog", loadBytes * 1e3 / loadNs, 100.0,
                   false, "MB/s", ""});
  goals.push_back({"heap of a report with one geometry",
                   iReport.Counter("record/heap_per_report", "heap_bytes"), 128.0, true, "bytes",
                   ""});
  goals.push_back({"create + delete, one geometry / its allocations alone",
                   Ratio(ns("record/create_delete/1"), ns("record/floor_allocations")), 2.0, true,
                   "x", ""});
  return goals;
}

}  // namespace
}  // namespace ombrel_bench

int main(int argc, char** argv) {
  using namespace ombrel_bench;
  bool markdown = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--markdown") == 0) {
      markdown = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  // The English catalog on both sides, whatever the caller's locale.
  setenv("ZOR_LANGUAGE", "en", 1);
  NoteGrowthArguments(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  std::string error;
  if (!ReadCatalogTexts(OMBREL_BENCH_CATALOG_FILE, gTexts, error)) {
    std::cerr << "ombrel_bench: the English catalog cannot be read:\n" << error;
    return 1;
  }
  if (gTexts.Entries.size() != kLibraryKeyCount) {
    std::cerr << "ombrel_bench: the English catalog holds " << gTexts.Entries.size()
              << " keys, not " << kLibraryKeyCount << "\n";
    return 1;
  }
  for (std::size_t i = 0; i < kLibraryKeyCount; ++i)
    kLibraryKeys[i] = gTexts.Entries[i].Key.c_str();
  CheckRows();
  gGettextSkipped = SetUpGettext();
  const int threads = ProcessorCount();
  std::cout << "ombrel_bench: nproc " << threads << "; language en; catalog "
            << OMBREL_BENCH_CATALOG_FILE << "\n";
  if (gGettextSkipped.empty()) {
    std::cout << "gettext rows: dgettext on " << OMBREL_BENCH_MO_DIR << "\n";
  } else {
    std::cout << "gettext rows skipped: " << gGettextSkipped << "\n";
  }
  std::cout.flush();

  Register(threads);
  RegisterGrowthRows();
  GoalReporter reporter(isatty(STDOUT_FILENO) ? GoalReporter::OO_Color : GoalReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::vector<Goal> goals = Goals(reporter, threads);
  for (Goal& goal : GrowthGoals(reporter)) goals.push_back(std::move(goal));
  PrintGoals(std::cout, goals);
  // A busy machine lowers the throughput of many threads without any sharing
  // on the path; processor time per call that stays flat shows there is none.
  for (const char* row : {"threads/use_catalog", "threads/ComputeTooLargeGapInfo"}) {
    const double flat = reporter.CpuNanoseconds(row, threads) / reporter.CpuNanoseconds(row, 1);
    if (!std::isnan(flat)) {
      std::printf("Processor time per call of %s at %d threads / at 1 thread: %.2f\n", row, threads,
                  flat);
    }
  }
  const double floorScaling =
      reporter.Counter("threads/floor_find_copy", "items_per_second", threads) /
      (threads * reporter.Counter("threads/floor_find_copy", "items_per_second", 1));
  if (!std::isnan(floorScaling)) {
    std::printf("For reference, the floor's own throughput at %d threads / (%d x 1 thread): %.2f\n",
                threads, threads, floorScaling);
  }
  std::cout << "(nproc " << threads << "; n/a: a row that the goal needs did not run)\n";
  if (markdown) {
    std::cout << '\n';
    reporter.PrintMarkdown(std::cout);
  }
  RemoveSizedCatalogs();
  benchmark::Shutdown();
  return 0;
}
