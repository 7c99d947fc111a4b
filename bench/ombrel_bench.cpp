// ombrel_bench: the speed of the report library's lookups, diagnoses, records
// and numbers, set beside the usual message catalogs (gettext on a .mo made
// from our own English catalog) and beside a floor (a hash map find and a
// copy), all in one program so that every ratio comes from one run on one
// machine. After the rows it prints the goals, each a ratio of two rows of
// this run (or a figure of one), with PASS or MISS.
//
//   ombrel_bench [Google Benchmark flags] [--markdown] [--iterations=N]
//
// --markdown also prints every row as a Markdown table, for bench/README.md.
// --iterations=N runs every row exactly N times (for bench/profile.sh).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libintl.h>
#include <malloc.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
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
#include "allocation_hook.h"
#include "bench_catalogs.h"
#include "feed_bench.h"
#include "goal_report.h"
#include "growth_bench.h"
#include "held.h"
#include "isolated_catalog_settings.h"
#include "limit_table.h"
#include "sentence_bench.h"

namespace ombrel_bench {
namespace {

using ombrel_test::AllocationCount;
using ombrel_test::StartAllocationCount;
using ombrel_test::StopAllocationCount;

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
std::string gGettextSkipped;                // why the gettext rows do not run; empty when they do
benchmark::IterationCount gIterations = 0;  // --iterations: every row runs exactly that often

inline std::size_t Next(std::size_t iIndex, std::size_t iCount) {
  return ++iIndex == iCount ? 0 : iIndex;
}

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
// FreshText gives the report the text of a new report, without its room:
// the next diagnosis then allocates as it would on a new report, and the old
// room is freed, as the floor's fresh string is freed at the end of its turn.
// Both put the findings back with the text, as a new report has none: a row
// of appends would otherwise measure an ever longer list of findings.
template <class Report>
class RowReport : public Report {
 public:
  using Report::Report;
  void SetText(const ZORUnicodeString& iText) { this->_Message = iText; }
  // The reused report's findings keep their room as its text does: a
  // block's first word counts the words in use.
  void ClearText() {
    auto bits = reinterpret_cast<std::uintptr_t>(this->_Findings);
    if ((bits & 1u) != 0) {
      this->_Findings = nullptr;
    } else if (this->_Findings != nullptr) {
      const std::uint32_t none = 0;
      std::memcpy(this->_Findings, &none, sizeof none);
    }
    this->_Message = ZORUnicodeString();
  }
  void FreshText() { Forget(); }

 private:
  // A single finding without numbers is held in the pointer itself (odd):
  // forgetting it frees nothing. A block goes with the library's own
  // assignment of no findings, which frees it as the report's end would and
  // makes the text anew, as below.
  void Forget() {
    if ((reinterpret_cast<std::uintptr_t>(this->_Findings) & 1u) != 0) this->_Findings = nullptr;
    if (this->_Findings != nullptr) {
      OmbrelAssignFindings(*this, nullptr, 0);
      return;
    }
    this->_Message.~ZORUnicodeString();
    new (&this->_Message) ZORUnicodeString();
  }
};
using GeomRowReport = RowReport<OmbrelGeomReport>;
using EdgeRowReport = RowReport<OmbrelEdgeReport>;

// ---------------------------------------------------------------------------
// Which catalogs the platform searches: the shipped one (the process's own
// setting) for most rows, a folder of generated catalogs for the size rows.

struct SizedCatalogs {
  std::string Folder;  // empty until made
  std::map<std::size_t, std::uintmax_t> Bytes;
  std::string Error;
  // While the platform searches the generated catalogs: the settings of the
  // process, put back when the shipped catalogs are wanted again.
  std::optional<ombrel_test::IsolatedCatalogSettings> Settings;
};
SizedCatalogs gSized;

std::string SizedName(std::size_t iKeys) { return "OmbrelBench" + std::to_string(iKeys); }

// The shipped English catalog without its sentences: the pieces' rows
// measure the pieces, as the floors do.
void ShippedSetup(const benchmark::State&) {
  gSized.Settings.reset();
  UsePiecesCatalogs();
}
void SentenceSetup(const benchmark::State&) {
  gSized.Settings.reset();
  UseSentenceCatalogs();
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
  if (gSized.Settings || !MakeSizedCatalogs()) return;
  gSized.Settings.emplace();
  ombrel_test::IsolatedCatalogSettings::Set("ZOR_LANGUAGE", "en");
  ombrel_test::IsolatedCatalogSettings::Set("ZOR_CATALOG_PATH", gSized.Folder);
  ZORMsgCatalog::ResetCache();
}

void RemoveSizedCatalogs() {
  // Before the platform's cache goes with the other statics.
  gSized.Settings.reset();
  RemoveSentenceCatalogs();
  if (gSized.Folder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(gSized.Folder, ignored);
}

// ---------------------------------------------------------------------------
// Lookups.

// Every lookup row gets its key as use_catalog's callers give it, a
// terminated string, and finds its length at the call: a floor given
// ready-made lengths would do less work than the row it judges.

void UseCatalogPresent(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    ZORUnicodeString text = use_catalog(kLibraryKeys[i], kCatalogName);
    benchmark::DoNotOptimize(text);
    i = Next(i, kLibraryKeyCount);
  }
  state.SetItemsProcessed(state.iterations());
}

// The text copied out, to set beside the floor that copies.
void UseCatalogCopy(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = use_catalog(kLibraryKeys[i], kCatalogName).ConvertToUTF8();
    benchmark::DoNotOptimize(text);
    i = Next(i, kLibraryKeyCount);
  }
}

constexpr const char* kMissingKey = "OmbrelReportServices.NoSuchMessage";

void UseCatalogMissingKey(benchmark::State& state) {
  for (auto _ : state) {
    ZORUnicodeString text = use_catalog(kMissingKey, kCatalogName);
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

// The floor of a lookup that hands out a view: a hash map find.
void FloorFindView(benchmark::State& state) {
  const auto& table = gTexts.Table;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string_view text = table.find(std::string_view(kLibraryKeys[i]))->second;
    benchmark::DoNotOptimize(text);
    i = Next(i, kLibraryKeyCount);
  }
  state.SetItemsProcessed(state.iterations());
}

// The floor of a lookup that copies its text out.
void FloorFindCopy(benchmark::State& state) {
  const auto& table = gTexts.Table;
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text(table.find(std::string_view(kLibraryKeys[i]))->second);
    benchmark::DoNotOptimize(text);
    i = Next(i, kLibraryKeyCount);
  }
}

std::unique_ptr<LimitTable> gLimit;  // over the English catalog
std::uint64_t gLimitHashes[kLibraryKeyCount];

void LimitProbe(benchmark::State& state) {
  const LimitTable& table = *gLimit;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string_view text = table.Find(kLibraryKeys[i]);
    benchmark::DoNotOptimize(text);
    i = Next(i, kLibraryKeyCount);
  }
}

