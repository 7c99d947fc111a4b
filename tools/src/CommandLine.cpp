#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "Commands.h"
#include "LibraryKeys.h"
#include "OptionRules.h"
#include "TranslatorCommands.h"
#include "ZORMsgCatalog.h"

namespace ombrel_report_tool {

std::string Joined(const std::vector<std::string>& iItems, const char* iSeparator) {
  std::string joined;
  for (const std::string& item : iItems) {
    if (!joined.empty()) joined += iSeparator;
    joined += item;
  }
  return joined;
}

namespace {

// What the tool's settings objects gave the platform, so that a nested one
// puts its outer one's back. The tool runs on one thread.
std::optional<std::string> gLanguage;
std::optional<std::vector<std::string>> gFolders;

void Apply() {
  ZORMsgCatalog::SetLanguage(gLanguage ? gLanguage->c_str() : nullptr);
  if (gFolders) {
    ZORMsgCatalog::SetSearchPath(*gFolders);
  } else {
    ZORMsgCatalog::ClearSearchPath();
  }
}

}  // namespace

ScopedCatalogSettings::ScopedCatalogSettings(const std::optional<std::string>& iLanguage,
                                             const CatalogFolders& iFolders)
    : _OuterLanguage(gLanguage), _OuterFolders(gFolders) {
  if (iLanguage) gLanguage = iLanguage;
  if (!iFolders.empty()) {
    // The platform skips relative folders, and the shipped folder must stay
    // behind the given ones so that English still fills the gaps.
    std::vector<std::string> path;
    for (const std::string& folder : iFolders) {
      std::error_code ignored;
      path.push_back(std::filesystem::absolute(folder, ignored).lexically_normal().string());
    }
    for (const std::string& folder : ZORMsgCatalog::GetSearchPath()) path.push_back(folder);
    gFolders = std::move(path);
  }
  Apply();
}

ScopedCatalogSettings::~ScopedCatalogSettings() {
  gLanguage = std::move(_OuterLanguage);
  gFolders = std::move(_OuterFolders);
  Apply();
}

void ReportLoadErrors(Streams& ioStreams) {
  for (const ZORCatalogDiagnostic& error : ZORMsgCatalog::GetLoadErrors()) {
    if (error.Severity == ZORCatalogSeverity::Warning) {
      ioStreams.Err << error.ToString() << "\n";
    } else {
      ioStreams.Err << error.ToString() << " (warning: this file is not used)\n";
    }
  }
}

namespace {

// A language as the platform takes it: letters, digits, '_' and '-'.
const CLI::Validator kLanguage(
    [](std::string& ioValue) -> std::string {
      if (ioValue.empty()) return "must not be empty";
      for (char c : ioValue) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return "must be made of letters, digits, '_' and '-', like fr or fr_CA";
      }
      return std::string();
    },
    "");

// A file to write: "-" is the standard output, and an empty name none.
const CLI::Validator kOutputFile(
    [](std::string& ioValue) -> std::string {
      return ioValue.empty() ? "must name a file (- for standard output)" : std::string();
    },
    "");

// An existing folder (or file), told in the user's words.
CLI::Validator ExistingPath(bool iFolder) {
  return CLI::Validator(
      [iFolder](std::string& ioValue) -> std::string {
        std::error_code ignored;
        const bool ok = iFolder ? std::filesystem::is_directory(ioValue, ignored)
                                : std::filesystem::is_regular_file(ioValue, ignored);
        if (ok) return std::string();
        return std::string("must name an existing ") + (iFolder ? "folder" : "file") + ", not '" +
               ioValue + "'";
      },
      "");
}

void AddLanguage(CLI::App& ioCommand, std::optional<std::string>& oLanguage) {
  ioCommand
      .add_option("--lang", oLanguage,
                  "language of the texts, such as fr or de_CH (default: ZOR_LANGUAGE, "
                  "LC_ALL, LC_MESSAGES or LANG); English fills the gaps")
      ->check(kLanguage)
      ->type_name("LANG");
}

void AddFolders(CLI::App& ioCommand, CatalogFolders& oFolders) {
  ioCommand
      .add_option("--catalog-dir", oFolders,
                  "a folder holding LANG/OmbrelReport_msg.catalog, searched before the shipped "
                  "catalogs (repeatable): to try a catalog being written")
      ->check(ExistingPath(true))
      ->type_name("DIR");
}

// The words of the command line that name commands ("po export"), for the
// pointer to their help.
CLI::App* Subcommand(CLI::App& iApp, const char* iName) {
  for (CLI::App* candidate : iApp.get_subcommands([](CLI::App*) { return true; })) {
    if (candidate->check_name(iName)) return candidate;
  }
  return nullptr;
}

std::string CommandPath(int iArgc, const char* const* iArgv, CLI::App& iApp) {
  std::string path;
  CLI::App* app = &iApp;
  for (int i = 1; i < iArgc; ++i) {
    CLI::App* sub = Subcommand(*app, iArgv[i]);
    if (sub == nullptr) break;
    path += ' ' + sub->get_name();
    app = sub;
  }
  return path;
}

int ParseAndRun(int iArgc, const char* const* iArgv, Streams& ioStreams) {
  CLI::App app(
      "Checks, queries and previews the message catalogs of OmbrelReportServices, carries them "
      "to and from translators' PO files, and runs a simulated migration that shows the report "
      "library at work.",
      "ombrel-report");
  app.set_version_flag("--version", "ombrel-report " OMBREL_REPORT_TOOL_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 on success, 1 when what was checked or asked for is wrong or missing, 2 on "
      "a usage error. Run 'ombrel-report COMMAND --help' for the options of a command.");

  CheckOptions check;
  CLI::App* checkCommand = app.add_subcommand(
      "check",
      "check catalog files or folders: syntax, keys that English misses or that are unused, a "
      "translation's blanks, newlines and tabs against English, and the rules between texts "
      "that the diagnoses rely on");
  checkCommand
      ->add_option("PATH", check.Paths,
                   "catalog files, or folders searched for *.catalog (default: the "
                   "catalogs that the library uses). A file's language is the name of "
                   "its folder: en is the English catalog, any other a translation")
      ->type_name("");
  checkCommand->add_flag("--strict", check.Strict, "warnings fail too (exit 1)");
  checkCommand->add_flag("--statistics", check.Statistics,
                         "tell for each translation how many texts it translates, leaves to "
                         "English (listing those keys) and gives unchanged from English");
  checkCommand
      ->add_option("--reference", check.Reference,
                   "the English catalog to compare translations with (default: en/ beside the "
                   "translation's folder, else the shipped one)")
      ->check(ExistingPath(false))
      ->type_name("FILE");

  GetOptions get;
  CLI::App* getCommand =
      app.add_subcommand("get", "print the text that the library would use for a key");
  getCommand
      ->add_option("KEY", get.Key,
                   "the key, such as OmbrelReportServices.TooSmallFace or just TooSmallFace")
      ->required()
      ->type_name("");
  AddLanguage(*getCommand, get.Language);
  AddFolders(*getCommand, get.Folders);
  getCommand->add_flag("--raw", get.Raw, "print the text alone, without quotes or origin");

  PreviewOptions preview;
  CLI::App* previewCommand = app.add_subcommand(
      "preview",
      "run every diagnosis once with sample numbers, and the progress bar comments, and print "
      "each text as a reader sees it");
  AddLanguage(*previewCommand, preview.Language);
  AddFolders(*previewCommand, preview.Folders);

  DemoOptions demo;
  CLI::App* demoCommand = app.add_subcommand(
      "demo", "simulate the migration of a generated model and print its reports' summary");
  AddLanguage(*demoCommand, demo.Language);
  AddFolders(*demoCommand, demo.Folders);
  // The bound is what a machine of 24 GiB holds with room to spare: a run
  // takes about 200 bytes an element (250 with --json), linearly.
  demoCommand
      ->add_option("--elements", demo.Elements,
                   "number of elements of the model, at most 80000000; memory grows by about 200 "
                   "bytes an element (250 with --json), 16 GiB at the most")
      ->transform(DecimalNumber(1, 80000000))
      ->type_name("N")
      ->capture_default_str();
  demoCommand
      ->add_option("--seed", demo.Seed,
                   "which model and outcomes to generate; the same seed gives the same run")
      ->transform(DecimalNumber(0, UINT64_MAX))
      ->type_name("S")
      ->capture_default_str();
  demoCommand->add_flag("--json", demo.Json,
                        "write one JSON object per report, then one with the summary, a line "
                        "each");
  demoCommand
      ->add_option("--html", demo.Html,
                   "write the report page to FILE: the verdict, the counts and every report in "
                   "a table that filters, searches and sorts, in one file that needs no network")
      ->type_name("FILE");
  demoCommand
      ->add_option("--csv", demo.Csv, "write one CSV row per report to FILE (RFC 4180, UTF-8)")
      ->type_name("FILE");
  demoCommand
      ->add_option("--jsonl", demo.JsonLines,
                   "write one JSON object per report to FILE, then one with the summary and the "
                   "verdict")
      ->type_name("FILE");

  CLI::App* poCommand = app.add_subcommand(
      "po", "carry the catalog to translators' PO files and back (gettext's format)");
  poCommand->require_subcommand(1);
  PoTemplateOptions poTemplate;
  CLI::App* templateCommand = poCommand->add_subcommand(
      "template",
      "write the PO template: each key's English text, with its comment, the operations that "
      "use it and the sentence it reads in");
  templateCommand
      ->add_option("-o,--output", poTemplate.Output, "the file to write (default: standard output)")
      ->check(kOutputFile)
      ->type_name("FILE");
  AddFolders(*templateCommand, poTemplate.Folders);
  PoExportOptions poExport;
  CLI::App* exportCommand = poCommand->add_subcommand(
      "export",
      "write the PO file of a language: the template's entries with that catalog's texts");
  exportCommand->add_option("--lang", poExport.Language, "the language to export, such as fr")
      ->required()
      ->check(kLanguage)
      ->type_name("LANG");
  exportCommand
      ->add_option("-o,--output", poExport.Output, "the file to write (default: standard output)")
      ->check(kOutputFile)
      ->type_name("FILE");
  AddFolders(*exportCommand, poExport.Folders);
  PoImportOptions poImport;
  CLI::App* importCommand = poCommand->add_subcommand(
      "import",
      "write a catalog from a PO file; untranslated and fuzzy entries are left out, and English "
      "serves them");
  importCommand->add_option("FILE", poImport.File, "the PO file; - reads standard input")
      ->required()
      ->type_name("");
  importCommand
      ->add_option("--lang", poImport.Language,
                   "the catalog's language (default: the PO file's Language header)")
      ->check(kLanguage)
      ->type_name("LANG");
  importCommand
      ->add_option("-o,--output", poImport.Output,
                   "the catalog file to write; - for standard output (default: "
                   "LANG/OmbrelReport_msg.catalog, in the current folder)")
      ->check(kOutputFile)
      ->type_name("FILE");
  importCommand->add_flag("--strict", poImport.Strict,
                          "warnings fail too (blanks, newlines and tabs that differ from "
                          "English, a changed English text), and nothing is written");
  importCommand->add_flag("--force", poImport.Force,
                          "write the catalog even when the Language header, --lang and the "
                          "folder of -o name different languages");
  AddFolders(*importCommand, poImport.Folders);

  PseudoOptions pseudo;
  CLI::App* pseudoCommand = app.add_subcommand(
      "pseudo",
      "write a pseudo-translation for testing hosts: accented, a third longer and marked at both "
      "ends, so that cut, joined or untranslated texts show");
  pseudoCommand
      ->add_option("-o,--output", pseudo.Folder,
                   "the folder that gets LANG/OmbrelReport_msg.catalog")
      ->type_name("DIR")
      ->capture_default_str();
  pseudoCommand->add_option("--lang", pseudo.Language, "the pseudo-language's name")
      ->check(kLanguage)
      ->type_name("LANG")
      ->capture_default_str();
  AddFolders(*pseudoCommand, pseudo.Folders);

  // The library would only say that a command is required.
  if (iArgc <= 1) {
    ioStreams.Err << WrappedHelp(app.help(), ioStreams.Terminal.Width);
    return 2;
  }
  if (iArgv[1][0] != '-' && Subcommand(app, iArgv[1]) == nullptr) {
    ioStreams.Err << "ombrel-report: unknown command '" << iArgv[1]
                  << "'; the commands are check, get, preview, demo, po and pseudo\n"
                  << "Try 'ombrel-report --help' for more information.\n";
    return 2;
  }
  try {
    app.parse(iArgc, iArgv);
  } catch (const CLI::Success& e) {
    // --help and --version.
    std::ostringstream help;
    const int status = app.exit(e, help, ioStreams.Err);
    ioStreams.Out << WrappedHelp(help.str(), ioStreams.Terminal.Width);
    return status;
  } catch (const CLI::ParseError& e) {
    const std::string command = CommandPath(iArgc, iArgv, app);
    ioStreams.Err << "ombrel-report" << command << ": " << UsageMessage(e) << '\n'
                  << "Try 'ombrel-report" << command << " --help' for more information.\n";
    return 2;
  }

  if (checkCommand->parsed()) return RunCheck(check, ioStreams);
  if (getCommand->parsed()) return RunGet(get, ioStreams);
  if (previewCommand->parsed()) return RunPreview(preview, ioStreams);
  if (templateCommand->parsed()) return RunPoTemplate(poTemplate, ioStreams);
  if (exportCommand->parsed()) return RunPoExport(poExport, ioStreams);
  if (importCommand->parsed()) return RunPoImport(poImport, ioStreams);
  if (pseudoCommand->parsed()) return RunPseudo(pseudo, ioStreams);
  return RunDemo(demo, ioStreams);
}

}  // namespace

int RunCommandLine(int iArgc, const char* const* iArgv, Streams& ioStreams) {
  return FinishOutput(ParseAndRun(iArgc, iArgv, ioStreams), ioStreams);
}

}  // namespace ombrel_report_tool
