// How the catalog reader holds under size: catalogs of up to a million keys,
// a text of 10 MB, a line of 10 MB, 100,000 adjacent quoted texts, and
// inputs of those sizes that fail. Each runs at several sizes so that the
// fitted complexity (the "BigO" rows) shows whether time grows linearly.
//
//   ombrel_catalog_size_bench [--benchmark_filter=REGEX]

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ZORCatalogFile.h"

namespace {

constexpr std::int64_t kMillion = 1000000;
constexpr std::int64_t kTenMegabytes = 10 * 1000 * 1000;

// N entries, one per line, with keys like those of the shipped catalog.
std::string ManyKeys(std::int64_t iCount) {
  std::string out;
  out.reserve(static_cast<std::size_t>(iCount) * 56);
  char line[96];
  for (std::int64_t i = 0; i < iCount; ++i) {
    const int n = std::snprintf(line, sizeof line,
                                "OmbrelReportServices.Message%07lld = \"Text number %lld\";\n",
                                static_cast<long long>(i), static_cast<long long>(i));
    out.append(line, static_cast<std::size_t>(n));
  }
  return out;
}

// One entry whose single quoted text holds about N bytes, with escapes and
// characters of several UTF-8 lengths mixed in.
std::string LongText(std::int64_t iBytes) {
  static const char kPiece[] = "plain words, \\\"quoted\\\", \\u00e9t\xC3\xA9, \xE2\x82\xAC\\n";
  const std::size_t piece = sizeof kPiece - 1;
  std::string out = "Long.Text = \"";
  out.reserve(static_cast<std::size_t>(iBytes) + 32);
  while (out.size() + piece < static_cast<std::size_t>(iBytes)) out.append(kPiece, piece);
  out += "\";\n";
  return out;
}

// One line of about N bytes holding many short entries: columns are counted
// on it again and again.
std::string LongLine(std::int64_t iBytes) {
  std::string out;
  out.reserve(static_cast<std::size_t>(iBytes) + 32);
  char entry[48];
  for (long long i = 0; out.size() < static_cast<std::size_t>(iBytes); ++i) {
    const int n = std::snprintf(entry, sizeof entry, "K%lld=\"v\xC3\xA9\"; ", i);
    out.append(entry, static_cast<std::size_t>(n));
  }
  out += '\n';
  return out;
}

// A comment line of about N bytes, non-ASCII characters among its words.
std::string LongComment(std::int64_t iBytes) {
  std::string out = "// ";
  out.reserve(static_cast<std::size_t>(iBytes) + 32);
  while (out.size() < static_cast<std::size_t>(iBytes)) out += "comment \xC3\xA9t\xC3\xA9 ";
  out += "\nOne.Key = \"after the comment\";\n";
  return out;
}

// One key with N adjacent quoted texts, on lines of their own.
std::string AdjacentTexts(std::int64_t iCount) {
  std::string out = "Joined.Text =\n";
  out.reserve(static_cast<std::size_t>(iCount) * 10 + 32);
  for (std::int64_t i = 0; i < iCount; ++i) out += "  \"piece\"\n";
  out += ";\n";
  return out;
}

// The same N adjacent texts on one line.
std::string AdjacentTextsOnOneLine(std::int64_t iCount) {
  std::string out = "Joined.Text = ";
  out.reserve(static_cast<std::size_t>(iCount) * 8 + 32);
  for (std::int64_t i = 0; i < iCount; ++i) out += "\"piece\" ";
  out += ";\n";
  return out;
}

// A line of about N bytes that goes wrong at its very end, so that the error's
// column is counted across all of it.
std::string LongLineFailingAtTheEnd(std::int64_t iBytes) {
  std::string out = LongLine(iBytes);
  out.back() = '@';
  out += '\n';
  return out;
}

// A text that opens at the start of N bytes and never closes.
std::string UnterminatedText(std::int64_t iBytes) {
  std::string out = "Open.Text = \"";
  out.append(static_cast<std::size_t>(iBytes), 'x');
  return out;
}

// N lines, each with an error: reporting stops early, and recovery must skip
// the rest in one pass.
std::string ErrorOnEveryLine(std::int64_t iCount) {
  std::string out;
  out.reserve(static_cast<std::size_t>(iCount) * 12);
  for (std::int64_t i = 0; i < iCount; ++i) out += "Bad = oops\n";
  return out;
}

// N entries that all repeat one key.
std::string DuplicateKeys(std::int64_t iCount) {
  std::string out;
  out.reserve(static_cast<std::size_t>(iCount) * 16);
  for (std::int64_t i = 0; i < iCount; ++i) out += "Same.Key = \"x\";\n";
  return out;
}

void Parse(benchmark::State& state, std::string (*iMake)(std::int64_t), bool iShouldLoad) {
  const std::string content = iMake(state.range(0));
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  for (auto _ : state) {
    const bool loaded = ZORCatalogFile::Parse(content, "size.catalog", entries, errors);
    if (loaded != iShouldLoad) {
      state.SkipWithError(iShouldLoad ? "did not load" : "loaded although broken");
      break;
    }
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(content.size()));
  state.counters["entries"] = static_cast<double>(entries.size());
  state.counters["errors"] = static_cast<double>(errors.size());
}

// Sizes from an eighth of the full size up to the full size.
void Sizes(benchmark::internal::Benchmark* b, std::int64_t iFull) {
  b->RangeMultiplier(2)->Range(iFull / 8, iFull)->Complexity(benchmark::oN);
  b->Unit(benchmark::kMillisecond);
}

#define SIZE_BENCHMARK(name, make, full, loads)                     \
  void name(benchmark::State& state) { Parse(state, make, loads); } \
  BENCHMARK(name)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, full); })

SIZE_BENCHMARK(BM_ManyKeys, ManyKeys, kMillion, true);
SIZE_BENCHMARK(BM_LongText, LongText, kTenMegabytes, true);
SIZE_BENCHMARK(BM_LongLine, LongLine, kTenMegabytes, true);
SIZE_BENCHMARK(BM_LongComment, LongComment, kTenMegabytes, true);
SIZE_BENCHMARK(BM_AdjacentTexts, AdjacentTexts, 100000, true);
SIZE_BENCHMARK(BM_AdjacentTextsOnOneLine, AdjacentTextsOnOneLine, 100000, true);
SIZE_BENCHMARK(BM_LongLineFailingAtTheEnd, LongLineFailingAtTheEnd, kTenMegabytes, false);
SIZE_BENCHMARK(BM_UnterminatedText, UnterminatedText, kTenMegabytes, false);
SIZE_BENCHMARK(BM_ErrorOnEveryLine, ErrorOnEveryLine, kMillion, false);
SIZE_BENCHMARK(BM_DuplicateKeys, DuplicateKeys, kMillion, false);

}  // namespace

BENCHMARK_MAIN();
