// What ombrel-report compare tells of a finished comparison: the summary
// and the entries as text for a reader (in the reader's language, from the
// demo's catalog), as JSON Lines for a program, and as a page in the report
// page's style. Every text that comes from a feed is data: escaped for the
// terminal, for JSON and for HTML.
//
// One thread at a time (the words read the process's catalog settings).
#ifndef ComparisonOutputs_h
#define ComparisonOutputs_h

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "Console.h"
#include "RunComparison.h"

namespace ombrel_report_tool {

class AtomicFile;
class DemoWords;

// What the comparison knows of one feed.
struct ComparedFeed {
  std::string File;  // as the command line named it
  std::string Time;
  std::string Model;
};

struct ComparisonSummary {
  const RunComparison& Comparison;
  ComparedFeed Old;
  ComparedFeed New;
  OmbrelReportSeverity FailOn = OmbrelReportSeverity::Error;
  long long Worsened = 0;  // what the gate counted
};

// "error", for --fail-on and the feeds; none for another text.
bool SeverityFromName(std::string_view iName, OmbrelReportSeverity& oSeverity) noexcept;

// A finding identifier's name, "ComputeTooLargeGapInfo", and the name of
// its argument iArgument, "gap".
std::string_view FindingName(std::uint16_t iFinding) noexcept;
std::string_view ArgumentName(std::uint16_t iFinding, int iArgument) noexcept;

// A number as the feeds spell it: the shortest text that reads back the
// same, or "NaN", "Infinity", "-Infinity".
std::string NumberText(double iValue);

// The words of an entry as the text and the page show them: "changed",
// "warning → error" (or "absent" for a run without the identity), the
// finding ("TooLargeGap", "IsInError #2" for its second in a report, or the
// status of a report without one) and "gap 0.0013 → 0.0021, allowed 0.001".
std::string ClassWord(ChangeClass iClass, const DemoWords& iWords);
std::string SeverityWord(int iSeverityOrAbsent, const DemoWords& iWords);
std::string SeverityText(const ComparisonEntry& iEntry, const DemoWords& iWords);
std::string IdentityName(const ComparisonEntry& iEntry);
std::string ValuesText(const ComparisonEntry& iEntry);
// "old.jsonl (2027-01-05T03:00:00Z, demo seed 1, 120 elements)", printable.
std::string RunLabel(const ComparedFeed& iFeed);

// The order of the counts per change of severity: by the severity reached,
// error first and absent last, then by the one left, absent first.
inline constexpr int kWorstFirst[kSeverityOrAbsentCount] = {3, 2, 1, 0, kAbsent};
inline constexpr int kAbsentFirst[kSeverityOrAbsentCount] = {kAbsent, 0, 1, 2, 3};

void PrintComparison(const ComparisonSummary& iSummary, const DemoWords& iWords,
                     const Console& iConsole, std::ostream& ioOut);

// Write to ioFile, which the caller commits; false when a write failed.
bool WriteComparisonLines(const ComparisonSummary& iSummary, AtomicFile& ioFile);
bool WriteComparisonPage(const ComparisonSummary& iSummary, const DemoWords& iWords,
                         AtomicFile& ioFile);

}  // namespace ombrel_report_tool

#endif
