// The commands of a translator's round trip: the PO template and exports that
// translators' editors read, the import of what they write back, and a
// pseudo-translation that shows where a host truncates, joins or misses
// texts. Each runs as the commands of Commands.h do.
#ifndef TranslatorCommands_h
#define TranslatorCommands_h

#include <optional>
#include <string>

#include "Commands.h"
#include "LibraryKeys.h"
#include "ZORCatalogFile.h"

namespace ombrel_report_tool {

// Where a command writes a file: empty or "-" for the standard output.
struct PoTemplateOptions {
  std::string Output;
  CatalogFolders Folders;
  std::string Catalog = std::string(kCatalogName);
};
int RunPoTemplate(const PoTemplateOptions& iOptions, Streams& ioStreams);

struct PoExportOptions {
  std::string Language;
  std::string Output;
  CatalogFolders Folders;
  std::string Catalog = std::string(kCatalogName);
  // Where the PO files of the languages are kept (FOLDER/CATALOG/LANG.po):
  // a language that has one there is exported from it, with all that its
  // translators wrote; empty: po in the current folder, else the catalogs.
  std::string PoFolder;
};
int RunPoExport(const PoExportOptions& iOptions, Streams& ioStreams);

struct PoImportOptions {
  std::string File;                     // "-": the standard input
  std::optional<std::string> Language;  // default: the PO file's Language header
  std::string Output;  // default: LANG/OmbrelReport_msg.catalog; "-": standard output
  CatalogFolders Folders;
  std::string Catalog = std::string(kCatalogName);
  bool Strict = false;  // warnings fail too, and nothing is written
  bool Force = false;   // languages that disagree are a warning, not an error
  // The largest catalog written: the most that the library reads. A test
  // lowers it to try the bound without a file of that size.
  std::size_t MaxCatalogBytes = ZORCatalogFile::kMaxFileBytes;
};
int RunPoImport(const PoImportOptions& iOptions, Streams& ioStreams);

// Brings a PO file up to the current English as msgmerge --previous does:
// entries of new keys come empty, those whose English changed are marked
// fuzzy with the English they were translated from, those of removed keys
// become obsolete; the translations, the translator's comments and the
// header stay. The comments and flags of the tool are written anew, which
// gettext's tools drop or word for English.
struct PoUpdateOptions {
  std::string File;
  std::string Output;  // default: File, in place
  CatalogFolders Folders;
  std::string Catalog = std::string(kCatalogName);
};
int RunPoUpdate(const PoUpdateOptions& iOptions, Streams& ioStreams);

struct PseudoOptions {
  std::string Folder = ".";  // gets LANG/OmbrelReport_msg.catalog
  std::string Language = "en_XA";
  CatalogFolders Folders;
};
int RunPseudo(const PseudoOptions& iOptions, Streams& ioStreams);

// The pseudo-translation of one English text: its letters accented, a third
// longer, between ⟦ and ⟧ inside its leading and trailing blanks.
std::string PseudoText(const std::string& iEnglish, bool iSentence = false);

// Writes iContent to iPath as WriteFileAtomically does (a file whole or not
// at all; a link followed; a device, FIFO or socket written to), making the
// missing folders of a new name; or to ioStreams.Out when iPath is empty or
// "-". On failure tells why on ioStreams.Err and returns false.
bool WriteOutput(const std::string& iPath, const std::string& iContent, Streams& ioStreams);

}  // namespace ombrel_report_tool

#endif
