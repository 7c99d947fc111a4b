// The shipped French reads as French is printed: a no-break space before
// the high punctuation (U+00A0 before ':', the narrow U+202F before ';', '?',
// '!' and '%'; either is accepted, as French printers differ), and the
// typographic apostrophe throughout. A plain space there breaks the line
// before the colon; a straight apostrophe before a brace is an ICU quote.
#include <string>
#include <vector>

#include "Sentences.h"
#include "ZORCatalogFile.h"
#include "ZORSentence.h"
#include "tool_test_support.h"

namespace ombrel_report_tool {
namespace {

namespace fs = std::filesystem;

// The words of a text that a reader sees: a sentence's literal texts, its
// syntax and argument names left out.
std::string ReadText(const ZORCatalogEntry& iEntry) {
  return ZORSentence::IsSentenceKey(iEntry.Key) ? SentenceTexts(iEntry.Text) : iEntry.Text;
}

// What is wrong at each mark of iText, empty when nothing is.
std::vector<std::string> TypographyFaults(const std::string& iText) {
  static const std::string kNoBreak = "\u00A0";
  static const std::string kNarrow = "\u202F";
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < iText.size(); ++i) {
    const char c = iText[i];
    if (c == '\'') faults.push_back("a straight apostrophe at byte " + std::to_string(i));
    if (c != ':' && c != ';' && c != '?' && c != '!' && c != '%') continue;
    // A piece that opens with a mark follows a number or another piece,
    // whose end is not its own: its blanks there are English's.
    if (i == 0) continue;
    const bool spaced = (i >= 2 && iText.compare(i - 2, 2, kNoBreak) == 0) ||
                        (i >= 3 && iText.compare(i - 3, 3, kNarrow) == 0);
    if (!spaced) faults.push_back(std::string("no no-break space before '") + c + "'");
  }
  return faults;
}

TEST(FrenchTypography, EveryShippedFrenchTextIsSpacedAndHasTypographicApostrophes) {
  const fs::path french = fs::path(OMBREL_SOURCE_CATALOG_DIR) / "fr";
  std::size_t checked = 0;
  for (const char* catalog : {"OmbrelReport_msg", "OmbrelReportPage_msg", "OmbrelReportDemo_msg"}) {
    const fs::path file = french / (std::string(catalog) + ".catalog");
    std::vector<ZORCatalogEntry> entries;
    std::vector<ZORCatalogDiagnostic> errors;
    ASSERT_TRUE(ZORCatalogFile::Read(file.string(), entries, errors)) << file;
    for (const ZORCatalogEntry& e : entries) {
      for (const std::string& fault : TypographyFaults(ReadText(e))) {
        ADD_FAILURE() << catalog << ' ' << e.Key << ": " << fault << " << " << e.Text;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 0u);
}

TEST(FrenchTypography, TheRuleCatchesWhatAReaderWouldCorrect) {
  struct Case {
    const char* Text;
    std::size_t Faults;
  };
  const std::vector<Case> cases = {
      {"Verdict\u00A0:", 0},    {"triez\u202F; choisissez", 0}, {"Verdict :", 1},    {"faces:", 1},
      {"Étape de l'erreur", 1}, {"taux 84\u202F%", 0},          {"Quoi ? Non !", 2}, {"L’arête", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypographyFaults(c.Text).size(), c.Faults) << c.Text;
  }
}

}  // namespace
}  // namespace ombrel_report_tool
