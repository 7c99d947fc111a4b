// Writing a file whole or not at all: the content goes to a temporary file in
// the target's folder, is flushed to the disk, and is then renamed over the
// target. A full disk, a folder that cannot be written or a crash part way
// leave the old file as it was, and a reader never sees half a file.
//
// Threads: safe to use from several threads for different targets.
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

// The same for content that comes in pieces, so that it need not be held
// whole: Write appends to the temporary file, Commit puts it in place. An
// object destroyed before a successful Commit removes its temporary file and
// leaves the target as it was. After the first failure every call returns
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
  bool Fail(const char* iWhat, int iErrno);

  std::string _Path;
  std::string _Temporary;
  int _Descriptor = -1;
  bool _Committed = false;
  std::string _Error;
};

}  // namespace ombrel_report_tool

#endif
