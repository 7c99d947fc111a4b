// Every allocating operation of the report library and of the platform, run
// with its first, second, third... allocation failing until it completes.
//
// A trial builds a small world (geometries, bodies, reports, lists, texts),
// runs one operation with one allocation failing, and then checks that the
// failure reached the caller as std::bad_alloc (or as the internal error
// 0x2000E where a report's geometry list could not be created), that every
// reference count matches what the reports hold, that every report, list and
// text is as it was or as the completed operation leaves it, that everything
// is still usable, and that tearing the world down frees every block the
// trial allocated.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "OmbrelReportServices.h"
#include "ZORCatalogFile.h"
#include "ZORMsg.h"
#include "ZORMsgCatalog.h"
#include "allocation_hook.h"
#include "icu_allocation_hook.h"

namespace {

using ombrel_test::AfterFailure;
using ombrel_test::ScopedAllocationFailure;

// NewReport gives this status to the reports it makes. Take and the cases start their own status
// variables at ZORV5V4NotStarted instead, so the two are easy to tell apart in a comparison.
constexpr ZORV5V4TransactionStatus kStatus = ZORV5V4PartiallyMigrated;
// Compared with GetId() in Run. The only internal error a failed allocation may end in, and then
// only for cases that set mayFailAsListNotCreated.
constexpr unsigned int kListNotCreated = 0x2000Eu;
constexpr unsigned int kMissingData = 0x20001u;

// Everything one trial works on. Objects start with the world's own
// reference, which the world gives back last; a case may drop it so that a
// report holds the last reference.
struct World {
  World() {
    // Six objects are added below, and Geometry_New adds a seventh while allocations are failing.
    // With room for 16 in both vectors, Add does not allocate, so an object just made cannot be
    // lost between its creation and its entry here.
    objects.reserve(16);
    held.reserve(16);
    // The order is fixed: 0 to 2 are plain geometries, 3 is the edge, 4 and 5 are the bodies.
    // Edge() and Body() cast by these positions, and cases pass them to Drop, so new kinds of
    // object belong at the end.
    for (int i = 0; i < 3; ++i) Add(new ZORGeometry);
    Add(new ZOREdge);
    Add(new ZORBody);
    Add(new ZORBody);
    // Runs push reports and lists while an allocation is set to fail. Reserving keeps the vectors'
    // own growth out of the failure points, so that those belong to the operation under test. A
    // case that needs more than these capacities must raise them.
    reports.reserve(16);
    reportLists.reserve(8);
    geometryLists.reserve(8);
    rawLists.reserve(8);
    // Fixed sizes, since cases write to these by index. They also give the snapshots of all worlds
    // equally many texts and names, which StateErrors relies on when it indexes three snapshots
    // together.
    texts.resize(4);
    names.resize(2);
    strings.resize(4);
  }

  ~World() {
    // The lists go first, while the reports and geometries their entries point to still exist. The
    // reports follow and give their references back, and the world's own references go last.
    reportLists.clear();
    rawLists.clear();
    geometryLists.clear();
    while (!reports.empty()) reports.pop_back();
    for (std::size_t i = 0; i < objects.size(); ++i) {
      // A reference given back through Drop must not be released a second time.
      if (held[i]) objects[i]->Release();
    }
  }

  // A copy would hold the same pointers and release the same references again.
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Takes over the reference that the object was created with; CountErrors counts it as the
  // world's 1.
  void Add(ZORGeometry* iObject) {
    objects.push_back(iObject);
    held.push_back(true);
  }

  ZORGeometry* Geometry(std::size_t i) const { return objects[i]; }
  // The cast is unchecked and right only because the constructor puts the edge at position 3.
  ZOREdge* Edge() const { return static_cast<ZOREdge*>(objects[3]); }
  ZORBody* Body(std::size_t i) const { return static_cast<ZORBody*>(objects[4 + i]); }

  // Gives the world's own reference on an object back.
  void Drop(std::size_t i) {
    // Takes a position in objects, so body 0 is Drop(4). The pointer stays in objects, where Index
    // still needs its address, but it may dangle once a report lets go of the object. Clearing
    // held keeps the destructor from releasing it and CountErrors from expecting the world's
    // reference.
    held[i] = false;
    objects[i]->Release();
  }

  // The cast is unchecked: Report must be the class that the setup created at this position, or a
  // base of it.
  template <typename Report>
  Report& At(std::size_t i) const {
    return static_cast<Report&>(*reports[i]);
  }

  // Takes a new report; the room was reserved, so this cannot throw.
  void Adopt(std::unique_ptr<OmbrelGeomReport> iReport) { reports.push_back(std::move(iReport)); }

  // Maps a pointer to a number that means the same in all worlds built alike: -1 for null, the
  // position for an object, 100 plus the position for a report (the second report is 101), and -2
  // for an address the world does not know. Addresses are compared without being followed, so a
  // dropped object does no harm here.
  int Index(const void* iPointer) const {
    if (iPointer == nullptr) return -1;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (static_cast<const void*>(objects[i]) == iPointer) return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < reports.size(); ++i) {
      if (static_cast<const void*>(reports[i].get()) == iPointer) return 100 + static_cast<int>(i);
    }
    return -2;
  }

  std::vector<ZORGeometry*> objects;
  // Parallel to objects: true as long as the world still owns its reference on the object at that
  // position.
  std::vector<bool> held;
  std::vector<std::unique_ptr<OmbrelGeomReport>> reports;
  std::vector<std::unique_ptr<ZORListPtrOmbrelGeomReport>> reportLists;
  std::vector<std::unique_ptr<ZORListPtrZORGeometry>> geometryLists;
  std::vector<std::unique_ptr<ZORRawCollPV>> rawLists;
  std::vector<ZORUnicodeString> texts;
  std::vector<ZORString> names;
  std::vector<std::string> strings;
};

// What a world looks like from outside, with pointers turned into indices so
// that two worlds built the same way compare equal.
struct ReportState {
  // Results of World::Index in list order, so a null entry shows as -1.
  std::vector<int> geometries;
  int body = -1;
  int status = 0;
  int v4 = 0;
  int pathology = 0;
  std::string text;

  // Covers the parts that must change together: StateErrors accepts them all old or all new, but
  // no mixture. Pathology and text are left out because it judges those separately.
  bool SameRecord(const ReportState& o) const {
    return geometries == o.geometries && body == o.body && status == o.status && v4 == o.v4;
  }
  bool operator==(const ReportState& o) const {
    return SameRecord(o) && pathology == o.pathology && text == o.text;
  }
};

// Holds numbers and strings of its own and no pointer into the world, so the completed run's
// snapshot can be kept and compared long after its world is gone.
struct Snapshot {
  std::vector<ReportState> reports;
  std::vector<std::vector<int>> reportLists;
  std::vector<std::vector<int>> geometryLists;
  std::vector<std::vector<int>> rawLists;
  std::vector<std::string> texts;
  std::vector<std::string> names;
  std::vector<std::string> strings;
  // Lets StateErrors notice that a failed run added an object to the world.
  std::size_t objects = 0;
};

// Reads the world through the public getters and allocates a good deal while doing so. It must
// therefore run outside the scope in which allocations fail, and before Exercise, which changes
// the texts.
Snapshot Take(World& w) {
  Snapshot s;
  s.objects = w.objects.size();
  for (auto& report : w.reports) {
    ReportState state;
    ZORListPtrZORGeometry geometries;
    ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
    ZORUnicodeString text;
    report->GetData(geometries, status, text, state.pathology);
    // Positions in these lists run from 1 to Size(), not from 0.
    for (int p = 1; p <= geometries.Size(); ++p) state.geometries.push_back(w.Index(geometries[p]));
    state.body = w.Index(report->GetBodyInError());
    state.status = status;
    report->GetV4Data(state.v4);
    state.text = text.ConvertToUTF8();
    s.reports.push_back(state);
  }
  for (auto& list : w.reportLists) {
    std::vector<int> entries;
    // The entries are reports here, so Index yields 100 and up: a list of the first and second
    // report reads as 100, 101.
    for (int p = 1; p <= list->Size(); ++p) entries.push_back(w.Index((*list)[p]));
    s.reportLists.push_back(entries);
  }
  for (auto& list : w.geometryLists) {
    std::vector<int> entries;
    for (int p = 1; p <= list->Size(); ++p) entries.push_back(w.Index((*list)[p]));
    s.geometryLists.push_back(entries);
  }
  for (auto& list : w.rawLists) {
    std::vector<int> entries;
    for (int p = 1; p <= list->Size(); ++p) entries.push_back(w.Index((*list)[p]));
    s.rawLists.push_back(entries);
  }
  for (auto& text : w.texts) s.texts.push_back(text.ConvertToUTF8());
  // Builds a std::string that the snapshot owns, so nothing refers to the name once the world is
  // destroyed.
  for (auto& name : w.names) s.names.emplace_back(name.View());
  s.strings = w.strings;
  return s;
}

