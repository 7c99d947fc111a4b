// The typed list of reports, the report context and the library's marker.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "OmbrelReportServices.h"

namespace {

// Positions in the list count from 1, so the loop runs from 1 up to and including Size(). Starting
// at 0 would throw std::out_of_range, as PositionsOutsideTheListThrow shows. An empty list gives
// an empty vector, and null entries are copied as nulls, so the result can be compared entry by
// entry.
std::vector<OmbrelGeomReport*> Entries(const ZORListPtrOmbrelGeomReport& iList) {
  std::vector<OmbrelGeomReport*> entries;
  for (int position = 1; position <= iList.Size(); ++position) entries.push_back(iList[position]);
  return entries;
}

class ReportListTest : public ::testing::Test {
 protected:
  // The list tests compare addresses, so reports without geometry are enough. Two of the three are
  // of derived classes, to show that the list takes them through the base pointer.
  OmbrelGeomReport _First{nullptr, ZORV5V4Migrated};
  OmbrelEdgeReport _Second{nullptr, ZORV5V4Failed};
  OmbrelWireReport _Third{nullptr, ZORV5V4NotMigrated};
};

TEST_F(ReportListTest, ListsBuiltWithNoArgumentAreEmpty) {
  ZORListPtrOmbrelGeomReport lists[3];
  for (const ZORListPtrOmbrelGeomReport& list : lists) EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(ZORListPtrOmbrelGeomReport(0).Size(), 0);
  // The number given does not count as entries: a list built with 16 is as empty as one built with
  // 0.
  EXPECT_EQ(ZORListPtrOmbrelGeomReport(16).Size(), 0);
}

TEST_F(ReportListTest, AppendKeepsOrderAndDuplicates) {
  ZORListPtrOmbrelGeomReport list;
  list.Append(&_First);
  list.Append(&_Second);
  list.Append(&_Second);
  EXPECT_EQ(Entries(list), (std::vector<OmbrelGeomReport*>{&_First, &_Second, &_Second}));
}

// The list owns nothing: whatever it does to its entries, the reports stay
// alive and unchanged (a memory checker would see a report deleted twice or
// a leaked one).
TEST_F(ReportListTest, ReportsOutliveEveryRemovalAndTheListItself) {
  auto* owned = new OmbrelSurfaceReport(nullptr, ZORV5V4Migrated);
  {
    ZORListPtrOmbrelGeomReport list;
    list.Append(owned);
    list.Append(&_First);
    list.Append(&_Second);
    list.Append(&_Third);
    list.RemovePosition(2);
    EXPECT_EQ(Entries(list), (std::vector<OmbrelGeomReport*>{owned, &_Second, &_Third}));
    // The list holds owned, _Second and _Third here. Five entries are asked for from position 2
    // and only two are left, so the removal stops at the end and returns 2, the number it removed.
    EXPECT_EQ(list.RemovePosition(2, 5u), 2);
    EXPECT_EQ(Entries(list), std::vector<OmbrelGeomReport*>{owned});
    list.Append(&_Third);
    list.RemoveAll(ZORCollec::KeepAllocatedMemory);
    EXPECT_EQ(list.Size(), 0);
    // A list emptied with its memory kept must still take entries. It also goes out of scope
    // holding this one, so a destructor that deleted entries would break the two lines after the
    // block.
    list.Append(owned);
  }
  owned->CannotBeFitted();  // still a live report
  delete owned;
}

TEST_F(ReportListTest, EqualityAgainstItselfACopyAndAnother) {
  ZORListPtrOmbrelGeomReport list;
  list.Append(&_First);
  list.Append(&_Second);
  const ZORListPtrOmbrelGeomReport copy(list);
  ZORListPtrOmbrelGeomReport reversed;
  reversed.Append(&_Second);
  reversed.Append(&_First);

  struct Case {
    const char* Name;
    // A reference, because the first case must compare the list with the very same object and not
    // with a copy of it.
    const ZORListPtrOmbrelGeomReport& Other;
    int Equal;
  };
  const Case cases[] = {{"itself", list, 1}, {"a copy", copy, 1}, {"reversed", reversed, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(list == c.Other, c.Equal) << c.Name;
    // Both operators return an int, so 1 - Equal ties them together: where == gives 1, != must
    // give 0.
    EXPECT_EQ(list != c.Other, 1 - c.Equal) << c.Name;
  }
}

TEST_F(ReportListTest, AssignmentCopiesAndSelfAssignmentChangesNothing) {
  ZORListPtrOmbrelGeomReport list;
  list.Append(&_First);
  list.Append(&_Third);
  // The reference names the same object, without the self-assignment warning that a plain list =
  // list can draw from the compiler.
  ZORListPtrOmbrelGeomReport& self = list;
  EXPECT_EQ(&(list = self), &list);
  EXPECT_EQ(Entries(list), (std::vector<OmbrelGeomReport*>{&_First, &_Third}));

  ZORListPtrOmbrelGeomReport other;
  other.Append(&_Second);
  EXPECT_EQ(&(other = list), &other);
  EXPECT_EQ(Entries(other), Entries(list));
  list.Append(&_Second);
  EXPECT_EQ(other.Size(), 2) << "the copy has storage of its own";
}

TEST_F(ReportListTest, WritingThroughTheIndexReplacesTheEntry) {
  ZORListPtrOmbrelGeomReport list;
  list.Append(&_First);
  list.Append(&_Second);
  // The index on a non-const list yields the entry itself, so it can be assigned, to null as well;
  // the size stays the same. The const view below reads through the const form.
  list[2] = &_Third;
  list[1] = nullptr;
  EXPECT_EQ(Entries(list), (std::vector<OmbrelGeomReport*>{nullptr, &_Third}));
  const ZORListPtrOmbrelGeomReport& view = list;
  EXPECT_EQ(view[2], &_Third);
}

TEST_F(ReportListTest, PositionsOutsideTheListThrow) {
  ZORListPtrOmbrelGeomReport list;
  list.Append(&_First);
  // With one entry the sole valid position is 1. The values tried are the one just below, the one
  // just past the end and a negative one.
  for (int position : {0, 2, -1}) {
    EXPECT_THROW(list[position], std::out_of_range) << position;
    EXPECT_THROW(list.RemovePosition(position), std::out_of_range) << position;
  }
  EXPECT_EQ(list.Size(), 1);
}

// Each assignment goes to a context holding another shot, so that a copy
// that left the target as it was would show.
TEST(ReportContext, CarriesItsShotThroughCopyAndAssignment) {
  const ErrorShot shots[] = {ErrorShotNone, ErrorShotReadingV5, ErrorShotConvertingToV4,
                             ErrorShotCheckingV4, ErrorShotHealing};
  const std::size_t count = sizeof shots / sizeof shots[0];
  for (std::size_t i = 0; i < count; ++i) {
    const ErrorShot shot = shots[i];
    // The next shot in the table, wrapping at the end: for i = 4 the index is 5 % 5 = 0, so the
    // last shot is paired with the first.
    const ErrorShot other = shots[(i + 1) % count];
    OmbrelReportContext context(shot);
    EXPECT_EQ(context.GetShot(), shot) << shot;
    OmbrelReportContext copy(context);
    EXPECT_EQ(copy.GetShot(), shot) << shot;
    OmbrelReportContext assigned(other);
    EXPECT_EQ(&(assigned = context), &assigned);
    EXPECT_EQ(assigned.GetShot(), shot) << shot;
    OmbrelReportContext& self = context;
    context = self;
    EXPECT_EQ(context.GetShot(), shot) << shot;
  }
}

// A host recognises the library by its marker: reached by its plain name
// among the library's dynamic symbols, as the host finds it, it returns 1.
TEST(ReportLibraryMarker, AHostFindsItByNameAndItReturnsOne) {
  EXPECT_EQ(VELTRAND_KOB2_INTERNAL_OmbrelReportServices(), 1);
#if defined(OMBREL_REPORT_LIBRARY)
  // RTLD_NOW resolves the library's undefined symbols at once, so a missing one fails here with a
  // message from dlerror. RTLD_LOCAL keeps its symbols out of the global scope, so the marker is
  // looked up through this handle.
  void* library = dlopen(OMBREL_REPORT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  void* symbol = dlsym(library, "VELTRAND_KOB2_INTERNAL_OmbrelReportServices");
  EXPECT_NE(symbol, nullptr) << OMBREL_REPORT_LIBRARY << " has no marker under its plain name";
  // The check above does not end the test, so dlclose is still reached when the marker is missing;
  // this condition keeps the null from being called.
  if (symbol != nullptr) {
    int (*marker)(void) = nullptr;
    static_assert(sizeof marker == sizeof symbol, "a function's address fits a data pointer");
    // Copying the bytes avoids a cast from a data pointer to a function pointer, which C++
    // supports only conditionally. The assertion above makes sure that the sizes agree.
    std::memcpy(&marker, &symbol, sizeof marker);
    EXPECT_EQ(marker(), 1) << OMBREL_REPORT_LIBRARY;
  }
  dlclose(library);
#endif
}

}  // namespace
