// PO files written by gettext's own writer (libgettextpo), so that the
// gettext tools, which lay files out the same way, leave a file of the tool's
// as it is. Threads: one file at a time per thread; any thread may call.
#ifndef PoFileWriter_h
#define PoFileWriter_h

#include <string>
#include <vector>

#include "PoWriter.h"

namespace ombrel_report_tool {

// A whole PO file, iEntries[0] being the header, laid out by gettext's own
// writer (libgettextpo), so that msgmerge, msgcat and msgattrib, which lay
// files out the same way, leave a file written here as it is. gettext knows
// only its own flags (fuzzy, the formats); the others, which it would drop,
// are set into its "#," lines afterwards. Throws std::runtime_error when
// the writer fails (no temporary folder, no memory).
std::string PoFileText(const std::vector<PoEntry>& iEntries);

}  // namespace ombrel_report_tool

#endif
