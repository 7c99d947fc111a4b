// ReportLine: reads one report line of a feed straight into a FeedReport,
// without building a JSON document: the line as the library writes it, and
// any line that differs from it only in spacing, order of fields or
// escapes of the simple kind.
//
// It only ever accepts: every line that it does not read in full and
// without doubt (a syntax it leaves to the general parser, an unknown or
// repeated field, a value out of range, a finding the table does not know),
// it leaves to FeedReader's general path, which refuses it with its reason
// or reads it. So what it accepts it reads as that path would, and what it
// does not accept costs one more read of the line.
//
// No state; safe from any thread on distinct reports.
#ifndef ReportLine_h
#define ReportLine_h

#include <string_view>

#include "feed/FeedReader.h"

namespace ombrel_report_tool {

// True when iLine was read into oReport (all but Line and Object, which it
// leaves as they are); false leaves oReport in an unspecified state.
bool ReadReportLine(std::string_view iLine, FeedReport& oReport);

}  // namespace ombrel_report_tool

#endif
