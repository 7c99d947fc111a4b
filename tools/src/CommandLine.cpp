#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "Commands.h"
#include "LibraryKeys.h"
#include "ZORMsgCatalog.h"

namespace OmbrelReportTool {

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
      if (ioValue.empty()) return "a language may not be empty";
      for (char c : ioValue) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return "a language is made of letters, digits, '_' and '-', like fr or fr_CA";
      }
      return std::string();
    },
    "LANG");

void AddLanguage(CLI::App& ioCommand, std::optional<std::string>& oLanguage) {
  ioCommand
      .add_option("--lang", oLanguage,
                  "language of the texts, such as fr or de_CH (default: ZOR_LANGUAGE, "
                  "LC_ALL, LC_MESSAGES or LANG); English fills the gaps")
      ->check(kLanguage);
}

void AddFolders(CLI::App& ioCommand, CatalogFolders& oFolders) {
  ioCommand
      .add_option("--catalog-dir", oFolders,
                  "a folder holding LANG/OmbrelReport_msg.catalog, searched before the shipped "
                  "catalogs (repeatable): to try a catalog being written")
      ->check(CLI::ExistingDirectory);
}

int ParseAndRun(int iArgc, const char* const* iArgv, Streams& ioStreams) {
  CLI::App app(
      "Checks, queries and previews the message catalogs of OmbrelReportServices, and runs a "
      "simulated migration that shows the report library at work.",
      "ombrel-report");
  app.set_version_flag("--version", OMBREL_REPORT_TOOL_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 on success, 1 when what was checked or asked for is wrong or missing, 2 on "
      "a usage error. Run 'ombrel-report COMMAND --help' for the options of a command.");

  CheckOptions check;
  CLI::App* checkCommand = app.add_subcommand(
      "check",
      "check catalog files or folders: syntax, keys that are missing or unused, and a "
      "translation's leading and trailing blanks against English");
  checkCommand->add_option("PATH", check.Paths,
                           "catalog files, or folders searched for *.catalog (default: the "
                           "catalogs that the library uses). A file's language is the name of "
                           "its folder: en is the English catalog, any other a translation");
  checkCommand->add_flag("--strict", check.Strict, "warnings fail too (exit 1)");
  checkCommand
      ->add_option("--reference", check.Reference,
                   "the English catalog to compare translations with (default: en/ beside the "
                   "translation's folder, else the shipped one)")
      ->check(CLI::ExistingFile);

  GetOptions get;
  CLI::App* getCommand =
      app.add_subcommand("get", "print the text that the library would use for a key");
  getCommand
      ->add_option("KEY", get.Key,
                   "the key, such as OmbrelReportServices.TooSmallFace or just TooSmallFace")
      ->required();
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
  demoCommand->add_option("--elements", demo.Elements, "number of elements of the model")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  demoCommand
      ->add_option("--variant", demo.Variant,
                   "which model and outcomes to generate; the same variant gives the same run")
      // Checked as text: the conversion alone would wrap -1 round to the largest value,
      // and take a value too large for it as the largest value.
      ->check(CLI::NonNegativeNumber)
      ->check(CLI::Validator(
          [](std::string& ioValue) -> std::string {
            errno = 0;
            char* end = nullptr;
            std::strtoull(ioValue.c_str(), &end, 0);
            return errno == ERANGE ? "a variant is at most " + std::to_string(UINT64_MAX)
                                   : std::string();
          },
          ""))
      ->capture_default_str();
  demoCommand->add_flag("--json", demo.Json,
                        "write one JSON object per report, then one with the summary, a line "
                        "each");

  // CLI11 would only say that a command is required.
  if (iArgc <= 1) {
    ioStreams.Err << app.help();
    return 2;
  }
  if (iArgc > 1 && iArgv[1][0] != '-' && !checkCommand->check_name(iArgv[1]) &&
      !getCommand->check_name(iArgv[1]) && !previewCommand->check_name(iArgv[1]) &&
      !demoCommand->check_name(iArgv[1])) {
    ioStreams.Err << "ombrel-report: unknown command '" << iArgv[1]
                  << "'; the commands are check, get, preview and demo (see --help)\n";
    return 2;
  }
  try {
    app.parse(iArgc, iArgv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, ioStreams.Out, ioStreams.Err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, ioStreams.Out, ioStreams.Err);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, ioStreams.Out, ioStreams.Err);
  } catch (const CLI::ParseError& e) {
    app.exit(e, ioStreams.Out, ioStreams.Err);
    return 2;
  }

  if (checkCommand->parsed()) return RunCheck(check, ioStreams);
  if (getCommand->parsed()) return RunGet(get, ioStreams);
  if (previewCommand->parsed()) return RunPreview(preview, ioStreams);
  return RunDemo(demo, ioStreams);
}

}  // namespace

int RunCommandLine(int iArgc, const char* const* iArgv, Streams& ioStreams) {
  return FinishOutput(ParseAndRun(iArgc, iArgv, ioStreams), ioStreams);
}

}  // namespace OmbrelReportTool
