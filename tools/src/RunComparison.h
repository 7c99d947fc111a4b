// RunComparison: what changed between two runs of a migration, told by what
// each report found. A report stands for one identity per finding (its
// element's kind and identifier, the finding's identifier and, when a report
// has the same finding twice, which one it is), or for one identity of its
// status when it has no finding. Each identity falls in one class:
//
//   new         in the new run only, on an element that the old run had
//   resolved    in the old run only, on an element that the new run has
//   persisting  in both, with the same severity and the same numbers
//   changed     in both, with another severity or other numbers
//   missing     in the old run only, on an element that the new run lacks
//   added       in the new run only, on an element that the old run lacked
//
// Memory: the old run is held as one fixed-size row per identity, its numbers
// and a row per element; of the new run, only what is not persisting and the
// elements that the old run lacks. Kinds and statuses are held once each,
// whatever the number of reports. The rows are kept in blocks rather than
// arrays that double, so that what is held stays near what is used. Time:
// linear in the reports, then a sort of the entries that are not persisting.
//
// Feed the old run's reports with AddOld, then the new run's with AddNew,
// then call Finish once; the entries and counts are then read. Errors (an
// element given twice in one run, a run too large for the rows) are thrown as
// ComparisonError, leaving the object unusable. One thread at a time; the
// object owns everything it holds.
#ifndef RunComparison_h
#define RunComparison_h

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "OmbrelReportWriter.h"

namespace ombrel_report_tool {

// In the order in which the entries are told: what got worse first.
enum class ChangeClass : std::uint8_t { New, Changed, Added, Missing, Resolved, Persisting };
inline constexpr int kChangeClassCount = 6;

// "new", "changed", "added", "missing", "resolved", "persisting".
const char* ChangeClassName(ChangeClass iClass) noexcept;

// One finding of a report: its identifier's number and its numbers. The
// numbers are compared bit for bit: the same value read back from a feed
// gives the same bits, and a NaN then equals itself.
struct ComparedFinding {
  std::uint16_t Id = 0;
  const double* Arguments = nullptr;
  int ArgumentCount = 0;
};

// One report of a run, as read from its feed.
struct ComparedReport {
  long long Line = 0;  // in its feed, for the messages
  std::string_view Kind;
  long long Element = 0;
  std::string_view Status;
  OmbrelReportSeverity Severity = OmbrelReportSeverity::None;
  const ComparedFinding* Findings = nullptr;
  std::size_t FindingCount = 0;
};

class ComparisonError : public std::runtime_error {
 public:
  ComparisonError(long long iLine, const std::string& iReason)
      : std::runtime_error(iReason), _Line(iLine) {}
  long long Line() const noexcept { return _Line; }

 private:
  long long _Line;
};

// The most numbers a finding has; the finding table has at most three.
inline constexpr int kMaxArguments = 4;

// One side of an entry: where the identity stood in a run and what it held.
struct ComparedSide {
  bool Present = false;
  long long Line = 0;
  OmbrelReportSeverity Severity = OmbrelReportSeverity::None;
  std::array<double, kMaxArguments> Arguments{};
  int ArgumentCount = 0;
};

struct ComparisonEntry {
  ChangeClass Class = ChangeClass::Persisting;
  std::string_view Kind;
  long long Element = 0;
  // The finding's identifier's number, or 0 with the status for a report
  // without findings.
  std::uint16_t Finding = 0;
  std::string_view Status;
  int Occurrence = 0;  // 0 for a finding's first in its report
  ComparedSide Old;
  ComparedSide New;

  // The severity that orders and gates the entry: the new run's where it
  // has the identity, else the old one's.
  OmbrelReportSeverity Severity() const noexcept {
    return New.Present ? New.Severity : Old.Severity;
  }
};

// Severities and "absent" (no such identity in that run), for the counts
// per change of severity.
inline constexpr int kSeverityOrAbsentCount = kOmbrelReportSeverityCount + 1;
inline constexpr int kAbsent = kOmbrelReportSeverityCount;

class RunComparison {
 public:
  RunComparison();
  RunComparison(const RunComparison&) = delete;
  RunComparison& operator=(const RunComparison&) = delete;

  // Room in the tables for the reports that the old feed's run line
  // announces, so that they are not rebuilt while it is read. A hint.
  void ReserveOld(std::size_t iReports);

  void AddOld(const ComparedReport& iReport);
  void AddNew(const ComparedReport& iReport);
  void Finish();

