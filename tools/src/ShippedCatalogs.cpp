/*
 * Ties each shipped catalog's name to the keys its reader needs, so that a file name alone decides
 * what the file is held against. CatalogKeysOf matches the name against the records that
 * ShippedCatalogs lists; callers then use that record's two function pointers, Keys for what must
 * be present and Uses for what is accepted. The page's and the demo's keys are written out here
 * and sorted on first use, because Holds needs them in order; the library's come from
 * LibraryKeys.h.
 */
#include "ShippedCatalogs.h"

#include <algorithm>
#include <filesystem>

#include "LibraryKeys.h"
#include "ZORSentence.h"

namespace ombrel_report_tool {

namespace {

// The labels that the report page looks up; a test holds them against the
// English catalog.
constexpr std::string_view kPageKeys[] = {
    "OmbrelReportPage.AllClasses",
    "OmbrelReportPage.AllFindings",
    "OmbrelReportPage.AllPathologies",
    "OmbrelReportPage.AllReports",
    "OmbrelReportPage.AllSeverities",
    "OmbrelReportPage.AllStatuses",
    "OmbrelReportPage.ByClass",
    "OmbrelReportPage.ByFinding",
    "OmbrelReportPage.ByPathology",
    "OmbrelReportPage.BySeverity",
    "OmbrelReportPage.ByStatus",
    "OmbrelReportPage.ColumnAllowed",
    "OmbrelReportPage.ColumnBodyInError",
    "OmbrelReportPage.ColumnClass",
    "OmbrelReportPage.ColumnElement",
    "OmbrelReportPage.ColumnFinding",
    "OmbrelReportPage.ColumnGeometries",
    "OmbrelReportPage.ColumnKind",
    "OmbrelReportPage.ColumnMeasured",
    "OmbrelReportPage.ColumnPathology",
    "OmbrelReportPage.ColumnPosition",
    "OmbrelReportPage.ColumnRatio",
    "OmbrelReportPage.ColumnSeverity",
    "OmbrelReportPage.ColumnStatus",
    "OmbrelReportPage.ColumnText",
    "OmbrelReportPage.ColumnV4Datum",
    "OmbrelReportPage.Counts",
    "OmbrelReportPage.Details",
    "OmbrelReportPage.DetailsHint",
    "OmbrelReportPage.ErrorShot",
    "OmbrelReportPage.FirstRowsOnly",
    "OmbrelReportPage.KindBody",
    "OmbrelReportPage.KindEdge",
    "OmbrelReportPage.KindFace",
    "OmbrelReportPage.KindGeometry",
    "OmbrelReportPage.KindLump",
    "OmbrelReportPage.KindShell",
    "OmbrelReportPage.KindSurface",
    "OmbrelReportPage.KindTopologyCheck",
    "OmbrelReportPage.KindWire",
    "OmbrelReportPage.Migrated",
    "OmbrelReportPage.No",
    "OmbrelReportPage.Pathology0",
    "OmbrelReportPage.Pathology1",
    "OmbrelReportPage.Pathology2",
    "OmbrelReportPage.Pathology6",
    "OmbrelReportPage.PathologyOther",
    "OmbrelReportPage.Rate",
    "OmbrelReportPage.ReportCount",
    "OmbrelReportPage.Reports",
    "OmbrelReportPage.Search",
    "OmbrelReportPage.SeverityError",
    "OmbrelReportPage.SeverityInfo",
    "OmbrelReportPage.SeverityNone",
    "OmbrelReportPage.SeverityWarning",
    "OmbrelReportPage.ShotCheckingV4",
    "OmbrelReportPage.ShotConvertingToV4",
    "OmbrelReportPage.ShotHealing",
    "OmbrelReportPage.ShotNone",
    "OmbrelReportPage.ShotReadingV5",
    "OmbrelReportPage.ShowAll",
    "OmbrelReportPage.Shown",
    "OmbrelReportPage.SkipToReports",
    "OmbrelReportPage.StatusFailed",
    "OmbrelReportPage.StatusMigrated",
    "OmbrelReportPage.StatusMigratedWithChanges",
    "OmbrelReportPage.StatusNotMigrated",
    "OmbrelReportPage.StatusNotStarted",
    "OmbrelReportPage.StatusPartiallyMigrated",
    "OmbrelReportPage.StatusUnknown",
    "OmbrelReportPage.SuccessRates",
    "OmbrelReportPage.TableHint",
    "OmbrelReportPage.TableHintStatic",
    "OmbrelReportPage.Title",
    "OmbrelReportPage.Verdict",
    "OmbrelReportPage.VerdictFailed",
    "OmbrelReportPage.VerdictPassed",
    "OmbrelReportPage.VerdictPassedWithWarnings",
    "OmbrelReportPage.Yes",
    // A page compared with an earlier run.
    "OmbrelReportPage.SinceLastRun",
    "OmbrelReportPage.ColumnChange",
    "OmbrelReportPage.AllChanges",
    "OmbrelReportPage.ChangeNone",
    "OmbrelReportPage.ChangeUnchanged",
    "OmbrelReportPage.ChangeUpdated",
    "OmbrelReportPage.ChangeNew",
    "OmbrelReportPage.ChangeGone",
    "OmbrelReportPage.NewSinceLastRun",
};

// The words of ombrel-report demo and compare; a count's word is an ICU
// plural over {n}.
constexpr std::string_view kDemoKeys[] = {
    "OmbrelReportDemo.AllClasses",
    "OmbrelReportDemo.Bodies",
    "OmbrelReportDemo.Checked",
    "OmbrelReportDemo.Checks",
    "OmbrelReportDemo.ColumnReports",
    "OmbrelReportDemo.ColumnWithText",
    "OmbrelReportDemo.Elements",
    "OmbrelReportDemo.Faces",
    "OmbrelReportDemo.Frequent",
    "OmbrelReportDemo.Heading",
    "OmbrelReportDemo.Migrated",
    "OmbrelReportDemo.ModelRead",
    "OmbrelReportDemo.NoFace",
    "OmbrelReportDemo.NoLump",
    "OmbrelReportDemo.PathologyLine",
    "OmbrelReportDemo.PerClass",
    "OmbrelReportDemo.PerPathology",
    "OmbrelReportDemo.PerStatus",
    "OmbrelReportDemo.Phase",
    "OmbrelReportDemo.Rates",
    "OmbrelReportDemo.Reports",
    "OmbrelReportDemo.ReportsRead",
    "OmbrelReportDemo.Volumes",
    // ombrel-report compare, and the line of demo --baseline.
    "OmbrelReportDemo.CompareTitle",
    "OmbrelReportDemo.CompareHeading",
    "OmbrelReportDemo.CompareOldRun",
    "OmbrelReportDemo.CompareNewRun",
    "OmbrelReportDemo.CompareNew",
    "OmbrelReportDemo.CompareChanged",
    "OmbrelReportDemo.CompareAdded",
    "OmbrelReportDemo.CompareAllChanges",
    "OmbrelReportDemo.CompareMissing",
    "OmbrelReportDemo.CompareResolved",
    "OmbrelReportDemo.ComparePersisting",
    "OmbrelReportDemo.CompareAbsent",
    "OmbrelReportDemo.ComparePerClass",
    "OmbrelReportDemo.ComparePerSeverity",
    "OmbrelReportDemo.CompareNoChange",
    "OmbrelReportDemo.CompareEntries",
    "OmbrelReportDemo.CompareFailed",
    "OmbrelReportDemo.ComparePassed",
    "OmbrelReportDemo.CompareColumnClass",
    "OmbrelReportDemo.CompareColumnFinding",
    "OmbrelReportDemo.CompareColumnValues",
    "OmbrelReportDemo.CompareColumnLines",
    "OmbrelReportDemo.CompareSearch",
    "OmbrelReportDemo.CompareShown",
    "OmbrelReportDemo.CompareFirstRows",
    "OmbrelReportDemo.SinceLastRun",
};

// Copies a key table into a vector in byte order. The tables are partly grouped by use:
// "OmbrelReportPage.SinceLastRun" stands after "OmbrelReportPage.Yes", so a binary search of the
// raw table could miss keys. N is deduced from the array, so a new key needs no count beside it. A
// key listed twice would stay twice, and MissingKeys would then name it twice.
template <std::size_t N>
std::vector<std::string_view> Sorted(const std::string_view (&iKeys)[N]) {
  std::vector<std::string_view> keys(iKeys, iKeys + N);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// A binary search: iKeys must already be in the order that Sorted gives, or a key that is there
// may be denied. The match is exact, case included.
bool Holds(const std::vector<std::string_view>& iKeys, std::string_view iKey) {
  return std::binary_search(iKeys.begin(), iKeys.end(), iKey);
}

// The values fill CatalogKeys by position and the first four are all string views, so MissingCost
// and EmptyCost swapped would still compile.
const CatalogKeys kLibrary = {"OmbrelReport_msg",
                              "the library",
                              "its diagnoses write no text for it",
                              "its diagnoses write nothing for it",
                              LibraryKeys,
                              IsLibraryKey};
// Keys and Uses differ here: a sentence is accepted but not required, so MissingKeys does not
// report an absent one, while CountTranslation counts one that is present.
const CatalogKeys kPage = {"OmbrelReportPage_msg",
                           "the report page",
                           "the page shows the key's name instead",
                           "the page shows nothing there",
                           PageKeys,
                           [](std::string_view iKey) {
                             // Its sentences are optional: the plain labels serve without them.
                             constexpr std::string_view kSentences = "OmbrelReportPage.Sentence.";
                             // A schema alone is not enough: a key such as
                             // OmbrelReportServices.Sentence.NAME fails the prefix test. For a key
                             // shorter than the prefix, substr returns what there is, which
                             // compares unequal. With the right prefix, a name that has no schema
                             // is still refused.
                             return Holds(PageKeys(), iKey) ||
                                    (iKey.substr(0, kSentences.size()) == kSentences &&
                                     ZORSentence::FindSchema(iKey) != nullptr);
                           }};
// Nothing is optional here: Uses accepts exactly what Keys lists. The lambda captures nothing,
// which is what lets it convert to the plain function pointer of CatalogKeys.
const CatalogKeys kDemo = {"OmbrelReportDemo_msg",
                           "the demo",
                           "the demo shows the key's name instead",
                           "the demo shows nothing there",
                           DemoKeys,
                           [](std::string_view iKey) { return Holds(DemoKeys(), iKey); }};

}  // namespace

// The local static is built on the first call, and concurrent first calls wait for it, so the sort
// runs once and the returned reference stays valid.
const std::vector<std::string_view>& PageKeys() {
  static const std::vector<std::string_view> keys = Sorted(kPageKeys);
  return keys;
}

// A key added to kDemoKeys becomes both required and accepted, since both function pointers of
// kDemo read this one list.
const std::vector<std::string_view>& DemoKeys() {
  static const std::vector<std::string_view> keys = Sorted(kDemoKeys);
  return keys;
}

// Holds the addresses of the constants above, not copies, so CatalogKeysOf can hand out references
// to them. A new catalog needs a record and a place in this list; without the place its files
// would be taken for the library's.
const std::vector<const CatalogKeys*>& ShippedCatalogs() {
  static const std::vector<const CatalogKeys*> catalogs = {&kLibrary, &kPage, &kDemo};
  return catalogs;
}

// Goes by the name alone: the file is not opened, and its folder, and so its language, plays no
// part.
const CatalogKeys& CatalogKeysOf(const std::string& iFile) {
  // Only the folders and the last extension are dropped: D/fr/OmbrelReportPage_msg.catalog gives
  // OmbrelReportPage_msg and finds kPage, while OmbrelReportPage_msg.new.catalog keeps its ".new"
  // and ends at kLibrary.
  const std::string stem = std::filesystem::path(iFile).stem().string();
  for (const CatalogKeys* catalog : ShippedCatalogs()) {
    if (catalog->Name == stem) return *catalog;
  }
  return kLibrary;
}

}  // namespace ombrel_report_tool
