// ombrel-report: the command-line tool for the catalogs of OmbrelReportServices
// and a demonstration of the library at work. See `ombrel-report --help`.

#include <signal.h>
#include <unistd.h>

#include <exception>
#include <iostream>

#include "Commands.h"
#include "OutputFile.h"

int main(int argc, char** argv) {
  // A reader that leaves early (a FIFO, "| head") is a write that failed,
  // told and given status 1 like any other, not a signal that ends the tool
  // without a word.
  ::signal(SIGPIPE, SIG_IGN);
  ombrel_report_tool::OutputFile out(STDOUT_FILENO);
  ombrel_report_tool::Streams streams{out, std::cerr,
                                      ombrel_report_tool::Console::ForStandardOutput()};
  try {
    return ombrel_report_tool::RunCommandLine(argc, argv, streams);
  } catch (const std::exception& e) {
    // Nothing in the tool expects to fail this way; say what broke rather
    // than abort without a word. The message may quote a file's bytes.
    std::cerr << "ombrel-report: " << ombrel_report_tool::Printable(e.what()) << '\n';
    return 1;
  }
}
