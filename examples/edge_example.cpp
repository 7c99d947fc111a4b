// The road of one edge through the report library: a report for an edge
// whose gap is too large, read back and printed, then the progress bar
// comments. Texts come from the shipped catalog.
#include <exception>
#include <iostream>

#include "OmbrelReportServices.h"

int main() {
  try {
    ZOREdge* edge = new ZOREdge;  // holds one reference, ours
    OmbrelEdgeReport* report = new OmbrelEdgeReport(edge, ZORV5V4NotMigrated);  // takes its own
    report->ComputeTooLargeGapInfo(0.12, 0.01);  // the gap measured, and the largest allowed

    ZORListPtrZORGeometry geometries;
    ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
    ZORUnicodeString text;
    int pathology = 0;
    report->GetData(geometries, status, text, pathology);
    std::cout << text.ConvertToUTF8() << " (pathology " << pathology << ")\n";

    delete report;    // gives its reference on the edge back
    edge->Release();  // and ours: the edge is deleted

    for (int number = 0; number <= 3; ++number) {
      std::cout << "Progress bar " << number << ": "
                << GetProgressBarComment(number).ConvertToUTF8() << '\n';
    }
  } catch (const std::exception& error) {
    std::cerr << "ombrel-edge-example: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
