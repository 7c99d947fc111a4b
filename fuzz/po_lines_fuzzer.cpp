// Fuzz target of the PO line scanner, which reads every PO file beside
// gettext's reader: any bytes must scan without a fault, the entries it finds
// must stand in the file in order, each with its msgstr's pieces, and every
// place it gives a translation's fault must lie on a line of that msgstr.
//
// Input: the PO file.

#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>

#include "PoLineScanner.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const std::string content(reinterpret_cast<const char*>(iData), iSize);
  std::istringstream in(content);
  const ombrel_report_tool::PoLineScan scan = ombrel_report_tool::ScanPoLines(in);
  if (scan.ByteOrderMark) return 0;
  int lines = 1;
  for (const char c : content) lines += c == '\n' ? 1 : 0;

  FUZZ_CHECK(scan.StrPieces.size() == scan.EntryLines.size());
  FUZZ_CHECK(scan.Problems.size() <= ombrel_report_tool::kMaxPoProblemsTold);
  FUZZ_CHECK(scan.Untold == 0 || scan.Problems.size() == ombrel_report_tool::kMaxPoProblemsTold);
  int previous = 0;
  for (std::size_t i = 0; i < scan.EntryLines.size(); ++i) {
    const int line = scan.EntryLines[i];
    FUZZ_CHECK(line >= 1 && line <= lines);
    FUZZ_CHECK(line >= previous);
    previous = line;
    std::set<int> strLines;
    std::size_t raw = 0;
    for (const ombrel_report_tool::PoTextPiece& piece : scan.StrPieces[i]) {
      FUZZ_CHECK(piece.Line >= line && piece.Line <= lines);
      FUZZ_CHECK(piece.Column >= 1);
      strLines.insert(piece.Line);
      raw += piece.Raw.size();
    }
    // Every offset of the decoded text, and one beyond it.
    for (std::size_t offset = 0; offset <= raw + 1; ++offset) {
      const std::pair<int, int> at = ombrel_report_tool::PoTextPosition(scan.StrPieces[i], offset);
      if (scan.StrPieces[i].empty()) {
        FUZZ_CHECK(at.first == 0 && at.second == 0);
      } else {
        FUZZ_CHECK(strLines.count(at.first) == 1);
        FUZZ_CHECK(at.second >= 1);
      }
    }
  }
  for (const ombrel_report_tool::PoProblem& p : scan.Problems) {
    FUZZ_CHECK(p.Line >= 0 && p.Line <= lines);
    FUZZ_CHECK(!p.Message.empty());
  }
  return 0;
}
