// Helpers shared by the report library's tests: catalog settings that are
// restored afterwards, a fixture that checks reference counts, and readers
// of a report's content.
#ifndef report_test_support_h
#define report_test_support_h

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "OmbrelReportServices.h"
#include "ZORMsgCatalog.h"
#include "isolated_catalog_settings.h"

namespace ombrel_test {

// The catalog folder of the tests, with distinctive texts ("[TooSmallFace]").
inline const char* const kTestCatalogs = OMBREL_TEST_DATA_DIR "/catalogs";
// A folder with a malformed OmbrelReport_msg catalog.
inline const char* const kBrokenCatalogs = OMBREL_TEST_DATA_DIR "/broken";
// A folder that does not exist: no catalog can be loaded.
inline const char* const kNoCatalogs = OMBREL_TEST_DATA_DIR "/no-catalog-here";

// Points the platform at one catalog folder, in English, for the life of the
// object, whatever the machine's settings; they are put back afterwards.
class ScopedCatalogFolder {
 public:
  explicit ScopedCatalogFolder(const char* iFolder) {
    IsolatedCatalogSettings::Set("ZOR_CATALOG_PATH", iFolder);
    IsolatedCatalogSettings::Set("ZOR_LANGUAGE", "en");
    ZORMsgCatalog::ResetCache();
  }

 private:
  IsolatedCatalogSettings _Settings;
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

// A report's findings as "Id(arg, arg)", numbers in "%g" form.
inline std::vector<std::string> Findings(const OmbrelGeomReport& iReport) {
  std::vector<std::string> findings;
  for (int i = 0; i < iReport.GetFindingCount(); ++i) {
    const OmbrelFinding finding = iReport.GetFinding(i);
    const OmbrelFindingInfo* info = OmbrelFindFinding(finding.Id);
    std::string shown = info != nullptr ? std::string(info->Name) : "?";
    shown += '(';
    for (int a = 0; a < finding.ArgumentCount; ++a) {
      char number[32];
      std::snprintf(number, sizeof number, "%g", finding.Arguments[a]);
      shown += (a > 0 ? ", " : "") + std::string(number);
    }
    findings.push_back(shown + ')');
  }
  return findings;
}

// The text that a report's findings render to in the current settings.
inline std::string Rendered(const OmbrelGeomReport& iReport) {
  std::vector<OmbrelFinding> findings;
  for (int i = 0; i < iReport.GetFindingCount(); ++i) findings.push_back(iReport.GetFinding(i));
  return OmbrelRenderFindings(findings.data(), static_cast<int>(findings.size())).ConvertToUTF8();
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