// The hash known beforehand, as for a key whose hash was kept: the probe,
// the comparison and the view alone.
void LimitProbePrehashed(benchmark::State& state) {
  const LimitTable& table = *gLimit;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string_view text = table.FindHashed(kLibraryKeys[i], gLimitHashes[i]);
    benchmark::DoNotOptimize(text);
    i = Next(i, kLibraryKeyCount);
  }
}

// The limit behind use_catalog's signature: the same two ZORString
// arguments, built by value as use_catalog's callers build them and passed
// to a function that the compiler cannot see into, which does the limit's
// probe on the key. What use_catalog costs above this row is its own work
// (the catalog's name, the calls into the platform, the result); what this
// row costs above limit_probe is the signature's.
#if defined(__clang__)
[[clang::noinline]]
#else
[[gnu::noipa]]
#endif
std::string_view
LimitBehindSignature(ZORString iKey, ZORString iCatalogName) {
  benchmark::DoNotOptimize(iCatalogName.CastToCharPtr());
  return gLimit->Find(iKey.View());
}

void LimitProbeBySignature(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string_view text = LimitBehindSignature(kLibraryKeys[i], kCatalogName);
    benchmark::DoNotOptimize(text);
    i = Next(i, kLibraryKeyCount);
  }
}

// The missing key of use_catalog_missing_key, a literal, given as that row
// gives it.
void LimitProbeMissingBySignature(benchmark::State& state) {
  for (auto _ : state) {
    const std::string_view text = LimitBehindSignature(kMissingKey, kCatalogName);
    benchmark::DoNotOptimize(text);
  }
}

// The key passes through DoNotOptimize on each call: a literal's hash would
// otherwise be worked out once, before the loop.
void LimitProbeMissing(benchmark::State& state) {
  const LimitTable& table = *gLimit;
  for (auto _ : state) {
    const char* key = kMissingKey;
    benchmark::DoNotOptimize(key);
    const std::string_view text = table.Find(key);
    benchmark::DoNotOptimize(text);
  }
}

// ---------------------------------------------------------------------------
// Diagnoses.

// Each diagnosis runs on a reused report (the text keeps its room from one
// call to the next) and on a fresh one (FreshText before each call). Its
// tight floor does the same work with nothing in the way: views of the
// catalog texts from a hash map, the numbers formatted by the same
// BuildFromNum into texts of their own (which stay in their inline room),
// and the result written in one allocation: into a string that keeps its
// room for the reused row, into a new string for the fresh one. The key
// literals have their length known, as in the library.

enum class Text { kReused, kFresh };

std::string_view FloorText(std::string_view iKey) { return gTexts.Table.find(iKey)->second; }

// The floor's message: the reused string, emptied with its room kept, or a
// new one for the fresh row, made as FreshText makes the report's text (the
// old one destroyed, its room freed, a new one built in its place): a swap
// with a new string would cost the floor more than the row pays.
template <Text kText>
class FloorMessage {
 public:
  std::string& Get() {
    if (kText == Text::kFresh) {
      using String = std::string;
      _Fresh.~String();
      new (&_Fresh) String();
    } else {
      _Fresh.clear();
    }
    return _Fresh;
  }

 private:
  std::string _Fresh;
};

template <Text kText, class Report>
void Prepare(Report& ioReport) {
  if (kText == Text::kFresh) ioReport.FreshText();
}

template <Text kText>
void DiagnosisIsInError(benchmark::State& state) {
  Held<ZORGeometry> geometry;
  GeomRowReport report(geometry.Get(), ZORV5V4Migrated);
  for (auto _ : state) {
    Prepare<kText>(report);
    report.IsInError();
  }
}