// Every object's count is the world's reference (unless dropped) plus one
// for each place that a report holds it.
std::string CountErrors(World& w) {
  // Works out the counts from what the reports say they hold and compares them with the real ones.
  // After Prepared has filled a plain report, geometry 1 is expected at 2, once for the world and
  // once for the report's list, while body 1, which nothing but the world holds, is expected at 1.
  std::vector<unsigned long> expected(w.objects.size(), 0);
  for (std::size_t i = 0; i < w.objects.size(); ++i) expected[i] = w.held[i] ? 1 : 0;
  for (auto& report : w.reports) {
    // Declared inside the loop so that it is gone before any reference count is read below.
    ZORListPtrZORGeometry geometries;
    ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
    ZORUnicodeString text;
    int pathology = 0;
    report->GetData(geometries, status, text, pathology);
    for (int p = 1; p <= geometries.Size(); ++p) {
      const int i = w.Index(geometries[p]);
      if (i == -2) return "a report holds a geometry that the world does not know";
      // Null entries are -1 and hold nothing. A geometry that occurs twice in a report's list is
      // counted twice, so one that the world holds as well is expected at 3.
      if (i >= 0) ++expected[static_cast<std::size_t>(i)];
    }
    // Nothing is released after this call, so the expected counts assume that GetBodyInError hands
    // the pointer out without adding a reference.
    const int b = w.Index(report->GetBodyInError());
    if (b == -2) return "a report holds a body that the world does not know";
    if (b >= 0) ++expected[static_cast<std::size_t>(b)];
  }
  std::ostringstream errors;
  for (std::size_t i = 0; i < w.objects.size(); ++i) {
    // An object that nobody holds is gone; the block count tells if it was not.
    if (expected[i] == 0) continue;
    const unsigned long count = w.objects[i]->GetRefCount();
    if (count != expected[i]) {
      errors << "object " << i << " has " << count << " references, " << expected[i]
             << " expected; ";
    }
  }
  return errors.str();
}

enum class TextRule {
  Unchanged,  // a failed operation leaves every text as it was
  Prefix,     // as it was, or a prefix of what the completed operation writes
  Strong      // as it was, or as the completed operation leaves it
};

enum class ListRule {
  Strong,  // every list as it was, or as the completed operation leaves it
  Prefix   // every list as it was, or a prefix of what the completed operation leaves
};

// One operation to try. Setup runs with allocations working and run with one of them failing. Both
// are called again for each trial on a fresh world, so they must do the same thing every time and
// keep no state of their own; otherwise the snapshots would not compare.
struct Case {
  // Also used as the name of the generated test, so it must be unique and made of letters, digits
  // and underscores, as GoogleTest requires.
  std::string name;
  std::function<void(World&)> setup;
  std::function<void(World&)> run;
  TextRule textRule = TextRule::Strong;
  ListRule listRule = ListRule::Strong;
  // Constructors: a failure to create the geometry list is 0x2000E.
  bool mayFailAsListNotCreated = false;
  // The operation fills a cache that outlives the world (a first catalog
  // load), so blocks are not counted; what a failure leaves in the cache
  // must be whole, which afterFailure checks by loading again.
  bool fillsCache = false;
  // Further checks after a failed run, on the same world.
  std::function<std::string(World&)> afterFailure;
};

bool IsPrefix(const std::string& iPrefix, const std::string& iOf) {
  // compare cuts the range at the end of iOf, so a longer iPrefix compares unequal instead of
  // reading past the end. An empty string counts as a prefix of any text.
  return iOf.compare(0, iPrefix.size(), iPrefix) == 0 && iPrefix.size() <= iOf.size();
}

bool ListFits(const std::vector<int>& iAfter, const std::vector<int>& iBefore,
              const std::vector<int>& iCompleted, ListRule iRule) {
  // The two whole states are accepted under both rules; only the states in between depend on the
  // rule.
  if (iAfter == iBefore || iAfter == iCompleted) return true;
  if (iRule == ListRule::Strong) return false;
  // The size test comes first because std::equal reads as many entries from iCompleted as iAfter
  // has. For example, with 101 before and 101, 100, 100, 100 when completed, a run stopped after
  // two appends leaves 101, 100, 100 and passes.
  return iAfter.size() <= iCompleted.size() &&
         std::equal(iAfter.begin(), iAfter.end(), iCompleted.begin());
}

bool TextFits(const std::string& iAfter, const std::string& iBefore, const std::string& iCompleted,
              TextRule iRule) {
  // Leaving the text as it was is acceptable under every rule, so the switch only decides about
  // texts that did change.
  if (iAfter == iBefore) return true;
  switch (iRule) {
    case TextRule::Unchanged:
      return false;
    case TextRule::Strong:
      return iAfter == iCompleted;
    case TextRule::Prefix:
      return IsPrefix(iAfter, iCompleted);
  }
  // Reached only if iRule holds none of the enumerators; it gives the function a result on every
  // path.
  return false;
}

// Lists that an operation of several steps made before it failed are the
// completed run's lists; the others were there before.
std::string ListsError(const char* iWhat, const std::vector<std::vector<int>>& iAfter,
                       const std::vector<std::vector<int>>& iBefore,
                       const std::vector<std::vector<int>>& iCompleted, ListRule iRule) {
  // A failed run may not remove a list, nor leave more than there were before or after completion.
  // ReportList_Constructor makes two lists from none, so a failure in the second may leave one.
  if (iAfter.size() < iBefore.size() ||
      iAfter.size() > std::max(iBefore.size(), iCompleted.size())) {
    return std::string(iWhat) + ": lists lost or made up; ";
  }
  for (std::size_t i = 0; i < iAfter.size(); ++i) {
    // A position past the completed lists lies within the earlier ones, because the size test
    // above bounds it by the larger of the two counts. The fallback therefore stays in range.
    const std::vector<int>& completed = i < iCompleted.size() ? iCompleted[i] : iBefore[i];
    // A list that the run itself added has no earlier state. Using the completed one for both
    // means that it must match what the completed run made, or a prefix of it under
    // ListRule::Prefix.
    const std::vector<int>& before = i < iBefore.size() ? iBefore[i] : completed;
    if (!ListFits(iAfter[i], before, completed, iRule)) {
      return std::string(iWhat) + " " + std::to_string(i) + " is half changed; ";
    }
  }
  return "";
}

// What a failed run may leave, compared with the world before the run and
// with a world in which the same run completed.
std::string StateErrors(const Snapshot& after, const Snapshot& before, const Snapshot& completed,
                        const Case& c) {
  std::string errors;
  // Runs that make a report adopt it as their last step, so after a failure the number of reports
  // must be what it was.
  if (after.reports.size() != before.reports.size()) errors += "a report appeared; ";
  if (after.objects != before.objects) errors += "an object appeared; ";
  for (std::size_t i = 0; i < std::min(after.reports.size(), before.reports.size()); ++i) {
    const ReportState& a = after.reports[i];
    const ReportState& b = before.reports[i];
    // DeleteThroughBase leaves fewer reports than it found. For a report that is absent from the
    // completed world, the earlier state is the only one accepted.
    const ReportState& d = i < completed.reports.size() ? completed.reports[i] : b;
    const std::string which = "report " + std::to_string(i);
    // A new body beside the old geometries, for instance, matches neither state and is reported.
    if (!a.SameRecord(b) && !a.SameRecord(d)) errors += which + " record is half changed; ";
    // Judged apart from the text, so a diagnosis that has set its pathology but not yet its text
    // passes both checks.
    if (a.pathology != b.pathology && a.pathology != d.pathology) {
      errors += which + " pathology is neither the old nor the new; ";
    }
    if (!TextFits(a.text, b.text, d.text, c.textRule)) {
      errors += which + " text \"" + a.text + "\" (was \"" + b.text + "\"); ";
    }
  }
  errors += ListsError("report list", after.reportLists, before.reportLists, completed.reportLists,
                       c.listRule);
  errors += ListsError("geometry list", after.geometryLists, before.geometryLists,
                       completed.geometryLists, c.listRule);
  errors += ListsError("raw list", after.rawLists, before.rawLists, completed.rawLists, c.listRule);
  // All three snapshots have the same number of texts, because World fixes it.
  for (std::size_t i = 0; i < after.texts.size(); ++i) {
    if (!TextFits(after.texts[i], before.texts[i], completed.texts[i], c.textRule)) {
      errors += "text " + std::to_string(i) + " \"" + after.texts[i] + "\"; ";
    }
  }
  for (std::size_t i = 0; i < after.names.size(); ++i) {
    // Names follow the strong rule whatever the case's textRule says. Each is judged alone, so a
    // run that changes two names may stop between them.
    if (after.names[i] != before.names[i] && after.names[i] != completed.names[i]) {
      errors += "name " + std::to_string(i) + " is half changed; ";
    }
  }
  return errors;
}