  // The entries that are not persisting, in their order: by class, then
  // the most severe first, then by kind, element, finding and occurrence.
  std::size_t EntryCount() const noexcept { return _Entries.size(); }
  ComparisonEntry EntryAt(std::size_t iIndex) const;

  long long Count(ChangeClass iClass) const noexcept {
    return _PerClass[static_cast<std::size_t>(iClass)];
  }
  // Identities of severity iOld (or kAbsent) in the old run and iNew (or
  // kAbsent) in the new one; persisting ones included.
  long long SeverityChange(int iOld, int iNew) const noexcept {
    return _PerChange[static_cast<std::size_t>(iOld)][static_cast<std::size_t>(iNew)];
  }
  // What the gate fails on: new or added identities of at least iLowest,
  // and changed ones that rose to at least iLowest.
  long long Worsened(OmbrelReportSeverity iLowest) const noexcept;
  static bool Worsens(const ComparisonEntry& iEntry, OmbrelReportSeverity iLowest) noexcept;

  long long OldReports() const noexcept { return _Reports[0]; }
  long long NewReports() const noexcept { return _Reports[1]; }

 private:
  // One identity of a run: 32 bytes.
  struct Item {
    long long Element;
    std::uint32_t Kind;       // in _Names
    std::uint32_t Name;       // finding number, or kStatusName | status in _Names
    std::uint32_t Arguments;  // first in _Numbers
    std::uint32_t Line;
    std::uint16_t Occurrence;
    std::uint8_t Severity;
    std::uint8_t CountAndMatch;  // argument count, and kMatched
  };
  struct Element {
    long long Id;
    std::uint32_t Kind;
    std::uint32_t OldLine;  // 0: not in that run
    std::uint32_t NewLine;
  };
  // Slots of an open-addressing table: 0 free, else a row's index plus 1.
  class Index {
   public:
    template <class Equal>
    std::uint32_t* Find(std::uint64_t iHash, Equal iEqual);
    void Insert(std::uint64_t iHash, std::uint32_t iRow);
    template <class Rehash>
    void Reserve(std::size_t iRows, Rehash iRehash);
    std::size_t Bytes() const noexcept { return _Slots.capacity() * sizeof(std::uint32_t); }

   private:
    std::vector<std::uint32_t> _Slots;
    std::size_t _Used = 0;
  };
  struct EntryRow {
    ChangeClass Class;
    std::uint32_t Old;  // in _Old, or kNone
    std::uint32_t New;  // in _New, or kNone
  };

  static constexpr std::uint32_t kStatusName = 0x80000000u;
  static constexpr std::uint8_t kMatched = 0x80;
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  void Add(const ComparedReport& iReport, int iSide);
  std::uint32_t NameOf(std::string_view iText);
  std::uint32_t ElementRow(const ComparedReport& iReport, int iSide);
  Item MakeItem(const ComparedReport& iReport, std::uint32_t iKind, std::uint32_t iName,
                std::uint16_t iOccurrence, const ComparedFinding* iFinding, int iSide);
  static std::uint64_t HashOf(const Item& iItem) noexcept;
  static std::uint64_t HashOfElement(std::uint32_t iKind, long long iId) noexcept;
  static bool SameIdentity(const Item& iLeft, const Item& iRight) noexcept;
  bool SameContent(const Item& iOld, const Item& iNew) const noexcept;
  ComparedSide SideOf(const Item& iItem, int iSide) const noexcept;
  void Keep(ChangeClass iClass, std::uint32_t iOld, std::uint32_t iNew);
  void Sort();

  std::vector<std::string> _NameTexts;
  std::unordered_map<std::string, std::uint32_t> _NameIndex;
  std::deque<Element> _Elements;
  Index _ElementIndex;
  std::deque<Item> _Old;
  Index _OldIndex;
  std::deque<Item> _New;  // the new run's identities that are not persisting
  std::array<std::deque<double>, 2> _Numbers;
  std::vector<std::uint32_t> _Occurrences;  // by finding identifier, within one report
  std::vector<EntryRow> _Entries;
  std::array<long long, kChangeClassCount> _PerClass{};
  std::array<std::array<long long, kSeverityOrAbsentCount>, kSeverityOrAbsentCount> _PerChange{};
  std::array<long long, 2> _Reports{};
  bool _Finished = false;
};

}  // namespace ombrel_report_tool

#endif
