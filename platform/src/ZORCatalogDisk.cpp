/*
 * Opens, examines and reads catalog files, turning failures into diagnostics. Open must succeed
 * before ReadAll, which relies on the descriptor, path and size that it stores. ReadWholeFile runs
 * both on a local OpenedFile, whose destructor closes the descriptor on every return.
 */
#include "ZORCatalogDisk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

namespace zor_catalog {

void AddFileError(const std::string& iPath, std::string iMessage,
                  std::vector<ZORCatalogDiagnostic>& oErrors) {
  ZORCatalogDiagnostic error;
  error.File = iPath;
  error.Message = std::move(iMessage);
  oErrors.push_back(std::move(error));
}

// The message is a string of its own, not a pointer into a shared buffer as strerror may return.
std::string ErrnoText(int iErrno) { return std::generic_category().message(iErrno); }

OpenedFile::~OpenedFile() {
  if (_Fd >= 0) ::close(_Fd);
}

ReadResult OpenedFile::Open(const std::string& iPath, std::vector<ZORCatalogDiagnostic>& oErrors,
                            int* oAbsentErrno) {
  if (_Fd >= 0) ::close(_Fd);
  _Path = iPath;
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused
  // below as not a regular file.
  _Fd = ::open(iPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (_Fd < 0) {
    const int error = errno;
    // Nothing stands at a path that is missing, runs through a file, or is
    // too long to name.
    if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG) {
      if (oAbsentErrno != nullptr) *oAbsentErrno = error;
      return ReadResult::kAbsent;
    }
    AddFileError(iPath, "cannot open the file: " + ErrnoText(error), oErrors);
    return ReadResult::kFailed;
  }
  struct stat status {};
  // Examines the descriptor, not the path, so that the identity belongs to the file that ReadAll
  // will read even if the path is replaced meanwhile. The failures below leave the descriptor open
  // for the destructor or the next Open to close.
  if (::fstat(_Fd, &status) != 0) {
    AddFileError(iPath, "cannot examine the file: " + ErrnoText(errno), oErrors);
    return ReadResult::kFailed;
  }
  if (!S_ISREG(status.st_mode)) {
    AddFileError(iPath, "not a regular file", oErrors);
    return ReadResult::kFailed;
  }
  const std::uint64_t size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
  if (size > kMaxFileBytes) {
    AddFileError(iPath, "the file is larger than the 256 MiB that a catalog may hold", oErrors);
    return ReadResult::kFailed;
  }
  _Identity.device = static_cast<std::uint64_t>(status.st_dev);
  _Identity.inode = static_cast<std::uint64_t>(status.st_ino);
  _Identity.size = size;
  // Widened before multiplying, so that the product is computed in 64 bits: 2 s and 5 ns give
  // 2000000005.
  _Identity.modifiedNs =
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  _Identity.changedNs =
      static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
  return ReadResult::kRead;
}

ReadResult OpenedFile::ReadAll(std::string& oContent, std::vector<ZORCatalogDiagnostic>& oErrors) {
  oContent.clear();
  // Read to the end, not to the size seen: the file may change meanwhile.
  std::string content;
  // The extra byte lets an unchanged file finish without growing the buffer: 100 bytes fill 100 of
  // 101, and the next read, with room for one, returns 0. An empty file still gets a buffer of one
  // byte.
  content.resize(static_cast<std::size_t>(_Identity.size) + 1);
  std::size_t filled = 0;
  for (;;) {
    // Must come before the read: with no room left, read would be asked for 0 bytes and its 0
    // would pass for the end of the file. Growth stops at kMaxFileBytes + 1, so a full buffer of
    // that size proves the file too large.
    if (filled == content.size()) {
      if (content.size() > kMaxFileBytes) {
        AddFileError(_Path, "the file grew past the 256 MiB that a catalog may hold", oErrors);
        return ReadResult::kFailed;
      }
      content.resize(std::min(content.size() * 2, kMaxFileBytes + 1));
    }
    const ssize_t got = ::read(_Fd, &content[filled], content.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      AddFileError(_Path, "cannot read the file: " + ErrnoText(errno), oErrors);
      return ReadResult::kFailed;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  content.resize(filled);
  // Handed over only once complete, so a failed read leaves oContent empty.
  oContent.swap(content);
  return ReadResult::kRead;
}

ReadResult ReadWholeFile(const std::string& iPath, std::string& oContent,
                         std::vector<ZORCatalogDiagnostic>& oErrors, int* oAbsentErrno) {
  // Cleared here too, since ReadAll is not reached when Open fails.
  oContent.clear();
  OpenedFile file;
  const ReadResult opened = file.Open(iPath, oErrors, oAbsentErrno);
  if (opened != ReadResult::kRead) return opened;
  return file.ReadAll(oContent, oErrors);
}

}  // namespace zor_catalog
