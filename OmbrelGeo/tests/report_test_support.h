// Helpers shared by the report library's tests: catalog settings that are
// restored afterwards, a fixture that checks reference counts, and readers
// of a report's content.
#ifndef report_test_support_h
#define report_test_support_h

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "OmbrelReportServices.h"
#include "ZORMsgCatalog.h"

namespace ombrel_test {

// The catalog folder of the tests, with distinctive texts ("[TooSmallFace]").
inline const char* const kTestCatalogs = OMBREL_TEST_DATA_DIR "/catalogs";
// A folder with a malformed OmbrelReport_msg catalog.
inline const char* const kBrokenCatalogs = OMBREL_TEST_DATA_DIR "/broken";
// A folder that does not exist: no catalog can be loaded.
inline const char* const kNoCatalogs = OMBREL_TEST_DATA_DIR "/no-catalog-here";

// Points the platform at one catalog folder, in English, for the life of the
// object; the settings it found are put back afterwards.
class ScopedCatalogFolder {
 public:
  explicit ScopedCatalogFolder(const char* iFolder)
      : _SavedPath(Get("ZOR_CATALOG_PATH")), _SavedLanguage(Get("ZOR_LANGUAGE")) {
    setenv("ZOR_CATALOG_PATH", iFolder, 1);
    setenv("ZOR_LANGUAGE", "en", 1);
    ZORMsgCatalog::ResetCache();
  }
  ~ScopedCatalogFolder() {
    Restore("ZOR_CATALOG_PATH", _SavedPath);
    Restore("ZOR_LANGUAGE", _SavedLanguage);
    ZORMsgCatalog::ResetCache();
  }
  ScopedCatalogFolder(const ScopedCatalogFolder&) = delete;
  ScopedCatalogFolder& operator=(const ScopedCatalogFolder&) = delete;

 private:
  static std::optional<std::string> Get(const char* iName) {
    const char* value = std::getenv(iName);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
  }
  static void Restore(const char* iName, const std::optional<std::string>& iValue) {
    if (iValue) {
      setenv(iName, iValue->c_str(), 1);
    } else {
      unsetenv(iName);
    }
  }

  std::optional<std::string> _SavedPath;
  std::optional<std::string> _SavedLanguage;
};

// Everything GetData hands out, in comparable form.
struct ReportData {
  std::vector<ZORGeometry*> Geometries;
  ZORV5V4TransactionStatus Status = ZORV5V4NotStarted;
  std::string Text;
  int Pathology = 0;
};

inline std::vector<ZORGeometry*> Entries(const ZORListPtrZORGeometry& iList) {
  std::vector<ZORGeometry*> entries;
  for (int position = 1; position <= iList.Size(); ++position) entries.push_back(iList[position]);
  return entries;
}

inline ReportData Read(OmbrelGeomReport& iReport) {
  ZORListPtrZORGeometry geometries;
  ZORUnicodeString text;
  ReportData data;
  iReport.GetData(geometries, data.Status, text, data.Pathology);
  data.Geometries = Entries(geometries);
  data.Text = text.ConvertToUTF8();
  return data;
}

inline int V4Data(OmbrelGeomReport& iReport) {
  int value = 0;
  iReport.GetV4Data(value);
  return value;
}

// Makes the geometries and bodies of a test, each holding the fixture's one
// reference, and checks after the test that every count is back at 1: the
// reports of the test took exactly as many references as they gave back.
class CountedObjectsTest : public ::testing::Test {
 protected:
  template <class T = ZORGeometry>
  T* Make() {
    T* object = new T;
    _Objects.push_back(object);
    return object;
  }

  void TearDown() override {
    for (std::size_t i = 0; i < _Objects.size(); ++i) {
      EXPECT_EQ(_Objects[i]->GetRefCount(), 1u) << "object " << i << " of the test";
      _Objects[i]->Release();
    }
    _Objects.clear();
  }

 private:
  std::vector<ZORBaseUnknown*> _Objects;
};

}  // namespace ombrel_test

#endif