// A replacing diagnosis hands out the catalog's text without copying it: its
// floor is the find and the view, after the floor's message is made anew
// for the fresh row, as the row makes the report's text anew.
template <Text kText>
void FloorIsInError(benchmark::State& state) {
  const auto& table = gTexts.Table;
  FloorMessage<kText> holder;
  for (auto _ : state) {
    benchmark::DoNotOptimize(holder.Get().data());
    const std::string_view text =
        table.find(std::string_view("OmbrelReportServices.IsInError"))->second;
    benchmark::DoNotOptimize(text);
  }
}

// Appending rows on a reused report empty the text every kAppendsPerReport
// calls: a report takes a few diagnoses in its life, not millions.
constexpr int kAppendsPerReport = 8;

template <Text kText>
void DiagnosisSetNoUnifier(benchmark::State& state) {
  Held<ZORGeometry> geometry;
  GeomRowReport report(geometry.Get(), ZORV5V4Migrated);
  int calls = 0;
  for (auto _ : state) {
    Prepare<kText>(report);
    report.SetNoUnifier();
    if (++calls == kAppendsPerReport) {
      report.ClearText();
      calls = 0;
    }
  }
}

// On a fresh text the append puts a catalog text behind nothing, which gives
// that text: the library refers to it, and the floor is a new message, the
// find and the view, as for a replacing diagnosis. A copy into the new
// string would be work that the row does not do.
template <Text kText>
void FloorSetNoUnifier(benchmark::State& state) {
  const auto& table = gTexts.Table;
  FloorMessage<Text::kFresh> fresh;
  std::string reused;
  int calls = 0;
  for (auto _ : state) {
    if (kText == Text::kFresh) benchmark::DoNotOptimize(fresh.Get().data());
    const std::string_view text =
        table.find(std::string_view("OmbrelReportServices.NoUnifier"))->second;
    if (kText == Text::kFresh) {
      benchmark::DoNotOptimize(text);
      continue;
    }
    reused.append(text);
    benchmark::DoNotOptimize(reused.data());
    if (++calls == kAppendsPerReport) {
      reused.clear();
      calls = 0;
    }
  }
}

template <Text kText>
void DiagnosisGapInfo(benchmark::State& state) {
  Held<ZOREdge> edge;
  EdgeRowReport report(edge.Get(), ZORV5V4Migrated);
  std::size_t i = 0;
  for (auto _ : state) {
    Prepare<kText>(report);
    report.ComputeTooLargeGapInfo(kDoubles[i], kDoubles[i + 1]);
    i = Next(i + 1, kDoubles.size());
  }
  state.SetItemsProcessed(state.iterations());
}

template <Text kText>
void FloorGapInfo(benchmark::State& state) {
  const auto& table = gTexts.Table;
  FloorMessage<kText> holder;
  ZORUnicodeString first;
  ZORUnicodeString second;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string_view gap1 = table.find(std::string_view(kGap1))->second;
    first.BuildFromNum(kDoubles[i], "%g");
    const std::string_view gap2 = table.find(std::string_view(kGap2))->second;
    second.BuildFromNum(kDoubles[i + 1], "%g");
    std::string& message = holder.Get();
    message.reserve(gap1.size() + first.View().size() + gap2.size() + second.View().size());
    message.append(gap1).append(first.View()).append(gap2).append(second.View());
    benchmark::DoNotOptimize(message.data());
    i = Next(i + 1, kDoubles.size());
  }
  state.SetItemsProcessed(state.iterations());
}

template <Text kText>
void DiagnosisSetVolumeRate(benchmark::State& state) {
  Held<ZORGeometry> geometry;
  GeomRowReport report(geometry.Get(), ZORV5V4Migrated);
  int calls = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    Prepare<kText>(report);
    report.SetVolumeRate(kDoubles[i], kInts[i] | 2, kInts[i + 1]);
    i = Next(i + 1, kInts.size());
    if (++calls == kAppendsPerReport) {
      report.ClearText();
      calls = 0;
    }
  }
}

template <Text kText>
void FloorSetVolumeRate(benchmark::State& state) {
  const auto& table = gTexts.Table;
  std::string reused;
  ZORUnicodeString second;
  ZORUnicodeString first;
  ZORUnicodeString rate;
  int calls = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    second.BuildFromNum(kInts[i + 1], "%d");
    const std::string_view of =
        table.find(std::string_view("OmbrelReportServices.SuccessRate1"))->second;
    first.BuildFromNum(kInts[i] | 2, "%d");
    const std::string_view closing =
        table.find(std::string_view("OmbrelReportServices.SuccessVolumeRate2"))->second;
    rate.BuildFromNum(kDoubles[i], "%g");
    std::string fresh;
    std::string& message = kText == Text::kFresh ? fresh : reused;
    message.reserve(message.size() + second.View().size() + of.size() + first.View().size() +
                    closing.size() + rate.View().size());
    message.append(second.View())
        .append(of)
        .append(first.View())
        .append(closing)
        .append(rate.View());
    benchmark::DoNotOptimize(message.data());
    i = Next(i + 1, kInts.size());
    if (++calls == kAppendsPerReport) {
      reused.clear();
      calls = 0;
    }
  }
}

template <Text kText>
void DiagnosisTooLargeElement(benchmark::State& state) {
  Held<ZOREdge> edge;
  EdgeRowReport report(edge.Get(), ZORV5V4Migrated);
  std::size_t i = 0;
  for (auto _ : state) {
    Prepare<kText>(report);
    report.TooLargeElement(kDoubles[i]);
    i = Next(i, kDoubles.size());
  }
}

