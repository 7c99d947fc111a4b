// The three catalogs that ship together, each with the keys that its reader
// looks up: the library's texts (OmbrelReport_msg), the report page's labels
// (OmbrelReportPage_msg) and the demo's words (OmbrelReportDemo_msg). check
// and its statistics hold a file against the keys of the catalog that its
// name says it is, so that the page's and the demo's files are checked as
// strictly as the library's.
//
// Constant tables: any thread may read them.
#ifndef ShippedCatalogs_h
#define ShippedCatalogs_h

#include <string>
#include <string_view>
#include <vector>

namespace ombrel_report_tool {

struct CatalogKeys {
  std::string_view Name;         // "OmbrelReport_msg"; its files are NAME.catalog
  std::string_view Reader;       // who looks the keys up: "the library"
  std::string_view MissingCost;  // what a key missing from English costs its reader
  std::string_view EmptyCost;    // what an empty text costs
  // Every key that English must hold, in byte order.
  const std::vector<std::string_view>& (*Keys)();
  // Whether the reader uses a key: one of Keys() or one it may do without,
  // such as a sentence.
  bool (*Uses)(std::string_view iKey);
};

// The library's catalog first.
const std::vector<const CatalogKeys*>& ShippedCatalogs();

// The catalog that a file is by its name (D/LANG/NAME.catalog); the
// library's for a name of no shipped catalog, which is how translators name
// a catalog being written.
const CatalogKeys& CatalogKeysOf(const std::string& iFile);

// The report page's and the demo's keys, in byte order.
const std::vector<std::string_view>& PageKeys();
const std::vector<std::string_view>& DemoKeys();

}  // namespace ombrel_report_tool

#endif
