// Writing a file whole or not at all: the content goes to a temporary file in
// the target's folder, is flushed to the disk, and is then renamed over the
// target. A full disk, a folder that cannot be written or a crash part way
// leave the old file as it was, and a reader never sees half a file.
//
// Threads: safe to call from several threads for different targets.
#ifndef AtomicFile_h
#define AtomicFile_h

#include <string>
#include <string_view>

namespace ombrel_report_tool {

// Writes iContent to iPath. A new file gets the mode that the umask leaves
// of 0666; a file replaced keeps its mode. On failure returns false with
// oError saying what failed ("cannot write /x/y: No space left on device"),
// and no temporary file is left behind.
bool WriteFileAtomically(const std::string& iPath, std::string_view iContent, std::string& oError);

}  // namespace ombrel_report_tool

#endif
