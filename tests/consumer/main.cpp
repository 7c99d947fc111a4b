// A program outside the project that uses the library as a host would, and
// prints three texts of the shipped catalogs: a diagnosis in the host's
// language (English, in an empty environment), a translation, and the English
// text given for a language that has no catalog, the last two with the
// language set from code as a host sets it. It fails when a text is
// missing or comes from another catalog than the one expected, so that a
// tree whose catalogs cannot be found does not pass for a working one.
#include <OmbrelReportServices.h>

#include <cstdio>
#include <string>

namespace {

struct Lookup {
  std::string text;
  std::string provider;  // the language whose catalog gave the text
};

Lookup Find(const char* iLanguage) {
  const ZORString key("OmbrelReportServices.ProgressBarComment0");
  ZORMsgCatalog::SetLanguage(iLanguage);
  ZORMsgCatalog catalog;
  catalog.LoadMsgCatalog(ZORString("OmbrelReport_msg"), nullptr);
  ZORMsgCatalog::SetLanguage(nullptr);
  return Lookup{std::string(catalog.GetCatalogMsg(key).GetText()),
                catalog.GetProviderLanguage(key)};
}

std::string Diagnosis() {
  ZOREdge* edge = new ZOREdge;  // its creator's reference
  auto* report = new OmbrelEdgeReport(edge, ZORV5V4PartiallyMigrated);
  report->ComputeTooLargeGapInfo(0.12, 0.01);
  ZORListPtrZORGeometry geometries(0);
  ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
  ZORUnicodeString text;
  int pathology = 0;
  report->GetData(geometries, status, text, pathology);
  delete report;
  edge->Release();
  return text.ConvertToUTF8();
}

}  // namespace

int main() {
  const std::string diagnosis = Diagnosis();
  const Lookup translation = Find("fr");
  const Lookup fallback = Find("zz");  // a language code that no catalog will have
  std::printf("shipped text: %s\ntranslation (fr): %s\nEnglish fallback (zz): %s\n",
              diagnosis.c_str(), translation.text.c_str(), fallback.text.c_str());

  // Without the catalog the diagnosis holds the two numbers alone.
  const bool found = diagnosis != "0.120.01" && translation.provider == "fr" &&
                     fallback.provider == "en" && !translation.text.empty() &&
                     !fallback.text.empty() && translation.text != fallback.text;
  if (!found) {
    std::fprintf(stderr,
                 "report-consumer: the shipped catalogs were not found (providers: %s, %s)\n",
                 translation.provider.c_str(), fallback.provider.c_str());
    return 1;
  }
  return 0;
}
