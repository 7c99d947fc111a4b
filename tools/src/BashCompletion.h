// BashCompletion: the bash completion script of a CLI11 command line, written
// from the command line's own definition, so that it offers exactly the
// commands and options that the parser takes. Stateless; any thread.
#ifndef OMBREL_REPORT_TOOL_BASH_COMPLETION_H
#define OMBREL_REPORT_TOOL_BASH_COMPLETION_H

#include <ostream>

namespace CLI {
class App;
}

namespace ombrel_report_tool {

// Writes to ioOut a script that, sourced by bash, completes iApp's name:
// the commands of each level, then the options of the command given, and
// after an option that takes a value or where no name fits, file names.
void WriteBashCompletionOf(CLI::App& iApp, std::ostream& ioOut);

}  // namespace ombrel_report_tool

#endif
