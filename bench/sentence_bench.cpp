/*
 * Times report messages built from whole catalog sentences against ICU's MessageFormat fed the
 * same pattern and numbers, and times the loading of catalogs with and without sentences. The
 * shipped en, fr and de catalogs are first copied into a temporary folder in two versions, one of
 * them cut off before its sentences. The paths and texts sit in one global that the floor and load
 * rows read as they run, so the copies must be made before those rows run and removed after them.
 * The measured times are then read back by row name and turned into ratios, each with an upper
 * bound.
 */
#include "sentence_bench.h"

#include <stdlib.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "OmbrelEdgeReport.h"
#include "OmbrelGeomReport.h"
#include "ZOREdge.h"
#include "ZORGeometry.h"
#include "ZORMsgCatalog.h"
#include "held.h"
#include "isolated_catalog_settings.h"

namespace ombrel_bench {
namespace {

// The position here is also the index into PiecesText and SentencesText. English must stay first,
// because EnglishSentence reads entry 0.
constexpr const char* kLanguages[] = {"en", "fr", "de"};
// The leading slash lets it follow a language directly, as in folder/en/OmbrelReport_msg.catalog.
constexpr const char* kFile = "/OmbrelReport_msg.catalog";
constexpr int kAppendsPerReport = 8;  // as the pieces' appending rows

struct Folders {
  std::string Pieces;     // en, fr and de without their sentences
  std::string Sentences;  // en, fr and de whole
  std::array<std::string, 3> PiecesText;
  std::array<std::string, 3> SentencesText;
  // Engaged only while one of the two folders is selected; resetting it ends the selection, but
  // Current keeps the old folder's name.
  std::optional<ombrel_test::IsolatedCatalogSettings> Settings;
  std::string Current;
};
Folders gFolders;

// A file that cannot be opened gives an empty string, which MakeSentenceCatalogs takes as a
// missing catalog.
std::string ReadFile(const std::string& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool WriteFile(const std::string& iPath, const std::string& iContent) {
  std::ofstream out(iPath, std::ios::binary | std::ios::trunc);
  out << iContent;
  // False when the file could not be opened, for instance because its folder does not exist.
  return static_cast<bool>(out);
}

void Use(const std::string& iFolder) {
  // Both tests are needed: LeaveSentenceCatalogs drops the settings without touching Current, so
  // comparing the folder alone would return here with no settings in force. The early return also
  // keeps the loaded catalogs when a row's Setup asks for the same folder again.
  if (gFolders.Settings && gFolders.Current == iFolder) return;
  gFolders.Settings.reset();
  gFolders.Settings.emplace();
  ombrel_test::IsolatedCatalogSettings::Set("ZOR_LANGUAGE", "en");
  ombrel_test::IsolatedCatalogSettings::Set("ZOR_CATALOG_PATH", iFolder);
  // The cache is reset last, once the language and the path name the new folder.
  ZORMsgCatalog::ResetCache();
  gFolders.Current = iFolder;
}

// The English sentence of a key as ICU's MessageFormat takes it, a number
// without a style spelt out in the form the platform gives it.
std::string EnglishSentence(const char* iName) {
  const std::string& english = gFolders.SentencesText[0];
  // The trailing space and equals sign keep a name from matching a longer key that begins with it.
  const std::string key = std::string("OmbrelReportServices.Sentence.") + iName + " =";
  std::string pattern;
  std::size_t at = english.find(key);
  if (at == std::string::npos) return pattern;
  const std::size_t end = english.find(';', at);
  // A sentence may be split over several quoted strings before its semicolon; their contents are
  // joined with nothing between, so "a " "b"; gives a b.
  for (std::size_t quote = english.find('"', at); quote < end;) {
    const std::size_t close = english.find('"', quote + 1);
    pattern += english.substr(quote + 1, close - quote - 1);
    quote = english.find('"', close + 1);
  }
  // The bare {gap} becomes {gap, number, ::@#####}, the argument's name being what is left without
  // the two braces. The skeleton asks for one to six significant digits, so 0.84 stays 0.84. A
  // name absent from the pattern is passed over, which lets one list serve both sentences.
  for (const char* name : {"{gap}", "{allowed}", "{rate}"}) {
    const std::size_t place = pattern.find(name);
    if (place != std::string::npos) {
      const std::string argument(name + 1, std::strlen(name) - 2);
      pattern.replace(place, std::strlen(name), "{" + argument + ", number, ::@#####}");
    }
  }
  return pattern;
}

// The floor: ICU's MessageFormat of the same pattern, compiled once, with
// the same named arguments, into a UTF-8 string that keeps its room or is
// made anew.
template <bool kFresh>
void FloorIcu(benchmark::State& state, const char* iName, bool iCounts) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  const std::string pattern = EnglishSentence(iName);
  icu::MessageFormat format(icu::UnicodeString::fromUTF8(pattern), icu::Locale("en"), where,
                            status);
  // The empty pattern needs its own test: it means the key was not found, yet ICU accepts an empty
  // pattern without an error.
  if (U_FAILURE(status) || pattern.empty()) {
    state.SkipWithError("ICU refuses the English sentence");
    return;
  }
  // Arguments are matched to the pattern by name, so each list must keep the order of the
  // Formattable array passed with it.
  const icu::UnicodeString rateNames[] = {"migrated", "total", "rate"};
  const icu::UnicodeString gapNames[] = {"gap", "allowed"};
  std::string reused;
  std::size_t i = 0;
  int calls = 0;
  // These are the same eight values, taken in the same order, as in SentenceFaceRate and
  // SentenceGapInfo, so that the floor and the report do the same work. The arrays must stay eight
  // long for the & 7 wrap. Turn 0 gives 21, 1 + 1 = 2 and 0.84; turn 1 gives 1, 0 + 1 = 1 and 1.0.
  // The added one keeps the total above zero.
  constexpr int32_t kCounts[] = {21, 1, 0, 7, 1000000, 25, 2, 12};
  constexpr double kValues[] = {0.84, 1.0, 0.0, 0.5, 0.125, 0.999, 0.25, 0.75};
  for (auto _ : state) {
    icu::UnicodeString text;
    if (iCounts) {
      const icu::Formattable arguments[] = {icu::Formattable(kCounts[i]),
                                            icu::Formattable(kCounts[(i + 1) & 7] + 1),
                                            icu::Formattable(kValues[i])};
      format.format(rateNames, arguments, 3, text, status);
    } else {
      const icu::Formattable arguments[] = {icu::Formattable(kValues[i]),
                                            icu::Formattable(kValues[(i + 1) & 7])};
      format.format(gapNames, arguments, 2, text, status);
    }
    // Built anew each turn, so the fresh variant pays for its allocation, while the reused string
    // outlives the turn.
    std::string fresh;
    std::string& message = kFresh ? fresh : reused;
    // toUTF8String appends. The gap text must therefore be cleared each turn, whereas the rate
    // texts are left to pile up as they do in a report, until the count below empties them after
    // eight.
    if (!iCounts) message.clear();
    text.toUTF8String(message);
    benchmark::DoNotOptimize(message.data());
    i = (i + 1) & 7;
    if (iCounts && ++calls == kAppendsPerReport) {
      reused.clear();
      calls = 0;
    }
  }
}

template <class Report>
class FreshReport : public Report {
 public:
  using Report::Report;
  // Ends the message's life and starts an empty one in the same storage, so that nothing the old
  // string held is carried over. Nothing may touch the message between the two statements.
  void FreshText() {
    this->_Message.~ZORUnicodeString();
    new (&this->_Message) ZORUnicodeString();
  }
  // Empties the message by assignment to the living object, unlike FreshText, which replaces the
  // object itself.
  void ClearText() { this->_Message = ZORUnicodeString(); }
};

template <bool kFresh>
void SentenceFaceRate(benchmark::State& state) {
  // Declared before the report so that it is destroyed after it.
  Held<ZORGeometry> geometry;
  FreshReport<OmbrelGeomReport> report(geometry.Get(), ZORV5V4Migrated);
  constexpr int kCounts[] = {21, 1, 0, 7, 1000000, 25, 2, 12};
  constexpr double kValues[] = {0.84, 1.0, 0.0, 0.5, 0.125, 0.999, 0.25, 0.75};
  std::size_t i = 0;
  int calls = 0;
  for (auto _ : state) {
    if (kFresh) report.FreshText();
    report.SetFaceRate(kValues[i], kCounts[(i + 1) & 7] + 1, kCounts[i]);
    i = (i + 1) & 7;
    // Mirrors the floor's emptying after eight appended messages, so that both sides handle texts
    // that grow to the same number of sentences.
    if (++calls == kAppendsPerReport) {
      report.ClearText();
      calls = 0;
    }
  }
}

template <bool kFresh>
void SentenceGapInfo(benchmark::State& state) {
  Held<ZOREdge> edge;
  FreshReport<OmbrelEdgeReport> report(edge.Get(), ZORV5V4Migrated);
  constexpr double kValues[] = {0.84, 1.0, 0.0, 0.5, 0.125, 0.999, 0.25, 0.75};
  std::size_t i = 0;
  for (auto _ : state) {
    if (kFresh) report.FreshText();
    // No call count is kept here: between turns of the reused variant the message stays as this
    // call left it.
    report.ComputeTooLargeGapInfo(kValues[i], kValues[(i + 1) & 7]);
    i = (i + 1) & 7;
  }
}

// The first load of the three catalogs after each changed: read, parse and,
// where they have sentences, their check and compilation. The files are
// rewritten with another last line between turns, outside the timing.
// With iNewSentences, every sentence's text changes too (a word of the
// turn's number at its end), so that none was compiled before.
std::string TurnOf(const std::string& iText, long iTurn, bool iNewSentences) {
  std::string text = iText;
  const std::size_t sentences = text.find("// Sentences:");
  // The pieces' texts were cut at this marker, so for them only the last line changes.
  if (iNewSentences && sentences != std::string::npos) {
    const std::string mark = " \" " + std::to_string(iTurn) + "\";\n";
    // Each closing quote, semicolon and newline gets one more string before the semicolon: on turn
    // 7, "abc"; becomes "abc" " 7";. The search resumes mark.size() further on, which is the
    // newline just written, so the inserted ending is not found again and the loop moves forward.
    for (std::size_t at = text.find("\";\n", sentences); at != std::string::npos;
         at = text.find("\";\n", at + mark.size())) {
      text.replace(at, 3, "\"" + mark);
    }
  }
  return text + "// turn " + std::to_string(iTurn) + "\n";
}

void LoadCatalogs(benchmark::State& state, const std::string& iFolder,
                  const std::array<std::string, 3>& iTexts, bool iNewSentences = false) {
  // The path is set outside the catalog object, which lives for one turn only, and so has to be
  // cleared after the loop for the rows that follow.
  ZORMsgCatalog::SetSearchPath({iFolder});
  long turn = 0;
  for (auto _ : state) {
    // Writing the files and resetting the cache stay outside the timing; the reset comes after the
    // writing, so that the load meets the new texts.
    state.PauseTiming();
    ++turn;
    for (std::size_t l = 0; l < 3; ++l) {
      WriteFile(iFolder + "/" + kLanguages[l] + kFile, TurnOf(iTexts[l], turn, iNewSentences));
    }
    ZORMsgCatalog::ResetCache();
    state.ResumeTiming();
    // Made inside the turn, so its construction and destruction are timed along with the load.
    ZORMsgCatalog catalog;
    benchmark::DoNotOptimize(catalog.LoadMsgCatalog("OmbrelReport_msg", "fr:de"));
  }
  ZORMsgCatalog::ClearSearchPath();
}

}  // namespace

bool MakeSentenceCatalogs(const std::string& iShippedFolder, std::string& oError) {
  const char* tmp = getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the six X in place, so from then on this
  // string is the real folder's path.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ombrel_sentences.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    oError = "cannot make a folder for the sentence rows' catalogs";
    return false;
  }
  // Both paths are set before anything can fail below, so RemoveSentenceCatalogs can also clear a
  // half-made folder.
  gFolders.Pieces = pattern + "/pieces";
  gFolders.Sentences = pattern + "/sentences";
  for (std::size_t l = 0; l < 3; ++l) {
    const std::string whole = ReadFile(iShippedFolder + "/" + kLanguages[l] + kFile);
    if (whole.empty()) {
      oError = "no shipped catalog " + iShippedFolder + "/" + kLanguages[l] + kFile;
      return false;
    }
    gFolders.SentencesText[l] = whole;
    // Without the marker, find gives npos and substr keeps the whole text, so both versions are
    // then the same.
    gFolders.PiecesText[l] = whole.substr(0, whole.find("// Sentences:"));
    std::error_code ignored;
    // The error is dropped because a folder that could not be made shows up as a failed WriteFile
    // just below.
    std::filesystem::create_directories(gFolders.Pieces + "/" + kLanguages[l], ignored);
    std::filesystem::create_directories(gFolders.Sentences + "/" + kLanguages[l], ignored);
    if (!WriteFile(gFolders.Pieces + "/" + kLanguages[l] + kFile, gFolders.PiecesText[l]) ||
        !WriteFile(gFolders.Sentences + "/" + kLanguages[l] + kFile, gFolders.SentencesText[l])) {
      oError = "cannot write the sentence rows' catalogs in " + pattern;
      return false;
    }
  }
  return true;
}

