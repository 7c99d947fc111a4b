#include "AtomicFile.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "RemovedOnSignal.h"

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

// Gives a file a name not taken yet, "FOLDER/.NAME.XXXXXX": hidden and
// beside the target, so that the rename stays in one file system. A name too
// long to take the 8 more bytes is shortened in the temporary name only.
// iMake makes the file of the name it is given, returning -1 with errno set
// when it cannot (EEXIST: another name is tried).
template <class Make>
int MakeFreshName(const fs::path& iFolder, const std::string& iName, std::string& oPath,
                  Make iMake) {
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
    const int made = iMake(oPath);
    if (made >= 0 || errno != EEXIST) return made;
  }
  return -1;
}

// The name under which /proc shows the process its descriptor iFd.
std::string ProcName(int iFd) { return "/proc/self/fd/" + std::to_string(iFd); }

// The target of the symbolic link iLink, read whole; false with errno set
// when it cannot be read.
bool ReadLink(const std::string& iLink, std::size_t iSize, std::string& oTarget) {
  // The links of /proc tell a size of their own, not their target's.
  std::string link(std::max(iSize, std::size_t{PATH_MAX}) + 1, '\0');
  const ssize_t length = ::readlink(iLink.c_str(), link.data(), link.size());
  if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
    if (length >= 0) errno = ENAMETOOLONG;
    return false;
  }
  link.resize(static_cast<std::size_t>(length));
  const fs::path next(link);
  oTarget = next.is_absolute() ? link : (fs::path(iLink).parent_path() / next).string();
  return true;
}

bool AllDigits(const std::string& iText) {
  if (iText.empty() || iText.size() > 9) return false;
  for (const char c : iText) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Whether iFolder, a real path, is where /proc lists this process's own
// descriptors: /proc/PID/fd, or the same of one of its threads. The PID is
// the one /proc knows the process by, which is not getpid()'s where /proc
// belongs to another PID namespace.
bool IsOwnDescriptorFolder(const std::string& iFolder) {
  char self[PATH_MAX];
  if (::realpath("/proc/self", self) == nullptr) return false;
  const std::string own = self;
  if (iFolder == own + "/fd") return true;
  const std::string task = own + "/task/";
  if (iFolder.compare(0, task.size(), task) != 0 || iFolder.size() < task.size() + 3) return false;
  const std::string thread = iFolder.substr(task.size(), iFolder.size() - task.size() - 3);
  return AllDigits(thread) && iFolder.compare(iFolder.size() - 3, 3, "/fd") == 0;
}

// The descriptor of the process's own that iPath names, as /dev/stdout,
// /dev/fd/N and /proc/self/fd/N do: a name in the process's folder of
// descriptors in /proc, or symbolic links that lead to one. -1 when iPath is
// no such name. Opening such a name would open the file afresh, without the
// descriptor's offset and its appending, and replacing what it leads to
// would replace a file that the shell redirected to.
int OwnDescriptor(const std::string& iPath) {
  std::string current = iPath;
  for (int hops = 0; hops <= 40; ++hops) {
    const fs::path path(current);
    const std::string name = path.filename().string();
    if (AllDigits(name)) {
      const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
      char folder[PATH_MAX];
      struct statfs system {};
      if (::realpath(parent.c_str(), folder) != nullptr && IsOwnDescriptorFolder(folder) &&
          ::statfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC) {
        return std::stoi(name);
      }
    }
    struct stat own {};
    if (::lstat(current.c_str(), &own) != 0 || !S_ISLNK(own.st_mode)) return -1;
    std::string next;
    if (!ReadLink(current, static_cast<std::size_t>(own.st_size), next)) return -1;
    current = next;
  }
  return -1;
}

// The list of names of extended attributes that iPath has (each ending in a
// NUL); false with errno set when it cannot be read.
bool AttributeNames(const std::string& iPath, std::string& oNames) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    const ssize_t size = ::llistxattr(iPath.c_str(), nullptr, 0);
    if (size < 0) return false;
    oNames.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = size == 0 ? 0 : ::llistxattr(iPath.c_str(), oNames.data(), oNames.size());
    if (got >= 0) {
      oNames.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: the list grew meanwhile
  }
  errno = ERANGE;
  return false;
}

