// Threads that share geometries and bodies, each creating, diagnosing,
// copying, assigning and deleting reports of its own, while all of them look
// texts up in a catalog cache that starts cold, so that the first loads race;
// one thread drops the cache now and then, so that they race again. Then one
// thread switches the host's language while the others look a text up, and
// last one edits and reloads a catalog while the others read it and render
// its sentence.
//
//   ombrel_reliability_thread_stress [ROUNDS [THREADS]]
//
// THREADS defaults to the number of cores. Exits 0 when every reference count
// is back where it started and every text was the one that the catalogs give;
// built with ThreadSanitizer it also proves that no access races.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "OmbrelReportServices.h"
#include "ZORCatalogFile.h"
#include "ZORCatalogKey.h"
#include "ZORMsg.h"
#include "ZORMsgCatalog.h"
#include "ZORSentence.h"
#include "ZORUnicodeString.h"

namespace {

constexpr ZORV5V4TransactionStatus kStatus = ZORV5V4MigratedWithChanges;
constexpr int kGeometries = 4;
constexpr int kEdges = 2;
constexpr int kBodies = 2;

// The texts that the catalogs give, read straight from the files so that the
// expectations owe nothing to the cache under test: French where the partial
// translation has the key, English otherwise.
class Texts {
 public:
  Texts() {
    Read("en");
    Read("fr");
  }
  bool Ok() const { return _Ok; }
  std::string Of(const std::string& iName) const {
    const std::string key = "OmbrelReportServices." + iName;
    const auto fr = _ByLanguage.find("fr/" + key);
    if (fr != _ByLanguage.end()) return fr->second;
    const auto en = _ByLanguage.find("en/" + key);
    return en != _ByLanguage.end() ? en->second : std::string();
  }

 private:
  void Read(const std::string& iLanguage) {
    std::vector<ZORCatalogEntry> entries;
    std::vector<ZORCatalogDiagnostic> errors;
    const std::string path =
        std::string(OMBREL_RELIABILITY_DATA_DIR) + "/" + iLanguage + "/OmbrelReport_msg.catalog";
    if (!ZORCatalogFile::Read(path, entries, errors)) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      _Ok = false;
    }
    for (const ZORCatalogEntry& entry : entries) {
      _ByLanguage[iLanguage + "/" + entry.Key] = entry.Text;
    }
  }

  std::map<std::string, std::string> _ByLanguage;
  bool _Ok = true;

 public:
  // The text of one language's file alone, empty when it lacks the key.
  std::string In(const std::string& iLanguage, const std::string& iName) const {
    const auto found = _ByLanguage.find(iLanguage + "/OmbrelReportServices." + iName);
    return found != _ByLanguage.end() ? found->second : std::string();
  }
};

std::string G(double iValue) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", iValue);
  return text;
}

std::string D(int iValue) { return std::to_string(iValue); }

struct Shared {
  const Texts* texts = nullptr;
  std::vector<ZORGeometry*> geometries;
  std::vector<ZOREdge*> edges;
  std::vector<ZORBody*> bodies;
  std::atomic<int> waiting{0};
  std::atomic<bool> go{false};
};

class Worker {
 public:
  Worker(Shared& ioShared, int iIndex, int iRounds)
      : _Shared(ioShared), _Index(iIndex), _Rounds(iRounds) {}

  void operator()() {
    // Everybody starts at once, on a cold cache.
    _Shared.waiting.fetch_add(1);
    while (!_Shared.go.load()) std::this_thread::yield();
    for (int round = 0; round < _Rounds; ++round) {
      // Now and then the cache goes cold again, so that first loads race
      // many times over, and with lookups in the cache just retired.
      if (_Index == 0 && round % 100 == 99) ZORMsgCatalog::ResetCache();
      Round(round);
    }
  }

  long Mismatches() const { return _Mismatches; }

