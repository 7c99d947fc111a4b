// PO files keep what their translators wrote: gettext's own tools and the
// tool's po commands leave a file as it is but for what changed, fuzzy
// entries stay in the file and out of the catalog, and a sentence's faults
// are told at the line and column of the PO file.
#include <string>
#include <vector>

#include "ZORCatalogFile.h"
#include "tool_test_support.h"

namespace ombrel_report_tool {
namespace {

namespace fs = std::filesystem;

using PoKeepingTest = ToolTest;

// The 1-based line of the first line of iText that starts with iStart.
int LineOf(const std::string& iText, const std::string& iStart) {
  const std::vector<std::string> lines = Lines(iText);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(iStart, 0) == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

// iText with the msgstr of key iKey (a one-line msgstr "") replaced.
std::string WithTranslation(std::string iText, const std::string& iKey, const std::string& iStr) {
  const std::size_t context = iText.find("msgctxt \"" + iKey + "\"\n");
  const std::size_t str = iText.find("msgstr \"\"\n", context);
  if (context == std::string::npos || str == std::string::npos) return iText;
  return iText.replace(str, 10, "msgstr \"" + iStr + "\"\n");
}

TEST_F(PoKeepingTest, GettextToolsAndUpdateGiveTheFileBackByteForByte) {
  const std::string po = Folder() + "/fr.po";
  const std::string pot = Folder() + "/t.pot";
  ASSERT_EQ(RunTool({"po", "export", "--lang", "fr", "-o", po}).Status, 0);
  ASSERT_EQ(RunTool({"po", "template", "-o", pot}).Status, 0);
  const std::string original = ReadFile(po);
  // Each leaves the tool's layout as it is: gettext writes it the same way;
  // what gettext drops (the ICU flags) or words for English (the plural
  // categories), po update puts back.
  const std::vector<std::string> tools = {
      "msgmerge --quiet --previous -U '" + po + "' '" + pot + "'",
      "msgcat -o '" + po + "' '" + po + "'",
      "msgattrib -o '" + po + "' '" + po + "'",
      "msgcat --width=50 -o '" + po + "' '" + po + "'",
      "msgmerge --quiet --previous -o '" + po + "' '" + po + "' '" + pot + "'",
  };
  for (const std::string& tool : tools) {
    std::ofstream(po, std::ios::binary) << original;
    const Outcome ran = Shell(tool);
    ASSERT_EQ(ran.Status, 0) << tool << "\n" << ran.Out;
    const Outcome updated = RunTool({"po", "update", po});
    ASSERT_EQ(updated.Status, 0) << tool << "\n" << updated.Err;
    EXPECT_EQ(ReadFile(po), original) << tool;
  }
  // A template's header stays fuzzy until a translator fills it in.
  std::ofstream(Folder() + "/new.po", std::ios::binary) << ReadFile(pot);
  ASSERT_EQ(RunTool({"po", "update", Folder() + "/new.po"}).Status, 0);
  EXPECT_EQ(ReadFile(Folder() + "/new.po").find("#, fuzzy\nmsgid \"\"\n"),
            ReadFile(pot).find("#, fuzzy\nmsgid \"\"\n"));
}

// A French translator's file: a comment of hers, an entry that msgmerge
// marked fuzzy with the English it was translated from, an obsolete entry
// and her name in the header.
std::string TranslatorsFile(const std::string& iExported) {
  std::string po = iExported;
  const auto replace = [&po](const std::string& iFrom, const std::string& iTo) {
    const std::size_t at = po.find(iFrom);
    if (at != std::string::npos) po.replace(at, iFrom.size(), iTo);
  };
  replace("\"Last-Translator: \\n\"", "\"Last-Translator: Jeanne Dupont <jeanne@example.org>\\n\"");
  replace("#. Edge report.", "# Vérifié avec l’équipe V4.\n#. Edge report.");
  replace(
      "msgctxt \"OmbrelReportServices.InvalidEdge\"\n",
      "#, fuzzy\n#| msgctxt \"OmbrelReportServices.InvalidEdge\"\n#| msgid \"The edge is bad.\"\n"
      "msgctxt \"OmbrelReportServices.InvalidEdge\"\n");
  po +=
      "\n# Plus utilisé.\n#~ msgctxt \"OmbrelReportServices.Removed\"\n#~ msgid \"Gone\"\n"
      "#~ msgstr \"Parti\"\n";
  return po;
}

TEST_F(PoKeepingTest, WhatTheTranslatorWroteSurvivesUpdateImportAndExport) {
  const Outcome exported = RunTool({"po", "export", "--lang", "fr"});
  ASSERT_EQ(exported.Status, 0) << exported.Err;
  const fs::path kept = fs::path(Folder()) / "po" / "OmbrelReport_msg" / "fr.po";
  fs::create_directories(kept.parent_path());
  // gettext's own layout of the file, as a translator's editor saves it.
  std::ofstream(Folder() + "/raw.po", std::ios::binary) << TranslatorsFile(exported.Out);
  ASSERT_EQ(Shell("msgcat -o '" + kept.string() + "' '" + Folder() + "/raw.po'").Status, 0);
  ASSERT_EQ(RunTool({"po", "update", kept.string()}).Status, 0);
  const std::string file = ReadFile(kept);
  for (const char* expected :
       {"Last-Translator: Jeanne Dupont <jeanne@example.org>", "# Vérifié avec l’équipe V4.\n",
        "#, fuzzy\n#| msgctxt \"OmbrelReportServices.InvalidEdge\"\n#| msgid \"The edge is "
        "bad.\"\n",
        "# Plus utilisé.\n#~ msgctxt \"OmbrelReportServices.Removed\"\n"}) {
    EXPECT_NE(file.find(expected), std::string::npos) << expected << "\n" << file;
  }

  // The fuzzy entry is not used: English serves it, as gettext would.
  const std::string catalog = Folder() + "/cat/fr/OmbrelReport_msg.catalog";
  const Outcome imported = RunTool({"po", "import", kept.string(), "-o", catalog});
  ASSERT_EQ(imported.Status, 0) << imported.Err;
  EXPECT_NE(imported.Err.find("1 fuzzy left out"), std::string::npos) << imported.Err;
  const Outcome got =
      RunTool({"get", "InvalidEdge", "--lang", "fr", "--catalog-dir", Folder() + "/cat"});
  EXPECT_EQ(got.Out, "\"The edge is invalid.\"\nfrom the en catalog; language chain: fr, en\n")
      << got.Err;

  // And the file comes back from export as it is kept.
  const Outcome again = RunTool({"po", "export", "--lang", "fr", "--po-dir", Folder() + "/po",
                                 "--catalog-dir", Folder() + "/cat"});
  ASSERT_EQ(again.Status, 0) << again.Err;
  EXPECT_EQ(again.Out, file);
  // From the root of the sources, without --po-dir, the same.
  const Outcome atRoot = Shell("{ cd '" + Folder() + "' && '" + OMBREL_TOOL_PROGRAM +
                               "' po export --lang fr --catalog-dir cat 2>/dev/null; }");
  EXPECT_EQ(atRoot.Out, file);
}

TEST_F(PoKeepingTest, UpdateMergesAsMsgmergeDoes) {
  // An English that changed since fr.po was written: one text changed, one
  // key gone.
  ASSERT_EQ(RunTool({"po", "export", "--lang", "fr", "-o", Folder() + "/fr.po"}).Status, 0);
  std::string english = ReadFile(SourceCatalog("en"));
  const std::string from = "\"The face is open.\"";
  english.replace(english.find(from), from.size(), "\"The face has an open boundary.\"");
  const std::string gone = "OmbrelReportServices.WrongMathsBlock = ";
  const std::size_t at = english.find(gone);
  english.erase(at, english.find('\n', at) - at + 1);
  WriteCatalog("en", english);
  ASSERT_EQ(
      RunTool({"po", "template", "--catalog-dir", Folder(), "-o", Folder() + "/new.pot"}).Status,
      0);

  ASSERT_EQ(Shell("msgmerge --quiet --previous -o '" + Folder() + "/gettext.po' '" + Folder() +
                  "/fr.po' '" + Folder() + "/new.pot'")
                .Status,
            0);
  ASSERT_EQ(RunTool({"po", "update", Folder() + "/gettext.po", "--catalog-dir", Folder()}).Status,
            0);
  const Outcome ours =
      RunTool({"po", "update", Folder() + "/fr.po", "--catalog-dir", Folder(), "-o", "-"});
  ASSERT_EQ(ours.Status, 0) << ours.Err;
  EXPECT_EQ(ours.Out, ReadFile(Folder() + "/gettext.po"));
  EXPECT_NE(ours.Out.find("#, fuzzy\n#| msgctxt \"OmbrelReportServices.OpenFace\"\n"
                          "#| msgid \"The face is open.\"\n"),
            std::string::npos);
  EXPECT_NE(ours.Out.find("#~ msgctxt \"OmbrelReportServices.WrongMathsBlock\""),
            std::string::npos);
}

TEST_F(PoKeepingTest, BrokenPolishSentencesAreToldAtTheirPoLineAndColumn) {
  const Outcome exported = RunTool({"po", "export", "--lang", "pl"});
  ASSERT_EQ(exported.Status, 0) << exported.Err;
  struct Case {
    const char* Key;  // after "OmbrelReportServices.Sentence."
    const char* Str;
    int Column;  // of the finding, in the msgstr line
    const char* Finding;
  };
  const std::vector<Case> cases = {
      {"SetNumberOfSimplifiedFaces", "; {faces, plural, one {# ściana} few {# ściany}}", 11,
       "a plural lacks its 'other' case"},
      {"SetNumberOfSimplifiedFaces",
       "; {faces, plural, one {# ściana} many {# ścian} other {# ściany}}", 11,
       "the plural lacks the categories of the language: few"},
      {"SetNumberOfSimplifiedFaces",
       "; {faces, plural, one {# ściana} fwe {# ściany} many {# ścian} other {# ściany}}", 42,
       "'fwe' is not a plural category; Polish has one, few, many, other"},
      {"SetNumberOfSimplifiedFaces",
       "; {faces, plural, one {# ściana} two {# ściany} few {# ściany} many {# ścian} other {# "
       "ściany}}",
       42,
       "warning: the sentence SetNumberOfSimplifiedFaces: Polish never uses the category 'two'"},
      {"SetGravityGap", "Środek przesunął się o {odstęp}", 33, "unknown argument 'odstęp'"},
      {"SetGravityGap", "Środek przesunął się o {gap}}", 37, "this } closes no brace"},
      {"SetGravityGap", "Środek przesunął się o {gap", 32, "the brace opened here is never closed"},
      {"SetGravityGap", "Środek przesunął się o {gap, plural, one {#}}", 32,
       "a plural lacks its 'other' case"},
      {"SetGravityGap", "Środek przesunął się o {gap, number, percnt}", 46,
       "the styles of a number are integer, percent"},
      // The two that load silently and lose the number.
      {"SetGravityGap", "Środek przesunął się o'{gap}", 31,
       "this ' starts an ICU quote, so the {gap} after it is shown as it is written"},
      {"SmallElement", "Krawędź jest za mała", 9, "{length} is left out"},
  };
  for (const Case& c : cases) {
    const std::string key = std::string("OmbrelReportServices.Sentence.") + c.Key;
    const std::string po = WithTranslation(exported.Out, key, c.Str);
    std::ofstream(Folder() + "/pl.po", std::ios::binary) << po;
    const int line = LineOf(po, std::string("msgstr \"") + c.Str);
    ASSERT_GT(line, 0) << c.Str;
    const Outcome o = RunTool({"po", "import", Folder() + "/pl.po", "-o",
                               Folder() + "/pl/OmbrelReport_msg.catalog", "--strict"});
    EXPECT_EQ(o.Status, 1) << c.Str;
    const std::string place =
        Folder() + "/pl.po:" + std::to_string(line) + ":" + std::to_string(c.Column) + ": ";
    EXPECT_NE(o.Err.find(place), std::string::npos) << c.Str << "\n" << o.Err;
    EXPECT_NE(o.Err.find(c.Finding), std::string::npos) << c.Str << "\n" << o.Err;
    EXPECT_EQ(o.Err.find("U_"), std::string::npos) << o.Err;
    EXPECT_FALSE(fs::exists(Folder() + "/pl/OmbrelReport_msg.catalog")) << c.Str;
  }
}

}  // namespace
}  // namespace ombrel_report_tool

namespace ombrel_report_tool {
namespace {

// A Polish translation of every sentence: it imports with no warning, and
// the sentences say Polish's plural forms at CLDR's samples.
TEST_F(PoKeepingTest, APolishTranslationOfEverySentenceSaysItsPlurals) {
  const Outcome exported = RunTool({"po", "export", "--lang", "pl"});
  ASSERT_EQ(exported.Status, 0) << exported.Err;
  const std::vector<std::pair<const char*, const char*>> sentences = {
      {"SetFaceRate",
       "{migrated, plural, one {# ściana zmigrowana} few {# ściany zmigrowane} many {# ścian "
       "zmigrowanych} other {# ściany zmigrowanej}} z {total}, wskaźnik powodzenia {rate, number, "
       "percent}"},
      {"SetVolumeRate",
       "{migrated, plural, one {# bryła zmigrowana} few {# bryły zmigrowane} many {# brył "
       "zmigrowanych} other {# bryły zmigrowanej}} z {total}, wskaźnik powodzenia {rate, number, "
       "percent}"},
      {"SetNumberOfSimplifiedFaces",
       "; {faces, plural, one {# ściana uproszczona} few {# ściany uproszczone} many {# ścian "
       "uproszczonych} other {# ściany uproszczonej}}"},
      {"ComputeTooLargeGapInfo",
       "Odstęp między dwiema krawędziami wynosi {gap} i przekracza dopuszczalne {allowed}"},
      {"SmallElement", "Krawędź jest za mała: jej długość wynosi {length}"},
      {"SmallInvalidElement", "Krawędź jest mała i nieprawidłowa: jej długość wynosi {length}"},
      {"TooLargeElement", "Krawędź jest za duża: nie mieści się w [{low}; {high}]"},
      {"SetGravityGap", "Środek ciężkości bryły przesunął się o {gap}"},
      {"SetVolumeRatio",
       "Stosunek objętości zmigrowanej bryły do objętości pierwotnej wynosi {ratio}"},
      {"IsATooSmallElement", "Powierzchnia jest za mała: jej rozmiar wynosi {size}"},
  };
  std::string po = exported.Out;
  for (const auto& [name, text] : sentences) {
    po = WithTranslation(po, std::string("OmbrelReportServices.Sentence.") + name, text);
  }
  std::ofstream(Folder() + "/pl.po", std::ios::binary) << po;
  const Outcome imported = RunTool({"po", "import", "--strict", Folder() + "/pl.po", "-o",
                                    Folder() + "/pl/OmbrelReport_msg.catalog"});
  ASSERT_EQ(imported.Status, 0) << imported.Err;
  EXPECT_NE(imported.Err.find("10 of 61 texts written"), std::string::npos) << imported.Err;
  const Outcome preview = RunTool({"preview", "--lang", "pl", "--catalog-dir", Folder()});
  ASSERT_EQ(preview.Status, 0) << preview.Err;
  for (const char* said :
       {"\n    1 ściana zmigrowana z 25,", "\n    2 ściany zmigrowane z 25,",
        "\n    22 ściany zmigrowane z 25,", "\n    5 ścian zmigrowanych z 25,",
        "\n    ; 1 ściana uproszczona\n", "\n    ; 22 ściany uproszczone\n",
        "\n    ; 5 ścian uproszczonych\n", "Środek ciężkości bryły przesunął się o 1,5\n"}) {
    EXPECT_NE(preview.Out.find(said), std::string::npos) << said << "\n" << preview.Out;
  }
}

}  // namespace
}  // namespace ombrel_report_tool

namespace ombrel_report_tool {
namespace {

// The page's and the demo's catalogs go through PO files as the report's
// does, their labels with the room that the page gives them.
TEST_F(PoKeepingTest, PageAndDemoCatalogsComeBackFromTheirPoFiles) {
  for (const char* catalog : {"OmbrelReportPage_msg", "OmbrelReportDemo_msg"}) {
    const std::string po = Folder() + "/" + catalog + ".po";
    ASSERT_EQ(RunTool({"po", "export", "--catalog", catalog, "--lang", "fr", "-o", po}).Status, 0);
    const std::string out = Folder() + "/back/fr/" + catalog + ".catalog";
    const Outcome imported =
        RunTool({"po", "import", "--strict", "--catalog", catalog, po, "-o", out});
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    std::vector<ZORCatalogEntry> shipped;
    std::vector<ZORCatalogEntry> back;
    std::vector<ZORCatalogDiagnostic> errors;
    ASSERT_TRUE(ZORCatalogFile::Read(
        (fs::path(OMBREL_SOURCE_CATALOG_DIR) / "fr" / (std::string(catalog) + ".catalog")).string(),
        shipped, errors));
    ASSERT_TRUE(ZORCatalogFile::Read(out, back, errors));
    ASSERT_EQ(back.size(), shipped.size()) << catalog;
    for (std::size_t i = 0; i < back.size(); ++i) {
      EXPECT_EQ(back[i].Key, shipped[i].Key);
      EXPECT_EQ(back[i].Text, shipped[i].Text) << back[i].Key;
    }
  }
  const Outcome page =
      RunTool({"po", "export", "--catalog", "OmbrelReportPage_msg", "--lang", "fr"});
  EXPECT_NE(page.Out.find("#: OmbrelGeo/src/OmbrelReportPage.cpp\n#, max-length:24\n"
                          "msgctxt \"OmbrelReportPage.ColumnStatus\""),
            std::string::npos);
  // A hint wraps: no limit.
  EXPECT_NE(page.Out.find("#: OmbrelGeo/src/OmbrelReportPage.cpp\n"
                          "msgctxt \"OmbrelReportPage.TableHint\""),
            std::string::npos);
}

}  // namespace
}  // namespace ombrel_report_tool

namespace ombrel_report_tool {
namespace {

// A translator's note in a catalog goes into the PO file as her comment;
// the English catalog's own comments stay the extracted ones.
TEST_F(PoKeepingTest, ExportFromACatalogKeepsItsTranslatorsNotes) {
  WriteCatalog("fr",
               "// Progress bar comments, by number 0 to 3.\n"
               "OmbrelReportServices.ProgressBarComment0 = \"Lecture\";\n"
               "// Note de la traductrice : « face » et non « facette ».\n"
               "OmbrelReportServices.OpenFace = \"La face est ouverte.\";\n");
  const Outcome o = RunTool({"po", "export", "--lang", "fr", "--catalog-dir", Folder()});
  ASSERT_EQ(o.Status, 0) << o.Err;
  EXPECT_NE(o.Out.find("# Note de la traductrice : « face » et non « facette ».\n#. Any report."),
            std::string::npos)
      << o.Out;
  EXPECT_EQ(o.Out.find("# Progress bar comments"), std::string::npos) << o.Out;
}

}  // namespace
}  // namespace ombrel_report_tool
