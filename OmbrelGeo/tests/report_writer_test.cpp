// The report writers: the severity table and the verdict rule, a sink that
// fails part way, and the page's escapes, language and labels. The feeds'
// fields are read back by Python in feeds/check_feeds.py.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "OmbrelReportServices.h"
#include "report_test_support.h"

namespace {

using ombrel_test::IsolatedCatalogSettings;

class StringSink : public OmbrelReportSink {
 public:
  // Fails the write that would take the output past iLimit bytes.
  explicit StringSink(std::size_t iLimit = std::string::npos) : _Limit(iLimit) {}
  bool Write(const char* iData, std::size_t iSize) override {
    ++Writes;
    if (Failed) ++WritesAfterFailure;
    if (Text.size() + iSize > _Limit) {
      Failed = true;
      return false;
    }
    Text.append(iData, iSize);
    return true;
  }
  std::string Text;
  int Writes = 0;
  int WritesAfterFailure = 0;
  bool Failed = false;

 private:
  std::size_t _Limit;
};

// A list of reports of one geometry, deleted with the object.
class Reports {
 public:
  Reports() : _Face(new ZORGeometry) {}
  ~Reports() {
    _Reports.clear();
    _Face->Release();
  }
  Reports(const Reports&) = delete;
  Reports& operator=(const Reports&) = delete;

  OmbrelGeomReport& Add(ZORV5V4TransactionStatus iStatus) {
    _Reports.push_back(std::make_unique<OmbrelGeomReport>(_Face, iStatus));
    List.Append(_Reports.back().get());
    return *_Reports.back();
  }
  ZORListPtrOmbrelGeomReport List;

 private:
  ZORGeometry* _Face;
  std::vector<std::unique_ptr<OmbrelGeomReport>> _Reports;
};

TEST(ReportSeverity, FollowsTheTableOfStatusAndPathology) {
  const struct {
    ZORV5V4TransactionStatus Status;
    int Pathology;
    OmbrelReportSeverity Severity;
  } cases[] = {
      {ZORV5V4Migrated, 0, OmbrelReportSeverity::None},
      {ZORV5V4Migrated, 1, OmbrelReportSeverity::Info},
      {ZORV5V4Migrated, -4, OmbrelReportSeverity::Info},
      {ZORV5V4MigratedWithChanges, 0, OmbrelReportSeverity::Info},
      {ZORV5V4MigratedWithChanges, 2, OmbrelReportSeverity::Info},
      {ZORV5V4PartiallyMigrated, 0, OmbrelReportSeverity::Warning},
      {ZORV5V4NotStarted, 0, OmbrelReportSeverity::Warning},
      {ZORV5V4NotMigrated, 0, OmbrelReportSeverity::Error},
      {ZORV5V4Failed, 6, OmbrelReportSeverity::Error},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OmbrelSeverityOf(c.Status, c.Pathology), c.Severity)
        << OmbrelStatusName(c.Status) << " with pathology " << c.Pathology;
  }
}

