// A report whose geometry list cannot be created raises 0x2000E and leaves
// nothing behind. Its own program, because it links the allocation hook to
// make the nothrow allocator, with which reports create their lists, fail on
// demand.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "OmbrelReportServices.h"
#include "allocation_hook.h"

namespace {

using ombrel_test::AfterFailure;
using ombrel_test::FailingForms;
using ombrel_test::ScopedAllocationFailure;

TEST(GeometryListAllocation, EveryConstructorRaisesListNotCreated) {
  ZOREdge* edge = new ZOREdge;
  OmbrelEdgeReport source(edge, ZORV5V4Migrated);
  source.SmallElement(0.5);
  struct Case {
    const char* Name;
    std::function<void()> Construct;
  };
  const Case cases[] = {
      {"from a geometry", [&] { OmbrelGeomReport report(edge, ZORV5V4Migrated); }},
      {"subclass from a geometry", [&] { OmbrelEdgeReport report(edge, ZORV5V4Migrated); }},
      {"from a pointer", [&] { OmbrelGeomReport report(&source); }},
      {"from a null pointer",
       [] { OmbrelGeomReport report(static_cast<OmbrelGeomReport*>(nullptr)); }},
      {"copy", [&] { OmbrelEdgeReport report(source); }},
      {"on the heap", [&] { delete new OmbrelWireReport(edge, ZORV5V4Migrated); }},
  };
  for (const Case& c : cases) {
    {
      // The next nothrow allocation is refused.
      const ScopedAllocationFailure refusal({0, AfterFailure::Succeed, FailingForms::NothrowOnly});
      try {
        c.Construct();
        ADD_FAILURE() << c.Name << ": no error";
      } catch (const OmbrelGeometryInternalError& error) {
        EXPECT_EQ(error.GetId(), 0x2000Eu) << c.Name;
        EXPECT_NE(std::string(error.GetFile()).find("OmbrelGeomReport.cpp"), std::string::npos)
            << c.Name << ": " << error.GetFile();
      }
    }
    EXPECT_TRUE(ScopedAllocationFailure::Failed())
        << c.Name << ": the list was not made with the nothrow allocator";
    EXPECT_EQ(edge->GetRefCount(), 2u) << c.Name << ": only the source's reference remains";
  }

  // Once memory is back, reports are made as usual.
  OmbrelGeomReport report(edge, ZORV5V4Migrated);
  EXPECT_EQ(edge->GetRefCount(), 3u);
  edge->Release();
}

}  // namespace