// A report still works after a failure: it can be read, written, copied and
// (by the world) deleted.
void Exercise(World& w) {
  // Changes the world, so snapshots must be taken before it. Copying and assigning take references
  // and give them back, and CountErrors is run again afterwards to see that they balance.
  for (auto& report : w.reports) {
    report->IsInError();
    report->SetFaceRate(0.5, 2, 1);
    // Copies the base part of the report, whatever its class. The assignment that follows replaces
    // contents with equal ones, so references are both taken and released on the same objects.
    OmbrelGeomReport copy(*report);
    copy = *report;
  }
  for (auto& list : w.reportLists) {
    // Appending to the copy shows that it can still grow, and leaves the world's list as it was.
    ZORListPtrOmbrelGeomReport copy(*list);
    copy.Append(nullptr);
  }
  for (auto& text : w.texts) text.Append(ZORUnicodeString("."));
}

struct Outcome {
  long points = 0;  // allocations made to fail before the operation completed
  std::vector<std::string> errors;
};

enum class Ending { Completed, BadAlloc, ListNotCreated, OtherInternalError, Other };

// Reduces the way a run ended to an enumerator, because an allocation may still be set to fail
// here and a message text would need one. No exception leaves it, so the checks that follow are
// made for every kind of ending.
Ending Run(const Case& c, World& w) {
  try {
    c.run(w);
    return Ending::Completed;
  } catch (const std::bad_alloc&) {
    return Ending::BadAlloc;
  } catch (const OmbrelGeometryInternalError& e) {
    return e.GetId() == kListNotCreated ? Ending::ListNotCreated : Ending::OtherInternalError;
  } catch (...) {
    return Ending::Other;
  }
}

// Runs the case once undisturbed for reference, then repeats it on fresh worlds. Trial n lets n -
// 1 allocations through and makes the next one fail. The first trial in which nothing fails ends
// the search: an operation with three allocations fails in trials 1, 2 and 3, completes in trial
// 4, and gets points = 3.
Outcome TryEveryAllocation(const Case& c, AfterFailure iAfter) {
  Outcome outcome;
  auto fail = [&](long n, const std::string& what) {
    outcome.errors.push_back("allocation " + std::to_string(n) + ": " + what);
  };

  // The completed run, unarmed: what a world looks like after the operation.
  // It also fills any one-time cache before blocks are counted.
  Snapshot completed;
  {
    World w;
    c.setup(w);
    // Without a completed world there is nothing to compare with, so the case ends here with one
    // error and points at 0.
    if (Run(c, w) != Ending::Completed) {
      fail(0, "the operation fails without any failing allocation");
      return outcome;
    }
    // Must come before Exercise, which appends to the texts and writes to the reports.
    completed = Take(w);
    // Done here as well so that whatever these calls allocate once and keep is already there when
    // the trials count blocks.
    Exercise(w);
  }

  // Ends the loop for an operation that would go on reaching further allocations without
  // completing.
  const long kLimit = 100000;
  for (long n = 1; n <= kLimit; ++n) {
    const std::size_t errorsBefore = outcome.errors.size();
    // Taken before the world exists. The world and its snapshots live in the inner block, so by
    // the second count everything the trial made should be gone.
    const long outstandingBefore = ombrel_test::OutstandingBlocks();
    // Declared outside the inner block because the loop needs it after the world is destroyed.
    bool fired = false;
    {
      World w;
      c.setup(w);
      // Taken after setup and before the failure is set, on the very world that the operation will
      // change.
      const Snapshot before = Take(w);
      // The lambda ends the failing scope as soon as Run returns. Everything after it, from the
      // snapshots to the error texts, allocates normally.
      const Ending ending = [&] {
        // The number is how many allocations succeed first: n = 1 passes 0, so the very first one
        // fails.
        const ScopedAllocationFailure failing({n - 1, iAfter});
        return Run(c, w);
      }();
      fired = ScopedAllocationFailure::Failed();
      if (!fired) {
        if (ending != Ending::Completed) fail(n, "failed with no allocation failing");
        // Nothing failed, so the operation made fewer than n allocations, and the n - 1 earlier
        // trials hit all of them.
        outcome.points = n - 1;
      }

      switch (ending) {
        // Reached by the last trial, in which nothing fails, and by operations that absorb a
        // failure. Both must match the undisturbed run.
        case Ending::Completed: {
          // Completed although an allocation failed: the operation coped
          // with it, so it must have done its whole work.
          const Snapshot after = Take(w);
          if (after.reports != completed.reports || after.texts != completed.texts ||
              after.reportLists != completed.reportLists ||
              after.geometryLists != completed.geometryLists ||
              after.strings != completed.strings) {
            fail(n, "completed, but not as without the failure");
          }
          break;
        }
        case Ending::ListNotCreated:
          // Even where the error is not expected, the state left behind is still checked like that
          // of a std::bad_alloc.
          if (!c.mayFailAsListNotCreated) fail(n, "0x2000E from an operation that creates no list");
          [[fallthrough]];
        case Ending::BadAlloc: {
          const std::string stateErrors = StateErrors(Take(w), before, completed, c);
          if (!stateErrors.empty()) fail(n, stateErrors);
          // Called after the state has been compared, because it may change things outside the
          // snapshots, such as loading the catalogs again.
          if (c.afterFailure) {
            const std::string more = c.afterFailure(w);
            if (!more.empty()) fail(n, more);
          }
          break;
        }
        case Ending::OtherInternalError:
          // The state is not compared after an unexpected error, but the reference counts and the
          // further use below still are.
          fail(n, "an internal error other than 0x2000E");
          break;
        case Ending::Other:
          fail(n, "an exception other than std::bad_alloc");
          break;
      }
      // Checked before Exercise, so that a wrong count is blamed on the operation and not on the
      // use that follows.
      const std::string counts = CountErrors(w);
      if (!counts.empty()) fail(n, counts);
      Exercise(w);
      const std::string countsAfterUse = CountErrors(w);
      if (!countsAfterUse.empty()) fail(n, "after further use: " + countsAfterUse);
    }
    // Only meaningful here, after the inner block has destroyed the world and both snapshots.
    const long leaked = ombrel_test::OutstandingBlocks() - outstandingBefore;
    // The blocks of the error texts above would count as leaked.
    if (leaked != 0 && !c.fillsCache && outcome.errors.size() == errorsBefore) {
      fail(n, std::to_string(leaked) + " blocks leaked");
    }
    // Stops after the trial without a failure, or once more than 10 errors make the point. One
    // trial can add several errors, so the list may end up somewhat longer than 11.
    if (!fired || outcome.errors.size() > 10) break;
    if (n == kLimit) fail(n, "still allocating");
  }
  return outcome;
}

// ---------------------------------------------------------------------------
// The cases

template <typename Report>
Report* NewReport(World& w, std::size_t iGeometry) {
  // OmbrelEdgeReport is built from an edge and the other classes from any geometry. The branch not
  // taken is discarded for each class, so it need not compile there. The caller gets a raw pointer
  // and must give it an owner at once.
  if constexpr (std::is_same_v<Report, OmbrelEdgeReport>) {
    (void)iGeometry;
    // Edge reports are about the world's single edge, whatever position was asked for.
    return new OmbrelEdgeReport(w.Edge(), kStatus);
  } else {
    return new Report(w.Geometry(iGeometry), kStatus);
  }
}

