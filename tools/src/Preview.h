// The cases that preview shows: each diagnosis with sample numbers, behind
// the calls whose text it usually follows. Shared with the tests, which hold
// the printed texts against the catalog.
#ifndef OmbrelReportTool_Preview_h
#define OmbrelReportTool_Preview_h

#include <string>
#include <vector>

#include "Diagnoses.h"

namespace OmbrelReportTool {

struct Call {
  const Diagnosis* What = nullptr;
  Arguments Values;
};

struct PreviewCase {
  std::vector<Call> Before;  // run first, on the same report
  Call Shown;
};

// Every diagnosis once, and the volume rate a second time over one volume,
// whose closing text differs.
std::vector<PreviewCase> PreviewCases();

// "OmbrelGeomReport::SetNoUnifier(), after IsATooSmallFace()".
std::string PreviewLabel(const PreviewCase& iCase);

// Runs the case on a new report of its class: oBefore is the text after the
// calls of Before, oText the text after the shown one.
void RunPreviewCase(const PreviewCase& iCase, std::string& oBefore, std::string& oText);

}  // namespace OmbrelReportTool

#endif
