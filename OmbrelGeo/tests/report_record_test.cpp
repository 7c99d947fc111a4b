// The report record: what a report holds, the references it takes and gives
// back, copying, assignment and its internal errors.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OmbrelReportServices.h"
#include "report_test_support.h"

namespace {

using ombrel_test::CountedObjectsTest;
using ombrel_test::Read;
using ombrel_test::ReportData;
using ombrel_test::V4Data;

using RecordTest = CountedObjectsTest;

// Every report class, made the way its constructor takes the geometry.
struct ReportClass {
  const char* Name;
  // Takes the base geometry type, so one signature serves every class in the table. It returns a
  // raw owning pointer; the test puts it straight into a unique_ptr, which deletes it through the
  // base class.
  std::function<OmbrelGeomReport*(ZORGeometry*, ZORV5V4TransactionStatus)> Make;
};

// Built on the first call and kept for the rest of the run, so the reference stays good. A report
// class gets the checks of the test below only if it has a row here.
const std::vector<ReportClass>& AllClasses() {
  static const std::vector<ReportClass> classes = {
      {"OmbrelGeomReport",
       [](ZORGeometry* g, ZORV5V4TransactionStatus s) -> OmbrelGeomReport* {
         return new OmbrelGeomReport(g, s);
       }},
      {"OmbrelEdgeReport",
       [](ZORGeometry* g, ZORV5V4TransactionStatus s) -> OmbrelGeomReport* {
         // This constructor wants a ZOREdge, and the cast down is not checked at run time: a
         // geometry passed through this table must be a ZOREdge or null.
         return new OmbrelEdgeReport(static_cast<ZOREdge*>(g), s);
       }},
      {"OmbrelBodyReport",
       [](ZORGeometry* g, ZORV5V4TransactionStatus s) -> OmbrelGeomReport* {
         return new OmbrelBodyReport(g, s);
       }},
      {"OmbrelLumpReport",
       [](ZORGeometry* g, ZORV5V4TransactionStatus s) -> OmbrelGeomReport* {
         return new OmbrelLumpReport(g, s);
       }},
      {"OmbrelShellReport",
       [](ZORGeometry* g, ZORV5V4TransactionStatus s) -> OmbrelGeomReport* {
         return new OmbrelShellReport(g, s);
       }},
      {"OmbrelSurfaceReport",
       [](ZORGeometry* g, ZORV5V4TransactionStatus s) -> OmbrelGeomReport* {
         return new OmbrelSurfaceReport(g, s);
       }},
      {"OmbrelTopoCheckReport",
       [](ZORGeometry* g, ZORV5V4TransactionStatus s) -> OmbrelGeomReport* {
         return new OmbrelTopoCheckReport(g, s);
       }},
      {"OmbrelWireReport",
       [](ZORGeometry* g, ZORV5V4TransactionStatus s) -> OmbrelGeomReport* {
         return new OmbrelWireReport(g, s);
       }},
  };
  return classes;
}

// Every class: a new report reads back its status and nothing else, holds
// one reference on its geometry, and gives it back when deleted through the
// base class.
TEST_F(RecordTest, NewReportOfEveryClassHoldsItsGeometryAndStatusOnly) {
  // An edge rather than a plain geometry, because the same object goes to every row, the edge
  // report's downcast included.
  ZOREdge* edge = Make<ZOREdge>();
  for (const ReportClass& c : AllClasses()) {
    std::unique_ptr<OmbrelGeomReport> report(c.Make(edge, ZORV5V4PartiallyMigrated));
    // One reference is the test's own from Make and one is the report's; the count must fall back
    // to 1 once the report is deleted.
    EXPECT_EQ(edge->GetRefCount(), 2u) << c.Name;
    const ReportData data = Read(*report);
    EXPECT_EQ(data.Geometries, std::vector<ZORGeometry*>{edge}) << c.Name;
    EXPECT_EQ(data.Status, ZORV5V4PartiallyMigrated) << c.Name;
    EXPECT_EQ(data.Text, "") << c.Name;
    EXPECT_EQ(data.Pathology, 0) << c.Name;
    EXPECT_EQ(V4Data(*report), 0) << c.Name;
    EXPECT_EQ(report->GetBodyInError(), nullptr) << c.Name;
    report.reset();
    EXPECT_EQ(edge->GetRefCount(), 1u) << c.Name;

    // A null geometry gives an empty list, not a list with one null entry. That differs from
    // SetGeometryInError, which keeps the nulls it is given.
    std::unique_ptr<OmbrelGeomReport> empty(c.Make(nullptr, ZORV5V4Failed));
    const ReportData emptyData = Read(*empty);
    EXPECT_TRUE(emptyData.Geometries.empty()) << c.Name;
    EXPECT_EQ(emptyData.Status, ZORV5V4Failed) << c.Name;
  }
}

// Reads the same report twice into the same variables. The geometry list grows with each read,
// while status, text and pathology are overwritten.
TEST_F(RecordTest, GetDataAppendsBehindTheCallersEntriesWithoutTakingReferences) {
  ZORGeometry* mine = Make();
  ZORGeometry* held = Make();
  OmbrelGeomReport report(held, ZORV5V4Migrated);
  report.IsInError();

  ZORListPtrZORGeometry geometries;
  geometries.Append(mine);
  // The status, text and pathology start at values the report does not hold, so an output that
  // GetData left untouched would fail the checks below.
  ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
  ZORUnicodeString text("earlier text");
  int pathology = -5;
  report.GetData(geometries, status, text, pathology);
  report.GetData(geometries, status, text, pathology);

  EXPECT_EQ(ombrel_test::Entries(geometries), (std::vector<ZORGeometry*>{mine, held, held}));
  // Still the test's reference and the report's: the two entries that the reads added count for
  // nothing. Pointers read this way therefore stay valid only as long as something else holds the
  // objects.
  EXPECT_EQ(held->GetRefCount(), 2u);
  EXPECT_EQ(mine->GetRefCount(), 1u);
  EXPECT_EQ(status, ZORV5V4Migrated);
  ZORUnicodeString expected;
  // Reads into a string that starts empty, to compare with the one that held earlier text and was
  // filled twice. The list grows again here, but its entries were checked above.
  report.GetData(geometries, status, expected, pathology);
  EXPECT_EQ(text, expected) << "the caller's text is replaced, not extended";
  EXPECT_EQ(pathology, 0);
}

// Setting the list replaces what the constructor stored. Null entries keep their place without
// being counted, and a geometry listed twice is referenced twice.
TEST_F(RecordTest, SetGeometryInErrorTakesOneReferencePerNonNullEntry) {
  ZORGeometry* first = Make();
  ZORGeometry* second = Make();
  ZORGeometry* original = Make();
  struct Case {
    const char* Name;
    std::vector<ZORGeometry*> Given;
  };
  const Case cases[] = {
      {"empty", {}},
      {"nulls in place", {nullptr, first, nullptr, second}},
      {"the same geometry twice", {first, first}},
      {"the geometry it held", {original, second}},
  };
  for (const Case& c : cases) {
    OmbrelGeomReport report(original, ZORV5V4Migrated);
    ZORListPtrZORGeometry given;
    for (ZORGeometry* g : c.Given) given.Append(g);
    report.SetGeometryInError(given);

    EXPECT_EQ(Read(report).Geometries, c.Given) << c.Name;
    EXPECT_EQ(ombrel_test::Entries(given), c.Given) << c.Name << ": the list given is unchanged";
    for (ZORGeometry* g : {first, second, original}) {
      // The expected count is the test's own reference plus one per entry. For {first, first},
      // first must stand at 1 + 2 = 3, while original, no longer listed, is back at 1. For
      // {original, second}, original stands at 2: the constructor's reference is gone and the
      // entry's has taken its place.
      unsigned long entries = 0;
      for (ZORGeometry* e : c.Given) entries += e == g ? 1u : 0u;
      EXPECT_EQ(g->GetRefCount(), 1u + entries) << c.Name;
    }
  }
}

// Follows the counts through setting, setting again, replacing and clearing. The report holds at
// most one body, so each change must give back the reference on the body before it.
TEST_F(RecordTest, SetBodyInErrorHoldsOneReferenceOnTheLatestBody) {
  ZORBody* body = Make<ZORBody>();
  ZORBody* other = Make<ZORBody>();
  OmbrelGeomReport report(nullptr, ZORV5V4Migrated);

  report.SetBodyInError(body);
  EXPECT_EQ(report.GetBodyInError(), body);
  EXPECT_EQ(body->GetRefCount(), 2u);

  report.SetBodyInError(body);
  EXPECT_EQ(body->GetRefCount(), 2u) << "setting the held body again";

  report.SetBodyInError(other);
  EXPECT_EQ(report.GetBodyInError(), other);
  EXPECT_EQ(body->GetRefCount(), 1u);
  EXPECT_EQ(other->GetRefCount(), 2u);

  report.SetBodyInError(nullptr);
  EXPECT_EQ(report.GetBodyInError(), nullptr);
  EXPECT_EQ(other->GetRefCount(), 1u);
}

// Objects that say when they are deleted, so that a report which freed one
// too early shows it even without a memory checker.
template <class Base>
class Watched : public Base {
 public:
  // Keeps only the pointer, so the flag must outlive the object. The flag is set in the destructor
  // alone and has to start as false.
  explicit Watched(bool* oDeleted) : _Deleted(oDeleted) {}
  ~Watched() override { *_Deleted = true; }

