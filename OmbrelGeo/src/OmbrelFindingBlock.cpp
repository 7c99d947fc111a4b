#include "OmbrelFindingBlock.h"

#include <limits>
#include <new>

namespace {

constexpr std::size_t kWord = 8;
constexpr std::size_t kHeader = 8;

struct Header {
  std::uint32_t Used;      // words
  std::uint32_t Capacity;  // words
};
static_assert(sizeof(Header) == kHeader);

using ombrel_report_finding::Inline;
using ombrel_report_finding::IsHeap;
using ombrel_report_finding::IsInline;

// A single finding without numbers, held in the pointer: its identifier
// shifted past the odd bit.
OmbrelFindingId InlineId(const OmbrelFindingBlock* iBlock) noexcept {
  return static_cast<OmbrelFindingId>((reinterpret_cast<std::uintptr_t>(iBlock) >> 1) & 0xFFFFu);
}

unsigned char* Bytes(OmbrelFindingBlock* iBlock) noexcept {
  return reinterpret_cast<unsigned char*>(iBlock);
}
const unsigned char* Bytes(const OmbrelFindingBlock* iBlock) noexcept {
  return reinterpret_cast<const unsigned char*>(iBlock);
}

Header HeaderOf(const OmbrelFindingBlock* iBlock) noexcept {
  Header header{0, 0};
  if (IsHeap(iBlock)) std::memcpy(&header, Bytes(iBlock), kHeader);
  return header;
}

void SetHeader(OmbrelFindingBlock* ioBlock, Header iHeader) noexcept {
  std::memcpy(Bytes(ioBlock), &iHeader, kHeader);
}

std::uint64_t TagOf(OmbrelFindingId iId, int iCount) noexcept {
  return static_cast<std::uint64_t>(iId) | (static_cast<std::uint64_t>(iCount) << 16);
}

OmbrelFinding Decode(const unsigned char* iAt) noexcept {
  std::uint64_t tag = 0;
  std::memcpy(&tag, iAt, kWord);
  OmbrelFinding finding;
  finding.Id = static_cast<OmbrelFindingId>(tag & 0xFFFFu);
  finding.ArgumentCount = static_cast<int>((tag >> 16) & 0xFFu);
  // The arguments were made as doubles by Add (or copied bytewise from
  // ones that were), at 8-byte places of a block aligned for them.
  finding.Arguments = finding.ArgumentCount == 0
                          ? nullptr
                          : std::launder(reinterpret_cast<const double*>(iAt + kWord));
  return finding;
}

// The blocks a thread keeps, by their words of room (2 to 4: a finding of
// one to three numbers), each the only reference to its block. Plain data,
// so that reaching it takes no call: the library is linked by its hosts, not
// opened later, and its few bytes of thread storage sit beside the
// program's. The blocks go at the thread's end, through KeptCleanup, armed
// by the first block kept; a report freed after that (a static one, after
// the main thread's end) frees its block itself.
#if defined(__GNUC__) || defined(__clang__)
#define OMBREL_THREAD_STORAGE __attribute__((tls_model("initial-exec")))
#else
#define OMBREL_THREAD_STORAGE
#endif
constexpr std::uint32_t kLeastKept = 2;
constexpr std::uint32_t kMostKept = 4;
struct KeptBlocks {
  OmbrelFindingBlock* Blocks[kMostKept - kLeastKept + 1];
  bool Armed;
  bool Ended;
};
OMBREL_THREAD_STORAGE thread_local KeptBlocks tKept{};

struct KeptCleanup {
  ~KeptCleanup() {
    for (OmbrelFindingBlock*& block : tKept.Blocks) {
      ::operator delete(block);
      block = nullptr;
    }
    tKept.Ended = true;
  }
  void Arm() noexcept { tKept.Armed = true; }
};
thread_local KeptCleanup tKeptCleanup;

OmbrelFindingBlock* Allocate(std::uint64_t iCapacity) {
  if (iCapacity >= kLeastKept && iCapacity <= kMostKept) {
    OmbrelFindingBlock*& kept = tKept.Blocks[iCapacity - kLeastKept];
    if (kept != nullptr) {
      OmbrelFindingBlock* block = kept;
      kept = nullptr;
      SetHeader(block, Header{0, static_cast<std::uint32_t>(iCapacity)});
      return block;
    }
  }
  void* memory = ::operator new(kHeader + iCapacity * kWord);
  auto* block = static_cast<OmbrelFindingBlock*>(memory);
  SetHeader(block, Header{0, static_cast<std::uint32_t>(iCapacity)});
  return block;
}

void Put(unsigned char* ioAt, OmbrelFindingId iId, const double* iArguments, int iCount) noexcept {
  const std::uint64_t tag = TagOf(iId, iCount);
  std::memcpy(ioAt, &tag, kWord);
  for (int i = 0; i < iCount; ++i) {
    new (ioAt + kWord * (1 + static_cast<std::size_t>(i))) double(iArguments[i]);
  }
}

}  // namespace

