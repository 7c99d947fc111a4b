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
#include <new>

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

// The block's first 8 bytes.
struct BlockHeader {
  std::uint32_t Used;      // words
  std::uint32_t Capacity;  // words
};

inline BlockHeader HeaderOfHeap(const OmbrelFindingBlock* iBlock) noexcept {
  BlockHeader header;
  std::memcpy(&header, iBlock, sizeof header);
  return header;
}

// Writes a finding at word iAt of a block of iCapacity words that has room
// for it there; the findings behind it are forgotten.
inline void PutAt(OmbrelFindingBlock* ioBlock, std::uint32_t iAt, std::uint32_t iCapacity,
                  OmbrelFindingId iId, const double* iArguments, int iCount) noexcept {
  unsigned char* place = reinterpret_cast<unsigned char*>(ioBlock) + 8 + std::size_t{iAt} * 8;
  const std::uint64_t tag =
      static_cast<std::uint64_t>(iId) | (static_cast<std::uint64_t>(iCount) << 16);
  std::memcpy(place, &tag, 8);
  for (int i = 0; i < iCount; ++i) {
    new (place + 8 * (1 + static_cast<std::size_t>(i))) double(iArguments[i]);
  }
  const BlockHeader header{iAt + 1 + static_cast<std::uint32_t>(iCount), iCapacity};
  std::memcpy(ioBlock, &header, sizeof header);
}

// Whether the block held has room for a finding of iCount numbers, behind
// the others (iAppend) or in place of them.
inline bool HasRoom(const OmbrelFindingBlock* iBlock, bool iAppend, int iCount) noexcept {
  if (!IsHeap(iBlock)) return false;
  const BlockHeader header = HeaderOfHeap(iBlock);
  const std::uint64_t held = iAppend ? header.Used : 0;
  return held + 1 + static_cast<std::uint64_t>(iCount) <= header.Capacity;
}

// Writes a finding into room that HasRoom found: behind the others or as
// the only one.
inline void PutInRoom(OmbrelFindingBlock* ioBlock, bool iAppend, OmbrelFindingId iId,
                      const double* iArguments, int iCount) noexcept {
  const BlockHeader header = HeaderOfHeap(ioBlock);
  PutAt(ioBlock, iAppend ? header.Used : 0, header.Capacity, iId, iArguments, iCount);
}

// An empty block of iWords words of room, and its end. A thread keeps one
// freed block of each small size for the next report that needs one: most
// reports with numbers hold one finding of one to three of them, and a new
// report's first such finding would otherwise cost a trip through the
// allocator, then another at its end, as long as its whole diagnosis.
OmbrelFindingBlock* NewBlock(std::uint32_t iWords);
void DeleteBlock(OmbrelFindingBlock* iBlock) noexcept;

// A block of exactly iWords words, empty, freed unless taken: the first
// finding with numbers of a report, made before its text is written so that
// a failure leaves the report as it was.
class ExactBlock {
 public:
  explicit ExactBlock(std::uint32_t iWords) : _Block(NewBlock(iWords)) {}
  ExactBlock(const ExactBlock&) = delete;
  ExactBlock& operator=(const ExactBlock&) = delete;
  ~ExactBlock() {
    if (_Block != nullptr) DeleteBlock(_Block);
  }
  OmbrelFindingBlock* Get() const noexcept { return _Block; }
  OmbrelFindingBlock* Take() noexcept {
    OmbrelFindingBlock* block = _Block;
    _Block = nullptr;
    return block;
  }

 private:
  OmbrelFindingBlock* _Block;
};

inline void FreeHeld(OmbrelFindingBlock*& ioBlock) noexcept {
  if (IsHeap(ioBlock)) DeleteBlock(ioBlock);
  ioBlock = nullptr;
}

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
  // The findings and text of a new report.
  static void Forget(OmbrelGeomReport& ioReport) noexcept;
};

#endif
