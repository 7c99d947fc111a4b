// What demo, render and compare share of a comparison with an earlier run:
// a feed read into one side of a RunComparison, and the change of each
// report of the new side as the library's page and SARIF log take it.
//
// One thread at a time; BaselineChanges holds a byte per report of its own.
#ifndef RunBaseline_h
#define RunBaseline_h

#include <cstdint>
#include <string>
#include <vector>

#include "ComparisonOutputs.h"
#include "OmbrelReportWriter.h"
#include "RunComparison.h"

namespace ombrel_report_tool {

// Reads the feed at iPath into the old or the new side of ioComparison and
// what it says of its run into oFeed. ioFormat is the format of a feed read
// before (0: none), named ioFormatFile; a feed of another one is refused.
// Throws FeedError (FILE:LINE: reason), UnreadableFeed when the file cannot
// be opened.
void ReadFeedSide(const std::string& iPath, bool iOld, RunComparison& ioComparison,
                  ComparedFeed& oFeed, int& ioFormat, std::string& ioFormatFile);

struct UnreadableFeed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The new side's reports of a finished comparison, by position (a report's
// line in its feed less the run line): new when one of its identities is
// new or on an added element, updated when one changed, else unchanged; and
// the old side's findings that are gone. Reads iComparison, which must
// outlive it, for those.
class BaselineChanges : public OmbrelReportBaseline {
 public:
  explicit BaselineChanges(const RunComparison& iComparison);
  OmbrelReportChange ChangeAt(int iPosition) const override;
  long long Gone() const override { return _Gone; }
  long long GoneFindingCount() const override {
    return static_cast<long long>(_GoneFindings.size());
  }
  OmbrelGoneFinding GoneFindingAt(long long iIndex) const override;

 private:
  const RunComparison& _Comparison;
  std::vector<std::uint8_t> _Changes;  // by position less one
  long long _Gone = 0;
  std::vector<std::size_t> _GoneFindings;  // entries of the comparison
  mutable ComparisonEntry _Shown;          // what the last view points into
};

}  // namespace ombrel_report_tool

#endif
