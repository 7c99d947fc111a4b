// Writing a file whole or not at all, without destroying what stands at the
// path. A regular file (or a name not taken yet) gets the content through a
// temporary file in its folder, flushed to the disk and then renamed over it:
// a full disk, a folder that cannot be written or a crash part way leave the
// old file as it was, and a reader never sees half a file. A symbolic link is
// followed and its final target replaced that way; the link stays a link. A
// character device, a FIFO or a socket is written to directly, and stays
// what it is (-o /dev/stdout, -o /dev/null). A folder or a block device is
// refused.
//
// Threads: safe to call from several threads for different targets.
#ifndef AtomicFile_h
#define AtomicFile_h

#include <string>
#include <string_view>

namespace ombrel_report_tool {

// Writes iContent to iPath. A new file gets the mode that the umask leaves
// of 0666; a file replaced keeps its mode (and its owner, where the process
// may give it). The folder of a new file must exist. On failure returns false
// with oError saying what failed ("cannot write /x/y: No space left on
// device"), and no temporary file is left behind. A stream written directly
// (a device, FIFO or socket) may have taken part of the content before a
// failure.
bool WriteFileAtomically(const std::string& iPath, std::string_view iContent, std::string& oError);

}  // namespace ombrel_report_tool

#endif
