// The library's report writers writing into an AtomicFile: what they give
// goes to the file as it comes, and the caller commits it, so that a report
// file is whole or not at all like every other file the tool writes.
//
// Threads: as the file it writes. It holds a reference to the file, which
// the caller owns and keeps alive while the sink is used.
#ifndef AtomicFileSink_h
#define AtomicFileSink_h

#include <cstddef>
#include <string_view>

#include "AtomicFile.h"
#include "OmbrelReportWriter.h"

namespace ombrel_report_tool {

class AtomicFileSink : public OmbrelReportSink {
 public:
  explicit AtomicFileSink(AtomicFile& ioFile) : _File(ioFile) {}
  bool Write(const char* iData, std::size_t iSize) override {
    return _File.Write(std::string_view(iData, iSize));
  }

 private:
  AtomicFile& _File;
};

}  // namespace ombrel_report_tool

#endif
