// The subcommands of ombrel-report, each a function of its options and the
// streams it writes to, so that tests run them in the process with the
// console of their choice. Each returns the exit status: 0 on success, 1 when
// what was checked or asked for is wrong or missing. Usage errors (2) are
// the command line's, in RunCommandLine.
#ifndef Commands_h
#define Commands_h

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Console.h"

class ZORListPtrOmbrelGeomReport;

namespace ombrel_report_tool {

struct Streams {
  std::ostream& Out;
  std::ostream& Err;
  Console Terminal;
};

// Folders put in front of the catalog search path, for a translator's own
// catalogs beside the shipped ones.
using CatalogFolders = std::vector<std::string>;

struct CheckOptions {
  std::vector<std::string> Paths;  // files or folders; none: the catalogs in use
  std::string Reference;           // English catalog to compare translations with
  bool Strict = false;             // warnings fail too
  bool Statistics = false;         // how far each translation has got
  std::string Glossary;            // folder of LANG.csv term lists; empty: none
};
int RunCheck(const CheckOptions& iOptions, Streams& ioStreams);

struct GetOptions {
  std::string Key;
  std::optional<std::string> Language;
  CatalogFolders Folders;
  bool Raw = false;  // the text alone, unquoted
};
int RunGet(const GetOptions& iOptions, Streams& ioStreams);

struct PreviewOptions {
  std::optional<std::string> Language;
  CatalogFolders Folders;
};
int RunPreview(const PreviewOptions& iOptions, Streams& ioStreams);

// Told by a demo run once the model is read, and once every report is made
// (before the run reads them back): where the benchmark measures what the
// model and its reports hold.
class DemoProbe {
 public:
  virtual ~DemoProbe() = default;
  virtual void ModelRead() = 0;
  virtual void ReportsMade(const ZORListPtrOmbrelGeomReport& iReports) = 0;
};

struct DemoOptions {
  std::optional<std::string> Language;
  CatalogFolders Folders;
  int Elements = 120;
  std::uint64_t Seed = 1;  // the same seed gives the same model and outcomes
  bool Json = false;
  // Files that get the reports, each written whole or not at all; empty: none.
  std::string Html;
  std::string Csv;
  std::string JsonLines;
  std::string Sarif;
  // How the CSV is written: its texts as they are (for tools), a byte order
  // mark, and "comma", "semicolon" or "language" (the language's list
  // separator) between fields.
  bool CsvRaw = false;
  bool CsvByteOrderMark = false;
  std::string CsvSeparator = "comma";
  // An earlier run's JSON Lines feed: the page gets a section "since the last
  // run" and SARIF results their baselineState. Empty: none.
  std::string Baseline;
  DemoProbe* Probe = nullptr;  // not owned; null: none
};
int RunDemo(const DemoOptions& iOptions, Streams& ioStreams);

struct RenderOptions {
  std::string Feed;  // a JSON Lines feed that the library wrote
  std::optional<std::string> Language;
  CatalogFolders Folders;
  // Files that get the reports worded again, each whole or not at all;
  // none: the texts go to the standard output.
  std::string Html;
  std::string Csv;
  std::string JsonLines;
  std::string Sarif;
  bool SarifPasses = false;
  std::string Baseline;  // as the demo's
};
int RunRender(const RenderOptions& iOptions, Streams& ioStreams);

// Two runs' JSON Lines feeds compared; 1 when something got worse at
// FailOn or above ("warning" or "error"), or when a feed is bad.
struct CompareOptions {
  std::string Old;
  std::string New;
  std::optional<std::string> Language;
  CatalogFolders Folders;
  std::string FailOn = "error";
  // Files that get the comparison, each written whole or not at all.
  std::string JsonLines;
  std::string Html;
};
int RunCompare(const CompareOptions& iOptions, Streams& ioStreams);

// Parses the command line (argv[0] is the program) and runs the subcommand.
// --help prints to ioStreams.Out and gives 0; a usage error gives 2. Output
// that could not be written gives 1, as FinishOutput tells it.
int RunCommandLine(int iArgc, const char* const* iArgv, Streams& ioStreams);

// Writes the bash completion of the command line that RunCommandLine
// parses: its commands and options, as the build installs it.
void WriteBashCompletion(std::ostream& ioOut);

// What every command ends with: ioStreams.Out flushed and checked. When a
// write to it failed, "ombrel-report: write error: REASON" goes to
// ioStreams.Err and the status is 1; else it stays iStatus. The reason is the
// system's when Out is an OutputFile.
int FinishOutput(int iStatus, Streams& ioStreams);

// Sets the language and the catalog folders that the report library will
// use for the lifetime of the object, as the platform's host settings, and
// puts back those of an enclosing object (or none) afterwards.
// Not copyable: it stands for one change of the process settings.
class ScopedCatalogSettings {
 public:
  ScopedCatalogSettings(const std::optional<std::string>& iLanguage,
                        const CatalogFolders& iFolders);
  ~ScopedCatalogSettings();
  ScopedCatalogSettings(const ScopedCatalogSettings&) = delete;
  ScopedCatalogSettings& operator=(const ScopedCatalogSettings&) = delete;

 private:
  std::optional<std::string> _OuterLanguage;
  std::optional<std::vector<std::string>> _OuterFolders;
};

// Writes the errors that loading catalogs met (files that are therefore not
// used) to ioStreams.Err as warnings.
void ReportLoadErrors(Streams& ioStreams);

// "fr, en".
std::string Joined(const std::vector<std::string>& iItems, const char* iSeparator = ", ");

}  // namespace ombrel_report_tool

#endif
