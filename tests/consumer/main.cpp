// A small program that uses the installed library as any outside caller
// would: the road of one edge and a progress bar comment, printed from the
// shipped catalog. It fails when a text is missing, so that an installed tree
// whose catalogs cannot be found does not pass for a working one.
#include <OmbrelReportServices.h>

#include <cstdio>
#include <string>

int main() {
  ZOREdge* edge = new ZOREdge;  // its creator's reference
  auto* report = new OmbrelEdgeReport(edge, ZORV5V4PartiallyMigrated);
  report->ComputeTooLargeGapInfo(0.12, 0.01);

  ZORListPtrZORGeometry geometries(0);
  ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
  ZORUnicodeString text;
  int pathology = 0;
  report->GetData(geometries, status, text, pathology);
  const std::string diagnosis = text.ConvertToUTF8();
  delete report;
  edge->Release();

  const std::string comment = GetProgressBarComment(0).ConvertToUTF8();
  std::printf("progress: %s\nedge: %s (pathology %d)\n", comment.c_str(), diagnosis.c_str(),
              pathology);

  // Without the catalog the diagnosis would hold the two numbers alone.
  if (comment.empty() || diagnosis == "0.120.01") {
    std::fprintf(stderr, "report-consumer: the shipped catalog was not found\n");
    return 1;
  }
  return 0;
}
