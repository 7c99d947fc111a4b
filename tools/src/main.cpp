// ombrel-report: the command-line tool for the catalogs of OmbrelReportServices
// and a demonstration of the library at work. See `ombrel-report --help`.

#include <exception>
#include <iostream>

#include "Commands.h"

int main(int argc, char** argv) {
  OmbrelReportTool::Streams streams{std::cout, std::cerr,
                                    OmbrelReportTool::Console::ForStandardOutput()};
  try {
    const int status = OmbrelReportTool::RunCommandLine(argc, argv, streams);
    std::cout.flush();
    return status;
  } catch (const std::exception& e) {
    // Nothing in the tool expects to fail this way; say what broke rather
    // than abort without a word.
    std::cerr << "ombrel-report: " << e.what() << '\n';
    return 1;
  }
}