// A report that holds several geometries, a null entry, a body, a text with
// the too-small-face text in it, a pathology and a V4 datum.
template <typename Report>
Report& Prepared(World& w) {
  Report* report = NewReport<Report>(w, 0);
  // The world owns the report before anything else is called on it, so an exception further down
  // cannot lose it. The raw pointer stays valid, since the report itself does not move when it is
  // adopted.
  w.Adopt(std::unique_ptr<OmbrelGeomReport>(report));
  ZORListPtrZORGeometry geometries;
  // With the entries below, the list handed over reads 0, -1, 1, 2 in a snapshot, or 3, -1, 1, 2
  // for an edge report. The null entry is there on purpose: it must be kept in place without being
  // counted as a reference.
  geometries.Append(std::is_same_v<Report, OmbrelEdgeReport> ? w.Edge() : w.Geometry(0));
  geometries.Append(nullptr);
  geometries.Append(w.Geometry(1));
  geometries.Append(w.Geometry(2));
  report->SetGeometryInError(geometries);
  report->SetBodyInError(w.Body(0));
  report->IsATooSmallFace();
  report->SetNoUnifier();
  report->SetPathology(5);
  report->SetV4Data(7);
  return *report;
}

// A second report, different in everything, to be assigned over.
template <typename Report>
Report& Other(World& w) {
  // Geometry 2, body 1 and V4 datum 3 stand against the prepared report's four entries, body 0 and
  // datum 7. A half-done assignment then shows up as a record that matches neither side.
  Report* report = NewReport<Report>(w, 2);
  w.Adopt(std::unique_ptr<OmbrelGeomReport>(report));
  report->SetBodyInError(w.Body(1));
  report->IsInError();
  report->SetV4Data(3);
  return *report;
}

// Adds three cases per report class. iClass begins each name, which keeps the names unique across
// the calls in AllCases.
template <typename Report>
void AddRecordCases(std::vector<Case>& cases, const std::string& iClass) {
  Case make;
  make.name = iClass + "_Constructor";
  make.setup = [](World&) {};
  // The raw pointer goes straight into a unique_ptr, with no allocation in between that could fail
  // and lose the report.
  make.run = [](World& w) { w.Adopt(std::unique_ptr<OmbrelGeomReport>(NewReport<Report>(w, 1))); };
  // The report's own block fails as std::bad_alloc and its list as 0x2000E, and both are accepted.
  // The flag also marks the case as a constructor for EveryConstructorHasAllocationPoints.
  make.mayFailAsListNotCreated = true;
  cases.push_back(make);

  Case copy;
  copy.name = iClass + "_CopyConstructor";
  copy.setup = [](World& w) { Prepared<Report>(w); };
  // The copy becomes report 1 beside the original, so CountErrors expects one more reference on
  // every object they share.
  copy.run = [](World& w) { w.Adopt(std::make_unique<Report>(w.At<Report>(0))); };
  copy.mayFailAsListNotCreated = true;
  cases.push_back(copy);

  Case assign;
  assign.name = iClass + "_Assignment";
  // Report 0 is the source and report 1 the target. Under the default strong rule, a failure must
  // leave the target wholly old or wholly equal to the source.
  assign.setup = [](World& w) {
    Prepared<Report>(w);
    Other<Report>(w);
  };
  assign.run = [](World& w) { w.At<Report>(1) = w.At<Report>(0); };
  cases.push_back(assign);
}

using Diagnosis = std::function<void(World&)>;

// Wraps a diagnosis written for its own report class into a case that works on a World. Setup
// makes the prepared report at position 0, which already has a text, so a failure that damages
// that text is noticed.
template <typename Report>
void AddDiagnosis(std::vector<Case>& cases, const std::string& iName,
                  std::function<void(Report&)> iDiagnosis, TextRule iRule) {
  Case c;
  c.name = iName;
  c.setup = [](World& w) { Prepared<Report>(w); };
  // Captured by value, because the case runs long after this function has returned.
  c.run = [iDiagnosis](World& w) { iDiagnosis(w.At<Report>(0)); };
  c.textRule = iRule;
  cases.push_back(c);
}

// A diagnosis made of one lookup leaves the text as it was when it fails;
// one that writes several pieces may stop between two of them.
constexpr TextRule kOneLookup = TextRule::Unchanged;
// Example: if the completed text is made of three pieces, a failure may leave the first one or two
// of them, but not the last without those before it.
constexpr TextRule kPieces = TextRule::Prefix;
// A sentence (the tests' catalogs have some) is written whole or not at all.
constexpr TextRule kSentence = TextRule::Unchanged;

