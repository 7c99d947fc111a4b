// The PO file's own lines, read beside gettext's reader for what that reader
// keeps to itself or does not tell: where each entry starts, where each
// msgstr stands (to tell a fault of a translation at its line and column),
// and the faults that gettext lets pass (a NUL character, raw or escaped;
// two entries of one key). Knows PO's quoting and nothing else of it: the
// syntax is gettext's to judge. Stateless; any thread may call.
#ifndef PoLineScanner_h
#define PoLineScanner_h

#include <cstddef>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace ombrel_report_tool {

// At most this many problems are told; the rest only counted, so that a
// file of a million bad entries is told in a hundred lines.
inline constexpr std::size_t kMaxPoProblemsTold = 100;

struct PoProblem {
  int Line = 0;  // 0: no place in the file
  int Column = 0;
  bool Error = true;  // else a warning
  std::string Message;
};

// One quoted string of a PO text as the file writes it, escapes and all.
struct PoTextPiece {
  int Line = 0;
  int Column = 0;  // of its first character inside the quotes, in characters
  std::string Raw;
};

struct PoLineScan {
  bool ByteOrderMark = false;  // at the start; nothing else is read then
  // The first line of each entry (its msgctxt, else its msgid), header
  // included, in file order; comment lines (obsolete entries among them)
  // hold none.
  std::vector<int> EntryLines;
  std::vector<std::vector<PoTextPiece>> StrPieces;  // of each entry of EntryLines
  std::vector<PoProblem> Problems;                  // errors all, in file order
  std::size_t Untold = 0;

  void Add(PoProblem iProblem);
};

PoLineScan ScanPoLines(std::istream& iIn);

// The line and column of byte iOffset of a text decoded from iPieces; the
// end of the text for an offset beyond it, {0, 0} without pieces.
std::pair<int, int> PoTextPosition(const std::vector<PoTextPiece>& iPieces, std::size_t iOffset);

}  // namespace ombrel_report_tool

#endif
