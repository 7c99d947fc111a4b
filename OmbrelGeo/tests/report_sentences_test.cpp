// Sentences of the shipped catalogs, per language, against texts written by
// hand from CLDR's rules (plural categories, separators, percent signs);
// catalogs of pieces alone against the composition's own texts; and which of
// the two a language chain chooses.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OmbrelReportServices.h"
#include "ZORSentence.h"
#include "library_keys.h"
#include "report_test_support.h"

namespace {

namespace fs = std::filesystem;
using ombrel_test::IsolatedCatalogSettings;
using ombrel_test::Read;

struct SentenceCase {
  // The source text of the calls, printed when the case fails.
  const char* Calls;
  // Makes a fresh report and runs the calls on it. It must be invoked while the wanted language is
  // set.
  std::function<std::unique_ptr<OmbrelGeomReport>()> Run;
  std::string Expected;
};

template <class R>
std::function<std::unique_ptr<OmbrelGeomReport>()> Calls(void (*iRun)(R&)) {
  return [iRun] {
    auto report = std::make_unique<R>(nullptr, ZORV5V4Migrated);
    iRun(*report);
    return std::unique_ptr<OmbrelGeomReport>(std::move(report));
  };
}

#define SENTENCE(R, EXPECTED, ...)                                \
  SentenceCase {                                                  \
#__VA_ARGS__, Calls < R>([](R& r) { __VA_ARGS__; }), EXPECTED \
  }

using Geom = OmbrelGeomReport;
using Edge = OmbrelEdgeReport;
using Body = OmbrelBodyReport;
using Surface = OmbrelSurfaceReport;

// Settings that point the platform at iFolder in iLanguage, put back after.
class ScopedLanguage {
 public:
  // _Settings is constructed before this body runs, so it is in place when the two variables are
  // changed. The cache must be reset after them, or catalogs loaded under the earlier settings
  // could go on serving.
  ScopedLanguage(const std::string& iFolder, const char* iLanguage) {
    IsolatedCatalogSettings::Set("ZOR_CATALOG_PATH", iFolder.c_str());
    IsolatedCatalogSettings::Set("ZOR_LANGUAGE", iLanguage);
    ZORMsgCatalog::ResetCache();
  }
  // This body runs before _Settings is destroyed, so the cached catalogs are dropped first and the
  // settings are put back next. Later tests then load afresh.
  ~ScopedLanguage() { ZORMsgCatalog::ResetCache(); }