// The rule given with each diagnosis states how its text may look after a failure. When a
// diagnosis changes from one lookup to several writes, its rule has to change with it.
void AddDiagnoses(std::vector<Case>& cases) {
  AddDiagnosis<OmbrelGeomReport>(
      cases, "SetPathology1", [](OmbrelGeomReport& r) { r.SetPathology(1); }, kOneLookup);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "SetPathology6", [](OmbrelGeomReport& r) { r.SetPathology(6); }, kOneLookup);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "IsATooSmallFace", [](OmbrelGeomReport& r) { r.IsATooSmallFace(); }, kOneLookup);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "IsInError", [](OmbrelGeomReport& r) { r.IsInError(); }, kOneLookup);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "SetNoUnifier", [](OmbrelGeomReport& r) { r.SetNoUnifier(); }, kOneLookup);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "WasSuccessfullyHealed", [](OmbrelGeomReport& r) { r.WasSuccessfullyHealed(); },
      kOneLookup);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "ManageBodyWithOnlySmallFaces",
      [](OmbrelGeomReport& r) { r.ManageBodyWithOnlySmallFaces(); }, kOneLookup);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "SetNonMigratedMessage", [](OmbrelGeomReport& r) { r.SetNonMigratedMessage(); },
      kOneLookup);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "IsATooSmallFaceInInternalEliminatedVolume",
      [](OmbrelGeomReport& r) { r.IsATooSmallFaceInInternalEliminatedVolume(); }, kOneLookup);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "HasTheSameFaceOnBothSides",
      [](OmbrelGeomReport& r) { r.HasTheSameFaceOnBothSides(); }, kOneLookup);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "VertexOutsideV4ValidDomain",
      [](OmbrelGeomReport& r) { r.VertexOutsideV4ValidDomain(); }, kOneLookup);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "SetErrorInV4ConcatenationStep",
      [](OmbrelGeomReport& r) { r.SetErrorInV4ConcatenationStep(); }, kOneLookup);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "FaceOutsideV4ValidDomain", [](OmbrelGeomReport& r) { r.FaceOutsideV4ValidDomain(); },
      kOneLookup);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "SetNonMigratedBecauseOfSmallSupport",
      [](OmbrelGeomReport& r) { r.SetNonMigratedBecauseOfSmallSupport(); }, kOneLookup);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "MemoryAllocationFailed", [](OmbrelGeomReport& r) { r.MemoryAllocationFailed(); },
      kOneLookup);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "SetFaceRate", [](OmbrelGeomReport& r) { r.SetFaceRate(0.8, 15, 12); }, kPieces);
  // This case and the next differ only in the second argument, 2 and then 1; the digit at the end
  // of the name tells them apart.
  AddDiagnosis<OmbrelGeomReport>(
      cases, "SetVolumeRate2", [](OmbrelGeomReport& r) { r.SetVolumeRate(0.8, 2, 12); }, kPieces);
  AddDiagnosis<OmbrelGeomReport>(
      cases, "SetVolumeRate1", [](OmbrelGeomReport& r) { r.SetVolumeRate(0.8, 1, 12); }, kPieces);
  // kSentence has the same value as kOneLookup. The separate name records a different reason: the
  // text comes from a sentence in the tests' catalogs.
  AddDiagnosis<OmbrelGeomReport>(
      cases, "SetNumberOfSimplifiedFaces",
      [](OmbrelGeomReport& r) { r.SetNumberOfSimplifiedFaces(3); }, kSentence);

  // From here on the names start with the report class, because several classes have a method of
  // the same name, such as SetNoFaceInsideShell or IsInError.
  AddDiagnosis<OmbrelEdgeReport>(
      cases, "Edge_ComputeTooLargeGapInfo",
      [](OmbrelEdgeReport& r) { r.ComputeTooLargeGapInfo(0.12, 0.01); }, kPieces);
  AddDiagnosis<OmbrelEdgeReport>(
      cases, "Edge_SmallElement", [](OmbrelEdgeReport& r) { r.SmallElement(0.5); }, kSentence);
  AddDiagnosis<OmbrelEdgeReport>(
      cases, "Edge_InvalidEdge", [](OmbrelEdgeReport& r) { r.InvalidEdge(); }, kOneLookup);
  AddDiagnosis<OmbrelEdgeReport>(
      cases, "Edge_NonManifoldConfig", [](OmbrelEdgeReport& r) { r.NonManifoldConfig(); },
      kOneLookup);
  AddDiagnosis<OmbrelEdgeReport>(
      cases, "Edge_TooLargeElement", [](OmbrelEdgeReport& r) { r.TooLargeElement(2.5); }, kPieces);
  AddDiagnosis<OmbrelEdgeReport>(
      cases, "Edge_SmallInvalidElement", [](OmbrelEdgeReport& r) { r.SmallInvalidElement(0.25); },
      kPieces);
  AddDiagnosis<OmbrelEdgeReport>(
      cases, "Edge_BorderFace", [](OmbrelEdgeReport& r) { r.BorderFace(); }, kOneLookup);

  AddDiagnosis<OmbrelBodyReport>(
      cases, "Body_IsInError", [](OmbrelBodyReport& r) { r.IsInError(); }, kOneLookup);
  AddDiagnosis<OmbrelBodyReport>(
      cases, "Body_SetGravityGap", [](OmbrelBodyReport& r) { r.SetGravityGap(0.002); }, kPieces);
  AddDiagnosis<OmbrelBodyReport>(
      cases, "Body_SetVolumeRatio", [](OmbrelBodyReport& r) { r.SetVolumeRatio(1.5); }, kSentence);

  AddDiagnosis<OmbrelLumpReport>(
      cases, "Lump_CannotBeClosed", [](OmbrelLumpReport& r) { r.CannotBeClosed(); }, kOneLookup);
  AddDiagnosis<OmbrelLumpReport>(
      cases, "Lump_CannotBeCreated", [](OmbrelLumpReport& r) { r.CannotBeCreated(); }, kOneLookup);
  AddDiagnosis<OmbrelLumpReport>(
      cases, "Lump_DegeneratedVolume", [](OmbrelLumpReport& r) { r.DegeneratedVolume(); },
      kOneLookup);
  AddDiagnosis<OmbrelLumpReport>(
      cases, "Lump_SeveralConnexDomains", [](OmbrelLumpReport& r) { r.SeveralConnexDomains(); },
      kOneLookup);
  AddDiagnosis<OmbrelLumpReport>(
      cases, "Lump_SetNoFaceInsideShell", [](OmbrelLumpReport& r) { r.SetNoFaceInsideShell(); },
      kOneLookup);
  AddDiagnosis<OmbrelLumpReport>(
      cases, "Lump_LumpCannotBeOriented", [](OmbrelLumpReport& r) { r.LumpCannotBeOriented(); },
      kOneLookup);

  AddDiagnosis<OmbrelShellReport>(
      cases, "Shell_CannotBeJoined", [](OmbrelShellReport& r) { r.CannotBeJoined(); }, kOneLookup);
  AddDiagnosis<OmbrelShellReport>(
      cases, "Shell_CannotBeCreated", [](OmbrelShellReport& r) { r.CannotBeCreated(); },
      kOneLookup);
  AddDiagnosis<OmbrelShellReport>(
      cases, "Shell_SetNoFaceInsideShell", [](OmbrelShellReport& r) { r.SetNoFaceInsideShell(); },
      kOneLookup);
  AddDiagnosis<OmbrelShellReport>(
      cases, "Shell_SeveralConnexDomainsInSkin",
      [](OmbrelShellReport& r) { r.SeveralConnexDomainsInSkin(); }, kOneLookup);

  AddDiagnosis<OmbrelSurfaceReport>(
      cases, "Surface_IsATooSmallElement",
      [](OmbrelSurfaceReport& r) { r.IsATooSmallElement(0.5); }, kPieces);
  AddDiagnosis<OmbrelSurfaceReport>(
      cases, "Surface_CannotBeFitted", [](OmbrelSurfaceReport& r) { r.CannotBeFitted(); },
      kOneLookup);
  AddDiagnosis<OmbrelSurfaceReport>(
      cases, "Surface_PlaneOutsideV4ValidDomain",
      [](OmbrelSurfaceReport& r) { r.PlaneOutsideV4ValidDomain(); }, kOneLookup);

  AddDiagnosis<OmbrelTopoCheckReport>(
      cases, "TopoCheck_SetInvalidV4Volume",
      [](OmbrelTopoCheckReport& r) { r.SetInvalidV4Volume(); }, kOneLookup);
  AddDiagnosis<OmbrelTopoCheckReport>(
      cases, "TopoCheck_SetInvalidFaceDetectedInV4Volume",
      [](OmbrelTopoCheckReport& r) { r.SetInvalidFaceDetectedInV4Volume(); }, kOneLookup);
  AddDiagnosis<OmbrelTopoCheckReport>(
      cases, "TopoCheck_SetInvalidV4Topology",
      [](OmbrelTopoCheckReport& r) { r.SetInvalidV4Topology(); }, kOneLookup);
  AddDiagnosis<OmbrelTopoCheckReport>(
      cases, "TopoCheck_SetWrongMathsBlockForAV4Plane",
      [](OmbrelTopoCheckReport& r) { r.SetWrongMathsBlockForAV4Plane(); }, kOneLookup);

  AddDiagnosis<OmbrelWireReport>(
      cases, "Wire_HasACurveToleranceGap", [](OmbrelWireReport& r) { r.HasACurveToleranceGap(); },
      kOneLookup);
  AddDiagnosis<OmbrelWireReport>(
      cases, "Wire_CannotBeTranslated", [](OmbrelWireReport& r) { r.CannotBeTranslated(); },
      kOneLookup);
  AddDiagnosis<OmbrelWireReport>(
      cases, "Wire_WireMadeOfSmallEdges", [](OmbrelWireReport& r) { r.WireMadeOfSmallEdges(); },
      kOneLookup);
  AddDiagnosis<OmbrelWireReport>(
      cases, "Wire_SetNoFaceInsideShell", [](OmbrelWireReport& r) { r.SetNoFaceInsideShell(); },
      kOneLookup);
}

// Leaves both rules at Strong, the flags off and afterFailure empty. Callers that need something
// else change the case before adding it, or right after through cases.back().
Case Simple(const std::string& iName, std::function<void(World&)> iSetup,
            std::function<void(World&)> iRun) {
  Case c;
  c.name = iName;
  c.setup = std::move(iSetup);
  c.run = std::move(iRun);
  return c;
}

