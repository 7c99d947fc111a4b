// OmbrelFindingBlock: where a report keeps its findings, in one block of its
// own that it copies and frees with it. Internal to the library.
//
// The block is a header of 8 bytes (the words in use and the words of room)
// and then, for each finding, one word with its identifier and its number
// of arguments, followed by its arguments, one double each: 8 bytes and 8
// per number a finding. A report without findings has no block at all, and
// one whose findings are a single finding without numbers (most of them)
// keeps it in the pointer itself, odd, which is never a block's address:
// a heap block for 16 bytes would cost a report 32.
//
// Every function works on the report's pointer, which may be null; none
// locks anything: a report is used by one thread at a time.
#ifndef OmbrelFindingBlock_h
#define OmbrelFindingBlock_h

#include <cstdint>
#include <cstring>

#include "OmbrelFindings.h"
#include "ZORUnicodeString.h"

struct OmbrelFindingBlock;

namespace ombrel_report_finding {

// Makes room for a finding of iCount numbers: behind the others (iAppend)
// or in place of them. Room is made geometrically, so that a run of
// appending diagnoses costs no copy each. std::bad_alloc leaves the findings
// as they were.
void Reserve(OmbrelFindingBlock*& ioBlock, bool iAppend, int iCount);
// Forgets every finding; the room stays for the next ones.
void Clear(OmbrelFindingBlock*& ioBlock) noexcept;
// Adds a finding at the end, in the room that Reserve made.
void Add(OmbrelFindingBlock*& ioBlock, OmbrelFindingId iId, const double* iArguments,
         int iCount) noexcept;
// A block of the same findings and no more room; null for none.
OmbrelFindingBlock* Copy(const OmbrelFindingBlock* iBlock);  // an inline one is its own copy
void Free(OmbrelFindingBlock*& ioBlock) noexcept;

int Count(const OmbrelFindingBlock* iBlock) noexcept;
// Finding iIndex (0 <= iIndex < Count), found by walking from the first.
OmbrelFinding At(const OmbrelFindingBlock* iBlock, int iIndex) noexcept;
// Every finding with identifier iFrom becomes iTo, which takes the same
// number of arguments.
void Rewrite(OmbrelFindingBlock*& ioBlock, OmbrelFindingId iFrom, OmbrelFindingId iTo) noexcept;

// The findings in order, without the walk of At for each.
class Cursor {
 public:
  explicit Cursor(const OmbrelFindingBlock* iBlock) noexcept;
  bool Next(OmbrelFinding& oFinding) noexcept;

 private:
  OmbrelFindingId _Inline{};
  const unsigned char* _At = nullptr;
  const unsigned char* _End = nullptr;
};

}  // namespace ombrel_report_finding

class OmbrelGeomReport;

// The findings of a report, for the library's own readers.
struct OmbrelFindingAccess {
  static const OmbrelFindingBlock* Of(const OmbrelGeomReport& iReport) noexcept;
  // The report's findings and text, to be replaced together.
  static void Replace(OmbrelGeomReport& ioReport, OmbrelFindingBlock* iFindings,
                      ZORUnicodeString&& iText) noexcept;
};

#endif