 private:
  bool* _Deleted;
};

// A pointer that the report handed out, handed back while the report holds
// the last reference on it.
TEST(RecordHandBack, ObjectsHandedBackWithTheLastReferenceStayAlive) {
  bool bodyDeleted = false;
  bool geometryDeleted = false;
  // Held by raw pointers, since the reference count decides when these objects die. The two
  // Release calls below give up the test's references and leave the report as the only holder.
  auto* body = new Watched<ZORBody>(&bodyDeleted);
  auto* geometry = new Watched<ZORGeometry>(&geometryDeleted);
  auto report = std::make_unique<OmbrelGeomReport>(geometry, ZORV5V4Migrated);
  report->SetBodyInError(body);
  body->Release();
  geometry->Release();

  // The body has a count of 1 here. A setter that released the old body before referencing the new
  // one would take it to 0 and delete the very object it is about to store.
  report->SetBodyInError(report->GetBodyInError());
  EXPECT_FALSE(bodyDeleted);
  EXPECT_EQ(body->GetRefCount(), 1u);

  ZORListPtrZORGeometry handedOut;
  ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
  ZORUnicodeString text;
  int pathology = 0;
  report->GetData(handedOut, status, text, pathology);
  // The same hazard for the list: handedOut took no references, so the report's single one is all
  // that keeps the geometry alive while its list is replaced.
  report->SetGeometryInError(handedOut);
  EXPECT_FALSE(geometryDeleted);
  EXPECT_EQ(geometry->GetRefCount(), 1u);

  // The report's references were the last ones, so both objects must go with it. A flag still
  // false here would mean that handing back left one reference too many.
  report.reset();
  EXPECT_TRUE(bodyDeleted);
  EXPECT_TRUE(geometryDeleted);
}

// A copy, made either way, holds references of its own and is independent
// of its source.
TEST_F(RecordTest, CopiesHoldTheirOwnReferencesAndLeaveTheSourceAlone) {
  ZORGeometry* g = Make();
  ZORBody* body = Make<ZORBody>();
  struct Case {
    const char* Name;
    std::function<OmbrelGeomReport*(OmbrelGeomReport&)> Copy;
  };
  const Case cases[] = {
      {"from a pointer", [](OmbrelGeomReport& s) { return new OmbrelGeomReport(&s); }},
      {"copy constructor", [](OmbrelGeomReport& s) { return new OmbrelGeomReport(s); }},
  };
  for (const Case& c : cases) {
    OmbrelGeomReport source(g, ZORV5V4MigratedWithChanges);
    ZORListPtrZORGeometry withNull;
    withNull.Append(g);
    // The null entry shows that a copy keeps nulls in place and takes no reference for them.
    withNull.Append(nullptr);
    source.SetGeometryInError(withNull);
    source.SetBodyInError(body);
    source.IsATooSmallFace();
    source.SetPathology(9);
    source.SetV4Data(42);
    // Read after all the setters, so it includes whatever text and pathology they leave together.
    const ReportData before = Read(source);

    std::unique_ptr<OmbrelGeomReport> copy(c.Copy(source));
    // Three holders: the test, the source and the copy.
    EXPECT_EQ(g->GetRefCount(), 3u) << c.Name;
    EXPECT_EQ(body->GetRefCount(), 3u) << c.Name;
    const ReportData copied = Read(*copy);
    EXPECT_EQ(copied.Geometries, before.Geometries) << c.Name;
    EXPECT_EQ(copied.Status, before.Status) << c.Name;
    EXPECT_EQ(copied.Text, before.Text) << c.Name;
    EXPECT_EQ(copied.Pathology, 9) << c.Name;
    EXPECT_EQ(V4Data(*copy), 42) << c.Name;
    EXPECT_EQ(copy->GetBodyInError(), body) << c.Name;

    // From here every field of the copy is changed or emptied. Anything the two reports shared
    // would show as a change in the source.
    ZORListPtrZORGeometry none;
    copy->SetGeometryInError(none);
    copy->SetBodyInError(nullptr);
    copy->SetNoUnifier();
    copy->UpdateStatus(ZORV5V4Failed);
    copy->SetV4Data(-1);
    copy->SetPathology(3);
    const ReportData after = Read(source);
    EXPECT_EQ(after.Geometries, before.Geometries) << c.Name;
    EXPECT_EQ(after.Text, before.Text) << c.Name;
    EXPECT_EQ(after.Status, before.Status) << c.Name;
    EXPECT_EQ(after.Pathology, 9) << c.Name;
    EXPECT_EQ(V4Data(source), 42) << c.Name;
    EXPECT_EQ(source.GetBodyInError(), body) << c.Name;
    // Down from 3 to 2 while the copy is still alive: its setters gave the references back, not
    // its deletion.
    EXPECT_EQ(g->GetRefCount(), 2u) << c.Name;
    EXPECT_EQ(body->GetRefCount(), 2u) << c.Name;
  }
}

// The target starts with a geometry, a body and a diagnosis of its own, so the test sees the old
// content released as well as the new content taken over.
TEST_F(RecordTest, AssignmentReplacesTheContentAndSelfAssignmentChangesNothing) {
  ZORGeometry* old = Make();
  ZORGeometry* g = Make();
  ZORBody* oldBody = Make<ZORBody>();
  ZORBody* body = Make<ZORBody>();

  OmbrelEdgeReport source(nullptr, ZORV5V4NotMigrated);
  ZORListPtrZORGeometry list;
  list.Append(g);
  list.Append(nullptr);
  source.SetGeometryInError(list);
  source.SetBodyInError(body);
  source.SmallElement(0.5);
  source.SetV4Data(7);

  OmbrelEdgeReport target(nullptr, ZORV5V4Migrated);
  ZORListPtrZORGeometry oldList;
  oldList.Append(old);
  target.SetGeometryInError(oldList);
  target.SetBodyInError(oldBody);
  target.InvalidEdge();

  OmbrelEdgeReport& result = (target = source);
  EXPECT_EQ(&result, &target);
  // Only the test's reference is left: the assignment gave back what the target held before.
  EXPECT_EQ(old->GetRefCount(), 1u);
  EXPECT_EQ(oldBody->GetRefCount(), 1u);
  // The test, the source and the target hold one each. The local list adds none, and neither does
  // its null entry.
  EXPECT_EQ(g->GetRefCount(), 3u);
  EXPECT_EQ(body->GetRefCount(), 3u);
  const ReportData assigned = Read(target);
  const ReportData original = Read(source);
  EXPECT_EQ(assigned.Geometries, original.Geometries);
  EXPECT_EQ(assigned.Status, ZORV5V4NotMigrated);
  EXPECT_EQ(assigned.Text, original.Text);
  // No SetPathology call was made on the source; the 6 came with its SmallElement diagnosis and is
  // carried over by the assignment.
  EXPECT_EQ(assigned.Pathology, 6);
  EXPECT_EQ(V4Data(target), 7);
  EXPECT_EQ(target.GetBodyInError(), body);

  // Both names refer to one object, and the base reference selects OmbrelGeomReport's assignment.
  // Emptying the target before reading the source would lose the geometries and the text here.
  OmbrelGeomReport& self = target;
  self = target;
  const ReportData again = Read(target);
  EXPECT_EQ(again.Geometries, assigned.Geometries);
  EXPECT_EQ(again.Text, assigned.Text);
  EXPECT_EQ(again.Pathology, 6);
  EXPECT_EQ(g->GetRefCount(), 3u);
  EXPECT_EQ(body->GetRefCount(), 3u);
}

// The status and the V4 data are stored apart from the diagnosis: changing them must neither
// rewrite the text nor reset the pathology or the geometries.
TEST_F(RecordTest, UpdateStatusAndV4DataChangeOnlyTheirField) {
  ZORGeometry* g = Make();
  OmbrelGeomReport report(g, ZORV5V4Migrated);
  report.IsInError();
  report.SetPathology(4);
  const ReportData before = Read(report);

  report.UpdateStatus(ZORV5V4Failed);
  report.SetV4Data(-12);
  const ReportData after = Read(report);
  EXPECT_EQ(after.Status, ZORV5V4Failed);
  EXPECT_EQ(V4Data(report), -12);
  EXPECT_EQ(after.Geometries, before.Geometries);
  EXPECT_EQ(after.Text, before.Text);
  EXPECT_EQ(after.Pathology, 4);
}

// The error raised for a missing source names its identifier and where it
// was raised: the file by its path within the project, never by the build
// machine's folders.
TEST_F(RecordTest, NullSourceThrowsMissingDataError) {
  try {
    // The cast gives the null its pointer type, so the constructor that copies from a pointed-to
    // report is the one called. It must throw before it reads anything through the pointer.
    OmbrelGeomReport copy(static_cast<OmbrelGeomReport*>(nullptr));
    ADD_FAILURE() << "no error for a null source";
  } catch (const OmbrelGeometryInternalError& error) {
    EXPECT_EQ(error.GetId(), 0x20001u);
    EXPECT_STREQ(error.GetFile(), "OmbrelGeo/src/OmbrelGeomReport.cpp");
    EXPECT_GT(error.GetLine(), 0);
    EXPECT_NE(std::string(error.what()).find("0x20001"), std::string::npos) << error.what();
  }
}

// A source without a geometry list: the only one there can be is a report
// still under construction, made from itself.
TEST_F(RecordTest, SourceWithoutGeometryListThrowsMissingDataError) {
  try {
    // A variable's name is already in scope in its own initializer, so the constructor receives
    // the address of the object it is building. When it throws, no report comes into being and no
    // destructor runs for it.
    OmbrelGeomReport self(&self);
    ADD_FAILURE() << "no error for a source without its list";
  } catch (const OmbrelGeometryInternalError& error) {
    EXPECT_EQ(error.GetId(), 0x20001u);
  }
}

}  // namespace
