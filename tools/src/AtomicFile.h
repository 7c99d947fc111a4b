// Writing a file whole or not at all, without destroying what stands at the
// path. A regular file (or a name not taken yet) gets the content through a
// temporary file in its folder, flushed to the disk and then renamed over it:
// a full disk, a folder that cannot be written or a crash part way leave the
// old file as it was, and a reader never sees half a file. The replacement
// keeps the old file's owner, mode, ACL and other extended attributes where
// the process may set them. The temporary file has no name until it is
// whole, so that it vanishes with the process however the process ends;
// where the file system cannot make such a file, it is a hidden
// ".NAME.XXXXXX" beside the target, removed on the signals that end a
// process (hangup, interrupt, termination...): only SIGKILL or a crash
// leaves it.
//
// A symbolic link is followed and its final target replaced that way; the
// link stays a link. A file of several names (hard links) is refused: a
// replacement would part them. A descriptor of the process's own
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is written through as it
// stands: at its offset, appending where it appends, never truncated nor
// replaced. A character device, a FIFO or a socket is written to directly,
// and stays what it is (-o /dev/null). A folder or a block device is
// refused.
//
// Threads: safe to use from several threads for different targets. The
// signals are held back on the calling thread only, for the moments that a
// temporary file takes its name and that name is renamed away: the tool
// writes from one thread.
#ifndef AtomicFile_h
#define AtomicFile_h

#include <string>
#include <string_view>

struct stat;

namespace ombrel_report_tool {

// Writes iContent to iPath. A new file gets the mode that the umask leaves
// of 0666 (and the default ACL of its folder); a file replaced keeps its
// mode and ACL (and its owner, where the process may give it). The folder
// of a new file must exist. On failure returns false with oError saying
// what failed ("cannot write /x/y: No space left on device"), and no
// temporary file is left behind. A stream written directly (a device, FIFO
// or socket) may have taken part of the content before a failure.
bool WriteFileAtomically(const std::string& iPath, std::string_view iContent, std::string& oError);

// The same for content that comes in pieces, so that it need not be held
// whole: Write appends to the temporary file, Commit puts it in place. An
// object destroyed before a successful Commit removes its temporary file and
// leaves the target as it was. A stream (device, FIFO, socket) takes each
// piece as it comes. After the first failure every call returns
// false and Error() says what failed. Not copyable: it stands for one
// temporary file.
class AtomicFile {
 public:
  explicit AtomicFile(const std::string& iPath);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool Write(std::string_view iContent);
  bool Commit();
  const std::string& Error() const noexcept { return _Error; }

 private:
  void OpenOwn(int iDescriptor);
  void OpenDirect(const struct stat& iStatus);
  void OpenTemporary(const std::string& iTarget, const struct stat* iExisting);
  void RemoveTemporary();
  bool Fail(const char* iWhat, int iErrno);

  std::string _Path;
  std::string _Target;     // the file renamed over: _Path, or its links' final target;
                           // empty for a stream written directly
  std::string _Folder;     // of _Target
  std::string _Temporary;  // the temporary file's name, while it has one
  int _Descriptor = -1;
  int _Held = -1;           // the slot that removes _Temporary on a signal
  bool _Anonymous = false;  // the temporary file has no name until Commit
  bool _Socket = false;
  bool _Committed = false;
  std::string _Error;
};

}  // namespace ombrel_report_tool

#endif
