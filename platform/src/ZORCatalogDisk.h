// ZORCatalogDisk: the reading of catalog files from disk, apart from their
// parsing: how a file is opened, examined, bounded in size and read whole.
// Internal to the platform library.
#ifndef ZORCatalogDisk_h
#define ZORCatalogDisk_h

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ZORCatalogFile.h"

namespace zor_catalog {

enum class ReadResult { kRead, kAbsent, kFailed };

constexpr std::size_t kMaxFileBytes = ZORCatalogFile::kMaxFileBytes;

// What tells a file apart from its earlier versions without reading it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;  // status change: any write, rename or chmod moves it

  bool operator==(const FileIdentity& iOther) const noexcept {
    return device == iOther.device && inode == iOther.inode && size == iOther.size &&
           modifiedNs == iOther.modifiedNs && changedNs == iOther.changedNs;
  }
};

// A catalog file opened and examined, not read yet, so that a caller can
// decide from its identity whether reading is needed. Owns its descriptor.
class OpenedFile {
 public:
  OpenedFile() noexcept = default;
  ~OpenedFile();
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  // kAbsent when nothing stands at the path (a folder on the way is missing
  // or is a file, or the path is too long), with the reason in oAbsentErrno
  // when given; kFailed, with one diagnostic appended, when what stands there
  // is not a regular file, cannot be opened, or is larger than kMaxFileBytes.
  ReadResult Open(const std::string& iPath, std::vector<ZORCatalogDiagnostic>& oErrors,
                  int* oAbsentErrno = nullptr);
  // After a successful Open.
  const FileIdentity& Identity() const noexcept { return _Identity; }
  // Reads to the end, whatever the size seen at Open; kFailed with one
  // diagnostic when reading fails or the file grows past kMaxFileBytes.
  ReadResult ReadAll(std::string& oContent, std::vector<ZORCatalogDiagnostic>& oErrors);

 private:
  int _Fd = -1;
  std::string _Path;
  FileIdentity _Identity;
};

// Opens and reads a whole regular file, as OpenedFile does.
ReadResult ReadWholeFile(const std::string& iPath, std::string& oContent,
                         std::vector<ZORCatalogDiagnostic>& oErrors, int* oAbsentErrno = nullptr);

// Appends a diagnostic about a whole file (no line, no column).
void AddFileError(const std::string& iPath, std::string iMessage,
                  std::vector<ZORCatalogDiagnostic>& oErrors);
// The system's words for an errno value.
std::string ErrnoText(int iErrno);

}  // namespace zor_catalog

#endif