template <Text kText>
void FloorTooLargeElement(benchmark::State& state) {
  const auto& table = gTexts.Table;
  FloorMessage<kText> holder;
  ZORUnicodeString low;
  ZORUnicodeString high;
  constexpr std::string_view kBetween(" .. ");
  constexpr std::string_view kClose(" ]");
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string_view open =
        table.find(std::string_view("OmbrelReportServices.TooLargeEdge"))->second;
    low.BuildFromNum(-kDoubles[i], "%g");
    high.BuildFromNum(kDoubles[i], "%g");
    std::string& message = holder.Get();
    message.reserve(open.size() + low.View().size() + kBetween.size() + high.View().size() +
                    kClose.size());
    message.append(open).append(low.View()).append(kBetween).append(high.View()).append(kClose);
    benchmark::DoNotOptimize(message.data());
    i = Next(i, kDoubles.size());
  }
}

// Each call finds the TooSmallFace text to exchange: the row puts it back
// first (a reference to the catalog's text, no copy).
template <Text kText>
void DiagnosisEliminatedVolume(benchmark::State& state) {
  Held<ZORGeometry> geometry;
  GeomRowReport report(geometry.Get(), ZORV5V4Migrated);
  const ZORUnicodeString tooSmall = use_catalog("OmbrelReportServices.TooSmallFace", kCatalogName);
  for (auto _ : state) {
    Prepare<kText>(report);
    report.SetText(tooSmall);
    report.IsATooSmallFaceInInternalEliminatedVolume();
  }
}