void AddRecordOperations(std::vector<Case>& cases) {
  {
    // Passes a pointer instead of a reference, which selects a different constructor from the copy
    // cases above.
    Case c = Simple(
        "ConstructorFromPointer", [](World& w) { Prepared<OmbrelGeomReport>(w); },
        [](World& w) { w.Adopt(std::make_unique<OmbrelGeomReport>(w.reports[0].get())); });
    c.mayFailAsListNotCreated = true;
    cases.push_back(c);
  }
  {
    Case c = Simple(
        "ConstructorWithNullGeometry", [](World&) {},
        [](World& w) { w.Adopt(std::make_unique<OmbrelGeomReport>(nullptr, kStatus)); });
    c.mayFailAsListNotCreated = true;
    cases.push_back(c);
  }
  cases.push_back(Simple(
      "SelfAssignment", [](World& w) { Prepared<OmbrelGeomReport>(w); },
      [](World& w) {
        // Two references to one report make it a self-assignment. An assignment that let go of the
        // old contents before taking the new ones would lose them here.
        OmbrelGeomReport& report = w.At<OmbrelGeomReport>(0);
        const OmbrelGeomReport& same = *w.reports[0];
        report = same;
      }));
  cases.push_back(Simple(
      "GetData", [](World& w) { Prepared<OmbrelGeomReport>(w); },
      [](World& w) {
        ZORListPtrZORGeometry geometries;
        // The list already has an entry when GetData receives it. The size stored in strings[0]
        // shows what became of that entry, and a run that completes must give the same size as the
        // undisturbed one.
        geometries.Append(w.Geometry(2));
        ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
        int pathology = 0;
        // The text goes straight into the world, so a failure inside GetData is held to the strong
        // rule for texts too.
        w.At<OmbrelGeomReport>(0).GetData(geometries, status, w.texts[0], pathology);
        w.strings[0] = std::to_string(geometries.Size()) + " " + std::to_string(pathology);
      }));
  cases.push_back(Simple(
      "SetGeometryInError", [](World& w) { Prepared<OmbrelGeomReport>(w); },
      [](World& w) {
        // Combines a null entry, a geometry listed twice and one that the report holds already, so
        // old and new references overlap.
        ZORListPtrZORGeometry geometries;
        geometries.Append(w.Geometry(2));
        geometries.Append(nullptr);
        geometries.Append(w.Edge());
        geometries.Append(w.Geometry(2));
        w.At<OmbrelGeomReport>(0).SetGeometryInError(geometries);
      }));
  // The report holds the last reference on geometries that it handed out
  // and gets back, in another order.
  cases.push_back(Simple(
      "SetGeometryInErrorWithItsOwnLastReferences",
      [](World& w) {
        Prepared<OmbrelGeomReport>(w);
        // Geometries 1 and 2 now live only through the report. If SetGeometryInError released the
        // old entries before taking references for the new ones, both would be destroyed while
        // still needed.
        w.Drop(1);
        w.Drop(2);
      },
      [](World& w) {
        OmbrelGeomReport& report = w.At<OmbrelGeomReport>(0);
        ZORListPtrZORGeometry mine;
        ZORV5V4TransactionStatus status = ZORV5V4NotStarted;
        ZORUnicodeString text;
        int pathology = 0;
        report.GetData(mine, status, text, pathology);
        ZORListPtrZORGeometry reversed;
        // The prepared order 0, null, 1, 2 is handed back as 2, 1, null, 0.
        for (int p = mine.Size(); p >= 1; --p) reversed.Append(mine[p]);
        report.SetGeometryInError(reversed);
      }));
  cases.push_back(Simple(
      "SetGeometryInErrorEmptyingTheList",
      [](World& w) {
        Prepared<OmbrelGeomReport>(w);
        // The report holds the last reference on geometry 1, so giving up the list destroys it.
        // CountErrors then expects 0 and leaves the object alone, and the block count shows
        // whether it was freed.
        w.Drop(1);
      },
      [](World& w) {
        ZORListPtrZORGeometry none;
        w.At<OmbrelGeomReport>(0).SetGeometryInError(none);
      }));
  cases.push_back(Simple(
      "SetBodyInError", [](World& w) { Prepared<OmbrelGeomReport>(w); },
      [](World& w) { w.At<OmbrelGeomReport>(0).SetBodyInError(w.Body(1)); }));
  cases.push_back(Simple(
      "SetBodyInErrorWithItsOwnLastReference",
      [](World& w) {
        Prepared<OmbrelGeomReport>(w);
        // Position 4 is body 0, the one Prepared puts into the report. Setting it again must not
        // release it before it has been taken anew.
        w.Drop(4);
      },
      [](World& w) {
        OmbrelGeomReport& report = w.At<OmbrelGeomReport>(0);
        report.SetBodyInError(report.GetBodyInError());
      }));
  cases.push_back(Simple(
      "SettersAndGetters", [](World& w) { Prepared<OmbrelGeomReport>(w); },
      [](World& w) {
        OmbrelGeomReport& report = w.At<OmbrelGeomReport>(0);
        report.UpdateStatus(ZORV5V4Failed);
        report.SetV4Data(-4);
        int v4 = 0;
        report.GetV4Data(v4);
        report.SetBodyInError(nullptr);
        w.strings[0] = std::to_string(v4);
      }));
  // An edge report is destroyed through a pointer to its base class. The completed world has no
  // report left, which is the case StateErrors provides for.
  cases.push_back(Simple(
      "DeleteThroughBase", [](World& w) { Prepared<OmbrelEdgeReport>(w); },
      [](World& w) { w.reports.pop_back(); }));
}

// After a failed first load nothing half-built may stay in the cache: the
// next load must see both catalogs of the chain, whole.
std::string NextLoadErrors(World&) {
  ZORMsgCatalog catalog;
  if (catalog.LoadMsgCatalog("OmbrelReport_msg", nullptr) == 0) return "the next load fails";
  std::string errors;
  for (const char* name :
       {"CannotBeClosed", "SetNoFaceInsideShell", "NoUnifier", "WrongMathsBlock"}) {
    const std::string key = std::string("OmbrelReportServices.") + name;
    // The language that supplied the text decides which form is expected, and the final test then
    // checks that it was the right language.
    const bool french = catalog.GetProviderLanguage(key.c_str()) == "fr";
    const std::string text =
        catalog.GetCatalogMsg(key.c_str()).BuildMessage(nullptr).ConvertToUTF8();
    // The two bytes C3 A9 are UTF-8 for an accented e, so the French text also shows that
    // non-ASCII characters survive the load.
    const std::string expected = french ? std::string("<fr \xC3\xA9t\xC3\xA9 ") + name + ">"
                                        : std::string("<en ") + name + ">";
    // Of the four keys, CannotBeClosed and SetNoFaceInsideShell must come from the French catalog,
    // while NoUnifier and WrongMathsBlock must fall back to English. A chain with only one of its
    // catalogs loaded therefore gives at least one wrong answer.
    const bool shouldBeFrench = std::string(name).find("Shell") != std::string::npos ||
                                std::string(name) == "CannotBeClosed";
    if (text != expected || french != shouldBeFrench) {
      errors += "the next load gives \"" + text + "\" for " + name + "; ";
    }
  }
  // Running out of memory must not be remembered as though a catalog file were faulty.
  if (!ZORMsgCatalog::GetLoadErrors().empty()) errors += "a load error was recorded; ";
  return errors;
}

void AddCatalogOperations(std::vector<Case>& cases) {
  cases.push_back(Simple(
      "use_catalog", [](World&) {},
      [](World& w) {
        w.texts[0] = use_catalog("OmbrelReportServices.CannotBeClosed", "OmbrelReport_msg");
        w.texts[1] = use_catalog("OmbrelReportServices.NoUnifier", "OmbrelReport_msg");
      }));
  cases.push_back(Simple(
      "use_catalogMissingKeyAndCatalog", [](World&) {},
      [](World& w) {
        w.texts[0] = use_catalog("OmbrelReportServices.NoSuchKey", "OmbrelReport_msg");
        w.texts[1] = use_catalog("OmbrelReportServices.NoUnifier", "NoSuchCatalog");
      }));
  cases.push_back(Simple(
      "GetProgressBarComment", [](World&) {},
      [](World& w) {
        // Spreads eight comments over four texts: texts[1], for example, receives comments 1 and
        // 5.
        for (int i = 0; i < 4; ++i) {
          w.texts[static_cast<std::size_t>(i)].Append(GetProgressBarComment(i));
          w.texts[static_cast<std::size_t>(i)].Append(GetProgressBarComment(i + 4));
        }
      }));
  {
    // The first load of the catalogs, from a cold cache.
    Case c = Simple(
        "FirstCatalogLoad", [](World&) { ZORMsgCatalog::ResetCache(); },
        [](World& w) {
          ZORMsgCatalog catalog;
          w.strings[0] = std::to_string(catalog.LoadMsgCatalog("OmbrelReport_msg", nullptr));
          w.texts[0] =
              catalog.GetCatalogMsg("OmbrelReportServices.CannotBeClosed").BuildMessage(nullptr);
          w.texts[1] =
              catalog.GetCatalogMsg("OmbrelReportServices.NoUnifier").BuildMessage(nullptr);
        });
    c.textRule = TextRule::Unchanged;
    // A trial leaves the loaded catalogs behind, so the number of blocks before and after it is
    // not expected to agree.
    c.fillsCache = true;
    c.afterFailure = NextLoadErrors;
    cases.push_back(c);
  }
  {
    // A first load through the library: the diagnosis must not keep a text
    // from a half-loaded chain either.
    Case c = Simple(
        "FirstCatalogLoadThroughADiagnosis",
        [](World& w) {
          Prepared<OmbrelLumpReport>(w);
          // Must follow Prepared, whose diagnoses look texts up and would fill the cache again.
          ZORMsgCatalog::ResetCache();
        },
        [](World& w) { w.At<OmbrelLumpReport>(0).CannotBeClosed(); });
    c.textRule = TextRule::Unchanged;
    c.fillsCache = true;
    c.afterFailure = NextLoadErrors;
    cases.push_back(c);
  }
  cases.push_back(Simple(
      "CatalogLookups", [](World&) {},
      [](World& w) {
        ZORMsgCatalog catalog;
        // Names the locale explicitly, so this lookup does not depend on the ZOR_LANGUAGE that
        // main sets.
        catalog.LoadMsgCatalog("OmbrelReport_msg", "fr_CA.UTF-8");
        const ZORMsg message = catalog.GetCatalogMsg("OmbrelReportServices.TooSmallFace");
        w.texts[0] = message.BuildMessage(nullptr);
        w.strings[0] = catalog.GetProviderLanguage("OmbrelReportServices.TooSmallFace");
        w.strings[1] = catalog.GetProviderLanguage("OmbrelReportServices.NoUnifier");
      }));
  cases.push_back(Simple(
      "CatalogSettings", [](World&) {},
      [](World& w) {
        std::string joined;
        for (const std::string& folder : ZORMsgCatalog::GetSearchPath()) joined += folder + ";";
        for (const std::string& language : ZORMsgCatalog::GetLanguageChain("fr_CA.UTF-8")) {
          joined += language + ";";
        }
        joined += std::to_string(ZORMsgCatalog::GetLoadErrors().size());
        w.strings[0] = joined;
      }));
  cases.push_back(Simple(
      "CatalogFileParse", [](World&) {},
      [](World& w) {
        std::vector<ZORCatalogEntry> entries;
        std::vector<ZORCatalogDiagnostic> errors;
        const bool ok = ZORCatalogFile::Parse(
            "\xEF\xBB\xBF// comment\r\nA.b = \"one \\u00e9\" \"two\\n\";\r\nLonger.Key_2 = "
            "\"a text that is long enough not to fit in a small string\";\n",
            "good.catalog", entries, errors);
        w.strings[0] = std::to_string(ok) + " " + std::to_string(entries.size());
      }));
  cases.push_back(Simple(
      "CatalogFileParseErrors", [](World&) {},
      [](World& w) {
        std::vector<ZORCatalogEntry> entries;
        std::vector<ZORCatalogDiagnostic> errors;
        // Each line brings another mistake: a missing semicolon, the key A a second time, a
        // missing equals sign, an unknown escape, and the bytes C0 AF, which are not valid UTF-8.
        // Building the messages adds allocations of its own.
        const bool ok = ZORCatalogFile::Parse(
            "A = \"x\"\nA = \"y\";\nB \"z\";\nC = \"\\q\";\nD = \"\xC0\xAF\";\n", "bad.catalog",
            entries, errors);
        std::string text = std::to_string(ok);
        for (const ZORCatalogDiagnostic& d : errors) text += "|" + d.ToString();
        w.strings[0] = text;
      }));
  cases.push_back(Simple(
      "CatalogFileRead", [](World&) {},
      [](World& w) {
        std::vector<ZORCatalogEntry> entries;
        std::vector<ZORCatalogDiagnostic> errors;
        const bool ok = ZORCatalogFile::Read(
            OMBREL_RELIABILITY_DATA_DIR "/en/OmbrelReport_msg.catalog", entries, errors);
        const bool missing =
            ZORCatalogFile::Read(OMBREL_RELIABILITY_DATA_DIR "/none.catalog", entries, errors);
        w.strings[0] = std::to_string(ok) + std::to_string(missing) + std::to_string(errors.size());
      }));
}

