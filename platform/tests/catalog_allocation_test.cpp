// A first catalog load that runs out of memory at any of its allocations
// must throw std::bad_alloc and leave the cache as if it had not started:
// the next load reads the same texts and reports each file error once.
//
// The test program links the allocation hook: allocations fail only while a
// ScopedAllocationFailure is in force on the same thread.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <string_view>

#include "ZORUnicodeString.h"
#include "allocation_hook.h"
#include "catalog_fixtures.h"

// Under ThreadSanitizer there is no hook; the thread tests run there instead.
#if !defined(OMBREL_TEST_NO_ALLOCATION_HOOK)

namespace {

using ombrel_test::AfterFailure;
using ombrel_test::ScopedAllocationFailure;
using zor_test::AllErrors;
using zor_test::CatalogFolders;
using zor_test::Lookup;

TEST_F(CatalogFolders, FirstLoadSurvivesAllocationFailureAtEveryPoint) {
  const std::string broken = Write("one", "fr_CA", "T.A = \"\\q\";");
  Write("one", "fr", "T.A = \"fr a\";");
  Write("two", "en", "T.A = \"en a\";\nT.B = \"en b\";");
  UsePath({"one", "two"});
  Set("LANG", "fr_CA.UTF-8");
  const std::string expectedErrors =
      broken + ":1:8: unknown escape '\\q'; the escapes are \\\" \\\\ \\n \\t \\r and \\uXXXX\n";

  // With diagnostics written to standard error, too: writing them must not
  // break the commit of what was read.
  for (const char* debug : {"0", "1"}) {
    Set("ZOR_CATALOG_DEBUG", debug);
    long failures = 0;
    for (long allowed = 0;; ++allowed) {
      ZORMsgCatalog::ResetCache();
      std::string text;
      bool threw = false;
      bool failed = false;
      testing::internal::CaptureStderr();
      {
        const ScopedAllocationFailure failing({allowed, AfterFailure::Fail});
        try {
          text = Lookup("T.A");
        } catch (const std::bad_alloc&) {
          threw = true;
        }
        failed = ScopedAllocationFailure::Failed();
      }
      const std::string where =
          std::string("debug ") + debug + ", allocation " + std::to_string(allowed + 1);
      EXPECT_EQ(threw, failed) << where << ": a failed allocation must reach the caller";
      if (!threw) {
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(text, "fr a") << where;
        break;
      }
      ++failures;
      EXPECT_EQ(Lookup("T.A"), "fr a") << where;
      EXPECT_EQ(Lookup("T.B"), "en b") << where;
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(AllErrors(), expectedErrors) << where;
      ASSERT_LT(allowed, 10000) << where << ": the load never completes";
    }
    EXPECT_GT(failures, 10) << "debug " << debug << ": the hook is not in force";
  }
}

// A text built from a catalog message shares the catalog's bytes until it is
// first changed. Every change must act on a copy of its own, leave the
// catalog and every other text alone, and keep the text whole when memory
// runs out.
TEST_F(CatalogFolders, CatalogTextsAreSharedUntilChanged) {
  const std::string original = "a catalog text long enough to live on the heap";
  Write("one", "en", "T.A = \"" + original + "\";");
  UsePath({"one"});
  ZORMsgCatalog catalog;
  ASSERT_NE(catalog.LoadMsgCatalog("Test_msg", nullptr), 0);
  const ZORUnicodeString shared = catalog.GetCatalogMsg("T.A").BuildMessage(nullptr);
  ASSERT_EQ(shared.View(), original);

  {
    // Copies of a shared text cost no allocation at all.
    const ScopedAllocationFailure failing({0, AfterFailure::Fail});
    const ZORUnicodeString copy(shared);
    ZORUnicodeString assigned;
    assigned = shared;
    EXPECT_TRUE(copy == shared && assigned == shared);
    EXPECT_FALSE(ScopedAllocationFailure::Failed());
  }

  struct Case {
    const char* name;
    void (*change)(ZORUnicodeString&);
    std::string expected;
  };
  const Case cases[] = {
      {"Append", [](ZORUnicodeString& t) { t.Append(ZORUnicodeString("!")); }, original + "!"},
      {"Append to itself", [](ZORUnicodeString& t) { t.Append(t); }, original + original},
      {"Append of nothing", [](ZORUnicodeString& t) { t.Append(ZORUnicodeString()); }, original},
      {"BuildFromNum %g", [](ZORUnicodeString& t) { t.BuildFromNum(2.5, "%g"); }, "2.5"},
      {"BuildFromNum %d", [](ZORUnicodeString& t) { t.BuildFromNum(3, "%d"); }, "3"},
      {"BuildFromNum refused", [](ZORUnicodeString& t) { t.BuildFromNum(3, "%q"); }, ""},
      {"ReplaceAll, no match",
       [](ZORUnicodeString& t) { t.ReplaceAll(ZORUnicodeString("zzz"), ZORUnicodeString("y")); },
       original},
      {"ReplaceAll",
       [](ZORUnicodeString& t) { t.ReplaceAll(ZORUnicodeString("a "), ZORUnicodeString("A_")); },
       "A_catalog text long enough to live on the heap"},
      {"assigned an owned text", [](ZORUnicodeString& t) { t = ZORUnicodeString("owned"); },
       "owned"},
  };
  for (const Case& c : cases) {
    ZORUnicodeString text(shared);
    c.change(text);
    EXPECT_EQ(text.View(), c.expected) << c.name;
    EXPECT_EQ(shared.View(), original) << c.name << " changed the text it was copied from";
    EXPECT_EQ(catalog.GetCatalogMsg("T.A").GetText(), original) << c.name << " changed the catalog";

    // The same change with each of its allocations failing in turn.
    for (long allowed = 0; allowed < 8; ++allowed) {
      ZORUnicodeString victim(shared);
      bool threw = false;
      {
        const ScopedAllocationFailure failing({allowed, AfterFailure::Fail});
        try {
          c.change(victim);
        } catch (const std::bad_alloc&) {
          threw = true;
        }
      }
      if (!threw) {
        EXPECT_EQ(victim.View(), c.expected) << c.name << ", allocation " << allowed + 1;
        break;
      }
      EXPECT_EQ(victim.View(), original) << c.name << ", allocation " << allowed + 1
                                         << ": a failed change must leave the text whole";
    }
  }

  ZORUnicodeString moved(shared);
  const ZORUnicodeString target(std::move(moved));
  EXPECT_EQ(target.View(), original);
  EXPECT_TRUE(moved.IsEmpty());

  // Dropping the cache retires the catalog but never frees what texts share.
  ZORMsgCatalog::ResetCache();
  EXPECT_EQ(shared.View(), original);
  EXPECT_EQ(target.View(), original);
}

// A diagnosis swaps one catalog text for another with ReplaceAll: when the
// whole text is the pattern and the replacement a catalog text, the text
// refers to the replacement, as an assignment would, and allocates nothing.
TEST_F(CatalogFolders, ATextSwappedWholeForACatalogTextRefersToIt) {
  const std::string first = "the first catalog text, long enough for the heap";
  const std::string second = "the second catalog text, as long as the first";
  const std::string similar = "the first catalog text, long enough for the heaP";
  Write("one", "en",
        "T.A = \"" + first + "\";\nT.B = \"" + second + "\";\nT.C = \"" + similar + "\";");
  UsePath({"one"});
  ZORMsgCatalog catalog;
  ASSERT_NE(catalog.LoadMsgCatalog("Test_msg", nullptr), 0);
  const ZORUnicodeString a = catalog.GetCatalogMsg("T.A").BuildMessage(nullptr);
  const ZORUnicodeString b = catalog.GetCatalogMsg("T.B").BuildMessage(nullptr);
  const ZORUnicodeString c = catalog.GetCatalogMsg("T.C").BuildMessage(nullptr);

  struct Case {
    const char* name;
    ZORUnicodeString text;
    std::string expected;
  };
  Case cases[] = {
      {"the catalog text", a, second},
      {"an owned copy of it", ZORUnicodeString(first.c_str()), second},
      {"a text of the same length that differs", c, similar},
  };
  for (Case& k : cases) {
    {
      const ScopedAllocationFailure failing({0, AfterFailure::Fail});
      k.text.ReplaceAll(a, b);
      EXPECT_FALSE(ScopedAllocationFailure::Failed()) << k.name;
    }
    EXPECT_EQ(k.text.View(), k.expected) << k.name;
    k.text.Append(ZORUnicodeString("!"));
    EXPECT_EQ(k.text.View(), k.expected + "!") << k.name;
    EXPECT_EQ(b.View(), second) << k.name << " changed the replacement";
    EXPECT_EQ(catalog.GetCatalogMsg("T.B").GetText(), second) << k.name << " changed the catalog";
  }

  // The replacement may be the text itself: it stays as it is.
  ZORUnicodeString same(a);
  same.ReplaceAll(a, same);
  EXPECT_EQ(same.View(), first);
}

// What texts ask of the heap: nothing up to 23 bytes, one block of the
// text's size for a text written once, blocks that at least double while a
// text keeps growing (so that appending costs linear time), and a block
// kept for later changes when a text is emptied or assigned a shorter one.
TEST(TextAllocation, OneBlockOfItsSizeThenGeometricGrowth) {
  using ombrel_test::AllocationCount;
  using ombrel_test::StartAllocationCount;
  using ombrel_test::StopAllocationCount;
  // Made before counting starts; the lambdas use them without capture.
  static const std::string k23(23, 'a');
  static const std::string k24(24, 'a');
  static const std::string k60(60, 'b');
  static const std::string k90(90, 'c');
  static const std::string k100(100, 'a');
  struct Case {
    const char* name;
    void (*run)();
    std::size_t allocations;
    std::size_t firstSize;  // 0: none asked
  };
  const Case cases[] = {
      {"23 bytes, copied and formatted",
       [] {
         const ZORUnicodeString text(k23.c_str());
         ZORUnicodeString copy(text);
         copy.BuildFromNum(-1.23457e-300, "%g");
         copy.AppendTexts({"0123456789"});
       },
       0, 0},
      {"24 bytes", [] { const ZORUnicodeString text(k24.c_str()); }, 1, 24},
      {"written once from pieces",
       [] {
         ZORUnicodeString text;
         text.AppendTexts({std::string_view("The gap is "), "0.12", ", the tolerance ", "0.01"});
       },
       1, 35},
      {"emptied, then written again within its room",
       [] {
         ZORUnicodeString text(k100.c_str());
         text = ZORUnicodeString();
         text.AppendTexts({k60});
         text = ZORUnicodeString("short");
         text.Append(ZORUnicodeString(k90.c_str()));  // a block of its own, copied in
       },
       2, 100},
  };
  for (const Case& c : cases) {
    StartAllocationCount();
    c.run();
    const AllocationCount count = StopAllocationCount();
    EXPECT_EQ(count.Allocations, c.allocations) << c.name;
    EXPECT_EQ(count.Sizes[0], c.firstSize) << c.name;
    EXPECT_EQ(count.Frees, count.Allocations) << c.name;
  }

  // A byte at a time, 100,000 times: about log2 of that many blocks.
  StartAllocationCount();
  {
    ZORUnicodeString text;
    const ZORUnicodeString byte("x");
    for (int i = 0; i < 100000; ++i) text.Append(byte);
    EXPECT_EQ(text.GetLengthInBytes(), 100000u);
  }
  const AllocationCount growth = StopAllocationCount();
  EXPECT_LE(growth.Allocations, 20u);
  EXPECT_EQ(growth.Frees, growth.Allocations);
}

}  // namespace

#endif