 private:
  IsolatedCatalogSettings _Settings;
};

// Each case gets its own report, so no text carries over between cases. The caller must keep a
// ScopedLanguage alive during the call, because the texts depend on the language set at that
// moment.
void ExpectTexts(const std::vector<SentenceCase>& iCases) {
  for (const SentenceCase& c : iCases) {
    const std::unique_ptr<OmbrelGeomReport> report = c.Run();
    EXPECT_EQ(Read(*report).Text, c.Expected) << c.Calls;
  }
}

// English: "one" is the integer 1 alone (and -1); 0, 2 and fractions are
// "other". Groups of three digits with a comma, a point before fractions.
TEST(ShippedSentences, English) {
  ScopedLanguage language(OMBREL_SHIPPED_CATALOG_DIR, "en");
  ExpectTexts({
    SENTENCE(Geom, "1 of 1 face migrated, success rate 1", r.SetFaceRate(1.0, 1, 1)),
        SENTENCE(Geom, "0 of 2 faces migrated, success rate 0", r.SetFaceRate(0.0, 2, 0)),
        SENTENCE(Geom, "21 of 25 faces migrated, success rate 0.84", r.SetFaceRate(0.84, 25, 21)),
        SENTENCE(Geom, "", r.SetFaceRate(0.84, 0, 21)),
        // The rate as the caller gives it, a fraction or a percentage.
        SENTENCE(Geom, "21 of 25 faces migrated, success rate 84", r.SetFaceRate(84.0, 25, 21)),
        SENTENCE(Geom, "1 of 1 volume migrated, success rate 1", r.SetVolumeRate(1.0, 1, 1)),
        SENTENCE(Geom, "500,000 of 1,000,000 volumes migrated, success rate 0.5",
                 r.SetVolumeRate(0.5, 1000000, 500000)),
        SENTENCE(Geom, "; 1 face simplified", r.SetNumberOfSimplifiedFaces(1)),
        SENTENCE(Geom, "; -1 face simplified", r.SetNumberOfSimplifiedFaces(-1)),
        SENTENCE(Geom, "; 3 faces simplified", r.SetNumberOfSimplifiedFaces(3)),
        // Two sentences in one report read as two clauses.
        SENTENCE(Geom, "3 of 4 volumes migrated, success rate 0.75; 2 faces simplified",
                 r.SetVolumeRate(0.75, 4, 3);
                 r.SetNumberOfSimplifiedFaces(2)),
        SENTENCE(Edge, "The gap between the two edges is 0.12, more than the allowed 0.05",
                 r.ComputeTooLargeGapInfo(0.12, 0.05)),
        SENTENCE(Edge, "The gap between the two edges is 0.333333, more than the allowed 1E-5",
                 r.ComputeTooLargeGapInfo(1.0 / 3, 0.00001)),
        SENTENCE(Edge, "The gap between the two edges is 1,234.5, more than the allowed 100",
                 r.ComputeTooLargeGapInfo(1234.5, 100.0)),
        SENTENCE(Edge, "The edge is too small: its length is 0.00053", r.SmallElement(0.00053)),
        SENTENCE(Edge, "The edge is small and invalid: its length is 0.25",
                 r.SmallInvalidElement(0.25)),
        SENTENCE(Edge, "The edge is too large: it does not fit in [-2.5 .. 2.5]",
                 r.TooLargeElement(2.5)),
        SENTENCE(Body, "The centre of gravity of the body moved by 0.002", r.SetGravityGap(0.002)),
        SENTENCE(Body, "The ratio of the migrated body's volume to the original volume is 1.5",
                 r.SetGravityGap(0.002);
                 r.SetVolumeRatio(1.5)),
        SENTENCE(Surface, "The surface is too small: its size is 0.5", r.IsATooSmallElement(0.5)),
  });
}

// French: "one" for 0 and 1 and every fraction below 2; "many" for whole
// millions, which take "de"; a narrow no-break space between groups, a
// comma before fractions, a no-break space before ":".
TEST(ShippedSentences, French) {
  ScopedLanguage language(OMBREL_SHIPPED_CATALOG_DIR, "fr");
  ExpectTexts({
    SENTENCE(Geom, "0 face migrée sur 25, taux de réussite 0", r.SetFaceRate(0.0, 25, 0)),
        SENTENCE(Geom, "1 face migrée sur 1, taux de réussite 1", r.SetFaceRate(1.0, 1, 1)),
        SENTENCE(Geom, "21 faces migrées sur 25, taux de réussite 0,84",
                 r.SetFaceRate(0.84, 25, 21)),
        SENTENCE(Geom,
                 "1\u202F000\u202F000 de faces migrées sur 1\u202F000\u202F000, taux de réussite 1",
                 r.SetFaceRate(1.0, 1000000, 1000000)),
        SENTENCE(Geom, "1 volume migré sur 2, taux de réussite 0,5", r.SetVolumeRate(0.5, 2, 1)),
        SENTENCE(Geom, "2 volumes migrés sur 2, taux de réussite 1", r.SetVolumeRate(1.0, 2, 2)),
        SENTENCE(Geom, "; 1 face simplifiée", r.SetNumberOfSimplifiedFaces(1)),
        SENTENCE(Geom, "; 2 faces simplifiées", r.SetNumberOfSimplifiedFaces(2)),
        SENTENCE(Geom, "; 2\u202F000\u202F000 de faces simplifiées",
                 r.SetNumberOfSimplifiedFaces(2000000)),
        SENTENCE(Geom, "; 1\u202F000\u202F001 faces simplifiées",
                 r.SetNumberOfSimplifiedFaces(1000001)),
        SENTENCE(Geom, "2 faces migrées sur 3, taux de réussite 0,666667; 2 faces simplifiées",
                 r.SetFaceRate(2.0 / 3, 3, 2);
                 r.SetNumberOfSimplifiedFaces(2)),
        SENTENCE(Edge, "L’écart entre les deux arêtes est de 0,12 et dépasse la tolérance de 0,05",
                 r.ComputeTooLargeGapInfo(0.12, 0.05)),
        SENTENCE(Edge, "L’arête est trop petite\u00A0: sa longueur est de 0,5",
                 r.SmallElement(0.5)),
        SENTENCE(Edge, "L’arête est petite et non valide\u00A0: sa longueur est de 1\u202F234,5",
                 r.SmallInvalidElement(1234.5)),
        SENTENCE(Edge, "L’arête est trop grande\u00A0: elle ne tient pas dans [-2,5\u00A0; 2,5]",
                 r.TooLargeElement(2.5)),
        SENTENCE(Body, "Le centre de gravité du corps s’est déplacé de 0,002",
                 r.SetGravityGap(0.002)),
        SENTENCE(Body, "Le rapport du volume du corps migré au volume d’origine est de 0,75",
                 r.SetVolumeRatio(0.75)),
        SENTENCE(Surface, "La surface est trop petite\u00A0: sa taille est de 0,333333",
                 r.IsATooSmallElement(1.0 / 3)),
  });
}

// German: "one" is the integer 1 alone; a point between groups, a comma
// before fractions.
TEST(ShippedSentences, German) {
  ScopedLanguage language(OMBREL_SHIPPED_CATALOG_DIR, "de");
  ExpectTexts({
    SENTENCE(Geom, "1 von 1 Fläche migriert, Erfolgsquote 1", r.SetFaceRate(1.0, 1, 1)),
        SENTENCE(Geom, "1 von 2 Flächen migriert, Erfolgsquote 0,5", r.SetFaceRate(0.5, 2, 1)),
        SENTENCE(Geom, "0 von 1.000.000 Flächen migriert, Erfolgsquote 0",
                 r.SetFaceRate(0.0, 1000000, 0)),
        SENTENCE(Geom, "9 von 10 Volumen migriert, Erfolgsquote 0,9", r.SetVolumeRate(0.9, 10, 9)),
        SENTENCE(Geom, "1 von 1 Volumen migriert, Erfolgsquote 1", r.SetVolumeRate(1.0, 1, 1)),
        SENTENCE(Geom, "; 1 Fläche vereinfacht", r.SetNumberOfSimplifiedFaces(1)),
        SENTENCE(Geom, "; 7 Flächen vereinfacht", r.SetNumberOfSimplifiedFaces(7)),
        SENTENCE(Geom, "9 von 10 Volumen migriert, Erfolgsquote 0,9; 7 Flächen vereinfacht",
                 r.SetVolumeRate(0.9, 10, 9);
                 r.SetNumberOfSimplifiedFaces(7)),
        SENTENCE(Edge,
                 "Der Abstand zwischen den beiden Kanten beträgt 0,12 und überschreitet den "
                 "zulässigen Wert "
                 "von 0,05",
                 r.ComputeTooLargeGapInfo(0.12, 0.05)),
        SENTENCE(Edge, "Die Kante ist zu klein; ihre Länge beträgt 1.234,5",
                 r.SmallElement(1234.5)),
        SENTENCE(Edge, "Die Kante ist klein und ungültig; ihre Länge beträgt 0,25",
                 r.SmallInvalidElement(0.25)),
        SENTENCE(Edge, "Die Kante ist zu groß und passt nicht in [-2,5; 2,5]",
                 r.TooLargeElement(2.5)),
        SENTENCE(Body, "Verschiebung des Körperschwerpunkts: 0,002", r.SetGravityGap(0.002)),
        SENTENCE(Body, "Verhältnis des migrierten Körpervolumens zum ursprünglichen Volumen: 1,5",
                 r.SetVolumeRatio(1.5)),
        SENTENCE(Surface, "Die Trägerfläche ist zu klein; ihre Größe beträgt 0,5",
                 r.IsATooSmallElement(0.5)),
  });
}

// Every diagnosis that writes numbers has a sentence in each shipped
// language, and the platform knows the same sentence keys.
TEST(ShippedSentences, EveryNumberDiagnosisHasOneInEachLanguage) {
  std::vector<std::string> expected;
  for (std::string_view name : ombrel_test::kSentenceKeyNames) {
    expected.push_back(std::string(ombrel_test::kLibraryKeyPrefix) + "Sentence." +
                       std::string(name));
  }
  std::vector<std::string> schemas;
  // The report page registers sentences of its own catalog too.
  for (const ZORSentenceSchema* schema : ZORSentence::Schemas()) {
    if (schema->Key.rfind(ombrel_test::kLibraryKeyPrefix, 0) == 0)
      schemas.emplace_back(schema->Key);
  }
  std::sort(schemas.begin(), schemas.end());
  EXPECT_EQ(schemas, expected);
  for (const char* language : {"en", "fr", "de"}) {
    const std::string path =
        std::string(OMBREL_SHIPPED_CATALOG_DIR) + "/" + language + "/OmbrelReport_msg.catalog";
    std::vector<ZORCatalogEntry> entries;
    std::vector<ZORCatalogDiagnostic> errors;
    ASSERT_TRUE(ZORCatalogFile::Read(path, entries, errors)) << path;
    std::vector<std::string> sentences;
    for (const ZORCatalogEntry& entry : entries) {
      if (ZORSentence::IsSentenceKey(entry.Key)) sentences.push_back(entry.Key);
    }
    std::sort(sentences.begin(), sentences.end());
    EXPECT_EQ(sentences, expected) << path;
  }
}

// A scratch catalog folder, removed afterwards.
class ScratchCatalogs {
 public:
  ScratchCatalogs() {
    std::string pattern = (fs::temp_directory_path() / "ombrel-sentences.XXXXXX").string();
    // mkdtemp replaces the X characters in the string's own buffer and creates the folder. If it
    // fails, _Root stays empty, which is why each test asserts on Root() before it writes.
    if (::mkdtemp(pattern.data()) != nullptr) _Root = pattern;
  }
  ~ScratchCatalogs() {
    std::error_code ignored;
    // With an empty root there is nothing to remove. The error code keeps a failed removal from
    // throwing out of the destructor.
    if (!_Root.empty()) fs::remove_all(_Root, ignored);
  }
  // A copy would share the folder, and the first of the two to be destroyed would remove it under
  // the other.
  ScratchCatalogs(const ScratchCatalogs&) = delete;
  ScratchCatalogs& operator=(const ScratchCatalogs&) = delete;

