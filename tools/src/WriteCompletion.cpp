// Writes the bash completion of ombrel-report to standard output; run by the
// build, which installs what it writes with the tool.
#include <iostream>

#include "Commands.h"

int main() {
  ombrel_report_tool::WriteBashCompletion(std::cout);
  std::cout.flush();
  return std::cout ? 0 : 1;
}