void RemoveSentenceCatalogs() {
  // The settings name a folder about to be deleted, so they go first.
  gFolders.Settings.reset();
  // Empty when no temporary folder was made, in which case there is nothing to delete. Otherwise
  // the parent of Pieces is the temporary folder, which holds both versions.
  if (gFolders.Pieces.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(gFolders.Pieces).parent_path(), ignored);
}

void UsePiecesCatalogs() { Use(gFolders.Pieces); }
void UseSentenceCatalogs() { Use(gFolders.Sentences); }
void LeaveSentenceCatalogs() { gFolders.Settings.reset(); }

void RegisterSentenceRows(const std::function<void(benchmark::internal::Benchmark*)>& iOptions) {
  using benchmark::RegisterBenchmark;
  // Applies the caller's options at once and hands the row back, so that a Setup or an iteration
  // count can still be chained on it.
  const auto sentences = [&](benchmark::internal::Benchmark* iRow) {
    iOptions(iRow);
    return iRow;
  };
  // These rows select no catalogs themselves; the reports run under whichever folder was selected
  // last.
  sentences(RegisterBenchmark("sentence/SetFaceRate", SentenceFaceRate<false>));
  sentences(RegisterBenchmark("sentence/floor_icu_SetFaceRate", [](benchmark::State& state) {
    FloorIcu<false>(state, "SetFaceRate", true);
  }));
  sentences(RegisterBenchmark("sentence/SetFaceRate_fresh", SentenceFaceRate<true>));
  sentences(RegisterBenchmark("sentence/floor_icu_SetFaceRate_fresh", [](benchmark::State& state) {
    FloorIcu<true>(state, "SetFaceRate", true);
  }));
  sentences(RegisterBenchmark("sentence/ComputeTooLargeGapInfo", SentenceGapInfo<false>));
  sentences(RegisterBenchmark(
      "sentence/floor_icu_ComputeTooLargeGapInfo",
      [](benchmark::State& state) { FloorIcu<false>(state, "ComputeTooLargeGapInfo", false); }));
  sentences(RegisterBenchmark("sentence/ComputeTooLargeGapInfo_fresh", SentenceGapInfo<true>));
  sentences(RegisterBenchmark(
      "sentence/floor_icu_ComputeTooLargeGapInfo_fresh",
      [](benchmark::State& state) { FloorIcu<true>(state, "ComputeTooLargeGapInfo", false); }));
  // The gap diagnosis with the catalogs of pieces again, after the
  // sentences' rows: a chain without sentences, in a process that has met
  // some, beside the pieces' own row measured before any was loaded.
  sentences(RegisterBenchmark("sentence/pieces_after_sentences_ComputeTooLargeGapInfo",
                              SentenceGapInfo<false>))
      ->Setup([](const benchmark::State&) { UsePiecesCatalogs(); });
  // A fixed number of turns: every turn leaves the tables of before in the
  // cache, as a reload does.
  sentences(RegisterBenchmark("load/shipped_with_sentences", [](benchmark::State& state) {
    LoadCatalogs(state, gFolders.Sentences, gFolders.SentencesText);
  }))->Iterations(100);
  sentences(RegisterBenchmark("load/shipped_with_new_sentences", [](benchmark::State& state) {
    LoadCatalogs(state, gFolders.Sentences, gFolders.SentencesText, true);
  }))->Iterations(100);
  sentences(RegisterBenchmark("load/shipped_pieces", [](benchmark::State& state) {
    LoadCatalogs(state, gFolders.Pieces, gFolders.PiecesText);
  }))->Iterations(100);
}