  const std::string& Root() const { return _Root; }
  // Writes the catalog of one language, replacing an earlier one. The returned path is spelled the
  // way the load errors are expected to quote it.
  std::string Write(const std::string& iLanguage, const std::string& iContent) const {
    fs::create_directories(fs::path(_Root) / iLanguage);
    const std::string path = _Root + "/" + iLanguage + "/OmbrelReport_msg.catalog";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a catalog is loaded from it.
    std::ofstream(path, std::ios::binary) << iContent;
    return path;
  }

 private:
  std::string _Root;
};

// A shipped catalog up to its sentences: the 51 keys alone.
std::string PiecesOf(const char* iLanguage) {
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  ZORCatalogFile::Read(
      std::string(OMBREL_SHIPPED_CATALOG_DIR) + "/" + iLanguage + "/OmbrelReport_msg.catalog",
      entries, errors);
  std::string pieces;
  for (const ZORCatalogEntry& e : entries) {
    if (!ZORSentence::IsSentenceKey(e.Key)) {
      pieces += e.Key + " = " + ZORCatalogFile::Quote(e.Text) + ";\n";
    }
  }
  return pieces;
}

// With the 51 keys alone, the diagnoses compose their pieces as they always
// did: numbers in "%g" and "%d" form, a point before fractions.
TEST(PiecesAlone, ComposeAsWithoutSentences) {
  ScratchCatalogs catalogs;
  ASSERT_FALSE(catalogs.Root().empty());
  catalogs.Write("fr", PiecesOf("fr"));
  catalogs.Write("en", PiecesOf("en"));
  ScopedLanguage language(catalogs.Root(), "fr");
  ExpectTexts({
    SENTENCE(Geom, "12 sur 15 faces migrées, taux de réussite 0.8", r.SetFaceRate(0.8, 15, 12)),
        SENTENCE(Geom, "1 sur 1 volume migré, taux de réussite 1", r.SetVolumeRate(1.0, 1, 1)),
        SENTENCE(Geom, "; faces simplifiées\u00A0: 3", r.SetNumberOfSimplifiedFaces(3)),
        SENTENCE(Geom, "12 sur 15 faces migrées, taux de réussite 0.8; faces simplifiées\u00A0: 3",
                 r.SetFaceRate(0.8, 15, 12);
                 r.SetNumberOfSimplifiedFaces(3)),
        SENTENCE(Edge,
                 "L’écart entre les deux arêtes est de 0.12, soit plus que la tolérance de 1e-05",
                 r.ComputeTooLargeGapInfo(0.12, 0.00001)),
        SENTENCE(Edge, "L’arête est trop grande\u00A0: elle ne tient pas dans [-0 .. 0 ]",
                 r.TooLargeElement(0.0)),
        SENTENCE(Body, "Le centre de gravité du corps s’est déplacé de 0.333333",
                 r.SetGravityGap(1.0 / 3)),
  });
}

// A sentence serves only from a language at least as preferred as the
// pieces it replaces; it renders by the rules of its own file's language.
TEST(SentenceChoice, FollowsTheLanguageChain) {
  ScratchCatalogs catalogs;
  ASSERT_FALSE(catalogs.Root().empty());
  catalogs.Write("fr", PiecesOf("fr"));
  catalogs.Write(
      "en", PiecesOf("en") + "OmbrelReportServices.Sentence.SetGravityGap = \"Moved by {gap}\";\n");
  catalogs.Write("fr_CA",
                 "OmbrelReportServices.Sentence.IsATooSmallElement = \"Taille {size}\";\n");
  {
    // The French pieces come before the English sentence.
    ScopedLanguage language(catalogs.Root(), "fr");
    ExpectTexts({SENTENCE(Body, "Le centre de gravité du corps s’est déplacé de 0.5",
                          r.SetGravityGap(0.5))});
  }
  {
    ScopedLanguage language(catalogs.Root(), "en");
    ExpectTexts({SENTENCE(Body, "Moved by 1,234.5", r.SetGravityGap(1234.5))});
  }
  {
    // fr_CA's sentence comes before the French pieces, with fr_CA's groups
    // (a no-break space) rather than French ones (a narrow one).
    ScopedLanguage language(catalogs.Root(), "fr_CA");
    ExpectTexts({SENTENCE(Surface, "Taille 1\u00A0234,5", r.IsATooSmallElement(1234.5))});
  }
}

// Compiled sentences are shared between loads that hold the same text: a
// reload renders a changed text, and the same text in two languages keeps
// each language's numbers.
TEST(SentenceChoice, ReloadsAndLanguagesKeepTheirOwnSentences) {
  ScratchCatalogs catalogs;
  ASSERT_FALSE(catalogs.Root().empty());
  const std::string moved = "OmbrelReportServices.Sentence.SetGravityGap = \"Moved by {gap}\";\n";
  catalogs.Write("en", PiecesOf("en") + moved);
  catalogs.Write("de", PiecesOf("de") + moved);
  {
    ScopedLanguage language(catalogs.Root(), "en");
    ExpectTexts({SENTENCE(Body, "Moved by 1,234.5", r.SetGravityGap(1234.5))});
  }
  {
    ScopedLanguage language(catalogs.Root(), "de");
    ExpectTexts({SENTENCE(Body, "Moved by 1.234,5", r.SetGravityGap(1234.5))});
  }
  catalogs.Write(
      "en", PiecesOf("en") + "OmbrelReportServices.Sentence.SetGravityGap = \"Shifted {gap}\";\n");
  {
    ScopedLanguage language(catalogs.Root(), "en");
    ExpectTexts({SENTENCE(Body, "Shifted 1,234.5", r.SetGravityGap(1234.5))});
  }
}

// A refused sentence is an error at its place in the file; the file's other
// texts and the pieces still serve.
TEST(SentenceChoice, ARefusedSentenceIsALoadErrorAndThePiecesServe) {
  ScratchCatalogs catalogs;
  ASSERT_FALSE(catalogs.Root().empty());
  const std::string path = catalogs.Write(
      "en",
      PiecesOf("en") +
          "OmbrelReportServices.Sentence.SetGravityGap =\n"
          "    \"Moved \" \"by {distance}\";\n"
          "OmbrelReportServices.Sentence.SetVolumeRatio = \"Ratio {ratio, plural, one {x}}\";\n"
          "OmbrelReportServices.Sentence.Unknown = \"{gap}\";\n");
  ScopedLanguage language(catalogs.Root(), "en");
  ExpectTexts(
      {SENTENCE(Body, "The centre of gravity of the body moved by 0.5", r.SetGravityGap(0.5))});
  std::vector<std::string> errors;
  for (const ZORCatalogDiagnostic& error : ZORMsgCatalog::GetLoadErrors()) {
    errors.push_back(error.ToString());
  }
  // The lines of the English pieces, each on a line of its own.
  const std::string pieces = PiecesOf("en");
  const int last = static_cast<int>(std::count(pieces.begin(), pieces.end(), '\n'));
  const std::vector<std::string> expected = {
      path + ":" + std::to_string(last + 2) +
          ":19: sentence 'OmbrelReportServices.Sentence.SetGravityGap': unknown argument "
          "'distance'; this sentence has gap",
      path + ":" + std::to_string(last + 3) +
          ":55: sentence 'OmbrelReportServices.Sentence.SetVolumeRatio': a plural lacks its "
          "'other' case, which every plural needs",
      path + ":" + std::to_string(last + 4) +
          ":1: unknown sentence key 'OmbrelReportServices.Sentence.Unknown'; the sentence keys "
          "are OmbrelReportServices.Sentence.SetFaceRate, "
          "OmbrelReportServices.Sentence.SetVolumeRate, "
          "OmbrelReportServices.Sentence.SetNumberOfSimplifiedFaces, "
          "OmbrelReportServices.Sentence.ComputeTooLargeGapInfo, "
          "OmbrelReportServices.Sentence.SmallElement, "
          "OmbrelReportServices.Sentence.TooLargeElement, "
          "OmbrelReportServices.Sentence.SmallInvalidElement, "
          "OmbrelReportServices.Sentence.SetGravityGap, "
          "OmbrelReportServices.Sentence.SetVolumeRatio, "
          "OmbrelReportServices.Sentence.IsATooSmallElement"};
  EXPECT_EQ(errors, expected);
}

}  // namespace
