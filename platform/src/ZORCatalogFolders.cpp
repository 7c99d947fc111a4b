#include "ZORCatalogFolders.h"

#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "ZORCatalogChain.h"

// The build says where the catalogs lie (platform/CMakeLists.txt), from the
// place it installs them to; a build that forgets fails here rather than
// looking in a folder of its own guess.
#if !defined(ZOR_CATALOG_RELATIVE_DIR) || !defined(ZOR_CATALOG_FROM_EXECUTABLE) || \
    !defined(ZOR_CATALOG_INSTALLED_DIR)
#error \
    "the build defines ZOR_CATALOG_RELATIVE_DIR, ZOR_CATALOG_FROM_EXECUTABLE and ZOR_CATALOG_INSTALLED_DIR"
#endif

namespace zor_catalog {

namespace {

// Folds "." and ".." of an absolute path, as a reader of the path expects.
std::string NormalizePath(std::string_view iPath) {
  std::vector<std::string_view> parts;
  std::string_view rest(iPath);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string normalized;
  for (const std::string_view part : parts) {
    normalized += '/';
    normalized += part;
  }
  return normalized.empty() ? std::string("/") : normalized;
}

// iRelative from the folder of iFile, an absolute path; empty when iFile is
// not absolute.
std::string FromFolderOf(std::string_view iFile, std::string_view iRelative) {
  if (iFile.empty() || iFile[0] != '/') return std::string();
  std::string folder(iFile.substr(0, iFile.rfind('/')));
  folder += '/';
  folder += iRelative;
  return NormalizePath(folder);
}

bool SameFolder(const std::string& iOne, const std::string& iOther) {
  if (iOne == iOther) return true;
  struct stat one {};
  struct stat other {};
  return ::stat(iOne.c_str(), &one) == 0 && ::stat(iOther.c_str(), &other) == 0 &&
         one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

void AddOnce(std::string iFolder, std::vector<std::string>& ioFolders) {
  if (iFolder.empty()) return;
  const auto same = [&](const std::string& iKnown) { return SameFolder(iKnown, iFolder); };
  if (std::none_of(ioFolders.begin(), ioFolders.end(), same)) {
    ioFolders.push_back(std::move(iFolder));
  }
}

#if !defined(ZOR_PLATFORM_STATIC)
const char kLibraryAnchor = 0;
#endif

}  // namespace

std::string FolderFromRealFile(const std::string& iFile, std::string_view iRelative) {
  const std::unique_ptr<char, void (*)(void*)> real(::realpath(iFile.c_str(), nullptr), std::free);
  if (!real) return std::string();
  return FromFolderOf(real.get(), iRelative);
}

std::vector<std::string> ShippedFolders() {
  std::vector<std::string> folders;
#if defined(ZOR_PLATFORM_STATIC)
  // Linked into the program: the kernel names it with every link resolved.
  char program[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
  const std::string_view path(program, length > 0 ? static_cast<std::size_t>(length) : 0);
  AddOnce(FromFolderOf(path, ZOR_CATALOG_FROM_EXECUTABLE), folders);
#if defined(ZOR_CATALOG_IN_BUILD_TREE)
  // A program of the host's build tree: the nearest folder above it that
  // holds a CMakeCache.txt is the root of that tree, and the catalogs lie at
  // their place in it. Installed, the program has no such folder above it.
  std::string root = FromFolderOf(path, "");
  while (root.size() > 1) {
    if (::access((root + "/CMakeCache.txt").c_str(), F_OK) == 0) {
      AddOnce(NormalizePath(root + "/" ZOR_CATALOG_IN_BUILD_TREE), folders);
      break;
    }
    root.resize(root.rfind('/'));
  }
#endif
#else
  // The loader names the library as it found it, through whatever links
  // stand on its search path; the catalogs lie beside the real file.
  Dl_info info{};
  if (dladdr(&kLibraryAnchor, &info) != 0 && info.dli_fname != nullptr) {
    AddOnce(FolderFromRealFile(info.dli_fname, ZOR_CATALOG_RELATIVE_DIR), folders);
  }
#endif
  AddOnce(NormalizePath(ZOR_CATALOG_INSTALLED_DIR), folders);
  return folders;
}

void AddFolder(std::string_view iEntry, std::vector<std::string>& ioFolders,
               std::string* ioSkipped) {
  if (!iEntry.empty() && iEntry[0] == '/') {
    ioFolders.emplace_back(iEntry);
    return;
  }
  if (ioSkipped == nullptr) return;
  if (iEntry.empty()) {
    *ioSkipped += "ZORMsgCatalog: an empty catalog folder entry is skipped\n";
  } else {
    *ioSkipped += "ZORMsgCatalog: catalog folder \"";
    *ioSkipped += iEntry;
    *ioSkipped += "\" is skipped: not an absolute path\n";
  }
}

std::vector<std::string> SearchFolders(const std::optional<std::vector<std::string>>& iHost,
                                       std::string* ioSkipped, std::string& oOrigin) {
  std::vector<std::string> folders;
  if (iHost) {
    for (const std::string& folder : *iHost) AddFolder(folder, folders, ioSkipped);
    oOrigin = "set by the host";
  } else if (const char* path = GetSetting("ZOR_CATALOG_PATH")) {
    ForEachPart(path, [&](std::string_view iEntry) { AddFolder(iEntry, folders, ioSkipped); });
    oOrigin = "from ZOR_CATALOG_PATH";
  } else {
    folders = ShippedFolders();
    oOrigin = "shipped";
  }
  return folders;
}

bool ListLanguages(const std::string& iFolder, std::string* ioNote,
                   const std::function<void(std::string_view)>& iLanguage) {
  DIR* folder = ::opendir(iFolder.c_str());
  if (folder == nullptr) {
    const int error = errno;
    if (ioNote != nullptr) {
      *ioNote += "ZORMsgCatalog: " + iFolder + ": " + std::generic_category().message(error) + "\n";
    }
    return error == ENOENT || error == ENOTDIR;
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> closer(folder, ::closedir);
  while (const dirent* item = ::readdir(folder)) {
    const std::string_view name(item->d_name);
    bool valid = !name.empty() && name.size() <= kMaxLanguageLength;
    for (const char c : name) valid = valid && IsLanguageChar(c);
    if (valid) iLanguage(name);
  }
  return true;
}

bool HoldsLanguage(const std::string& iFolder, std::string_view iLanguage) {
  const std::string path = iFolder + "/" + std::string(iLanguage);
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace zor_catalog
