// Writes the feeds of a list of reports chosen to be hard to carry (every
// class and status, codes with and without a name, texts with separators,
// quotes, line ends, markup and characters beyond ASCII) beside what each
// report holds, read from the report itself, for check_feeds.py to compare.
//
//   ombrel_feed_fixture CATALOG_FOLDER OUTPUT_FOLDER

#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "OmbrelReportServices.h"
#include "ZORMsgCatalog.h"

namespace {

// Lets OmbrelWriteReports write into a file and learn of stream failures through the result of
// Write.
class FileSink : public OmbrelReportSink {
 public:
  // Binary mode keeps line ends as the feed writer made them on every platform. A file that cannot
  // be opened shows up at the first Write.
  explicit FileSink(const std::string& iPath) : _File(iPath, std::ios::binary) {}
  bool Write(const char* iData, std::size_t iSize) override {
    _File.write(iData, static_cast<std::streamsize>(iSize));
    // The stream keeps its failed state, so once a write fails the later ones return false too.
    return static_cast<bool>(_File);
  }

 private:
  std::ofstream _File;
};

class Kinds : public OmbrelReportElements {
 public:
  OmbrelReportElement Describe(int iPosition) const override {
    OmbrelReportElement element;
    // A negative identifier stays a number; a kind that a spreadsheet would
    // evaluate stays text.
    if (iPosition == 3) return {-42, "@kind"};
    if (iPosition % 2 == 0) {
      element.Identifier = 1000 + iPosition;
      element.Kind = iPosition % 4 == 0 ? "face, \"quoted\"" : "face";
    }
    return element;
  }
};

// A host's own report class, which writes its text itself: any bytes, not
// only UTF-8.
class HostReport : public OmbrelGeomReport {
 public:
  HostReport(ZORGeometry* iGeometry, std::string_view iBytes)
      : OmbrelGeomReport(iGeometry, ZORV5V4NotMigrated) {
    // The length is passed along because the view need not end in a null character.
    _Message = ZORUnicodeString(iBytes.data(), iBytes.size());
  }
};

// One report to make. Class selects the branch in main that constructs it, and Write makes the
// diagnosis calls; it is a plain function pointer, so the lambdas in the table cannot capture. A
// lambda that casts to OmbrelEdgeReport may stand only in an "edge" row, as the static_cast is
// unchecked.
struct Case {
  const char* Class;
  ZORV5V4TransactionStatus Status;
  void (*Write)(OmbrelGeomReport&);
  int V4Datum;
  bool BodyInError;
};

}  // namespace

