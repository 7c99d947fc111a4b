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
inline void Reserve(OmbrelFindingBlock*& ioBlock, bool iAppend, int iCount);
// Forgets every finding; the room stays for the next ones.
inline void Clear(OmbrelFindingBlock*& ioBlock) noexcept;
// Adds a finding at the end, in the room that Reserve made.
inline void Add(OmbrelFindingBlock*& ioBlock, OmbrelFindingId iId, const double* iArguments,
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

// What a diagnosis does most: a single finding without numbers, held in the
// pointer, inline; the rest in OmbrelFindingBlock.cpp.
inline bool IsInline(const OmbrelFindingBlock* iBlock) noexcept {
  return (reinterpret_cast<std::uintptr_t>(iBlock) & 1u) != 0;
}
inline bool IsHeap(const OmbrelFindingBlock* iBlock) noexcept {
  return iBlock != nullptr && !IsInline(iBlock);
}
inline OmbrelFindingBlock* Inline(OmbrelFindingId iId) noexcept {
  return reinterpret_cast<OmbrelFindingBlock*>(
      (std::uintptr_t{static_cast<std::uint16_t>(iId)} << 1) | 1u);
}
void ReserveOnHeap(OmbrelFindingBlock*& ioBlock, bool iAppend, int iCount);
void ClearHeap(OmbrelFindingBlock* ioBlock) noexcept;
void AddOnHeap(OmbrelFindingBlock* ioBlock, OmbrelFindingId iId, const double* iArguments,
               int iCount) noexcept;

inline void Reserve(OmbrelFindingBlock*& ioBlock, bool iAppend, int iCount) {
  const bool empty = ioBlock == nullptr || !iAppend;
  if (empty && iCount == 0 && !IsHeap(ioBlock)) return;
  ReserveOnHeap(ioBlock, iAppend, iCount);
}

inline void Clear(OmbrelFindingBlock*& ioBlock) noexcept {
  if (IsHeap(ioBlock)) {
    ClearHeap(ioBlock);
  } else {
    ioBlock = nullptr;
  }
}

inline void Add(OmbrelFindingBlock*& ioBlock, OmbrelFindingId iId, const double* iArguments,
                int iCount) noexcept {
  if (ioBlock == nullptr && iCount == 0) {
    ioBlock = Inline(iId);
  } else {
    AddOnHeap(ioBlock, iId, iArguments, iCount);
  }
}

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