 private:
  void Expect(OmbrelGeomReport& report, const std::string& iText, const char* iWhat) {
    ZORListPtrZORGeometry geometries;
    ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
    ZORUnicodeString text;
    int pathology = 0;
    report.GetData(geometries, status, text, pathology);
    if (text.ConvertToUTF8() != iText) {
      if (_Mismatches++ < 5) {
        std::fprintf(stderr, "thread %d, %s: \"%s\", expected \"%s\"\n", _Index, iWhat,
                     text.ConvertToUTF8().c_str(), iText.c_str());
      }
    }
  }

  void ExpectGeometries(OmbrelGeomReport& iReport, const ZORListPtrZORGeometry& iExpected,
                        ZORBody* iBody) {
    ZORListPtrZORGeometry geometries;
    ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
    ZORUnicodeString text;
    int pathology = 0;
    iReport.GetData(geometries, status, text, pathology);
    bool same = geometries.Size() == iExpected.Size() && iReport.GetBodyInError() == iBody;
    for (int p = 1; same && p <= geometries.Size(); ++p) same = geometries[p] == iExpected[p];
    if (!same && _Mismatches++ < 5) {
      std::fprintf(stderr, "thread %d: geometries or body not as set\n", _Index);
    }
  }

  void Round(int iRound) {
    const Texts& t = *_Shared.texts;
    const double value = iRound + 0.25 * _Index;
    const int count = iRound % 5 + 1;
    ZORGeometry* geometry =
        _Shared.geometries[static_cast<std::size_t>((_Index + iRound) % kGeometries)];
    ZOREdge* edge = _Shared.edges[static_cast<std::size_t>(iRound % kEdges)];
    ZORBody* body = _Shared.bodies[static_cast<std::size_t>((_Index + iRound) % kBodies)];

    ZORListPtrOmbrelGeomReport all;

    auto report = std::make_unique<OmbrelGeomReport>(geometry, kStatus);
    all.Append(report.get());
    report->IsATooSmallFace();
    report->SetNoUnifier();
    report->SetFaceRate(value, count, count + 1);
    Expect(*report,
           t.Of("TooSmallFace") + t.Of("NoUnifier") + D(count + 1) + t.Of("SuccessRate1") +
               D(count) + t.Of("SuccessFaceRate2") + G(value),
           "face rate");
    report->IsATooSmallFaceInInternalEliminatedVolume();
    Expect(*report,
           t.Of("IsATooSmallFaceInInternalEliminatedVolume") + t.Of("NoUnifier") + D(count + 1) +
               t.Of("SuccessRate1") + D(count) + t.Of("SuccessFaceRate2") + G(value),
           "eliminated volume");

    ZORListPtrZORGeometry geometries;
    geometries.Append(geometry);
    geometries.Append(nullptr);
    geometries.Append(edge);
    geometries.Append(_Shared.geometries[static_cast<std::size_t>(iRound % kGeometries)]);
    report->SetGeometryInError(geometries);
    report->SetBodyInError(body);
    ExpectGeometries(*report, geometries, body);

    auto edgeReport = std::make_unique<OmbrelEdgeReport>(edge, kStatus);
    all.Append(edgeReport.get());
    edgeReport->ComputeTooLargeGapInfo(value, -value);
    Expect(*edgeReport, t.Of("TooLargeGap1") + G(value) + t.Of("TooLargeGap2") + G(-value), "gap");
    edgeReport->TooLargeElement(value);
    Expect(*edgeReport, t.Of("TooLargeEdge") + G(-value) + " .. " + G(value) + " ]", "interval");
    edgeReport->SetBodyInError(body);

    OmbrelEdgeReport edgeCopy(*edgeReport);
    edgeCopy.InvalidEdge();
    Expect(edgeCopy, t.Of("InvalidEdge"), "edge copy");
    Expect(*edgeReport, t.Of("TooLargeEdge") + G(-value) + " .. " + G(value) + " ]", "source");
    edgeCopy = *edgeReport;
    Expect(edgeCopy, t.Of("TooLargeEdge") + G(-value) + " .. " + G(value) + " ]", "assigned");

    // A sentence of the French catalog, rendered by every thread at once:
    // French takes "one" for 1 (and 0), "other" for 2 to 5.
    OmbrelGeomReport simplified(geometry, kStatus);
    simplified.SetNumberOfSimplifiedFaces(count);
    Expect(simplified, "<fr " + D(count) + (count == 1 ? " face>" : " faces>"), "sentence");

    OmbrelBodyReport bodyReport(body, kStatus);
    bodyReport.SetGravityGap(value);
    Expect(bodyReport, t.Of("GravityGap") + G(value), "gravity gap");

    OmbrelLumpReport lump(geometry, kStatus);
    lump.CannotBeClosed();
    Expect(lump, t.Of("CannotBeClosed"), "lump");
    OmbrelLumpReport otherLump(nullptr, kStatus);
    otherLump.SetNoFaceInsideShell();
    lump = otherLump;
    Expect(lump, t.Of("SetNoFaceInsideShell"), "lump assigned");

    OmbrelShellReport shell(geometry, kStatus);
    shell.SeveralConnexDomainsInSkin();
    Expect(shell, t.Of("SeveralConnexDomainsInSkin"), "shell");

    OmbrelSurfaceReport surface(geometry, kStatus);
    surface.IsATooSmallElement(value);
    Expect(surface, t.Of("TooSmallSurface") + G(value), "surface");

    OmbrelTopoCheckReport check(geometry, kStatus);
    check.SetWrongMathsBlockForAV4Plane();
    Expect(check, t.Of("WrongMathsBlock"), "topology check");

    OmbrelWireReport wire(geometry, kStatus);
    wire.SetNoFaceInsideShell();
    OmbrelWireReport wireCopy(wire);
    Expect(wireCopy, t.Of("SetNoFaceInsideShell"), "wire copy");

    auto copied = std::make_unique<OmbrelGeomReport>(report.get());
    all.Append(copied.get());
    ExpectGeometries(*copied, geometries, body);
    copied->SetVolumeRate(value, count, 0);
    *report = *copied;
    ExpectGeometries(*report, geometries, body);
    copied->SetPathology(1);
    Expect(*copied, t.Of("OpenFace"), "open face");

    const int comment = (iRound + _Index) % 5;
    const std::string expectedComment =
        comment < 4 ? t.Of("ProgressBarComment" + std::to_string(comment)) : std::string();
    if (GetProgressBarComment(comment).ConvertToUTF8() != expectedComment && _Mismatches++ < 5) {
      std::fprintf(stderr, "thread %d: progress bar comment %d\n", _Index, comment);
    }
    if (use_catalog("OmbrelReportServices.CannotBeJoined", "OmbrelReport_msg").ConvertToUTF8() !=
            t.Of("CannotBeJoined") &&
        _Mismatches++ < 5) {
      std::fprintf(stderr, "thread %d: use_catalog\n", _Index);
    }

    ZORListPtrOmbrelGeomReport kept(all);
    kept.RemovePosition(1);
    if (kept.Size() != all.Size() - 1 && _Mismatches++ < 5) {
      std::fprintf(stderr, "thread %d: report list\n", _Index);
    }
    // The reports go in another order than they came.
    edgeReport.reset();
    report.reset();
    copied.reset();
  }