namespace ombrel_report_finding {

void ReserveOnHeap(OmbrelFindingBlock*& ioBlock, bool iAppend, int iCount) {
  const bool empty = ioBlock == nullptr || !iAppend;
  const Header header = HeaderOf(ioBlock);
  const std::uint64_t held = IsInline(ioBlock) ? 1 : header.Used;
  const std::uint64_t needed = (empty ? 0 : held) + 1 + static_cast<std::uint64_t>(iCount);
  if (needed <= header.Capacity) return;
  if (needed > std::numeric_limits<std::uint32_t>::max() / 2) throw std::bad_alloc();
  // The findings held stay until the new one is written: the text may yet
  // fail to be written.
  //
  // A report may hold 16 bytes and 8 per number for each finding, and the
  // words in use are 8 bytes and 8 per number each, behind an 8-byte
  // header: so the block grows to one spare word per finding held, no more.
  // That is room for a like run of findings again (a quarter of them at
  // least, with three numbers each), so a long run still grows
  // geometrically; doubling would overshoot the bound.
  const std::uint64_t findings =
      empty ? 0 : (IsInline(ioBlock) ? 1 : static_cast<std::uint64_t>(Count(ioBlock)));
  std::uint64_t capacity = needed + findings;
  if (capacity < held) capacity = held;
  OmbrelFindingBlock* grown = Allocate(capacity);
  if (IsInline(ioBlock)) {
    Put(Bytes(grown) + kHeader, InlineId(ioBlock), nullptr, 0);
    SetHeader(grown, Header{1, static_cast<std::uint32_t>(capacity)});
  } else if (header.Used > 0) {
    std::memcpy(Bytes(grown) + kHeader, Bytes(ioBlock) + kHeader, header.Used * kWord);
    SetHeader(grown, Header{header.Used, static_cast<std::uint32_t>(capacity)});
    DeleteBlock(ioBlock);
  } else if (IsHeap(ioBlock)) {
    DeleteBlock(ioBlock);
  }
  ioBlock = grown;
}

void ClearHeap(OmbrelFindingBlock* ioBlock) noexcept {
  Header header = HeaderOf(ioBlock);
  header.Used = 0;
  SetHeader(ioBlock, header);
}

void AddOnHeap(OmbrelFindingBlock* ioBlock, OmbrelFindingId iId, const double* iArguments,
               int iCount) noexcept {
  Header header = HeaderOf(ioBlock);
  Put(Bytes(ioBlock) + kHeader + std::size_t{header.Used} * kWord, iId, iArguments, iCount);
  header.Used += 1 + static_cast<std::uint32_t>(iCount);
  SetHeader(ioBlock, header);
}

OmbrelFindingBlock* Copy(const OmbrelFindingBlock* iBlock) {
  if (!IsHeap(iBlock)) return const_cast<OmbrelFindingBlock*>(iBlock);
  const Header header = HeaderOf(iBlock);
  if (header.Used == 0) return nullptr;
  OmbrelFindingBlock* copy = Allocate(header.Used);
  std::memcpy(Bytes(copy) + kHeader, Bytes(iBlock) + kHeader, header.Used * kWord);
  SetHeader(copy, Header{header.Used, header.Used});
  return copy;
}

OmbrelFindingBlock* NewBlock(std::uint32_t iWords) { return Allocate(iWords); }

void DeleteBlock(OmbrelFindingBlock* iBlock) noexcept {
  const std::uint32_t capacity = HeaderOf(iBlock).Capacity;
  if (capacity >= kLeastKept && capacity <= kMostKept && !tKept.Ended) {
    OmbrelFindingBlock*& kept = tKept.Blocks[capacity - kLeastKept];
    if (kept == nullptr) {
      if (!tKept.Armed) tKeptCleanup.Arm();
      kept = iBlock;
      return;
    }
  }
  ::operator delete(iBlock);
}

void Free(OmbrelFindingBlock*& ioBlock) noexcept {
  if (IsHeap(ioBlock)) DeleteBlock(ioBlock);
  ioBlock = nullptr;
}

Cursor::Cursor(const OmbrelFindingBlock* iBlock) noexcept {
  if (IsInline(iBlock)) {
    _Inline = InlineId(iBlock);
    return;
  }
  const Header header = HeaderOf(iBlock);
  if (header.Used == 0) return;
  _At = Bytes(iBlock) + kHeader;
  _End = _At + std::size_t{header.Used} * kWord;
}

bool Cursor::Next(OmbrelFinding& oFinding) noexcept {
  if (_Inline != OmbrelFindingId{}) {
    oFinding = OmbrelFinding{_Inline, 0, nullptr};
    _Inline = OmbrelFindingId{};
    return true;
  }
  if (_At == _End) return false;
  oFinding = Decode(_At);
  _At += kWord * (1 + static_cast<std::size_t>(oFinding.ArgumentCount));
  return true;
}

int Count(const OmbrelFindingBlock* iBlock) noexcept {
  Cursor cursor(iBlock);
  OmbrelFinding finding;
  int count = 0;
  while (cursor.Next(finding)) ++count;
  return count;
}

OmbrelFinding At(const OmbrelFindingBlock* iBlock, int iIndex) noexcept {
  Cursor cursor(iBlock);
  OmbrelFinding finding{};
  for (int i = 0; i <= iIndex; ++i) {
    if (!cursor.Next(finding)) return OmbrelFinding{};
  }
  return finding;
}

void Rewrite(OmbrelFindingBlock*& ioBlock, OmbrelFindingId iFrom, OmbrelFindingId iTo) noexcept {
  if (IsInline(ioBlock)) {
    if (InlineId(ioBlock) == iFrom) ioBlock = Inline(iTo);
    return;
  }
  const Header header = HeaderOf(ioBlock);
  if (header.Used == 0) return;
  unsigned char* at = Bytes(ioBlock) + kHeader;
  unsigned char* const end = at + std::size_t{header.Used} * kWord;
  while (at != end) {
    const OmbrelFinding finding = Decode(at);
    if (finding.Id == iFrom) {
      const std::uint64_t tag = TagOf(iTo, finding.ArgumentCount);
      std::memcpy(at, &tag, kWord);
    }
    at += kWord * (1 + static_cast<std::size_t>(finding.ArgumentCount));
  }
}

}  // namespace ombrel_report_finding
