// What a report's findings cost the heap as appending diagnoses grow them:
// never more than 16 bytes and 8 per number for each finding. The block is
// found as the one counted block that the findings' numbers lie in.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "OmbrelReportServices.h"
#include "allocation_hook.h"

namespace {

using ombrel_test::AllocationCount;

// A block the findings may be in: its address and requested size.
struct Block {
  std::uintptr_t Begin = 0;
  std::size_t Size = 0;
  bool Holds(const double* iAt) const noexcept {
    const auto at = reinterpret_cast<std::uintptr_t>(iAt);
    return Begin != 0 && at >= Begin && at < Begin + Size;
  }
};

// The size of the block that holds the numbers of the report's findings,
// looked for among the blocks the diagnoses made and still hold, the latest
// first (an address freed and taken again is the later block's); 0 when
// none of the findings has numbers, and so none can be traced to its block;
// -1 when no block made holds them. A diagnosis makes its block before its
// text, so the block is among the first counted of its step.
long FindingBlockBytes(const OmbrelGeomReport& iReport, const std::vector<Block>& iMade) {
  for (int f = 0; f < iReport.GetFindingCount(); ++f) {
    const OmbrelFinding finding = iReport.GetFinding(f);
    if (finding.ArgumentCount == 0) continue;
    for (auto block = iMade.rbegin(); block != iMade.rend(); ++block) {
      if (block->Holds(finding.Arguments)) return static_cast<long>(block->Size);
    }
    return -1;
  }
  return 0;
}

long Allowed(const OmbrelGeomReport& iReport) {
  long bytes = 0;
  for (int f = 0; f < iReport.GetFindingCount(); ++f) {
    bytes += 16 + 8 * iReport.GetFinding(f).ArgumentCount;
  }
  return bytes;
}

// Each letter a diagnosis: N no numbers (appends), E no numbers (starts
// afresh, held in the pointer), F one number, V three numbers (both append).
void Diagnose(OmbrelGeomReport& ioReport, char iStep) {
  switch (iStep) {
    case 'N':
      ioReport.SetNoUnifier();
      break;
    case 'E':
      ioReport.IsInError();
      break;
    case 'F':
      ioReport.SetNumberOfSimplifiedFaces(3);
      break;
    case 'V':
      ioReport.SetVolumeRate(0.5, 4, 2);
      break;
    default:
      ADD_FAILURE() << "no step " << iStep;
  }
}

TEST(FindingMemory, AppendsKeepTheBlockWithinTheBound) {
  const struct {
    const char* Steps;
  } cases[] = {
      {"FFFFFFFFFFFF"},  // one number each
      {"VVVVVVVVV"},     // three numbers each
      {"VNNNNNNNNNNN"},  // numbers, then findings without
      {"FNVNNFVNVF"},    // mixed
      {"ENNFVVFNF"},     // held in the pointer first
      {"ENNNNNNNVV"},    // several without numbers before the first with
  };
  for (const auto& c : cases) {
    // A thread of its own for each case, with no freed block kept from an
    // earlier one: every block the findings take is then counted.
    std::thread([&] {
      OmbrelGeomReport report(nullptr, ZORV5V4Migrated);
      std::vector<Block> made;
      std::string done;
      for (const char* step = c.Steps; *step != '\0'; ++step) {
        ombrel_test::StartAllocationCount();
        Diagnose(report, *step);
        const AllocationCount count = ombrel_test::StopAllocationCount();
        done += *step;
        for (std::size_t b = 0; b < count.Allocations && b < AllocationCount::kMaxSizes; ++b) {
          made.push_back({reinterpret_cast<std::uintptr_t>(count.Blocks[b]), count.Sizes[b]});
        }
        const long bytes = FindingBlockBytes(report, made);
        EXPECT_NE(bytes, -1) << done << ": the findings' block was not counted";
        EXPECT_LE(bytes, Allowed(report)) << done;
      }
      EXPECT_EQ(report.GetFindingCount(), static_cast<int>(done.size())) << done;
    }).join();
  }
}

}  // namespace
