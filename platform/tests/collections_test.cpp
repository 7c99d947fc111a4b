// Pointer collections: positions 1..Size(), the errors for any other, removal,
// appending, copies and comparison.
#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "ZORGeometry.h"
#include "ZORListPtrZORGeometry.h"
#include "ZORRawCollPV.h"
#include "allocation_hook.h"

namespace {

// Distinct addresses to store; never dereferenced.
struct alignas(16) Slot {
  // The alignment pads the struct to 16 bytes, so neighbouring slots lie 16 bytes apart and no two
  // share an address.
  char unused;
};
// Valid indexes are 0 to 7; the loops below that append more entries reduce theirs modulo 8.
Slot gSlots[8];
void* P(int i) { return &gSlots[i]; }
// The same address as P(i) under another pointer type. No ZORGeometry lives there, so the result
// may only be stored and compared.
ZORGeometry* G(int i) { return reinterpret_cast<ZORGeometry*>(&gSlots[i]); }

// Reads through the const subscript, from position 1 up to and including Size(). Comparing the
// resulting vectors checks size, order and null entries at once.
std::vector<void*> Entries(const ZORRawCollPV& iColl) {
  std::vector<void*> entries;
  for (int i = 1; i <= iColl.Size(); ++i) entries.push_back(iColl[i]);
  return entries;
}

std::vector<ZORGeometry*> Entries(const ZORListPtrZORGeometry& iList) {
  std::vector<ZORGeometry*> entries;
  for (int i = 1; i <= iList.Size(); ++i) entries.push_back(iList[i]);
  return entries;
}

// A negative number stands for a null entry: {0, -1, 2} gives P(0), null, P(2), three entries in
// all.
ZORRawCollPV Raw(const std::vector<int>& iSlots) {
  ZORRawCollPV coll;
  for (int i : iSlots) coll.Append(i < 0 ? nullptr : P(i));
  return coll;
}

ZORListPtrZORGeometry List(const std::vector<int>& iSlots) {
  ZORListPtrZORGeometry list;
  for (int i : iSlots) list.Append(i < 0 ? nullptr : G(i));
  return list;
}

// Each form of access with a bad position throws std::out_of_range naming
// the position and the size, and leaves the collection as it was.
template <typename Collection>
void ExpectBoundsErrors(Collection& ioColl) {
  const auto before = Entries(ioColl);
  const int size = ioColl.Size();
  // The const reference selects the subscript for reading, while ioColl itself selects the one
  // that can be written through; both must check the position.
  const Collection& constColl = ioColl;
  // 0 and size + 1 are the nearest bad positions on either side. For an empty collection size + 1
  // is 1, so even the first position must throw. The int limits catch index arithmetic that would
  // overflow, such as INT_MIN - 1.
  for (int position : {INT_MIN, -1, 0, size + 1, INT_MAX}) {
    SCOPED_TRACE(testing::Message() << "position " << position << ", size " << size);
    const std::string position_text = "position " + std::to_string(position);
    const std::string size_text = "size " + std::to_string(size);
    try {
      // The subscript has to throw before there is anything to assign to, so reaching the next
      // line is a failure. An exception of another type is not caught here and fails the test as
      // well.
      ioColl[position] = nullptr;
      ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
      EXPECT_NE(std::string(e.what()).find(position_text), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(size_text), std::string::npos) << e.what();
    }
    EXPECT_THROW(static_cast<void>(constColl[position]), std::out_of_range);
    EXPECT_EQ(Entries(ioColl), before);
  }
}

TEST(Collections, PositionsOutsideOneToSizeThrow) {
  ZORRawCollPV empty;
  ExpectBoundsErrors(empty);
  // The null in the middle counts as an entry, so the size is 3 and position 4 is the first one
  // past the end.
  ZORRawCollPV raw = Raw({0, -1, 2});
  ExpectBoundsErrors(raw);
  ZORListPtrZORGeometry emptyList;
  ExpectBoundsErrors(emptyList);
  ZORListPtrZORGeometry list = List({0, -1, 2});
  ExpectBoundsErrors(list);

  EXPECT_THROW(raw.RemovePosition(0), std::out_of_range);
  EXPECT_THROW(raw.RemovePosition(4), std::out_of_range);
  EXPECT_EQ(raw.Size(), 3);
}

TEST(Collections, AppendAndWriteThroughPositions) {
  ZORRawCollPV raw;
  // Append returns the position of the new entry, which equals the new size. A null is stored like
  // any other pointer and takes position 2.
  EXPECT_EQ(raw.Append(P(0)), 1);
  EXPECT_EQ(raw.Append(nullptr), 2);
  raw[2] = P(3);
  EXPECT_EQ(Entries(raw), (std::vector<void*>{P(0), P(3)}));

  ZORListPtrZORGeometry list;
  list.Append(nullptr);
  list.Append(G(1));
  list[1] = G(2);
  EXPECT_EQ(Entries(list), (std::vector<ZORGeometry*>{G(2), G(1)}));
}

TEST(RawCollPV, RemovePositionForms) {
  struct Case {
    int position;
    unsigned int count;
    int removed;
    std::vector<int> left;
  };
  // The number removed is the count asked for, cut to what remains from the position on: position
  // 4 of 5 with count 10 removes two and leaves 0, 1, 2. With UINT_MAX, adding position and count
  // would wrap around, so the cut must not depend on that sum.
  const Case cases[] = {
      {1, 0, 0, {0, 1, 2, 3, 4}}, {1, 1, 1, {1, 2, 3, 4}},  {2, 2, 2, {0, 3, 4}},
      {4, 10, 2, {0, 1, 2}},      {5, 1, 1, {0, 1, 2, 3}},  {1, 5, 5, {}},
      {1, UINT_MAX, 5, {}},       {3, UINT_MAX, 3, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "RemovePosition(" << c.position << ", " << c.count << ")");
    ZORRawCollPV coll = Raw({0, 1, 2, 3, 4});
    EXPECT_EQ(coll.RemovePosition(c.position, c.count), c.removed);
    std::vector<void*> left;
    for (int i : c.left) left.push_back(P(i));
    EXPECT_EQ(Entries(coll), left);
  }
  for (int position : {0, -3, 6}) {
    SCOPED_TRACE(testing::Message() << "RemovePosition(" << position << ", 1)");
    ZORRawCollPV coll = Raw({0, 1, 2, 3, 4});
    EXPECT_THROW(coll.RemovePosition(position, 1), std::out_of_range);
    // The position is checked even when nothing is to be removed; a count of 0 is accepted only
    // with a position in range, as in the first case above.
    EXPECT_THROW(coll.RemovePosition(position, 0), std::out_of_range);
    EXPECT_EQ(coll.Size(), 5);
  }

  ZORRawCollPV coll = Raw({0, 1, 2});
  // Without a count one entry goes, and the later ones move up: P(2) ends at position 2.
  coll.RemovePosition(2);
  EXPECT_EQ(Entries(coll), (std::vector<void*>{P(0), P(2)}));
}

TEST(Collections, RemoveAllKeepsOrFreesTheStorage) {
  ZORRawCollPV raw = Raw({0, 1, 2});
  // The address of the first entry identifies the storage. It is only compared later, never read
  // through.
  void** storage = &raw[1];
  raw.RemoveAll(ZORCollec::KeepAllocatedMemory);
  EXPECT_EQ(raw.Size(), 0);
  raw.Append(P(5));
  EXPECT_EQ(&raw[1], storage) << "the storage was given back";
  raw.RemoveAll(ZORCollec::FreeAllocatedMemory);
  EXPECT_EQ(raw.Size(), 0);
  // No address is compared after freeing, because the allocator may hand out the same block again.
  raw.Append(P(6));
  EXPECT_EQ(Entries(raw), (std::vector<void*>{P(6)}));

  // Two entries make the list use an allocated block. A single one is kept inside the list object,
  // where an unchanged address would tell nothing about a block.
  ZORListPtrZORGeometry list = List({0, 1});
  ZORGeometry** listStorage = &list[1];
  list.RemoveAll(ZORCollec::KeepAllocatedMemory);
  list.Append(G(3));
  EXPECT_EQ(&list[1], listStorage);
  list.RemoveAll(ZORCollec::FreeAllocatedMemory);
  EXPECT_EQ(list.Size(), 0);
}

// A hint reserves room for that many entries, at most 1024, and nothing for
// zero or less: the constructors ask for no more than that room, and
// appending within it asks for nothing.
TEST(Collections, CapacityHints) {
  struct Case {
    int hint;
    int room;
  };
  const Case cases[] = {{INT_MIN, 0}, {-1, 0},      {0, 0},         {1, 1},
                        {1024, 1024}, {1025, 1024}, {INT_MAX, 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hint " << c.hint);
#if !defined(OMBREL_TEST_NO_ALLOCATION_HOOK)
    ombrel_test::StartAllocationCount();
#endif
    ZORRawCollPV raw(c.hint);
    ZORListPtrZORGeometry list(c.hint);
#if !defined(OMBREL_TEST_NO_ALLOCATION_HOOK)
    const ombrel_test::AllocationCount made = ombrel_test::StopAllocationCount();
    // The count covers both constructors, hence the factor of two: a hint of 1025 allows 2 * 1024
    // pointers. It is an upper limit because a list with room for one entry needs no block.
    EXPECT_LE(made.Bytes, 2 * static_cast<std::size_t>(c.room) * sizeof(void*)) << c.hint;
    if (c.room == 0) {
      // Checked apart from the bytes, since an allocation of zero bytes would pass the limit
      // above.
      EXPECT_EQ(made.Allocations, 0u) << c.hint;
    }
#endif
    EXPECT_EQ(raw.Size(), 0) << c.hint;
    EXPECT_EQ(list.Size(), 0) << c.hint;
#if !defined(OMBREL_TEST_NO_ALLOCATION_HOOK)
    ombrel_test::StartAllocationCount();
    for (int i = 0; i < c.room; ++i) {
      raw.Append(P(i % 8));
      list.Append(G(i % 8));
    }
    EXPECT_EQ(ombrel_test::StopAllocationCount().Allocations, 0u)
        << c.hint << ": appending within the hinted room allocated";
#endif
  }
  ZORListPtrZORGeometry list;
  // A negative request must leave the list usable. The ten appends that follow fill exactly the
  // room of the second request, so the first entry must keep its address.
  list.Reserve(-5);
  list.Reserve(10);
  list.Append(G(0));
  ZORGeometry** storage = &list[1];
  for (int i = 1; i < 10; ++i) list.Append(G(i % 8));
  EXPECT_EQ(&list[1], storage) << "appending within the reserved room moved the storage";
}

TEST(ListPtrZORGeometry, AppendAList) {
  ZORListPtrZORGeometry list = List({0, -1});
  const ZORListPtrZORGeometry other = List({-1, 1, 2});
  // Entries are added in their order, nulls included, and the source list stays as it was.
  list.Append(other);
  EXPECT_EQ(Entries(list), (std::vector<ZORGeometry*>{G(0), nullptr, nullptr, G(1), G(2)}));
  EXPECT_EQ(Entries(other), (std::vector<ZORGeometry*>{nullptr, G(1), G(2)}));

  list.Append(ZORListPtrZORGeometry());
  EXPECT_EQ(list.Size(), 5);
}

TEST(ListPtrZORGeometry, AppendToItselfDoubles) {
  // Full storage forces the append to move it while reading from it.
  ZORListPtrZORGeometry list;
  list.Reserve(3);
  list.Append(G(0));
  list.Append(nullptr);
  list.Append(G(2));
  // The list is source and target at once: its three entries must be added once, although its size
  // grows meanwhile.
  list.Append(list);
  EXPECT_EQ(Entries(list), (std::vector<ZORGeometry*>{G(0), nullptr, G(2), G(0), nullptr, G(2)}));
  ZORListPtrZORGeometry empty;
  empty.Append(empty);
  EXPECT_EQ(empty.Size(), 0);
}

TEST(ListPtrZORGeometry, GrowingStepByStepMovesTheStorageRarely) {
  // Room reserved for exactly what is needed moves the whole list on every
  // step: quadratic time for a list built one report at a time.
  struct Case {
    const char* how;
    // The lambdas below capture nothing, so they convert to this plain function pointer.
    void (*grow)(ZORListPtrZORGeometry&, const ZORListPtrZORGeometry&);
  };
  const Case cases[] = {
      {"Append(list)", [](ZORListPtrZORGeometry& ioList,
                          const ZORListPtrZORGeometry& iOne) { ioList.Append(iOne); }},
      {"Reserve(Size() + 1), then Append",
       [](ZORListPtrZORGeometry& ioList, const ZORListPtrZORGeometry& iOne) {
         ioList.Reserve(ioList.Size() + 1);
         ioList.Append(iOne[1]);
       }},
  };
  constexpr int kSteps = 1000;
  const ZORListPtrZORGeometry one = List({3});
  for (const Case& c : cases) {
    ZORListPtrZORGeometry list;
    int moves = 0;
    ZORGeometry** storage = nullptr;
    for (int i = 0; i < kSteps; ++i) {
      c.grow(list, one);
      // The first step always counts as a move, since storage starts as null. Growth by doubling
      // needs about ten moves to reach 1000 entries, well under the limit of 20, while exact
      // growth could move at nearly every step.
      if (&list[1] != storage) ++moves;
      storage = &list[1];
    }
    EXPECT_EQ(list.Size(), kSteps) << c.how;
    EXPECT_LE(moves, 20) << c.how << ": the storage moved " << moves << " times in " << kSteps
                         << " steps";
  }
}

#if !defined(OMBREL_TEST_NO_ALLOCATION_HOOK)
// A list of one entry, a report's usual list, keeps it in place: making,
// copying, assigning and swapping such lists allocates nothing. The second
// entry needs a block; without one the append throws and changes nothing.
TEST(ListPtrZORGeometry, OneEntryNeedsNoBlock) {
  using ombrel_test::AfterFailure;
  using ombrel_test::ScopedAllocationFailure;
  // These lists are made before allocations start to fail, and their contents are compared after
  // that scope, because Entries itself allocates a vector.
  ZORListPtrZORGeometry list(1);
  ZORListPtrZORGeometry copy(0);
  ZORListPtrZORGeometry assigned;
  ZORListPtrZORGeometry swapped;
  bool appendThrew = false;
  bool appendListThrew = false;
  {
    const ScopedAllocationFailure failing({0, AfterFailure::Fail});
    list.Append(G(1));
    ZORListPtrZORGeometry made(list);
    assigned = list;
    copy.Swap(made);
    // The entry travels from made to copy and on to swapped, which leaves copy empty.
    swapped.Swap(copy);
    // Asked before the two appends below, which are meant to fail and would otherwise hide an
    // allocation by the steps above.
    EXPECT_FALSE(ScopedAllocationFailure::Failed());
    try {
      list.Append(G(2));
    } catch (const std::bad_alloc&) {
      appendThrew = true;
    }
    try {
      // Appending the list to itself would also give two entries, so it needs a block just the
      // same.
      list.Append(list);
    } catch (const std::bad_alloc&) {
      appendListThrew = true;
    }
  }
  EXPECT_EQ(Entries(assigned), (std::vector<ZORGeometry*>{G(1)}));
  EXPECT_EQ(Entries(swapped), (std::vector<ZORGeometry*>{G(1)}));
  EXPECT_EQ(copy.Size(), 0);
  EXPECT_TRUE(appendThrew && appendListThrew);
  EXPECT_EQ(Entries(list), (std::vector<ZORGeometry*>{G(1)})) << "a failed append changed the list";
}
#endif

TEST(Collections, CopiesAreIndependent) {
  ZORRawCollPV raw = Raw({0, 1});
  ZORRawCollPV rawCopy(raw);
  // Starts with another entry, so that the assignment has to replace contents rather than fill an
  // empty collection.
  ZORRawCollPV rawAssigned = Raw({5});
  rawAssigned = raw;
  raw[1] = P(7);
  raw.Append(P(3));
  EXPECT_EQ(Entries(rawCopy), (std::vector<void*>{P(0), P(1)}));
  EXPECT_EQ(Entries(rawAssigned), (std::vector<void*>{P(0), P(1)}));
  // Assigning through a reference makes this a self-assignment, which must keep all three entries.
  ZORRawCollPV& rawAlias = raw;
  raw = rawAlias;
  EXPECT_EQ(raw.Size(), 3);

  ZORListPtrZORGeometry list = List({0, -1});
  ZORListPtrZORGeometry listCopy(list);
  ZORListPtrZORGeometry listAssigned;
  listAssigned = list;
  list[2] = G(4);
  // Emptying the source and freeing its storage would show in the copies if they shared it.
  list.RemoveAll(ZORCollec::FreeAllocatedMemory);
  EXPECT_EQ(Entries(listCopy), (std::vector<ZORGeometry*>{G(0), nullptr}));
  EXPECT_EQ(Entries(listAssigned), (std::vector<ZORGeometry*>{G(0), nullptr}));

  ZORListPtrZORGeometry swapped = List({3});
  swapped.Swap(listCopy);
  EXPECT_EQ(Entries(swapped), (std::vector<ZORGeometry*>{G(0), nullptr}));
  EXPECT_EQ(Entries(listCopy), (std::vector<ZORGeometry*>{G(3)}));
}

TEST(RawCollPV, NotEqualIsOneOrZero) {
  struct Case {
    std::vector<int> left;
    std::vector<int> right;
    int expected;
  };
  // Order counts, a collection differs from a longer one that begins with the same entries, and
  // null differs from a stored address.
  const Case cases[] = {
      {{}, {}, 0},         {{0, -1, 2}, {0, -1, 2}, 0},
      {{0, 1}, {1, 0}, 1}, {{0, 1}, {0, 1, 2}, 1},
      {{0}, {}, 1},        {{-1}, {0}, 1},
  };
  for (const Case& c : cases) {
    const ZORRawCollPV left = Raw(c.left);
    const ZORRawCollPV right = Raw(c.right);
    SCOPED_TRACE(testing::Message() << "sizes " << left.Size() << " and " << right.Size());
    EXPECT_EQ(left != right, c.expected);
    // Asked both ways round, so that the shorter collection is once on the left and once on the
    // right.
    EXPECT_EQ(right != left, c.expected);
  }
}

}  // namespace