  Shared& _Shared;
  int _Index;
  int _Rounds;
  long _Mismatches = 0;
};

// One thread switches the host's language back and forth while the others
// look a key up under the process settings: each text must be wholly the
// French or wholly the English one. Returns the texts that were neither.
long SwitchLanguagesWhileLookingUp(const Texts& iTexts, int iThreads, int iRounds) {
  const std::string french = iTexts.In("fr", "CannotBeClosed");
  const std::string english = iTexts.In("en", "CannotBeClosed");
  if (french.empty() || english.empty() || french == english) return 1;
  std::atomic<bool> done{false};
  std::atomic<long> wrong{0};
  std::atomic<int> started{0};
  std::vector<std::thread> lookers;
  for (int t = 1; t < iThreads; ++t) {
    lookers.emplace_back([&] {
      long mine = 0;
      ++started;
      do {
        const std::string text =
            use_catalog("OmbrelReportServices.CannotBeClosed", "OmbrelReport_msg").ConvertToUTF8();
        if (text != french && text != english) ++mine;
      } while (!done.load());
      wrong += mine;
    });
  }
  while (started.load() < iThreads - 1) std::this_thread::yield();
  for (int i = 0; i < iRounds; ++i) ZORMsgCatalog::SetLanguage(i % 2 == 0 ? "en" : "fr_CA:fr");
  done.store(true);
  for (std::thread& looker : lookers) looker.join();
  ZORMsgCatalog::SetLanguage(nullptr);
  return wrong.load();
}