// The names must match the registered rows exactly. The diagnosis/ rows are not among those
// registered above and must have been measured too.
std::vector<Goal> SentenceGoals(const GoalReporter& iReport) {
  auto ns = [&](const std::string& iName) { return iReport.Nanoseconds(iName); };
  std::vector<Goal> goals;
  // A ratio of at most 1.0 means no slower than ICU: 300 ns against a floor of 400 ns gives 0.75
  // and meets the goal.
  for (const char* name : {"SetFaceRate", "ComputeTooLargeGapInfo"}) {
    const std::string row = std::string("sentence/") + name;
    const std::string floor = std::string("sentence/floor_icu_") + name;
    goals.push_back({std::string(name) + " sentence, fresh report / ICU's MessageFormat",
                     ns(row + "_fresh") / ns(floor + "_fresh"), 1.0, Bound::kAtMost, "x", ""});
    goals.push_back({std::string(name) + " sentence, reused report / ICU's MessageFormat",
                     ns(row) / ns(floor), 1.0, Bound::kAtMost, "x", ""});
  }
  // Beside the pieces: SetFaceRate's pieces are those of SetVolumeRate (two
  // counts, a rate and three texts), which has the pieces' row.
  for (const auto& pair : {std::pair<const char*, const char*>{"SetFaceRate", "SetVolumeRate"},
                           {"ComputeTooLargeGapInfo", "ComputeTooLargeGapInfo"}}) {
    const std::string row = std::string("sentence/") + pair.first;
    const std::string pieces = std::string("diagnosis/") + pair.second;
    goals.push_back(
        {std::string(pair.first) + " sentence, fresh report / " + pair.second + " pieces",
         ns(row + "_fresh") / ns(pieces + "_fresh"), 3.0, Bound::kAtMost, "x", ""});
    goals.push_back(
        {std::string(pair.first) + " sentence, reused report / " + pair.second + " pieces",
         ns(row) / ns(pieces), 3.0, Bound::kAtMost, "x", ""});
  }
  // The same row body is measured under two names, so the ratio shows what having loaded sentences
  // costs a chain without any; up to a tenth more is accepted.
  goals.push_back({"gap diagnosis without sentences, after sentences were loaded / before",
                   ns("sentence/pieces_after_sentences_ComputeTooLargeGapInfo") /
                       ns("diagnosis/ComputeTooLargeGapInfo"),
                   1.1, Bound::kAtMost, "x", ""});
  // The pieces' load is the divisor in both load goals, so at 1.5 the sentences may add up to half
  // of that time.
  goals.push_back({"loading en, fr, de with sentences / without them",
                   ns("load/shipped_with_sentences") / ns("load/shipped_pieces"), 1.5,
                   Bound::kAtMost, "x", ""});
  goals.push_back({"loading en, fr, de with every sentence new / without them",
                   ns("load/shipped_with_new_sentences") / ns("load/shipped_pieces"), 1.5,
                   Bound::kAtMost, "x", "each sentence compiled afresh"});
  return goals;
}

}  // namespace ombrel_bench