int main(int iArgc, char** iArgv) {
  if (iArgc != 3) {
    std::cerr << "usage: ombrel_feed_fixture CATALOG_FOLDER OUTPUT_FOLDER\n";
    return 2;
  }
  ZORMsgCatalog::SetSearchPath({iArgv[1]});
  ZORMsgCatalog::SetLanguage("en");
  const std::string out = iArgv[2];

  ZOREdge* edge = new ZOREdge;
  ZORBody* body = new ZORBody;
  ZORGeometry* face = new ZORGeometry;
  const Case cases[] = {
      {"geom", ZORV5V4Migrated, [](OmbrelGeomReport&) {}, 4001, false},
      {"geom", ZORV5V4NotMigrated, [](OmbrelGeomReport& r) { r.IsATooSmallFace(); }, 0, true},
      {"geom", ZORV5V4Failed, [](OmbrelGeomReport& r) { r.IsInError(); }, -7, true},
      {"geom", ZORV5V4MigratedWithChanges, [](OmbrelGeomReport& r) { r.SetPathology(1); },
       2147483647, false},
      {"geom", ZORV5V4Migrated, [](OmbrelGeomReport& r) { r.SetPathology(-3); }, 0, false},
      {"edge", ZORV5V4PartiallyMigrated,
       [](OmbrelGeomReport& r) { static_cast<OmbrelEdgeReport&>(r).InvalidEdge(); }, 12, false},
      {"edge", ZORV5V4NotMigrated,
       [](OmbrelGeomReport& r) { static_cast<OmbrelEdgeReport&>(r).SmallElement(0.00012); }, 0,
       true},
      {"body", ZORV5V4NotStarted, [](OmbrelGeomReport& r) { r.SetPathology(77); }, 0, false},
      {"lump", ZORV5V4Migrated, [](OmbrelGeomReport&) {}, 5, false},
      {"shell", ZORV5V4Failed, [](OmbrelGeomReport&) {}, 0, true},
      {"surface", ZORV5V4MigratedWithChanges, [](OmbrelGeomReport&) {}, 9, false},
      {"topo", ZORV5V4Failed, [](OmbrelGeomReport&) {}, 0, true},
      {"wire", ZORV5V4PartiallyMigrated, [](OmbrelGeomReport&) {}, 3, false},
      {"host", ZORV5V4NotMigrated, [](OmbrelGeomReport&) {}, 0, false},
      {"=1+1", ZORV5V4NotMigrated, [](OmbrelGeomReport&) {}, 0, false},
      {"-2 and +3", ZORV5V4Failed, [](OmbrelGeomReport&) {}, 0, false},
      {"+cmd|' /C calc'!A0", ZORV5V4Failed, [](OmbrelGeomReport&) {}, 0, false},
      {"@SUM(1,2)", ZORV5V4Failed, [](OmbrelGeomReport&) {}, 0, false},
      {"\tTAB", ZORV5V4Failed, [](OmbrelGeomReport&) {}, 0, false},
      {"\r=1", ZORV5V4Failed, [](OmbrelGeomReport&) {}, 0, false},
      {"  =HYPERLINK(\"http://127.0.0.1/\";\"x\")", ZORV5V4Failed, [](OmbrelGeomReport&) {}, 0,
       false},
      {"\x1B[31mred\x1B[0m, \x7F; =1", ZORV5V4Failed, [](OmbrelGeomReport&) {}, 0, false},
      // Findings whose numbers JSON must carry exactly, or cannot carry.
      {"edge", ZORV5V4Failed,
       [](OmbrelGeomReport& r) {
         static_cast<OmbrelEdgeReport&>(r).ComputeTooLargeGapInfo(0.1 + 0.2, 1e-300);
         r.SetNoUnifier();
       },
       0, false},
      {"edge", ZORV5V4Failed,
       [](OmbrelGeomReport& r) { static_cast<OmbrelEdgeReport&>(r).TooLargeElement(2.5); }, 0,
       false},
      {"body", ZORV5V4PartiallyMigrated,
       [](OmbrelGeomReport& r) {
         static_cast<OmbrelBodyReport&>(r).SetGravityGap(std::nan(""));
         r.SetFaceRate(0.84, 25, 21);
       },
       0, false},
      {"surface", ZORV5V4Failed,
       [](OmbrelGeomReport& r) {
         static_cast<OmbrelSurfaceReport&>(r).IsATooSmallElement(-HUGE_VAL);
       },
       0, false},
  };
  std::vector<std::unique_ptr<OmbrelGeomReport>> reports;
  ZORListPtrOmbrelGeomReport list;
  nlohmann::ordered_json expected = nlohmann::ordered_json::array();
  const Kinds kinds;
  for (const Case& c : cases) {
    std::string name = c.Class;
    OmbrelGeomReport* report = nullptr;
    if (name == "geom") report = new OmbrelGeomReport(face, ZORV5V4NotStarted);
    if (name == "edge") report = new OmbrelEdgeReport(edge, ZORV5V4NotStarted);
    if (name == "body") report = new OmbrelBodyReport(body, ZORV5V4NotStarted);
    if (name == "lump") report = new OmbrelLumpReport(face, ZORV5V4NotStarted);
    if (name == "shell") report = new OmbrelShellReport(face, ZORV5V4NotStarted);
    if (name == "surface") report = new OmbrelSurfaceReport(face, ZORV5V4NotStarted);
    if (name == "topo") report = new OmbrelTopoCheckReport(nullptr, ZORV5V4NotStarted);
    if (name == "wire") report = new OmbrelWireReport(face, ZORV5V4NotStarted);
    // Texts of a host's own reports that a spreadsheet would run.
    if (report == nullptr && name != "host") {
      report = new HostReport(face, name);
      name = "host";
    }
    if (name == "host" && report == nullptr) {
      // Bytes that are not UTF-8: lone, overlong, a surrogate, cut short; and
      // a control character.
      static constexpr char kBytes[] = "bad \xFF, \xC0\xAF, \xED\xA0\x80, \x01, cut \xE2\x82";
      report = new HostReport(face, std::string_view(kBytes, sizeof kBytes - 1));
    }
    reports.emplace_back(report);
    c.Write(*report);
    report->UpdateStatus(c.Status);
    report->SetV4Data(c.V4Datum);
    if (c.BodyInError) report->SetBodyInError(body);
    if (name == "edge" && c.BodyInError) {
      ZORListPtrZORGeometry both;
      both.Append(edge);
      both.Append(face);
      report->SetGeometryInError(both);
    }
    list.Append(report);

    // What the report holds, read back from it, with what the feeds derive.
    ZORListPtrZORGeometry geometries;
    ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
    ZORUnicodeString text;
    int pathology = 0;
    report->GetData(geometries, status, text, pathology);
    int v4 = 0;
    report->GetV4Data(v4);
    const int position = list.Size();
    const OmbrelReportElement element = kinds.Describe(position);
    nlohmann::ordered_json fields;
    fields["position"] = position;
    fields["element_id"] = element.Identifier != 0 ? element.Identifier : position;
    fields["element_kind"] = element.Kind.empty() ? std::string() : std::string(element.Kind);
    fields["class"] = name;
    fields["status"] = static_cast<int>(status);
    fields["severity"] = OmbrelSeverityName(OmbrelSeverityOf(status, pathology));
    fields["pathology"] = pathology;
    fields["v4_datum"] = v4;
    fields["geometry_count"] = geometries.Size();
    fields["body_in_error"] = report->GetBodyInError() != nullptr;
    // The bytes as they are, each a number: Python decodes them as UTF-8
    // with its own replacement of what is not.
    const std::string bytes = text.ConvertToUTF8();
    fields["text_bytes"] = std::vector<unsigned char>(bytes.begin(), bytes.end());
    // The findings with the roles that the table gives their numbers, the
    // numbers that JSON lacks as the strings the feeds use.
    fields["findings"] = nlohmann::ordered_json::array();
    for (int i = 0; i < report->GetFindingCount(); ++i) {
      const OmbrelFinding finding = report->GetFinding(i);
      const OmbrelFindingInfo& info = *OmbrelFindFinding(finding.Id);
      nlohmann::ordered_json item;
      item["id"] = std::string(info.Name);
      item["args"] = nlohmann::ordered_json::object();
      item["roles"] = nlohmann::ordered_json::object();
      for (int a = 0; a < finding.ArgumentCount; ++a) {
        const std::string argument(info.Arguments[a].Name);
        const double value = finding.Arguments[a];
        if (std::isnan(value)) {
          item["args"][argument] = "NaN";
        } else if (std::isinf(value)) {
          item["args"][argument] = value > 0 ? "Infinity" : "-Infinity";
        } else if (info.Arguments[a].IsCount) {
          item["args"][argument] = static_cast<int>(value);
        } else {
          item["args"][argument] = value;
        }
        static const char* const kRoles[] = {"measured", "allowed", "low", "high",
                                             "count",    "total",   "rate"};
        item["roles"][argument] = kRoles[static_cast<int>(info.Arguments[a].Role)];
      }
      fields["findings"].push_back(item);
    }
    expected.push_back(fields);
  }
  std::ofstream(out + "/expected.json") << expected.dump() << '\n';

  OmbrelReportWriteOptions options;
  options.Elements = &kinds;
  options.Tool = "feed fixture";
  options.Model = "a model, \"quoted\"";
  options.Time = "2027-01-05T03:00:00Z";
  options.Notes = {"a note, with \"quotes\""};
  bool ok = true;
  for (const auto& [format, file] :
       {std::pair<OmbrelReportFormat, const char*>{OmbrelReportFormat::JsonLines, "/feed.jsonl"},
        {OmbrelReportFormat::Csv, "/feed.csv"},
        {OmbrelReportFormat::Html, "/feed.html"}}) {
    FileSink sink(out + file);
    ok = OmbrelWriteReports(list, format, sink, options) && ok;
  }
  // For tools, every byte as it is; and for a spreadsheet of a language
  // with a decimal comma.
  OmbrelReportWriteOptions raw = options;
  raw.Csv.Raw = true;
  FileSink rawSink(out + "/feed-raw.csv");
  ok = OmbrelWriteReports(list, OmbrelReportFormat::Csv, rawSink, raw) && ok;
  OmbrelReportWriteOptions french = options;
  french.Csv.ByteOrderMark = true;
  french.Csv.Separator = OmbrelCsvSeparator::Semicolon;
  FileSink frenchSink(out + "/feed-semicolon.csv");
  ok = OmbrelWriteReports(list, OmbrelReportFormat::Csv, frenchSink, french) && ok;
  reports.clear();
  face->Release();
  edge->Release();
  body->Release();
  return ok ? 0 : 1;
}