// One thread edits a catalog, in place and by renaming a new file over it,
// and reloads it, while the others look its texts up through every way in
// and render its sentence, compiled afresh by each reload: each text must be
// wholly one version's (or none, for a file caught half written), and
// messages and catalog objects kept from before must still read as they
// did. Returns the texts that were neither.
long ReloadWhileLookingUp(int iThreads, int iRounds) {
  char pattern[] = "/tmp/ombrel_stress_XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const std::string root = pattern;
  const std::string folder = root + "/en";
  const std::string file = folder + "/Stress_msg.catalog";
  std::error_code made;
  if (!std::filesystem::create_directories(folder, made)) return 1;
  auto textOf = [](int iVersion) { return "text of version " + std::to_string(iVersion); };
  auto write = [&](int iVersion) {
    std::string content;
    for (int i = 0; i < 200; ++i) content += "Stress.F" + std::to_string(i) + " = \"filler\";\n";
    content += "Stress.A = \"" + textOf(iVersion) + "\";\n";
    content += "OmbrelReportServices.Sentence.SetGravityGap = \"{gap, plural, one {# " +
               textOf(iVersion) + "} other {{gap, number, ::percent scale/100} " +
               textOf(iVersion) + "}}\";\n";
    const std::string path = iVersion % 2 == 0 ? file : file + ".new";
    if (FILE* out = std::fopen(path.c_str(), "w")) {
      std::fputs(content.c_str(), out);
      std::fclose(out);
    }
    if (iVersion % 2 != 0) std::rename(path.c_str(), file.c_str());
  };
  auto isVersion = [&](const std::string& iText) {
    return iText.empty() || iText.rfind("text of version ", 0) == 0;
  };
  // The sentence for 0.5, rendered, or none.
  auto isSentence = [&](const std::string& iText) {
    return iText.empty() || iText.rfind("50% text of version ", 0) == 0;
  };
  write(0);
  ZORMsgCatalog::SetSearchPath({root});

  std::atomic<bool> done{false};
  std::atomic<long> wrong{0};
  std::atomic<long> sentences{0};  // rendered, not left to the pieces
  std::atomic<int> started{0};
  std::vector<std::thread> lookers;
  for (int t = 1; t < iThreads; ++t) {
    lookers.emplace_back([&, t] {
      static const ZORCatalogKey kKey{"Stress.A"};
      static constexpr ZORCatalogKey kSentence{"OmbrelReportServices.Sentence.SetGravityGap"};
      long mine = 0;
      ++started;
      ZORMsgCatalog held;  // loaded now and then, read in between
      std::string heldText;
      std::vector<std::pair<ZORUnicodeString, std::string>> kept;
      for (int round = 0; !done.load(); ++round) {
        const std::string text = use_catalog("Stress.A", "Stress_msg").ConvertToUTF8();
        const std::string keyed(ZORMsgCatalog::FindMsg("Stress_msg", kKey).GetText());
        if (!isVersion(text) || !isVersion(keyed)) ++mine;
        ZORUnicodeString rendered;
        ZORSentence::Write("Stress_msg", kSentence, {}, {{"gap", 0.5}}, rendered,
                           ZORSentence::Place::Replace);
        const std::string sentence = rendered.ConvertToUTF8();
        if (!isSentence(sentence)) ++mine;
        if (!sentence.empty()) ++sentences;
        if ((round + t) % 16 == 0) {
          held.LoadMsgCatalog("Stress_msg", "en");
          heldText = held.GetCatalogMsg("Stress.A").BuildMessage(nullptr).ConvertToUTF8();
          if (!isVersion(heldText)) ++mine;
          if (kept.size() < 64) kept.emplace_back(ZORUnicodeString(text.c_str()), text);
          if (kept.size() < 64) {
            const ZORMsg message = ZORMsgCatalog::FindMsg("Stress_msg", kKey);
            kept.emplace_back(message.BuildMessage(nullptr), std::string(message.GetText()));
          }
        }
        if (held.GetCatalogMsg("Stress.A").BuildMessage(nullptr).ConvertToUTF8() != heldText) {
          ++mine;
        }
      }
      for (const auto& [message, text] : kept) {
        if (message.ConvertToUTF8() != text) ++mine;
      }
      wrong += mine;
    });
  }
  while (started.load() < iThreads - 1) std::this_thread::yield();
  for (int i = 1; i <= iRounds / 4; ++i) {
    write(i);
    ZORMsgCatalog::ResetCache();
  }
  done.store(true);
  for (std::thread& looker : lookers) looker.join();
  if (sentences.load() == 0) ++wrong;  // the sentence was never there to race on
  ZORMsgCatalog::ClearSearchPath();
  std::error_code removed;
  std::filesystem::remove_all(root, removed);
  return wrong.load();
}

