// Fixtures of the catalog tests: settings cleared and restored, catalog
// folders made for one test, and short lookups.
#ifndef catalog_fixtures_h
#define catalog_fixtures_h

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ZORCatalogFile.h"
#include "ZORMsg.h"
#include "ZORMsgCatalog.h"
#include "isolated_catalog_settings.h"

namespace zor_test {

// Catalogs read none of the machine's settings during the test, and the
// settings are as they were afterwards.
class CatalogSettings : public testing::Test {
 protected:
  static void Set(const char* iName, const std::string& iValue) {
    ombrel_test::IsolatedCatalogSettings::Set(iName, iValue);
  }

 private:
  ombrel_test::IsolatedCatalogSettings _Settings;
};

// Catalog folders built for one test, removed after it.
class CatalogFolders : public CatalogSettings {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zor_catalogs_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    _Root = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(_Root, ignored)) {
      if (!entry.is_symlink()) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
    }
    std::filesystem::remove_all(_Root, ignored);
  }
  // Writes FOLDER/LANGUAGE/NAME.catalog under the test's root.
  std::string Write(const std::string& iFolder, const std::string& iLanguage,
                    const std::string& iContent, const std::string& iName = "Test_msg") {
    const std::string path = _Root + "/" + iFolder + "/" + iLanguage + "/" + iName + ".catalog";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << iContent;
    return path;
  }
  std::string Folder(const std::string& iFolder) const { return _Root + "/" + iFolder; }
  void UsePath(const std::vector<std::string>& iFolders) {
    std::string path;
    for (const std::string& folder : iFolders) path += (path.empty() ? "" : ":") + Folder(folder);
    Set("ZOR_CATALOG_PATH", path);
    ZORMsgCatalog::ResetCache();
  }
  std::string _Root;
};

// The text of a key, "<none>" when the catalog did not load.
inline std::string Lookup(const char* iKey, const char* iLanguage = nullptr,
                          const char* iCatalog = "Test_msg") {
  ZORMsgCatalog catalog;
  if (catalog.LoadMsgCatalog(iCatalog, iLanguage) == 0) return "<none>";
  return catalog.GetCatalogMsg(iKey).BuildMessage(nullptr).ConvertToUTF8();
}

inline std::string Provider(const char* iKey, const char* iLanguage = nullptr) {
  ZORMsgCatalog catalog;
  if (catalog.LoadMsgCatalog("Test_msg", iLanguage) == 0) return "<none>";
  return catalog.GetProviderLanguage(iKey);
}

inline std::string AllErrors() {
  std::string all;
  for (const ZORCatalogDiagnostic& error : ZORMsgCatalog::GetLoadErrors()) {
    all += error.ToString() + "\n";
  }
  return all;
}

}  // namespace zor_test

#endif
