#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace ombrel_report_tool {

namespace {

std::string Failure(const std::string& iWhat, const std::string& iPath, int iErrno) {
  return iWhat + ' ' + iPath + ": " + std::strerror(iErrno);
}

bool WriteAll(int iFd, std::string_view iContent) {
  while (!iContent.empty()) {
    const ssize_t n = ::write(iFd, iContent.data(), iContent.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    iContent.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Creates a new file of a name not taken yet, "FOLDER/.NAME.XXXXXX": hidden
// and beside the target, so that the rename stays in one file system. Made
// with the mode 0666, which the umask reduces as for any new file.
int CreateTemporary(const std::filesystem::path& iFolder, const std::string& iName,
                    std::string& oPath) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix(6, '0');
    for (char& c : suffix) c = kDigits[entropy() % 36];
    oPath = (iFolder / ("." + iName + "." + suffix)).string();
    const int fd = ::open(oPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

AtomicFile::AtomicFile(const std::string& iPath) : _Path(iPath) {
  const std::filesystem::path target(iPath);
  if (target.filename().empty()) {
    _Error = "cannot write " + iPath + ": not a file name";
    return;
  }
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  _Descriptor = CreateTemporary(folder, target.filename().string(), _Temporary);
  if (_Descriptor < 0) {
    _Error = Failure("cannot write", iPath, errno);
    _Temporary.clear();
    return;
  }
  // A file replaced keeps its mode.
  struct stat existing {};
  if (::stat(iPath.c_str(), &existing) == 0 && ::fchmod(_Descriptor, existing.st_mode & 07777) != 0) {
    Fail("cannot write", errno);
  }
}

AtomicFile::~AtomicFile() {
  if (_Descriptor >= 0) ::close(_Descriptor);
  if (!_Committed && !_Temporary.empty()) ::unlink(_Temporary.c_str());
}

bool AtomicFile::Fail(const char* iWhat, int iErrno) {
  if (_Descriptor >= 0) ::close(_Descriptor);
  _Descriptor = -1;
  if (!_Temporary.empty()) ::unlink(_Temporary.c_str());
  _Temporary.clear();
  _Error = Failure(iWhat, _Path, iErrno);
  return false;
}

bool AtomicFile::Write(std::string_view iContent) {
  if (_Descriptor < 0) return false;
  return WriteAll(_Descriptor, iContent) || Fail("cannot write", errno);
}

bool AtomicFile::Commit() {
  if (_Descriptor < 0) return false;
  if (::fsync(_Descriptor) != 0) return Fail("cannot write", errno);
  // close reports what a delayed write met (NFS, quotas).
  const int descriptor = _Descriptor;
  _Descriptor = -1;
  if (::close(descriptor) != 0) return Fail("cannot write", errno);
  if (::rename(_Temporary.c_str(), _Path.c_str()) != 0) return Fail("cannot replace", errno);
  _Committed = true;
  // The rename itself lasts only once the folder is on the disk too; the
  // file is whole either way, so a folder that cannot be synced is no error.
  const std::filesystem::path target(_Path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}

bool WriteFileAtomically(const std::string& iPath, std::string_view iContent, std::string& oError) {
  AtomicFile file(iPath);
  if (file.Write(iContent) && file.Commit()) return true;
  oError = file.Error();
  return false;
}

}  // namespace ombrel_report_tool
