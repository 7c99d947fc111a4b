#include "LabelLimits.h"

namespace ombrel_report_tool {

namespace {

struct Limit {
  std::string_view Prefix;  // of the key's name
  std::size_t Characters;
};

// Column headers share the table's width with eleven others; the names of
// severities, statuses and pathologies stand in the narrow count tables and
// in the filters' menus; the verdict stands beside the counts.
constexpr Limit kPage[] = {
    {"Column", 24},   {"Severity", 24}, {"Status", 32},       {"Pathology", 32},  {"Verdict", 40},
    {"Shot", 40},     {"Yes", 12},      {"No", 12},           {"All", 24},        {"By", 40},
    {"Migrated", 24}, {"Rate", 24},     {"ShowAll", 24},      {"Search", 40},     {"Counts", 40},
    {"Reports", 40},  {"Details", 40},  {"SuccessRates", 40}, {"AllReports", 32}, {"Title", 60},
};

}  // namespace

std::size_t LabelLimit(std::string_view iCatalog, std::string_view iKey) {
  if (iCatalog != "OmbrelReportPage_msg") return 0;
  const std::size_t dot = iKey.find('.');
  const std::string_view name = dot == std::string_view::npos ? iKey : iKey.substr(dot + 1);
  // The longest prefix decides: "SuccessRates" before "Status".
  std::size_t best = 0;
  std::size_t bestLength = 0;
  for (const Limit& limit : kPage) {
    if (name.compare(0, limit.Prefix.size(), limit.Prefix) != 0) continue;
    // A hint or a sentence ("DetailsHint", "ReportCount") wraps freely.
    const std::string_view rest = name.substr(limit.Prefix.size());
    if (!rest.empty() && rest.find("Hint") != std::string_view::npos) continue;
    if (limit.Prefix.size() > bestLength) {
      best = limit.Characters;
      bestLength = limit.Prefix.size();
    }
  }
  return best;
}

void AddPageNotes(std::string_view iCatalog, std::string_view iKey, std::string_view,
                  const std::string&, std::vector<std::string>& ioComments,
                  std::vector<std::string>& ioFlags) {
  const std::size_t limit = LabelLimit(iCatalog, iKey);
  if (limit == 0) return;
  ioFlags.push_back("max-length:" + std::to_string(limit));
  ioComments.push_back("A label of the report page: at most " + std::to_string(limit) +
                       " characters, or the page's layout breaks.");
}

}  // namespace ombrel_report_tool