template <Text kText>
void FloorEliminatedVolume(benchmark::State& state) {
  const auto& table = gTexts.Table;
  FloorMessage<kText> holder;
  const std::string_view start = FloorText("OmbrelReportServices.TooSmallFace");
  for (auto _ : state) {
    std::string_view text = start;
    benchmark::DoNotOptimize(text);
    const std::string_view replacement =
        table
            .find(
                std::string_view("OmbrelReportServices.IsATooSmallFaceInInternalEliminatedVolume"))
            ->second;
    const std::string_view find =
        table.find(std::string_view("OmbrelReportServices.TooSmallFace"))->second;
    std::string& message = holder.Get();
    if (text.size() == find.size()) {
      // The whole text is the pattern: the result is the replacement, which
      // the library refers to, as here.
      std::string_view result = text == find ? replacement : text;
      benchmark::DoNotOptimize(result);
      continue;
    }
    std::size_t hit = text.find(find);
    if (hit != std::string_view::npos) {
      message.reserve(text.size() - find.size() + replacement.size());
      std::size_t done = 0;
      while (hit != std::string_view::npos) {
        message.append(text.data() + done, hit - done).append(replacement);
        done = hit + find.size();
        hit = text.find(find, done);
      }
      message.append(text.data() + done, text.size() - done);
    }
    benchmark::DoNotOptimize(message.data());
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

AllocationCount CountOneReport() {
  Held<ZORGeometry> geometry;
  StartAllocationCount();
  OmbrelGeomReport* report = new OmbrelGeomReport(geometry.Get(), ZORV5V4Migrated);
  delete report;
  return StopAllocationCount();
}

void RecordHeapPerReport(benchmark::State& state) {
  AllocationCount count;
  for (auto _ : state) count = CountOneReport();
  state.counters["heap_bytes"] = static_cast<double>(count.Bytes);
  state.counters["allocator_bytes"] = static_cast<double>(count.UsableBytes);
  state.counters["blocks"] = static_cast<double>(count.Allocations);
  state.counters["frees"] = static_cast<double>(count.Frees);
}

// What a report with one geometry holds once it has its text: the bytes of
// the blocks still held after one gap diagnosis, and every block asked for
// on the way. Counted on a thread of its own: a thread hands a freed
// findings block to its next report, which would then ask for none.
AllocationCount CountReportWithText() {
  AllocationCount count;
  std::thread counter([&count] {
    Held<ZOREdge> edge;
    StartAllocationCount();
    std::unique_ptr<OmbrelEdgeReport> report(new OmbrelEdgeReport(edge.Get(), ZORV5V4Migrated));
    report->ComputeTooLargeGapInfo(0.12, 0.01);
    count = StopAllocationCount();
  });
  counter.join();
  return count;
}

void RecordHeapWithText(benchmark::State& state) {
  AllocationCount count;
  for (auto _ : state) count = CountReportWithText();
  state.counters["held_bytes"] = static_cast<double>(count.LiveBytes);
  state.counters["blocks"] = static_cast<double>(count.Allocations);
  state.counters["frees"] = static_cast<double>(count.Frees);
}

// The allocations that creating and deleting a report with one geometry
// needs, made and freed alone: the floor of that row.
void RecordFloorAllocations(benchmark::State& state) {
  const AllocationCount count = CountOneReport();
  const std::size_t blocks = count.Allocations < AllocationCount::kMaxSizes
                                 ? count.Allocations
                                 : AllocationCount::kMaxSizes;
  void* held[AllocationCount::kMaxSizes];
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

// Cold lookups: filler keys from all over the large catalog, in an order
// that no prefetcher guesses, so many that the entries they reach (more
// than 60 MB on each side) cannot stay in the processor's caches. The keys
// themselves are read in order from one block, which costs both sides alike.
constexpr std::size_t kSpreadKeys = std::size_t{1} << 19;

struct Spread {
  std::string Arena;              // the keys, each terminated
  std::vector<const char*> Keys;  // into Arena, in lookup order
  std::string FloorArena;         // every key and text of the catalog, for the floor
  std::unordered_map<std::string_view, std::string_view> Floor;
};
std::unique_ptr<Spread> gSpread;  // for the 1,000,000-key catalog, made on first use

const Spread& SpreadFor(std::size_t iKeys) {
  if (gSpread) return *gSpread;
  auto spread = std::make_unique<Spread>();
  const std::size_t filler = iKeys - kLibraryKeyCount;
  std::vector<std::size_t> offsets;
  std::size_t position = 12345;
  for (std::size_t k = 0; k < kSpreadKeys; ++k) {
    position = (position * 2654435761u + 1) % filler;
    offsets.push_back(spread->Arena.size());
    spread->Arena += FillerKey(position);
    spread->Arena += '\0';
  }
  for (const std::size_t offset : offsets) spread->Keys.push_back(spread->Arena.data() + offset);
  // The floor's map over the same catalog: its filler entries, then the real ones.
  std::vector<std::pair<std::size_t, std::size_t>> entries;  // key offset, text offset
  for (std::size_t i = 0; i < filler; ++i) {
    const std::size_t key = spread->FloorArena.size();
    spread->FloorArena += FillerKey(i);
    const std::size_t text = spread->FloorArena.size();
    spread->FloorArena += FillerText(i);
    entries.emplace_back(key, text);
  }
  spread->Floor.reserve(iKeys);
  const char* base = spread->FloorArena.data();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t end =
        i + 1 < entries.size() ? entries[i + 1].first : spread->FloorArena.size();
    spread->Floor.emplace(
        std::string_view(base + entries[i].first, entries[i].second - entries[i].first),
        std::string_view(base + entries[i].second, end - entries[i].second));
  }
  for (const ZORCatalogEntry& entry : gTexts.Entries) spread->Floor.emplace(entry.Key, entry.Text);
  gSpread = std::move(spread);
  return *gSpread;
}

void SizeLookupSpread(benchmark::State& state) {
  if (!gSized.Error.empty()) {
    state.SkipWithError(gSized.Error.c_str());
    return;
  }
  const auto keys = static_cast<std::size_t>(state.range(0));
  const std::string name = SizedName(keys);
  const Spread& spread = SpreadFor(keys);
  if (use_catalog(spread.Keys[0], name.c_str()).View() !=
      spread.Floor.find(spread.Keys[0])->second) {
    state.SkipWithError("the generated catalog and the floor disagree on a filler text");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    ZORUnicodeString text = use_catalog(spread.Keys[i], name.c_str());
    benchmark::DoNotOptimize(text);
    i = Next(i, kSpreadKeys);
  }
}

// The floor on the same spread: a find returning a view.
void SizeFloorSpread(benchmark::State& state) {
  const Spread& spread = SpreadFor(static_cast<std::size_t>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string_view text = spread.Floor.find(std::string_view(spread.Keys[i]))->second;
    benchmark::DoNotOptimize(text);
    i = Next(i, kSpreadKeys);
  }
}

// The first lookup after a reset: reading and parsing the file, and the
// lookup. The reset itself is left out of the time, and so is touching the
// file, without which the reset would reuse the table parsed before.
void SizeFirstLoad(benchmark::State& state) {
  if (!gSized.Error.empty()) {
    state.SkipWithError(gSized.Error.c_str());
    return;
  }
  const auto keys = static_cast<std::size_t>(state.range(0));
  const std::string name = SizedName(keys);
  const std::string path = gSized.Folder + "/en/" + name + ".catalog";
  for (auto _ : state) {
    state.PauseTiming();
    if (utimensat(AT_FDCWD, path.c_str(), nullptr, 0) != 0) {
      state.SkipWithError("cannot touch the generated catalog");
      break;
    }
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
  if (gLimit->Collisions() != 0) {
    std::cout << "warning: the limit table has " << gLimit->Collisions()
              << " keys outside their first slot\n";
  }
  for (std::size_t i = 0; i < kLibraryKeyCount; ++i) {
    if (gLimit->Find(kLibraryKeys[i]) != gTexts.Table.find(gKeyViews[i])->second) {
      std::cout << "warning: the limit table does not give the text of " << kLibraryKeys[i] << '\n';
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

std::vector<int> ThreadCounts(int iThreads) {
  std::vector<int> counts = {1, 2, 4};
  if (iThreads > 4) counts.push_back(iThreads);
  return counts;
}

void Register(int iThreads) {
  using benchmark::RegisterBenchmark;
  auto shipped = [](benchmark::internal::Benchmark* iRow) {
    iRow->Setup(ShippedSetup);
    AddLeast(iRow);
    if (gIterations > 0) iRow->Iterations(gIterations);
  };

  shipped(RegisterBenchmark("lookup/use_catalog_present", UseCatalogPresent));
  shipped(RegisterBenchmark("lookup/floor_find_view", FloorFindView));
  shipped(RegisterBenchmark("lookup/limit_probe", LimitProbe));
  shipped(RegisterBenchmark("lookup/limit_probe_prehashed", LimitProbePrehashed));
  shipped(RegisterBenchmark("lookup/limit_probe_by_signature", LimitProbeBySignature));
  shipped(RegisterBenchmark("lookup/use_catalog_copy", UseCatalogCopy));
  shipped(RegisterBenchmark("lookup/floor_find_copy", FloorFindCopy));
  shipped(RegisterBenchmark("lookup/use_catalog_missing_key", UseCatalogMissingKey));
  shipped(RegisterBenchmark("lookup/limit_probe_missing", LimitProbeMissing));
  shipped(
      RegisterBenchmark("lookup/limit_probe_missing_by_signature", LimitProbeMissingBySignature));
  shipped(RegisterBenchmark("lookup/use_catalog_unknown_catalog", UseCatalogUnknownCatalog));
  shipped(RegisterBenchmark("lookup/GetProgressBarComment", ProgressBarComment));
  if (gGettextSkipped.empty()) {
    shipped(RegisterBenchmark("lookup/dgettext", Dgettext));
    shipped(RegisterBenchmark("lookup/dgettext_copy", DgettextCopy));
  }

  // Each diagnosis beside its floor, reused then fresh.
  struct DiagnosisRows {
    const char* Name;
    void (*Reused)(benchmark::State&);
    void (*Fresh)(benchmark::State&);
    void (*FloorReused)(benchmark::State&);
    void (*FloorFresh)(benchmark::State&);
  };
  const DiagnosisRows diagnoses[] = {
      {"IsInError", DiagnosisIsInError<Text::kReused>, DiagnosisIsInError<Text::kFresh>,
       FloorIsInError<Text::kReused>, FloorIsInError<Text::kFresh>},
      {"SetNoUnifier", DiagnosisSetNoUnifier<Text::kReused>, DiagnosisSetNoUnifier<Text::kFresh>,
       FloorSetNoUnifier<Text::kReused>, FloorSetNoUnifier<Text::kFresh>},
      {"ComputeTooLargeGapInfo", DiagnosisGapInfo<Text::kReused>, DiagnosisGapInfo<Text::kFresh>,
       FloorGapInfo<Text::kReused>, FloorGapInfo<Text::kFresh>},
      {"SetVolumeRate", DiagnosisSetVolumeRate<Text::kReused>, DiagnosisSetVolumeRate<Text::kFresh>,
       FloorSetVolumeRate<Text::kReused>, FloorSetVolumeRate<Text::kFresh>},
      {"TooLargeElement", DiagnosisTooLargeElement<Text::kReused>,
       DiagnosisTooLargeElement<Text::kFresh>, FloorTooLargeElement<Text::kReused>,
       FloorTooLargeElement<Text::kFresh>},
      {"IsATooSmallFaceInInternalEliminatedVolume", DiagnosisEliminatedVolume<Text::kReused>,
       DiagnosisEliminatedVolume<Text::kFresh>, FloorEliminatedVolume<Text::kReused>,
       FloorEliminatedVolume<Text::kFresh>},
  };
  for (const DiagnosisRows& rows : diagnoses) {
    const std::string name = rows.Name;
    shipped(RegisterBenchmark(("diagnosis/" + name).c_str(), rows.Reused));
    shipped(RegisterBenchmark(("diagnosis/floor_" + name).c_str(), rows.FloorReused));
    shipped(RegisterBenchmark(("diagnosis/" + name + "_fresh").c_str(), rows.Fresh));
    shipped(RegisterBenchmark(("diagnosis/floor_" + name + "_fresh").c_str(), rows.FloorFresh));
  }

  shipped(RegisterBenchmark("record/create_delete", RecordCreateDelete)->Arg(0)->Arg(1)->Arg(100));
  shipped(RegisterBenchmark("record/floor_allocations", RecordFloorAllocations));
  // Counts, not times: one run gives them exactly.
  shipped(RegisterBenchmark("record/heap_per_report", RecordHeapPerReport)
              ->Iterations(100)
              ->Repetitions(1));
  shipped(RegisterBenchmark("record/heap_with_text", RecordHeapWithText)
              ->Iterations(100)
              ->Repetitions(1));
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

  // Interleaved: at each thread count every row runs beside its floor, so
  // that a change of the machine's load during the run falls on both.
  for (const int count : ThreadCounts(iThreads)) {
    shipped(
        RegisterBenchmark("threads/use_catalog", UseCatalogPresent)->Threads(count)->UseRealTime());
    shipped(
        RegisterBenchmark("threads/floor_find_view", FloorFindView)->Threads(count)->UseRealTime());
    shipped(RegisterBenchmark("threads/ComputeTooLargeGapInfo", DiagnosisGapInfo<Text::kReused>)
                ->Threads(count)
                ->UseRealTime());
    shipped(RegisterBenchmark("threads/floor_gap_info", FloorGapInfo<Text::kReused>)
                ->Threads(count)
                ->UseRealTime());
  }

  // Last, since they point the platform at other catalogs.
  auto sized = [](benchmark::internal::Benchmark* iRow) {
    iRow->Setup(SizedSetup);
    AddLeast(iRow);
    if (gIterations > 0) iRow->Iterations(gIterations);
  };
  sized(RegisterBenchmark("size/use_catalog", SizeLookup)->Arg(51)->Arg(10000)->Arg(1000000));
  sized(RegisterBenchmark("size/use_catalog_spread", SizeLookupSpread)->Arg(1000000));
  sized(RegisterBenchmark("size/floor_find_spread", SizeFloorSpread)->Arg(1000000));
  // Every reset retires a table, so the large loads run a fixed, small number
  // of times.
  sized(RegisterBenchmark("size/first_load", SizeFirstLoad)->Arg(51)->Iterations(2000));
  sized(RegisterBenchmark("size/first_load", SizeFirstLoad)->Arg(10000)->Iterations(50));
  sized(RegisterBenchmark("size/first_load", SizeFirstLoad)->Arg(1000000)->Iterations(3));
}

double Ratio(double iTop, double iBottom) { return iTop / iBottom; }

std::vector<Goal> Goals(const GoalReporter& iReport, int iThreads) {
  auto ns = [&](const std::string& iName) { return iReport.Nanoseconds(iName); };
  // Calls a second of all threads together: each thread row processes one
  // item an iteration, and its wall time is per iteration of all threads.
  auto rate = [&](const char* iName, long iCount) {
    return 1e9 / iReport.Nanoseconds(iName, iCount);
  };
  std::vector<Goal> goals;
  goals.push_back({"use_catalog, present key / limit (hash + probe + view)",
                   Ratio(ns("lookup/use_catalog_present"), ns("lookup/limit_probe")), 1.5,
                   Bound::kAtMost, "x", ""});
  goals.push_back({"use_catalog, present key / floor (unordered_map find, view)",
                   Ratio(ns("lookup/use_catalog_present"), ns("lookup/floor_find_view")), 1.0,
                   Bound::kAtMost, "x", ""});
  goals.push_back({"use_catalog + copy / floor (unordered_map find + copy)",
                   Ratio(ns("lookup/use_catalog_copy"), ns("lookup/floor_find_copy")), 1.0,
                   Bound::kAtMost, "x", ""});
  goals.push_back({"use_catalog, missing key / limit's miss",
                   Ratio(ns("lookup/use_catalog_missing_key"), ns("lookup/limit_probe_missing")),
                   1.5, Bound::kAtMost, "x", ""});
  goals.push_back({"use_catalog + copy / dgettext + copy",
                   Ratio(ns("lookup/use_catalog_copy"), ns("lookup/dgettext_copy")), 1.0,
                   Bound::kAtMost, "x",
                   gGettextSkipped.empty() ? "" : "gettext rows skipped: " + gGettextSkipped});
  goals.push_back(
      {"use_catalog, cold (1,000,000 keys, spread) / floor on the same spread",
       Ratio(ns("size/use_catalog_spread/1000000"), ns("size/floor_find_spread/1000000")), 1.2,
       Bound::kAtMost, "x", ""});
  for (const char* diagnosis :
       {"IsInError", "SetNoUnifier", "ComputeTooLargeGapInfo", "SetVolumeRate", "TooLargeElement",
        "IsATooSmallFaceInInternalEliminatedVolume"}) {
    const std::string name = diagnosis;
    goals.push_back(
        {name + ", fresh report / its floor",
         Ratio(ns("diagnosis/" + name + "_fresh"), ns("diagnosis/floor_" + name + "_fresh")), 1.1,
         Bound::kAtMost, "x", ""});
    goals.push_back({name + ", reused report / its floor",
                     Ratio(ns("diagnosis/" + name), ns("diagnosis/floor_" + name)), 1.0,
                     Bound::kAtMost, "x", ""});
  }
  goals.push_back({"BuildFromNum(%g) / to_chars",
                   Ratio(ns("number/BuildFromNum_g"), ns("number/to_chars_g")), 0.6, Bound::kAtMost,
                   "x", ""});
  goals.push_back({"snprintf(%g) / BuildFromNum(%g)",
                   Ratio(ns("number/snprintf_g"), ns("number/BuildFromNum_g")), 3.0,
                   Bound::kAtLeast, "x", ""});
  // Scaling is judged beside the floor's own: the machine, not the library,
  // sets how far the floor gets.
  struct Scaled {
    const char* Row;
    const char* Floor;
    const char* What;
  };
  for (const Scaled& scaled :
       {Scaled{"threads/use_catalog", "threads/floor_find_view", "use_catalog"},
        Scaled{"threads/ComputeTooLargeGapInfo", "threads/floor_gap_info",
               "ComputeTooLargeGapInfo"}}) {
    for (const int count : ThreadCounts(iThreads)) {
      if (count == 1) continue;
      const double row = rate(scaled.Row, count) / (count * rate(scaled.Row, 1));
      const double floor = rate(scaled.Floor, count) / (count * rate(scaled.Floor, 1));
      goals.push_back({std::string(scaled.What) + " scaling at " + std::to_string(count) +
                           " threads / the floor's scaling",
                       Ratio(row, floor), 0.95, Bound::kAtLeast, "x", ""});
    }
  }
  goals.push_back({"use_catalog with 1,000,000 keys / with 51 keys",
                   Ratio(ns("size/use_catalog/1000000"), ns("size/use_catalog/51")), 1.3,
                   Bound::kAtMost, "x", ""});
  const double loadNs = ns("size/first_load/1000000");
  const double loadBytes = static_cast<double>(gSized.Bytes[1000000]);
  goals.push_back({"first load of the 1,000,000-key catalog", loadBytes * 1e3 / loadNs, 100.0,
                   Bound::kAtLeast, "MB/s", ""});
  goals.push_back({"heap of a report with one geometry",
                   iReport.Counter("record/heap_per_report", "heap_bytes"), 128.0, Bound::kAtMost,
                   "bytes", ""});
  // The 160 bytes of a report before it kept findings, plus the pointer to
  // them and what a finding of two numbers may hold: 16 bytes and 8 each.
  goals.push_back({"heap held by a report with one geometry after one gap diagnosis",
                   iReport.Counter("record/heap_with_text", "held_bytes"), 160.0 + 8 + 16 + 2 * 8,
                   Bound::kAtMost, "bytes", ""});
  goals.push_back({"create + delete, one geometry / its allocations alone",
                   Ratio(ns("record/create_delete/1"), ns("record/floor_allocations")), 2.0,
                   Bound::kAtMost, "x", ""});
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
    } else if (std::strncmp(argv[i], "--iterations=", 13) == 0) {
      gIterations = std::strtoll(argv[i] + 13, nullptr, 10);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
#if defined(__GLIBC__)
  // Fixed thresholds for the whole run: glibc moves them as blocks come and
  // go, so whether a row's larger blocks come from fresh pages (a page fault
  // a page, on every call) would depend on the rows that ran before it. A
  // catalog of 4,000 keys parsed twice as slowly per key as one of 2,000 in
  // some orders of the rows and not in others.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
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
  // The pieces alone: the sentences have rows of their own.
  {
    const std::string shipped =
        std::filesystem::path(OMBREL_BENCH_CATALOG_FILE).parent_path().parent_path().string();
    if (!MakeSentenceCatalogs(shipped, error)) {
      std::cerr << "ombrel_bench: " << error << '\n';
      return 1;
    }
    CatalogTexts pieces;
    for (const ZORCatalogEntry& entry : gTexts.Entries) {
      if (entry.Key.find(".Sentence.") == std::string::npos) pieces.Entries.push_back(entry);
    }
    for (const ZORCatalogEntry& entry : pieces.Entries) pieces.Table.emplace(entry.Key, entry.Text);
    gTexts = std::move(pieces);
    UsePiecesCatalogs();
  }
  if (gTexts.Entries.size() != kLibraryKeyCount) {
    std::cerr << "ombrel_bench: the English catalog holds " << gTexts.Entries.size()
              << " keys, not " << kLibraryKeyCount << "\n";
    return 1;
  }
  for (std::size_t i = 0; i < kLibraryKeyCount; ++i)
    kLibraryKeys[i] = gTexts.Entries[i].Key.c_str();
  {
    std::vector<std::string_view> keys;
    std::vector<std::string_view> texts;
    for (const ZORCatalogEntry& entry : gTexts.Entries) {
      keys.push_back(entry.Key);
      texts.push_back(entry.Text);
    }
    gLimit = std::make_unique<LimitTable>(keys, texts);
    for (std::size_t i = 0; i < kLibraryKeyCount; ++i) gLimitHashes[i] = LimitHash(keys[i]);
  }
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
  RegisterSentenceRows([](benchmark::internal::Benchmark* iRow) {
    iRow->Setup(SentenceSetup);
    AddLeast(iRow);
    if (gIterations > 0) iRow->Iterations(gIterations);
  });
  RegisterGrowthRows();
  RegisterFeedRows();
  GoalReporter reporter(isatty(STDOUT_FILENO) ? GoalReporter::OO_Color : GoalReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::vector<Goal> goals = Goals(reporter, threads);
  for (Goal& goal : SentenceGoals(reporter)) goals.push_back(std::move(goal));
  for (Goal& goal : GrowthGoals(reporter)) goals.push_back(std::move(goal));
  for (Goal& goal : FeedGoals(reporter)) goals.push_back(std::move(goal));
  PrintGoals(std::cout, goals);
  // How the lookup's distance to the limit divides: the signature's part and
  // the library's own.
  struct Behind {
    const char* What;
    const char* Row;
    const char* BySignature;
    const char* Limit;
  };
  for (const Behind& behind :
       {Behind{"present key", "lookup/use_catalog_present", "lookup/limit_probe_by_signature",
               "lookup/limit_probe"},
        Behind{"missing key", "lookup/use_catalog_missing_key",
               "lookup/limit_probe_missing_by_signature", "lookup/limit_probe_missing"}}) {
    const double bySignature = reporter.Nanoseconds(behind.BySignature);
    if (std::isnan(bySignature)) continue;
    std::printf(
        "%s: the limit behind use_catalog's signature / the limit: %.2f; "
        "use_catalog / the limit behind its signature: %.2f\n",
        behind.What, bySignature / reporter.Nanoseconds(behind.Limit),
        reporter.Nanoseconds(behind.Row) / bySignature);
  }
  // A busy machine lowers the throughput of many threads without any sharing
  // on the path; processor time per call that stays flat shows there is none.
  for (const char* row : {"threads/use_catalog", "threads/floor_find_view",
                          "threads/ComputeTooLargeGapInfo", "threads/floor_gap_info"}) {
    const double flat = reporter.CpuNanoseconds(row, threads) / reporter.CpuNanoseconds(row, 1);
    if (!std::isnan(flat)) {
      std::printf("Processor time per call of %s at %d threads / at 1 thread: %.2f\n", row, threads,
                  flat);
    }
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
