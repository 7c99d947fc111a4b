// examples/edge_example.cpp
#include <OmbrelReportServices.h>

#include <cstdio>

int main() {
  ZOREdge* edge = new ZOREdge;  // one reference: ours
  OmbrelEdgeReport* report = new OmbrelEdgeReport(edge, ZORV5V4PartiallyMigrated);  // and one more
  report->ComputeTooLargeGapInfo(0.12, 0.05);  // the gap measured, the gap allowed

  ZORListPtrZORGeometry geometries;
  ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
  ZORUnicodeString text;
  int pathology = 0;
  report->GetData(geometries, status, text, pathology);
  std::printf("%s\n(pathology %d, %d geometry)\n", text.ConvertToUTF8().c_str(), pathology,
              geometries.Size());

  delete report;    // gives the report's reference back
  edge->Release();  // and ours: the edge is deleted
}