TEST(ReportVerdict, ErrorsFailWarningsWarnAndNothingPasses) {
  const struct {
    int Errors;
    int Warnings;
    const char* Verdict;
  } cases[] = {
      {0, 0, "passed"}, {0, 3, "passed with warnings"}, {1, 0, "failed"}, {2, 5, "failed"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(OmbrelVerdictName(OmbrelVerdictOf(c.Errors, c.Warnings)), c.Verdict)
        << c.Errors << " errors, " << c.Warnings << " warnings";
  }
}

TEST(ReportWriter, ASinkThatFailsStopsTheWritingAndTheCallSaysSo) {
  IsolatedCatalogSettings settings;
  Reports reports;
  for (int i = 0; i < 3000; ++i) reports.Add(ZORV5V4Failed).IsInError();
  // One time for every write: the feed's run line tells it, and the writes
  // compared below may fall into different seconds (under valgrind they do).
  OmbrelReportWriteOptions options;
  options.Time = "2027-01-05T03:00:00Z";
  for (const OmbrelReportFormat format :
       {OmbrelReportFormat::JsonLines, OmbrelReportFormat::Csv, OmbrelReportFormat::Html}) {
    StringSink whole;
    ASSERT_TRUE(OmbrelWriteReports(reports.List, format, whole, options))
        << static_cast<int>(format);
    for (const std::size_t limit : {std::size_t{0}, std::size_t{70000}, whole.Text.size() - 1}) {
      StringSink failing(limit);
      EXPECT_FALSE(OmbrelWriteReports(reports.List, format, failing, options))
          << static_cast<int>(format) << " << limit " << limit;
      EXPECT_EQ(failing.WritesAfterFailure, 0) << static_cast<int>(format) << " << limit " << limit;
      EXPECT_EQ(whole.Text.compare(0, failing.Text.size(), failing.Text), 0)
          << static_cast<int>(format) << " << limit " << limit;
    }
  }
}

TEST(ReportWriter, AnEmptyListGivesAHeaderAndASummary) {
  IsolatedCatalogSettings settings;
  ZORListPtrOmbrelGeomReport empty;
  const struct {
    OmbrelReportFormat Format;
    std::string Starts;
  } cases[] = {{OmbrelReportFormat::JsonLines,
                "{\"run\":{\"format\":1,\"tool\":\"OmbrelReportServices\",\"version\":\""},
               {OmbrelReportFormat::Csv, "position,element_id,"},
               {OmbrelReportFormat::Html, "<!DOCTYPE html>"}};
  for (const auto& c : cases) {
    StringSink sink;
    EXPECT_TRUE(OmbrelWriteReports(empty, c.Format, sink, {})) << c.Starts;
    EXPECT_EQ(sink.Text.compare(0, c.Starts.size(), c.Starts), 0)
        << c.Starts << " << " << sink.Text;
    if (c.Format == OmbrelReportFormat::JsonLines) {
      const std::string summary = "\n{\"summary\":{\"reports\":0,\"verdict\":\"passed\"";
      EXPECT_EQ(sink.Text.compare(sink.Text.find('\n'), summary.size(), summary), 0) << sink.Text;
    }
  }
}

// The page in the reader's language, with texts that try to break out of
// the script that holds them.
TEST(ReportPage, IsInTheLanguageOfTheChainAndKeepsTextsInsideTheirElements) {
  IsolatedCatalogSettings settings;
  IsolatedCatalogSettings::Set(
      "ZOR_CATALOG_PATH", std::string(OMBREL_TEST_DATA_DIR "/feeds:") + OMBREL_SHIPPED_CATALOG_DIR);
  const struct {
    const char* Language;
    const char* Lang;
    const char* Title;
    const char* Verdict;
  } cases[] = {{"fr", "fr", "Rapport de migration", "échoué"},
               {"de_CH", "de", "Migrationsbericht", "nicht bestanden"},
               {"xx", "en", "Migration report", "failed"}};
  for (const auto& c : cases) {
    // The texts in English, from the test catalog; the page in the language.
    IsolatedCatalogSettings::Set("ZOR_LANGUAGE", "en");
    ZORMsgCatalog::ResetCache();
    Reports reports;
    reports.Add(ZORV5V4NotMigrated).IsATooSmallFace();  // "... </script><b>bold</b> & more"
    reports.Add(ZORV5V4Migrated);
    IsolatedCatalogSettings::Set("ZOR_LANGUAGE", c.Language);
    ZORMsgCatalog::ResetCache();
    StringSink sink;
    ASSERT_TRUE(OmbrelWriteReports(reports.List, OmbrelReportFormat::Html, sink, {})) << c.Language;
    const std::string& page = sink.Text;
    EXPECT_NE(page.find(std::string("<html lang=\"") + c.Lang + "\">"), std::string::npos)
        << c.Language;
    EXPECT_NE(page.find(std::string("<h1>") + c.Title + "</h1>"), std::string::npos) << c.Language;
    EXPECT_NE(page.find(std::string("<strong>") + c.Verdict + "</strong>"), std::string::npos)
        << c.Language;
    // The text appears escaped in the table and in the data, never raw.
    EXPECT_EQ(page.find("</script><b>"), std::string::npos) << c.Language;
    EXPECT_NE(page.find("&lt;/script&gt;&lt;b&gt;bold&lt;/b&gt; &amp; more"), std::string::npos)
        << c.Language;
    EXPECT_NE(page.find("\\u003c/script\\u003e\\u003cb\\u003ebold"), std::string::npos)
        << c.Language;
    // Nothing outside the page: no address of any kind. The script's
    // comments are the only "//" allowed.
    const std::size_t script = page.rfind("<script>");
    ASSERT_NE(script, std::string::npos) << c.Language;
    const std::string markup = page.substr(0, script);
    for (const char* address : {"http:", "https:", "//", "src=", "url("}) {
      const std::size_t at = markup.find(address);
      EXPECT_EQ(at, std::string::npos) << c.Language << " << " << address << " at "
                                       << markup.substr(at == std::string::npos ? 0 : at, 60);
      if (std::string_view(address) != "//") {
        EXPECT_EQ(page.find(address, script), std::string::npos) << c.Language << " << " << address;
      }
    }
  }
}

// Polish words take one of four forms after a number, and the page's count
// must take the one its number asks for, not English's two.
TEST(ReportPage, CountsReportsInThePluralFormsOfItsLanguage) {
  IsolatedCatalogSettings settings;
  IsolatedCatalogSettings::Set("ZOR_CATALOG_PATH", std::string(OMBREL_TEST_DATA_DIR "/polish:") +
                                                       OMBREL_SHIPPED_CATALOG_DIR);
  IsolatedCatalogSettings::Set("ZOR_LANGUAGE", "pl");
  ZORMsgCatalog::ResetCache();
  const struct {
    int Reports;
    const char* Count;
  } cases[] = {{1, "<p>1 raport</p>"},
               {2, "<p>2 raporty</p>"},
               {5, "<p>5 raportów</p>"},
               {12, "<p>12 raportów</p>"},
               {22, "<p>22 raporty</p>"}};
  for (const auto& c : cases) {
    Reports reports;
    for (int i = 0; i < c.Reports; ++i) reports.Add(ZORV5V4Migrated);
    StringSink sink;
    ASSERT_TRUE(OmbrelWriteReports(reports.List, OmbrelReportFormat::Html, sink, {})) << c.Reports;
    const std::string& page = sink.Text;
    EXPECT_NE(page.find("<html lang=\"pl\">"), std::string::npos) << c.Reports;
    EXPECT_NE(page.find("<h1>Raport migracji</h1>"), std::string::npos) << c.Reports;
    EXPECT_NE(page.find(c.Count), std::string::npos)
        << c.Reports << " << " << page.substr(page.find("</strong></p>"), 80);
    // The script renders the rows shown from the Polish pattern.
    EXPECT_NE(page.find("\"shownSentence\":\"{shown, number} z {total, plural,"), std::string::npos)
        << c.Reports;
  }
  ZORMsgCatalog::ResetCache();
}

// What the host hands the page (its title, its notes, its elements' kinds)
// lands in text and in attributes escaped, and the page's policy lets only
// its own script and style run: no inline handler or script can.
TEST(ReportPage, EscapesTheHostsWordsAndAllowsOnlyItsOwnScript) {
  IsolatedCatalogSettings settings;
  class HostileElements : public OmbrelReportElements {
   public:
    OmbrelReportElement Describe(int iPosition) const override {
      return {iPosition * 10LL, "<x-kind onclick='k()'>"};
    }
  } elements;
  Reports reports;
  reports.Add(ZORV5V4Failed);
  OmbrelReportWriteOptions options;
  options.Elements = &elements;
  options.Title = "\"><x-title>";
  options.Notes = {"<x-note>&"};
  StringSink sink;
  ASSERT_TRUE(OmbrelWriteReports(reports.List, OmbrelReportFormat::Html, sink, options));
  const std::string& page = sink.Text;
  for (const char* raw : {"<x-kind", "<x-title", "<x-note"}) {
    EXPECT_EQ(page.find(raw), std::string::npos) << raw;
  }
  for (const char* escaped : {"&lt;x-kind onclick=&#39;k()&#39;&gt;", "&quot;&gt;&lt;x-title&gt;",
                              "&lt;x-note&gt;&amp;", "\\u003cx-kind onclick='k()'\\u003e"}) {
    EXPECT_NE(page.find(escaped), std::string::npos) << escaped;
  }
  const std::size_t policy = page.find("Content-Security-Policy");
  ASSERT_NE(policy, std::string::npos);
  const std::string rules = page.substr(policy, page.find('>', policy) - policy);
  EXPECT_EQ(rules.find("unsafe"), std::string::npos) << rules;
  EXPECT_NE(rules.find("script-src 'sha256-"), std::string::npos) << rules;
  EXPECT_NE(rules.find("style-src 'sha256-"), std::string::npos) << rules;
  EXPECT_NE(rules.find("default-src 'none'"), std::string::npos) << rules;
}

// Each shipped language words the page and the demo whole: the keys of
// English, each with a text, and as many values put in, each one that the
// catalog's English puts in somewhere (a translation may say "12 bodies"
// where English says "12", or the other way).
TEST(ReportPage, EveryShippedLanguageHasEveryLabelOfThePageAndTheDemo) {
  const auto read = [](const std::filesystem::path& iFile) {
    std::vector<ZORCatalogEntry> entries;
    std::vector<ZORCatalogDiagnostic> errors;
    EXPECT_TRUE(ZORCatalogFile::Read(iFile.string(), entries, errors)) << iFile;
    std::map<std::string, std::string> texts;
    for (const ZORCatalogEntry& entry : entries) texts[entry.Key] = entry.Text;
    return texts;
  };
  // The "{name}" of the arguments of a text, in order of their names; the
  // messages of an ICU plural ("{n, plural, one {# body} ...}") are none.
  const auto placeholders = [](const std::string& iText) {
    std::vector<std::string> found;
    std::vector<bool> argument;  // what each open brace opened: an argument, or a message
    for (std::size_t i = 0; i < iText.size(); ++i) {
      if (iText[i] == '}' && !argument.empty()) argument.pop_back();
      if (iText[i] != '{') continue;
      if (argument.empty() || !argument.back()) {
        const std::size_t end = iText.find_first_of(",}", i);
        std::string name = iText.substr(i + 1, end == std::string::npos ? 0 : end - i - 1);
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        found.push_back("{" + name + "}");
        argument.push_back(true);
      } else {
        argument.push_back(false);
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::filesystem::path shipped(OMBREL_SHIPPED_CATALOG_DIR);
  for (const char* catalog : {"OmbrelReportPage_msg.catalog", "OmbrelReportDemo_msg.catalog"}) {
    const std::map<std::string, std::string> english = read(shipped / "en" / catalog);
    ASSERT_GT(english.size(), 20u) << catalog;
    std::set<std::string> offered;
    for (const auto& entry : english) {
      for (const std::string& name : placeholders(entry.second)) offered.insert(name);
    }
    int languages = 0;
    for (const auto& folder : std::filesystem::directory_iterator(shipped)) {
      const std::filesystem::path file = folder.path() / catalog;
      if (!std::filesystem::exists(file)) continue;
      ++languages;
      const std::map<std::string, std::string> texts = read(file);
      for (const auto& [key, text] : english) {
        // Sentences are ICU patterns, which check holds to their rules.
        if (key.find(".Sentence.") != std::string::npos) continue;
        const auto it = texts.find(key);
        ASSERT_NE(it, texts.end()) << file << " << " << key;
        EXPECT_FALSE(it->second.empty()) << file << " << " << key;
        const std::vector<std::string> used = placeholders(it->second);
        EXPECT_EQ(used.size(), placeholders(text).size()) << file << " << " << key;
        for (const std::string& name : used) {
          EXPECT_EQ(offered.count(name), 1u) << file << " << " << key << " << " << name;
        }
      }
      EXPECT_EQ(texts.size(), english.size()) << file;
    }
    EXPECT_GE(languages, 3) << catalog;
  }
}

}  // namespace

namespace {

// Reports handed one at a time to the stream writer give the very output
// that the list writer gives for them; a page cannot be streamed.
TEST(ReportStreamWriter, GivesWhatTheListWriterGives) {
  ombrel_test::ScopedCatalogFolder folder(ombrel_test::kTestCatalogs);
  OmbrelEdgeReport gap(nullptr, ZORV5V4Failed);
  gap.ComputeTooLargeGapInfo(0.0013, 0.001);
  OmbrelGeomReport healed(nullptr, ZORV5V4Migrated);
  healed.WasSuccessfullyHealed();
  OmbrelGeomReport none(nullptr, ZORV5V4NotMigrated);
  ZORListPtrOmbrelGeomReport list;
  for (OmbrelGeomReport* r : {static_cast<OmbrelGeomReport*>(&gap), &healed, &none}) list.Append(r);
  class Kinds : public OmbrelReportElements {
   public:
    OmbrelReportElement Describe(int iPosition) const override {
      return {100 + iPosition, iPosition == 1 ? "edge" : ""};
    }
  } kinds;
  for (const bool passes : {false, true}) {
    OmbrelReportWriteOptions options;
    options.Elements = &kinds;
    options.Time = "2027-01-05T03:00:00Z";
    options.Model = "model 1";
    options.SarifPasses = passes;
    for (const OmbrelReportFormat format :
         {OmbrelReportFormat::JsonLines, OmbrelReportFormat::Csv, OmbrelReportFormat::Sarif}) {
      StringSink whole;
      ASSERT_TRUE(OmbrelWriteReports(list, format, whole, options));
      StringSink streamed;
      OmbrelReportStreamWriter writer(format, streamed, options, list.Size());
      for (int p = 1; p <= list.Size(); ++p) {
        EXPECT_TRUE(writer.Add(*list[p], kinds.Describe(p)));
      }
      EXPECT_TRUE(writer.Finish());
      EXPECT_EQ(streamed.Text, whole.Text) << static_cast<int>(format);
    }
  }
  StringSink page;
  EXPECT_THROW(OmbrelReportStreamWriter(OmbrelReportFormat::Html, page, {}, 0),
               std::invalid_argument);
}

// A sink that throws while the opening lines are written (a tool name past
// the writer's buffer makes them reach it at once): the throw reaches the
// host and the half-made writer is given back (the leak checker sees it).
TEST(ReportStreamWriter, AThrowWhileOpeningLeaksNothing) {
  class ThrowingSink : public OmbrelReportSink {
   public:
    bool Write(const char*, std::size_t) override { throw std::runtime_error("sink"); }
  } sink;
  OmbrelReportWriteOptions options;
  options.Time = "2027-01-05T03:00:00Z";
  options.Tool = std::string(200000, 't');
  for (const OmbrelReportFormat format :
       {OmbrelReportFormat::JsonLines, OmbrelReportFormat::Sarif}) {
    EXPECT_THROW(OmbrelReportStreamWriter(format, sink, options, 1), std::runtime_error)
        << static_cast<int>(format);
  }
}

// A baseline that the host computed: the page's section counts its changes
// and lists the new reports, errors first; SARIF's results carry their
// state; the table's data carries each report's change for its filter.
TEST(ReportBaseline, ThePageAndSarifTellEachReportsChange) {
  ombrel_test::ScopedCatalogFolder folder(ombrel_test::kTestCatalogs);
  OmbrelEdgeReport warned(nullptr, ZORV5V4PartiallyMigrated);
  warned.ComputeTooLargeGapInfo(0.0013, 0.001);
  OmbrelEdgeReport failed(nullptr, ZORV5V4Failed);
  failed.ComputeTooLargeGapInfo(0.0021, 0.001);
  OmbrelGeomReport small(nullptr, ZORV5V4NotMigrated);
  small.IsATooSmallFace();
  OmbrelGeomReport clean(nullptr, ZORV5V4Migrated);
  ZORListPtrOmbrelGeomReport list;
  for (OmbrelGeomReport* r : {static_cast<OmbrelGeomReport*>(&warned),
                              static_cast<OmbrelGeomReport*>(&failed), &small, &clean}) {
    list.Append(r);
  }
  class Changes : public OmbrelReportBaseline {
   public:
    OmbrelReportChange ChangeAt(int iPosition) const override {
      static constexpr OmbrelReportChange kChanges[] = {
          OmbrelReportChange::New, OmbrelReportChange::New, OmbrelReportChange::Updated,
          OmbrelReportChange::Unchanged};
      return kChanges[iPosition - 1];
    }
    long long Gone() const override { return 7; }
    long long GoneFindingCount() const override { return 1; }
    OmbrelGoneFinding GoneFindingAt(long long) const override {
      static constexpr double kGap[] = {0.0042, 0.001};
      return {OmbrelFindingId::ComputeTooLargeGapInfo,
              2,
              kGap,
              OmbrelReportSeverity::Error,
              77,
              "edge"};
    }
  } changes;
  OmbrelReportWriteOptions options;
  options.Time = "2027-01-05T03:00:00Z";
  options.Baseline = &changes;

  StringSink sarif;
  ASSERT_TRUE(OmbrelWriteReports(list, OmbrelReportFormat::Sarif, sarif, options));
  std::vector<std::string> states;
  for (std::size_t at = sarif.Text.find("\"baselineState\":\""); at != std::string::npos;
       at = sarif.Text.find("\"baselineState\":\"", at + 1)) {
    const std::size_t start = at + 17;
    states.push_back(sarif.Text.substr(start, sarif.Text.find('"', start) - start));
  }
  // The clean report is no result; the finding gone is one at the end.
  EXPECT_EQ(states, (std::vector<std::string>{"new", "new", "updated", "absent"})) << sarif.Text;
  const std::size_t absent = sarif.Text.find("\"baselineState\":\"absent\"");
  EXPECT_NE(sarif.Text.find("\"fullyQualifiedName\":\"edge 77\"", absent), std::string::npos);
  EXPECT_NE(sarif.Text.find("\"arguments\":[\"0.0042\",\"0.001\"]", absent), std::string::npos)
      << sarif.Text.substr(absent);

  StringSink page;
  ASSERT_TRUE(OmbrelWriteReports(list, OmbrelReportFormat::Html, page, options));
  const std::string& html = page.Text;
  const std::size_t section = html.find("<section id=\"ombrel-since\"");
  ASSERT_NE(section, std::string::npos);
  EXPECT_LT(section, html.find("<table class=\"reports\""));
  const auto count = [&](int iChange) {
    const std::string button = "data-filter=\"change\" data-value=\"" + std::to_string(iChange) +
                               "\" aria-pressed=\"false\">";
    const std::size_t at = html.find(button);
    return at == std::string::npos ? -1 : std::stoi(html.substr(at + button.size()));
  };
  EXPECT_EQ(count(3), 2);
  EXPECT_EQ(count(2), 1);
  EXPECT_EQ(count(1), 1);
  EXPECT_NE(html.find("id=\"ombrel-gone\">7<"), std::string::npos);
  // The error (position 2) before the warning (position 1).
  const std::size_t error = html.find("<tr data-position=\"2\" data-severity=\"3\">");
  const std::size_t warning = html.find("<tr data-position=\"1\" data-severity=\"2\">");
  ASSERT_NE(error, std::string::npos);
  ASSERT_NE(warning, std::string::npos);
  EXPECT_LT(error, warning);
  EXPECT_EQ(html.find("<tr data-position=\"3\""), std::string::npos);
  EXPECT_NE(html.find("<select id=\"f-change\">"), std::string::npos);
  EXPECT_NE(html.find(",\"\",null,null,null,1]]</script>"), std::string::npos);  // clean, unchanged

  options.Baseline = nullptr;
  StringSink plain;
  ASSERT_TRUE(OmbrelWriteReports(list, OmbrelReportFormat::Html, plain, options));
  EXPECT_EQ(plain.Text.find("ombrel-since"), std::string::npos);
  EXPECT_EQ(plain.Text.find("<select id=\"f-change\">"), std::string::npos);
  StringSink plainSarif;
  ASSERT_TRUE(OmbrelWriteReports(list, OmbrelReportFormat::Sarif, plainSarif, options));
  EXPECT_EQ(plainSarif.Text.find("baselineState"), std::string::npos);
}

}  // namespace
