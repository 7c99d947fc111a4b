// ZORCatalogFolders: where catalog folders come from, apart from how their
// files are read: the shipped folders, found from the running code's own
// place on disk, and the checking of folders that a host or the environment
// names. Internal to the platform library; every function is safe on any
// thread and keeps no state.
#ifndef ZORCatalogFolders_h
#define ZORCatalogFolders_h

#include <string>
#include <string_view>
#include <vector>

namespace zor_catalog {

// The shipped catalog folders, in search order, absolute, normalized and
// without repeats. The shared library looks from the file that holds it,
// first with every symbolic link resolved (the loader may have reached it
// through a link such as /lib -> usr/lib), then as the loader names it,
// then in the folder that the build installs to. The static library looks
// beside the program, then, built inside another project and linked into a
// program of that project's build tree, in that tree, then in the folder
// that the build installs to. Folders that do not exist are kept: a missing
// folder simply holds no catalog.
std::vector<std::string> ShippedFolders();

// The folder ../iRelative from the folder of iFile once every symbolic link
// of iFile is resolved; empty when iFile cannot be resolved.
std::string FolderFromRealFile(const std::string& iFile, std::string_view iRelative);

// Appends iEntry to ioFolders when it is usable as a catalog folder: only
// absolute paths are, so that the host's current folder never decides which
// file is opened. Otherwise appends to *ioSkipped (when given) a line that
// names the entry and why it was skipped.
void AddFolder(std::string_view iEntry, std::vector<std::string>& ioFolders,
               std::string* ioSkipped);

}  // namespace zor_catalog

#endif
