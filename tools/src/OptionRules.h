// The conventions of the tool's command line, beyond what the option library
// does by itself: numbers read as decimals whatever their leading zeros,
// errors said in the user's words rather than the library's, and help text
// wrapped to the width of the terminal.
#ifndef OptionRules_h
#define OptionRules_h

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

namespace ombrel_report_tool {

// A whole decimal number from iLeast to iMost ("010" is ten, "0x10" and
// "-1" are no such number); the value is rewritten without its leading zeros
// so that the option library, which reads "010" as octal, reads it as ten.
CLI::Validator DecimalNumber(std::uint64_t iLeast, std::uint64_t iMost);

// The message for a usage error: "--elements must be a whole number from 1
// to 1000000", with no word of the option library's own.
std::string UsageMessage(const CLI::ParseError& iError);

// iHelp with each line longer than iWidth columns cut at blanks; the rest of
// an option's description keeps the column where the description starts.
std::string WrappedHelp(const std::string& iHelp, int iWidth);

}  // namespace ombrel_report_tool

#endif