bool AttributeValue(const std::string& iPath, const char* iName, std::string& oValue) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    const ssize_t size = ::lgetxattr(iPath.c_str(), iName, nullptr, 0);
    if (size < 0) return false;
    oValue.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got =
        size == 0 ? 0 : ::lgetxattr(iPath.c_str(), iName, oValue.data(), oValue.size());
    if (got >= 0) {
      oValue.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  errno = ERANGE;
  return false;
}

// What the system answers for an attribute that this process may not read
// or set, or that this file system does not keep: the attribute is then
// left as the new file has it, as an editor's copy would.
bool NotPermitted(int iErrno) {
  return iErrno == EPERM || iErrno == EACCES || iErrno == ENOTSUP || iErrno == EOPNOTSUPP ||
         iErrno == ENODATA || iErrno == EINVAL;
}

constexpr const char kAccessAcl[] = "system.posix_acl_access";

// Gives iTo the extended attributes of iFrom (its ACL among them) where the
// process may set them; 0, or the errno of a failure that would lose one.
// A new file takes the default ACL of its folder; a file that had no ACL of
// its own keeps having none.
int CopyAttributes(const std::string& iFrom, int iTo) {
  std::string names;
  if (!AttributeNames(iFrom, names)) return NotPermitted(errno) ? 0 : errno;
  bool acl = false;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
    const char* name = names.c_str() + at;
    acl = acl || std::strcmp(name, kAccessAcl) == 0;
    std::string value;
    if (!AttributeValue(iFrom, name, value)) {
      if (NotPermitted(errno)) continue;
      return errno;
    }
    if (::fsetxattr(iTo, name, value.data(), value.size(), 0) != 0 && !NotPermitted(errno)) {
      return errno;
    }
  }
  if (!acl && ::fremovexattr(iTo, kAccessAcl) != 0 && !NotPermitted(errno)) return errno;
  return 0;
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
    std::string next;
    if (!ReadLink(current, static_cast<std::size_t>(own.st_size), next)) {
      oError = Failure("cannot write", iPath, errno);
      return false;
    }
    current = next;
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
  const int own = OwnDescriptor(iPath);
  if (own >= 0) {
    OpenOwn(own);
    return;
  }
  std::string target;
  struct stat status {};
  bool exists = false;
  if (!Resolve(iPath, target, status, exists, _Error)) return;
  if (exists) {
    switch (status.st_mode & S_IFMT) {
      case S_IFREG:
        // A replacement would carry one of the names away from the others.
        // Written in place instead, the file would be half old and half new
        // under every name after a failure; refused, it stays whole. The way
        // out it names is one every output option has (not all of them take
        // "-", and some commands print more on the standard output).
        if (status.st_nlink > 1) {
          _Error = "cannot write " + iPath + ": it is one file of " +
                   std::to_string(status.st_nlink) +
                   " names (hard links), which a replacement would part; to write it in place "
                   "under every name, write another file and copy it over this one (cp NEW " +
                   iPath + ")";
          return;
        }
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

void AtomicFile::OpenOwn(int iDescriptor) {
  const int flags = ::fcntl(iDescriptor, F_GETFL);
  if (flags < 0) {
    _Error = Failure("cannot write", _Path, errno);
    return;
  }
  if ((flags & O_ACCMODE) == O_RDONLY) {
    _Error = "cannot write " + _Path + ": the descriptor is open for reading only";
    return;
  }
  struct stat status {};
  if (::fstat(iDescriptor, &status) != 0) {
    _Error = Failure("cannot write", _Path, errno);
    return;
  }
  _Socket = S_ISSOCK(status.st_mode);
  // A descriptor of its own, so that closing it at the end leaves the
  // process's as it was.
  _Descriptor = ::fcntl(iDescriptor, F_DUPFD_CLOEXEC, 0);
  if (_Descriptor < 0) _Error = Failure("cannot write", _Path, errno);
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
  if (::fstat(_Descriptor, &opened) != 0 ||
      (opened.st_mode & S_IFMT) != (iStatus.st_mode & S_IFMT)) {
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
  _Folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  // A file without a name vanishes with the process, however it ends; it
  // gets its name only when it is whole. That takes the link of /proc that
  // stands for its descriptor.
  _Descriptor = ::open(_Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  struct stat shown {};
  if (_Descriptor >= 0 && ::lstat(ProcName(_Descriptor).c_str(), &shown) == 0) {
    _Anonymous = true;
  } else {
    if (_Descriptor >= 0) ::close(_Descriptor);
    // Where the file system cannot make one, a named file is removed on the
    // signals that end the process; only SIGKILL or a crash leaves it.
    const SignalsHeldBack held;
    _Descriptor = MakeFreshName(
        _Folder, target.filename().string(), _Temporary, [](const std::string& iName) {
          return ::open(iName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        });
    if (_Descriptor < 0) {
      _Error = Failure("cannot write", _Path, errno);
      _Temporary.clear();
      return;
    }
    _Held = HoldForRemovalOnSignal(_Temporary);
  }
  if (iExisting == nullptr) return;
  // A file replaced keeps its owner where the process may give it (root
  // does), then its mode, which a change of owner would clear of set-id
  // bits, then its ACL and other extended attributes where the process may
  // set them. Where it may not, the new file is the writer's, as an editor's
  // would be.
  if (::fchown(_Descriptor, iExisting->st_uid, iExisting->st_gid) != 0 && errno != EPERM) {
    Fail("cannot write", errno);
    return;
  }
  if (::fchmod(_Descriptor, iExisting->st_mode & 07777) != 0) {
    Fail("cannot write", errno);
    return;
  }
  const int copied = CopyAttributes(_Target, _Descriptor);
  if (copied != 0) Fail("cannot copy the extended attributes of", copied);
}

AtomicFile::~AtomicFile() {
  if (_Descriptor >= 0) ::close(_Descriptor);
  if (!_Committed) RemoveTemporary();
}

// In one step that a signal cannot cut, so that the handler never removes
// the name once another file may have taken it.
void AtomicFile::RemoveTemporary() {
  if (_Temporary.empty() && _Held < 0) return;
  const SignalsHeldBack held;
  if (!_Temporary.empty()) ::unlink(_Temporary.c_str());
  _Temporary.clear();
  ReleaseRemovalOnSignal(_Held);
  _Held = -1;
}

bool AtomicFile::Fail(const char* iWhat, int iErrno) {
  if (_Descriptor >= 0) ::close(_Descriptor);
  _Descriptor = -1;
  RemoveTemporary();
  _Error = Failure(iWhat, _Path, iErrno);
  return false;
}

bool AtomicFile::Write(std::string_view iContent) {
  if (_Descriptor < 0) return false;
  return WriteAll(_Descriptor, iContent, _Socket) || Fail("cannot write", errno);
}

bool AtomicFile::Commit() {
  if (_Descriptor < 0) return false;
  if (_Target.empty()) {
    // A stream took the pieces as they came; close still reports a delayed
    // failure of a device.
    const int descriptor = _Descriptor;
    _Descriptor = -1;
    if (::close(descriptor) != 0) return Fail("cannot write", errno);
    _Committed = true;
    return true;
  }
  if (::fsync(_Descriptor) != 0) return Fail("cannot write", errno);
  {
    // From here the disk goes from the old file to the new in steps that a
    // signal must not cut: a name given and not yet renamed would stay.
    const SignalsHeldBack held;
    if (_Anonymous && MakeFreshName(_Folder, fs::path(_Target).filename().string(), _Temporary,
                                    [this](const std::string& iName) {
                                      return ::linkat(AT_FDCWD, ProcName(_Descriptor).c_str(),
                                                      AT_FDCWD, iName.c_str(), AT_SYMLINK_FOLLOW);
                                    }) != 0) {
      _Temporary.clear();
      return Fail("cannot write", errno);
    }
    // close reports what a delayed write met (NFS, quotas).
    const int descriptor = _Descriptor;
    _Descriptor = -1;
    if (::close(descriptor) != 0) return Fail("cannot write", errno);
    if (::rename(_Temporary.c_str(), _Target.c_str()) != 0) return Fail("cannot replace", errno);
    _Committed = true;
    ReleaseRemovalOnSignal(_Held);
    _Held = -1;
  }
  // The rename itself lasts only once the folder is on the disk too; the
  // file is whole either way, so a folder that cannot be synced is no error.
  const int folderFd = ::open(_Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
