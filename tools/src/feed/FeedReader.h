// FeedReader: reads a JSON Lines feed of the report library (format 1) one
// line at a time, checking each line as it goes, for the commands that work
// on feeds (render, compare). Memory stays that of one line whatever the
// number of reports: a line is refused beyond 16 MiB, or nested deeper than
// 32 levels.
//
// Every problem is a FeedError whose what() is "FILE:LINE: reason": a line
// that is not JSON (a last line cut short is named as such), not an object,
// a feed without its run line or of another format, a report without one of
// its fields or with a field of the wrong type, a finding that the library
// does not know or whose arguments are not exactly the table's, a number out
// of range, a line after the summary, a feed without its summary.
//
// One thread at a time per reader; the reader does not own its stream.
#ifndef FeedReader_h
#define FeedReader_h

#include <istream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "OmbrelFindings.h"

namespace ombrel_report_tool {

// The format this reader reads, which the library writes.
inline constexpr int kFeedFormat = 1;

struct FeedFinding {
  OmbrelFindingId Id{};
  std::vector<double> Arguments;  // in the finding table's order
};

struct FeedRun {
  int Format = 0;
  std::string Tool;
  std::string Version;
  std::string Time;
  std::string Model;
  std::vector<std::string> Languages;
  long long Elements = 0;
};

struct FeedReport {
  long long Line = 0;  // in the file, from 1
  long long Position = 0;
  long long ElementId = 0;
  std::string ElementKind;
  std::string Class;
  std::string Status;
  std::string Severity;
  std::string PathologyName;
  std::string Text;
  int Pathology = 0;
  int V4Datum = 0;
  int GeometryCount = 0;
  bool BodyInError = false;
  std::vector<FeedFinding> Findings;
  // The line as read, every field included; null when the reader drops the
  // objects.
  nlohmann::ordered_json Object;

  // Views of Findings for the library (valid while Findings is unchanged).
  std::vector<OmbrelFinding> Views() const;
};

class FeedError : public std::runtime_error {
 public:
  FeedError(const std::string& iFile, long long iLine, const std::string& iReason);
  const std::string& File() const noexcept { return _File; }
  long long Line() const noexcept { return _Line; }

 private:
  std::string _File;
  long long _Line;
};

// Whether a reader gives each report's line as a JSON object besides its
// fields. Without the objects a report line as the library writes it is
// read straight into the fields, several times faster; every other line
// takes the general path, so that both read and refuse the same lines.
enum class FeedObjects { Kept, Dropped };

class FeedReader {
 public:
  // Reads and checks the run line. Throws FeedError.
  FeedReader(std::istream& ioInput, std::string iFileName,
             FeedObjects iObjects = FeedObjects::Kept);
  FeedReader(const FeedReader&) = delete;
  FeedReader& operator=(const FeedReader&) = delete;

  const FeedRun& Run() const noexcept { return _Run; }
  const std::string& FileName() const noexcept { return _FileName; }

  // The next report into oReport (its buffers reused); false once the
  // summary line is read and nothing follows it. Throws FeedError.
  bool Next(FeedReport& oReport);

  // The summary object, after Next returned false.
  const nlohmann::ordered_json& Summary() const noexcept { return _Summary; }

 private:
  // The next line into _Line, false at the end of the input; _Terminated
  // tells whether it ended with a line end.
  bool ReadLine();
  nlohmann::ordered_json ParseLine();
  [[noreturn]] void Fail(const std::string& iReason) const;

  std::istream& _Input;
  std::string _FileName;
  std::string _Line;
  bool _Terminated = true;
  long long _LineNumber = 0;
  bool _Ended = false;
  FeedObjects _Objects;
  FeedRun _Run;
  nlohmann::ordered_json _Summary;
};

}  // namespace ombrel_report_tool

#endif
