#include "AtomicFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace ombrel_report_tool {

namespace {

namespace fs = std::filesystem;

std::string Failure(const std::string& iWhat, const std::string& iPath, int iErrno) {
  return iWhat + ' ' + iPath + ": " + std::strerror(iErrno);
}

// A socket's reader that went away is an error of this write, not a signal
// that ends the process.
bool WriteAll(int iFd, std::string_view iContent, bool iSocket) {
  while (!iContent.empty()) {
    const ssize_t n = iSocket ? ::send(iFd, iContent.data(), iContent.size(), MSG_NOSIGNAL)
                              : ::write(iFd, iContent.data(), iContent.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    iContent.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// iName cut to at most iBytes bytes, never inside a UTF-8 sequence.
std::string Shortened(const std::string& iName, std::size_t iBytes) {
  if (iName.size() <= iBytes) return iName;
  std::size_t end = iBytes;
  while (end > 0 && (static_cast<unsigned char>(iName[end]) & 0xC0) == 0x80) --end;
  return iName.substr(0, end);
}

// Creates a new file of a name not taken yet, "FOLDER/.NAME.XXXXXX": hidden
// and beside the target, so that the rename stays in one file system. A
// name too long to take the 8 more bytes is shortened in the temporary name
// only. Made with the mode 0666, which the umask reduces as for any new file.
int CreateTemporary(const fs::path& iFolder, const std::string& iName, std::string& oPath) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  constexpr std::size_t kAdded = 8;  // ".", ".XXXXXX"
  const long longest = ::pathconf(iFolder.c_str(), _PC_NAME_MAX);
  const std::size_t room = longest > static_cast<long>(kAdded) ? static_cast<std::size_t>(longest)
                                                               : std::size_t{NAME_MAX};
  const std::string name = Shortened(iName, room - kAdded);
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix(6, '0');
    for (char& c : suffix) c = kDigits[entropy() % 36];
    oPath = (iFolder / ("." + name + "." + suffix)).string();
    const int fd = ::open(oPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Where a write to iPath lands. oTarget is iPath, or the final target of the
// symbolic links that iPath is; oExists says whether something stands there,
// and oStatus what. A device, FIFO or socket reached through links keeps
// iPath as its target: it is opened through them, which also reaches what
// the links of /proc stand for (/dev/stdout on a pipe).
bool Resolve(const std::string& iPath, std::string& oTarget, struct stat& oStatus, bool& oExists,
             std::string& oError) {
  struct stat followed {};
  const bool reached = ::stat(iPath.c_str(), &followed) == 0;
  if (!reached && errno != ENOENT) {
    oError = Failure("cannot write", iPath, errno);
    return false;
  }
  if (reached && !S_ISREG(followed.st_mode)) {
    oTarget = iPath;
    oStatus = followed;
    oExists = true;
    return true;
  }
  // A regular file or nothing: the name to rename over is the last link's.
  std::string current = iPath;
  for (int hops = 0;; ++hops) {
    struct stat own {};
    const bool present = ::lstat(current.c_str(), &own) == 0;
    if (!present && errno != ENOENT) {
      oError = Failure("cannot write", iPath, errno);
      return false;
    }
    if (!present && !reached) break;  // a new name, or a dangling link's target
    if (!present || !S_ISLNK(own.st_mode)) {
      // The links must lead where the system's own lookup went; only a
      // change under our feet or a link of /proc to a file that is gone
      // makes them differ.
      if (!present || !reached || own.st_dev != followed.st_dev || own.st_ino != followed.st_ino) {
        oError = "cannot write " + iPath + ": cannot tell which file its links lead to";
        return false;
      }
      break;
    }
    if (hops == 40) {
      oError = Failure("cannot write", iPath, ELOOP);
      return false;
    }
    std::string link(static_cast<std::size_t>(own.st_size > 0 ? own.st_size : PATH_MAX) + 1, '\0');
    const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
      oError = Failure("cannot write", iPath, length < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    link.resize(static_cast<std::size_t>(length));
    const fs::path next(link);
    current = next.is_absolute() ? link : (fs::path(current).parent_path() / next).string();
  }
  oTarget = current;
  oStatus = followed;
  oExists = reached;
  return true;
}

// Opens a device or FIFO for writing as a shell's redirection does (a FIFO
// waits for its reader), or connects to a socket.
int OpenStream(const std::string& iPath, bool iSocket) {
  if (!iSocket) return ::open(iPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (iPath.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, iPath.c_str(), iPath.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

AtomicFile::AtomicFile(const std::string& iPath) : _Path(iPath) {
  if (iPath.empty()) {
    _Error = "cannot write a file of no name";
    return;
  }
  std::string target;
  struct stat status {};
  bool exists = false;
  if (!Resolve(iPath, target, status, exists, _Error)) return;
  if (exists) {
    switch (status.st_mode & S_IFMT) {
      case S_IFREG:
        break;
      case S_IFCHR:
      case S_IFIFO:
      case S_IFSOCK:
        OpenDirect(status);
        return;
      case S_IFDIR:
        _Error = "cannot write " + iPath + ": it is a folder";
        return;
      case S_IFBLK:
        _Error = "cannot write " + iPath + ": it is a block device, which this tool does not write";
        return;
      default:
        _Error = "cannot write " + iPath + ": not a file";
        return;
    }
  }
  OpenTemporary(target, exists ? &status : nullptr);
}

void AtomicFile::OpenDirect(const struct stat& iStatus) {
  _Socket = S_ISSOCK(iStatus.st_mode);
  _Descriptor = OpenStream(_Path, _Socket);
  if (_Descriptor < 0) {
    _Error = Failure("cannot write", _Path, errno);
    return;
  }
  // A regular file put in the node's place meanwhile would be overwritten in
  // place, untruncated: only the kind of node that was seen is written.
  struct stat opened {};
  if (::fstat(_Descriptor, &opened) != 0 || (opened.st_mode & S_IFMT) != (iStatus.st_mode & S_IFMT)) {
    ::close(_Descriptor);
    _Descriptor = -1;
    _Error = "cannot write " + _Path + ": it changed while it was opened";
  }
}

void AtomicFile::OpenTemporary(const std::string& iTarget, const struct stat* iExisting) {
  const fs::path target(iTarget);
  if (target.filename().empty()) {
    _Error = "cannot write " + _Path + ": not a file name";
    return;
  }
  _Target = iTarget;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
  _Descriptor = CreateTemporary(folder, target.filename().string(), _Temporary);
  if (_Descriptor < 0) {
    _Error = Failure("cannot write", _Path, errno);
    _Temporary.clear();
    return;
  }
  if (iExisting == nullptr) return;
  // A file replaced keeps its owner where the process may give it (root
  // does), then its mode, which a change of owner would clear of set-id bits.
  // Where it may not, the new file is the writer's, as an editor's would be.
  if ((::fchown(_Descriptor, iExisting->st_uid, iExisting->st_gid) != 0 && errno != EPERM) ||
      ::fchmod(_Descriptor, iExisting->st_mode & 07777) != 0) {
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
  return WriteAll(_Descriptor, iContent, _Socket) || Fail("cannot write", errno);
}

bool AtomicFile::Commit() {
  if (_Descriptor < 0) return false;
  const int descriptor = _Descriptor;
  _Descriptor = -1;
  if (_Temporary.empty()) {
    // A stream took the pieces as they came; close still reports a delayed
    // failure of a device.
    if (::close(descriptor) != 0) return Fail("cannot write", errno);
    _Committed = true;
    return true;
  }
  if (::fsync(descriptor) != 0) {
    const int error = errno;
    ::close(descriptor);
    return Fail("cannot write", error);
  }
  // close reports what a delayed write met (NFS, quotas).
  if (::close(descriptor) != 0) return Fail("cannot write", errno);
  if (::rename(_Temporary.c_str(), _Target.c_str()) != 0) return Fail("cannot replace", errno);
  _Committed = true;
  // The rename itself lasts only once the folder is on the disk too; the
  // file is whole either way, so a folder that cannot be synced is no error.
  const fs::path target(_Target);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