void AddListOperations(std::vector<Case>& cases) {
  using RL = ZORListPtrOmbrelGeomReport;
  auto withLists = [](World& w) {
    Prepared<OmbrelGeomReport>(w);
    Other<OmbrelGeomReport>(w);
    w.reportLists.push_back(std::make_unique<RL>());
    // The 40 entries alternate between the two reports, which a snapshot shows as 100, 101, 100,
    // 101 and so on. Copying that many needs a block that can fail.
    for (int i = 0; i < 40; ++i)
      w.reportLists[0]->Append(w.reports[static_cast<std::size_t>(i % 2)].get());
    w.reportLists.push_back(std::make_unique<RL>(2));
    w.reportLists[1]->Append(w.reports[1].get());
  };
  cases.push_back(Simple(
      "ReportList_Constructor", [](World&) {},
      [](World& w) {
        w.reportLists.push_back(std::make_unique<RL>());
        w.reportLists.push_back(std::make_unique<RL>(100));
      }));
  // Applies to the case added just above, so nothing may be inserted between the two statements.
  cases.back().listRule = ListRule::Prefix;
  cases.push_back(Simple("ReportList_CopyConstructor", withLists, [](World& w) {
    w.reportLists.push_back(std::make_unique<RL>(*w.reportLists[0]));
  }));
  cases.push_back(Simple("ReportList_Assignment", withLists,
                         [](World& w) { *w.reportLists[1] = *w.reportLists[0]; }));
  {
    Case c = Simple("ReportList_Append", withLists, [](World& w) {
      for (int i = 0; i < 100; ++i) w.reportLists[1]->Append(w.reports[0].get());
    });
    // The list grows several times on the way, and the appends before a failure stay. Starting
    // from 101, a run stopped after two of them leaves 101, 100, 100.
    c.listRule = ListRule::Prefix;
    cases.push_back(c);
  }
  cases.push_back(Simple("ReportList_EditAndCompare", withLists, [](World& w) {
    RL& list = *w.reportLists[0];
    list[1] = w.reports[1].get();
    list.RemovePosition(2);
    w.strings[0] = std::to_string(list.RemovePosition(3, 5u)) + std::to_string(list.Size()) +
                   std::to_string(list == *w.reportLists[1]) +
                   std::to_string(list != *w.reportLists[1]);
    w.reportLists[1]->RemoveAll(ZORCollec::FreeAllocatedMemory);
    list.RemoveAll(ZORCollec::KeepAllocatedMemory);
  }));
}

