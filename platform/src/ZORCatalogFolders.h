// ZORCatalogFolders: where catalog folders come from, apart from how their
// files are read: the shipped folders, found from the running code's own
// place on disk, the checking of folders that a host or the environment
// names, and which languages a folder holds. Internal to the platform
// library; every function is safe on any thread and keeps no state.
#ifndef ZORCatalogFolders_h
#define ZORCatalogFolders_h

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zor_catalog {

// The shipped catalog folders, in search order, absolute, normalized and
// without repeats (two spellings of one existing folder are one folder).
// The shared library looks from the file that holds it, with every symbolic
// link resolved, then in the folder that the build installs to. The path
// by which the loader reached the file gives no folder of its own: through
// a link such as /lib -> usr/lib it names the same file, and the folder
// beside it (/share) lies outside the installation. The static library looks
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

// The catalog folders in search order: iHost when the host set them, else
// those of ZOR_CATALOG_PATH, else the shipped ones. Entries skipped are
// noted in *ioSkipped (when given); oOrigin says which source decided.
std::vector<std::string> SearchFolders(const std::optional<std::vector<std::string>>& iHost,
                                       std::string* ioSkipped, std::string& oOrigin);

// Calls iLanguage with each entry of iFolder whose name can be a language;
// false when the folder exists but cannot be listed (a folder that does not
// exist holds none). Why a folder could not be opened goes to *ioNote.
bool ListLanguages(const std::string& iFolder, std::string* ioNote,
                   const std::function<void(std::string_view)>& iLanguage);

// Whether iFolder holds a folder for iLanguage.
bool HoldsLanguage(const std::string& iFolder, std::string_view iLanguage);

}  // namespace zor_catalog

#endif
