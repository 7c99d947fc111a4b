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

bool WriteFileAtomically(const std::string& iPath, std::string_view iContent, std::string& oError) {
  const std::filesystem::path target(iPath);
  if (target.filename().empty()) {
    oError = "cannot write " + iPath + ": not a file name";
    return false;
  }
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::string temporary;
  const int fd = CreateTemporary(folder, target.filename().string(), temporary);
  if (fd < 0) {
    oError = Failure("cannot write", iPath, errno);
    return false;
  }
  auto fail = [&](const char* iWhat) {
    const int error = errno;
    ::unlink(temporary.c_str());
    oError = Failure(iWhat, iPath, error);
    return false;
  };
  // A file replaced keeps its mode.
  struct stat existing {};
  const bool replaced = ::stat(iPath.c_str(), &existing) == 0;
  if ((replaced && ::fchmod(fd, existing.st_mode & 07777) != 0) || !WriteAll(fd, iContent) ||
      ::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return fail("cannot write");
  }
  // close reports what a delayed write met (NFS, quotas).
  if (::close(fd) != 0) return fail("cannot write");
  if (::rename(temporary.c_str(), iPath.c_str()) != 0) return fail("cannot replace");
  // The rename itself lasts only once the folder is on the disk too; the
  // file is whole either way, so a folder that cannot be synced is no error.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}

}  // namespace ombrel_report_tool