void AddPlatformOperations(std::vector<Case>& cases) {
  // 200 characters do not fit into a string's internal buffer, so copying such a text has to
  // allocate. The lambdas capture it by value because they outlive this function.
  const std::string kLong(200, 'x');
  auto withTexts = [kLong](World& w) {
    w.texts[0] = ZORUnicodeString(("first " + kLong).c_str());
    w.texts[1] = ZORUnicodeString("second");
    w.texts[2] = ZORUnicodeString(("third " + kLong + " first").c_str());
    w.texts[3] = ZORUnicodeString("x");
    w.names[0] = ZORString(("name " + kLong).c_str());
    w.names[1] = ZORString("short");
  };
  cases.push_back(Simple("UnicodeString_Constructors", withTexts, [kLong](World& w) {
    ZORUnicodeString fromLiteral(kLong.c_str());
    ZORUnicodeString fromBytes(kLong.data(), kLong.size());
    ZORUnicodeString copy(w.texts[2]);
    // All the strings are built before the first text is touched, and moving them in comes last.
    w.texts[1] = std::move(copy);
    w.texts[3] = std::move(fromLiteral);
  }));
  cases.push_back(
      Simple("UnicodeString_Assignment", withTexts, [](World& w) { w.texts[1] = w.texts[0]; }));
  cases.push_back(Simple("UnicodeString_Append", withTexts, [](World& w) {
    w.texts[1].Append(w.texts[0]);
    // The text is its own argument, so the source must not be lost when the target's buffer grows.
    w.texts[0].Append(w.texts[0]);
  }));
  cases.push_back(Simple("UnicodeString_BuildFromNum", withTexts, [](World& w) {
    w.texts[0].BuildFromNum(0.8, "%g");
    w.texts[1].BuildFromNum(-12, "%d");
    // The number alone has 301 digits before the point and 300 after it, far more than a small
    // fixed buffer would take.
    w.texts[2].BuildFromNum(1e300, "value %.300f, more text around it");
    w.texts[3].BuildFromNum(42, "%+08d items");
  }));
  cases.push_back(Simple("UnicodeString_ReplaceAll", withTexts, [kLong](World& w) {
    // The replacement itself contains the word being searched for. Text that has been put in must
    // not be searched again, or the replacing would not end.
    w.texts[2].ReplaceAll(ZORUnicodeString("first"), w.texts[0]);
    w.texts[0].ReplaceAll(ZORUnicodeString(kLong.c_str()), ZORUnicodeString("y"));
    // The text is both the object and the pattern, so the pattern changes underneath the operation
    // unless it is dealt with first.
    w.texts[3].ReplaceAll(w.texts[3], w.texts[2]);
  }));
  cases.push_back(Simple("UnicodeString_ConvertToUTF8", withTexts,
                         [](World& w) { w.strings[0] = w.texts[0].ConvertToUTF8(); }));
  cases.push_back(Simple("String_CopyAndAssign", withTexts, [](World& w) {
    ZORString copy(w.names[0]);
    w.names[1] = copy;
    // The pointer leads into the very string that is assigned to. The temporary takes its 50
    // characters before the old contents are replaced.
    w.names[0] = ZORString(w.names[0].CastToCharPtr(), 50);
  }));
  using GL = ZORListPtrZORGeometry;
  auto withGeometryLists = [](World& w) {
    w.geometryLists.push_back(std::make_unique<GL>());
    for (int i = 0; i < 20; ++i)
      w.geometryLists[0]->Append(w.Geometry(static_cast<std::size_t>(i % 3)));
    w.geometryLists.push_back(std::make_unique<GL>());
    // A single null entry gives the second list an earlier state of its own, -1, which an
    // assignment must either keep or replace completely.
    w.geometryLists[1]->Append(nullptr);
  };
  cases.push_back(Simple("GeometryList_CopyAndAssign", withGeometryLists, [](World& w) {
    w.geometryLists.push_back(std::make_unique<GL>(*w.geometryLists[0]));
    *w.geometryLists[1] = *w.geometryLists[0];
  }));
  {
    Case c = Simple("GeometryList_Append", withGeometryLists, [](World& w) {
      w.geometryLists[1]->Append(*w.geometryLists[0]);
      // Appends the list to itself, so the source grows while it is being read. The one entry plus
      // 20 makes 21, doubled 42, and the 50 edges below bring it to 92.
      w.geometryLists[1]->Append(*w.geometryLists[1]);
      for (int i = 0; i < 50; ++i) w.geometryLists[1]->Append(w.Edge());
    });
    c.listRule = ListRule::Prefix;
    cases.push_back(c);
  }
  cases.push_back(Simple("GeometryList_ReserveAndRemove", withGeometryLists, [](World& w) {
    // Asks for room only: the entries must stay the same whether or not this succeeds.
    w.geometryLists[1]->Reserve(500);
    w.geometryLists[0]->RemoveAll(ZORCollec::FreeAllocatedMemory);
    w.geometryLists.push_back(std::make_unique<GL>(64));
  }));
  auto withRawLists = [](World& w) {
    Prepared<OmbrelGeomReport>(w);
    w.rawLists.push_back(std::make_unique<ZORRawCollPV>());
    // Entries are bare addresses of the one report, so each shows as 100 in a snapshot.
    for (int i = 0; i < 20; ++i) w.rawLists[0]->Append(w.reports[0].get());
    w.rawLists.push_back(std::make_unique<ZORRawCollPV>(4));
  };
  cases.push_back(Simple("RawCollection_CopyAndAssign", withRawLists, [](World& w) {
    w.rawLists.push_back(std::make_unique<ZORRawCollPV>(*w.rawLists[0]));
    *w.rawLists[1] = *w.rawLists[0];
  }));
  {
    Case c = Simple("RawCollection_Append", withRawLists, [](World& w) {
      for (int i = 0; i < 50; ++i) w.rawLists[1]->Append(nullptr);
    });
    c.listRule = ListRule::Prefix;
    cases.push_back(c);
  }
  cases.push_back(Simple(
      "Geometry_New", [](World&) {},
      [](World& w) {
        // The deleter calls Release because geometries are reference-counted and not deleted
        // directly. Ownership passes to the world in Add, and only then is the pointer let go of
        // without a release.
        std::unique_ptr<ZORGeometry, void (*)(ZORGeometry*)> made(
            new ZORBody, [](ZORGeometry* g) { g->Release(); });
        w.Add(made.get());  // room reserved: cannot throw
        (void)made.release();
      }));
  cases.push_back(Simple(
      "InternalError_Throw", [](World&) {},
      [](World& w) {
        // Only the library's own error is caught here. If creating the error object fails, the
        // std::bad_alloc passes through to Run, as for any other operation.
        try {
          (new OmbrelGeometryInternalError(kMissingData))->Throw(__FILE__, __LINE__, nullptr);
        } catch (const OmbrelGeometryInternalError& e) {
          // The id 0x20001 reads 131073 in decimal. The line comes from the one Throw above, so it
          // is the same in each trial and the strings compare equal.
          w.strings[0] = std::to_string(e.GetId()) + " " + std::to_string(e.GetLine());
        }
      }));
}

// Only builds descriptions and runs no operation, so it can be called repeatedly and has no effect
// on the catalogs or the block count.
std::vector<Case> AllCases() {
  std::vector<Case> cases;
  AddRecordCases<OmbrelGeomReport>(cases, "GeomReport");
  AddRecordCases<OmbrelEdgeReport>(cases, "EdgeReport");
  AddRecordCases<OmbrelBodyReport>(cases, "BodyReport");
  AddRecordCases<OmbrelLumpReport>(cases, "LumpReport");
  AddRecordCases<OmbrelShellReport>(cases, "ShellReport");
  AddRecordCases<OmbrelSurfaceReport>(cases, "SurfaceReport");
  AddRecordCases<OmbrelTopoCheckReport>(cases, "TopoCheckReport");
  AddRecordCases<OmbrelWireReport>(cases, "WireReport");
  AddRecordOperations(cases);
  AddDiagnoses(cases);
  AddCatalogOperations(cases);
  AddListOperations(cases);
  AddPlatformOperations(cases);
  return cases;
}

// GoogleTest finds this through the namespace of Case. Without it, a failing test would print the
// raw bytes of the parameter instead of its name.
void PrintTo(const Case& iCase, std::ostream* oStream) { *oStream << iCase.name; }

class EveryAllocationFails : public ::testing::TestWithParam<Case> {};

TEST_P(EveryAllocationFails, OneAtATimeAndFromThenOn) {
  const Case& c = GetParam();
  // With Succeed, a single allocation fails and later ones work. With Fail, all later ones fail
  // too, which also reaches clean-up or error paths that allocate themselves.
  for (AfterFailure after : {AfterFailure::Succeed, AfterFailure::Fail}) {
    const Outcome outcome = TryEveryAllocation(c, after);
    const char* modeName = after == AfterFailure::Succeed ? "once" : "from then on";
    for (const std::string& error : outcome.errors) {
      // Does not end the test, so all the errors of a case are listed and the second mode still
      // runs.
      ADD_FAILURE() << c.name << ", failing " << modeName << ", " << error;
    }
    std::printf("%s, failing %s: %ld allocation points\n", c.name.c_str(), modeName,
                outcome.points);
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, EveryAllocationFails, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& iCase) {
                           return iCase.param.name;
                         });

// The hook reaches allocations made inside the libraries, and a failing list
// allocation in a constructor is the internal error 0x2000E.
TEST(AllocationHook, ReachesTheLibraries) {
  const ZORUnicodeString text(std::string(100, 'a').c_str());
  {
    const ScopedAllocationFailure failing({0, AfterFailure::Succeed});
    // The 100 characters do not fit inside the string object, so the copy must allocate, and that
    // first allocation fails.
    EXPECT_THROW(ZORUnicodeString copy(text), std::bad_alloc);
  }
  ZORGeometry* geometry = new ZORGeometry;
  {
    const ScopedAllocationFailure failing({0, AfterFailure::Succeed});
    try {
      // The report itself is on the stack, so the first allocation is one that its constructor
      // makes.
      OmbrelGeomReport report(geometry, kStatus);
      ADD_FAILURE() << "the report was made without its list";
    } catch (const OmbrelGeometryInternalError& e) {
      EXPECT_EQ(e.GetId(), kListNotCreated);
    }
  }
  // Only the reference from creation is left: a constructor that fails must not keep one on the
  // geometry it was given.
  EXPECT_EQ(geometry->GetRefCount(), 1u);
  geometry->Release();
}

// Every report class's constructor and copy do allocate: a case list that
// fails nothing would prove nothing.
TEST(AllocationHook, EveryConstructorHasAllocationPoints) {
  for (const Case& c : AllCases()) {
    // The flag serves as the mark of a constructor case: two for each of the eight report classes,
    // plus the two in AddRecordOperations.
    if (!c.mayFailAsListNotCreated) continue;
    EXPECT_GT(TryEveryAllocation(c, AfterFailure::Succeed).points, 0) << c.name;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything calls ICU, which takes its blocks through the hook then.
  if (!ombrel_test::RouteIcuAllocations()) {
    // Going on would leave ICU's allocations out of the trials, and the results would look better
    // than they are.
    std::fprintf(stderr, "ICU's allocations cannot be routed through the hook\n");
    return 1;
  }
  // The tests' own catalogs, English and a partial French translation, so
  // that a first load reads two files.
  setenv("ZOR_CATALOG_PATH", OMBREL_RELIABILITY_DATA_DIR, 1);
  // The final 1 overwrites what the caller's environment has, so the expected French and English
  // texts do not depend on the machine's settings.
  setenv("ZOR_LANGUAGE", "fr", 1);
  // Drops whatever may have been loaded before the two variables were set, so the load below uses
  // the tests' catalogs.
  ZORMsgCatalog::ResetCache();
  // Loaded once before any block is counted; cases that need a cold cache
  // make one.
  use_catalog("OmbrelReportServices.OpenFace", "OmbrelReport_msg");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