int ArgumentOr(int argc, char** argv, int iPosition, int iDefault) {
  if (argc <= iPosition) return iDefault;
  const int value = std::atoi(argv[iPosition]);
  return value > 0 ? value : iDefault;
}

}  // namespace

int main(int argc, char** argv) {
  const int cores = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
  const int rounds = ArgumentOr(argc, argv, 1, 2000);
  const int threads = ArgumentOr(argc, argv, 2, cores);

  setenv("ZOR_CATALOG_PATH", OMBREL_RELIABILITY_DATA_DIR, 1);
  setenv("ZOR_LANGUAGE", "fr", 1);
  ZORMsgCatalog::ResetCache();

  const Texts texts;
  if (!texts.Ok()) return 1;

  Shared shared;
  shared.texts = &texts;
  for (int i = 0; i < kGeometries; ++i) shared.geometries.push_back(new ZORGeometry);
  for (int i = 0; i < kEdges; ++i) shared.edges.push_back(new ZOREdge);
  for (int i = 0; i < kBodies; ++i) shared.bodies.push_back(new ZORBody);

  std::vector<Worker> workers;
  workers.reserve(static_cast<std::size_t>(threads));
  for (int i = 0; i < threads; ++i) workers.emplace_back(shared, i, rounds);
  std::vector<std::thread> running;
  for (Worker& worker : workers) running.emplace_back(std::ref(worker));
  while (shared.waiting.load() < threads) std::this_thread::yield();
  shared.go.store(true);
  for (std::thread& thread : running) thread.join();

  long mismatches = 0;
  for (const Worker& worker : workers) mismatches += worker.Mismatches();
  long countsOff = 0;
  auto check = [&countsOff](ZORGeometry* iObject) {
    if (iObject->GetRefCount() != 1) ++countsOff;
    iObject->Release();
  };
  for (ZORGeometry* g : shared.geometries) check(g);
  for (ZOREdge* e : shared.edges) check(e);
  for (ZORBody* b : shared.bodies) check(b);

  const long mixed = SwitchLanguagesWhileLookingUp(texts, threads, rounds);
  const long torn = ReloadWhileLookingUp(threads, rounds);

  std::printf(
      "%d threads, %d rounds each: %ld texts not as the catalogs give, %ld counts off, "
      "%ld texts of no one language while the language changed, %ld texts of no one version "
      "while the catalog was edited and reloaded\n",
      threads, rounds, mismatches, countsOff, mixed, torn);
  return mismatches == 0 && countsOff == 0 && mixed == 0 && torn == 0 ? 0 : 1;
}
