/*
 * Compares the language chain with the catalog files on disk, which may lead to a warning, and
 * with the load errors, which may give a rejected language to return.
 */
#include "RequestedLanguage.h"

#include <filesystem>
#include <set>

#include "LibraryKeys.h"
#include "ZORMsgCatalog.h"

namespace fs = std::filesystem;

namespace ombrel_report_tool {

std::string ReviewRequestedLanguage(const std::vector<std::string>& iChain, Streams& ioStreams) {
  const std::string name = std::string(kCatalogName) + ".catalog";
  const std::vector<std::string> folders = ZORMsgCatalog::GetSearchPath();
  std::vector<std::string> asked;  // the languages other than English
  bool found = false;
  for (const std::string& language : iChain) {
    if (language == "en") continue;
    asked.push_back(language);
    for (const std::string& folder : folders) {
      // With the error code, a folder that cannot be examined counts as having no catalog instead
      // of throwing.
      std::error_code ignored;
      if (fs::exists(fs::path(folder) / language / name, ignored)) found = true;
    }
  }
  if (!asked.empty() && !found) {
    ioStreams.Err << "ombrel-report: warning: no catalog " << kCatalogName << " for "
                  << Joined(asked) << " in " << Joined(folders) << ": the texts are English\n";
  }
  std::set<std::string> rejected;
  for (const ZORCatalogDiagnostic& error : ZORMsgCatalog::GetLoadErrors()) {
    // The language is the name of the folder that holds the file: "a/fr/x.catalog" gives "fr".
    rejected.insert(fs::path(error.File).parent_path().filename().string());
  }
  // The chain's order decides when several were rejected, and English is not skipped here.
  for (const std::string& language : iChain) {
    if (rejected.count(language) != 0) return language;
  }
  return std::string();
}

}  // namespace ombrel_report_tool
