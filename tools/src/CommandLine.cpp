/*
 * Declares the tool's commands to CLI11, parses the arguments and runs the command they name,
 * giving an exit status. Each Add function creates a subcommand and, through Register, pairs it
 * with an options object that the parse fills and a Run function then reads. DefineCommandLine
 * gathers them for two users: ParseAndRun, which parses and dispatches, and WriteBashCompletion,
 * which only hands the definition on. Problems with a value are caught by validators during the
 * parse, so they end as usage errors before a command runs. ScopedCatalogSettings and
 * ReportLoadErrors stand apart: they set the catalogs' language and folders for a scope, and tell
 * what went wrong in loading.
 */
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

#include "BashCompletion.h"
#include "Commands.h"
#include "LibraryKeys.h"
#include "OptionRules.h"
#include "TranslatorCommands.h"
#include "ZORMsgCatalog.h"

namespace ombrel_report_tool {

// Puts the separator between items and none at the ends: {"a", "b"} with ", " gives "a, b", one
// item gives itself and an empty list an empty string.
std::string Joined(const std::vector<std::string>& iItems, const char* iSeparator) {
  std::string joined;
  for (const std::string& item : iItems) {
    // The test looks at the text so far, not at the position, so empty items at the start get no
    // separator: {"", "b"} gives "b".
    if (!joined.empty()) joined += iSeparator;
    joined += item;
  }
  return joined;
}

namespace {

// What the tool's settings objects gave the platform, so that a nested one
// puts its outer one's back. The tool runs on one thread.
std::optional<std::string> gLanguage;
// The whole search path, not just the folders added. Unset means that no settings object in force
// has given folders, and Apply then clears the platform's path instead of setting one.
std::optional<std::vector<std::string>> gFolders;

// Hands over both settings whole, whatever changed, so the same call serves to enter a scope and
// to leave it. An unset language is passed as null.
void Apply() {
  ZORMsgCatalog::SetLanguage(gLanguage ? gLanguage->c_str() : nullptr);
  if (gFolders) {
    ZORMsgCatalog::SetSearchPath(*gFolders);
  } else {
    ZORMsgCatalog::ClearSearchPath();
  }
}

}  // namespace

// The outer values are saved in the initializers, before the body overwrites the globals. A
// setting that is not given keeps the outer object's value, so an inner object with only a
// language still uses the outer folders. Objects must end in the reverse order of their creation,
// as local variables do, or the wrong values come back.
ScopedCatalogSettings::ScopedCatalogSettings(const std::optional<std::string>& iLanguage,
                                             const CatalogFolders& iFolders)
    : _OuterLanguage(gLanguage), _OuterFolders(gFolders) {
  if (iLanguage) gLanguage = iLanguage;
  if (!iFolders.empty()) {
    // The platform skips relative folders, and the shipped folder must stay
    // behind the given ones so that English still fills the gaps.
    std::vector<std::string> path;
    // The given order is kept, so the first folder on the command line is searched first.
    for (const std::string& folder : iFolders) {
      std::error_code ignored;
      // Only the text is tidied, without following links: with /w as the current folder, "a/../b"
      // becomes "/w/b". The error code overload keeps a failure here from throwing.
      path.push_back(std::filesystem::absolute(folder, ignored).lexically_normal().string());
    }
    // Reads the path in force, so this must come before Apply replaces it. Inside another settings
    // object the inner folders thus go ahead of the path found there, instead of replacing it.
    for (const std::string& folder : ZORMsgCatalog::GetSearchPath()) path.push_back(folder);
    gFolders = std::move(path);
  }
  // Needed even when neither setting was given: the globals are then unchanged, and the platform
  // is simply told the same values again.
  Apply();
}

// Moving the saved values out is fine because the object ends here. When the outermost object
// ends, both globals are unset again, and Apply passes a null language and clears the search path.
ScopedCatalogSettings::~ScopedCatalogSettings() {
  gLanguage = std::move(_OuterLanguage);
  gFolders = std::move(_OuterFolders);
  Apply();
}

// Writes each diagnostic on the error stream with what it means for the user, and leaves the exit
// status to the caller. A sentence error is known only by how its message starts, since rfind with
// position 0 matches nowhere else: if the platform's wording changes, the two prefixes must
// follow, or such an error would be told as a whole file not used.
void ReportLoadErrors(Streams& ioStreams) {
  for (const ZORCatalogDiagnostic& error : ZORMsgCatalog::GetLoadErrors()) {
    // A sentence with an error is left out alone: its pieces serve, and
    // the rest of its file is used.
    const bool sentence = error.Message.rfind("sentence '", 0) == 0 ||
                          error.Message.rfind("unknown sentence key", 0) == 0;
    // Severity is tested before the kind of message, so a warning about a sentence is printed as
    // it is, without a remark that something is not used.
    if (error.Severity == ZORCatalogSeverity::Warning) {
      ioStreams.Err << error.ToString() << "\n";
    } else if (sentence) {
      ioStreams.Err << error.ToString()
                    << " (warning: this sentence is not used, its pieces serve; the rest of the "
                       "file is used)\n";
    } else {
      ioStreams.Err << error.ToString() << " (warning: this file is not used)\n";
    }
  }
}

namespace {

// A language as the platform takes it: letters, digits, '_' and '-'.
const CLI::Validator kLanguage(
    [](std::string& ioValue) -> std::string {
      // CLI11 takes a returned text as the reason for refusing the value. An empty value needs its
      // own test, because the loop below would find nothing wrong in it.
      if (ioValue.empty()) return "must not be empty";
      for (char c : ioValue) {
        // Spelled out as ASCII ranges, so the result does not depend on the locale, and a byte of
        // an accented letter is refused. "fr_CA" passes; "fr_CA.UTF-8" fails at the dot. Dots and
        // slashes being refused, the value cannot climb out of a folder when it is used as a
        // folder's name.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return "must be made of letters, digits, '_' and '-', like fr or fr_CA";
      }
      // An empty text is CLI11's sign that the value is accepted.
      return std::string();
    },
    "");

// A file to write: "-" is the standard output, and an empty name none.
const CLI::Validator kOutputFile(
    [](std::string& ioValue) -> std::string {
      // Nothing but emptiness is tested: a name whose folder is missing, or that cannot be
      // written, passes the parse.
      return ioValue.empty() ? "must name a file (- for standard output)" : std::string();
    },
    "");

// An existing folder (or file), told in the user's words.
CLI::Validator ExistingPath(bool iFolder) {
  // The lambda captures iFolder by value, since the validator outlives this call: CLI11 runs it
  // later, during the parse.
  return CLI::Validator(
      [iFolder](std::string& ioValue) -> std::string {
        std::error_code ignored;
        // With an error code these tests return false instead of throwing, so a path that cannot
        // be examined is told like a missing one. Links are followed. A pipe or a device is not a
        // regular file and is refused where a file is asked for.
        const bool ok = iFolder ? std::filesystem::is_directory(ioValue, ignored)
                                : std::filesystem::is_regular_file(ioValue, ignored);
        if (ok) return std::string();
        return std::string("must name an existing ") + (iFolder ? "folder" : "file") + ", not '" +
               ioValue + "'";
      },
      "");
}

// oLanguage stays unset when the option is absent, which ScopedCatalogSettings reads as "keep the
// language in force". CLI11 keeps a reference to the variable, so it must live until the parse is
// over; this holds for each helper here that takes an output variable.
void AddLanguage(CLI::App& ioCommand, std::optional<std::string>& oLanguage) {
  ioCommand
      .add_option("--lang", oLanguage,
                  "language of the texts, such as fr or de_CH (default: ZOR_LANGUAGE, "
                  "LC_ALL, LC_MESSAGES or LANG); English fills the gaps")
      ->check(kLanguage)
      ->type_name("LANG");
}

// Each folder must exist when the line is parsed, though it need not hold a catalog of the
// language asked for.
void AddFolders(CLI::App& ioCommand, CatalogFolders& oFolders) {
  ioCommand
      .add_option("--catalog-dir", oFolders,
                  "a folder holding LANG/OmbrelReport_msg.catalog, searched before the shipped "
                  "catalogs (repeatable): to try a catalog being written")
      ->check(ExistingPath(true))
      ->type_name("DIR");
}

// --baseline: an earlier run to compare with, as compare does.
void AddBaseline(CLI::App& ioCommand, std::string& oBaseline) {
  // Shared by demo and render, so that both word and check the option alike. The feed must be a
  // regular file; one that comes through a pipe is refused as a usage error.
  ioCommand
      .add_option("--baseline", oBaseline,
                  "an earlier run's JSON Lines feed (OLD.jsonl): the page gets a section since "
                  "the last run (the reports new, updated and unchanged, the new ones listed "
                  "errors first, and a filter of the table on them), and each SARIF result its "
                  "baselineState (new, updated, unchanged); see compare")
      ->check(ExistingPath(false))
      ->type_name("OLD.jsonl");
}

// -o: the file that a command writes, by default the standard output.
void AddOutputFile(CLI::App& ioCommand, std::string& oOutput) {
  // For commands whose default is the standard output, here po template and po export. Import,
  // update and pseudo declare their own -o, because leaving it out means something else there.
  ioCommand.add_option("-o,--output", oOutput, "the file to write (default: standard output)")
      ->check(kOutputFile)
      ->type_name("FILE");
}

// The catalog of a po command: the report's, the page's or the demo's.
void AddCatalog(CLI::App& ioCommand, std::string& oCatalog) {
  // capture_default_str, at the end of the chain, copies the variable's present value into the
  // help. The default must therefore already be in the options object when this runs, as a member
  // initializer puts it there.
  ioCommand
      .add_option("--catalog", oCatalog,
                  "the catalog: OmbrelReport_msg (the report texts), OmbrelReportPage_msg (the "
                  "report page's labels) or OmbrelReportDemo_msg (the demo's words)")
      ->check(CLI::Validator(
          [](std::string& ioValue) -> std::string {
            // The comparison is exact, including case, and takes the name without its .catalog
            // ending.
            return ioValue == "OmbrelReport_msg" || ioValue == "OmbrelReportPage_msg" ||
                           ioValue == "OmbrelReportDemo_msg"
                       ? std::string()
                       : "must be OmbrelReport_msg, OmbrelReportPage_msg or OmbrelReportDemo_msg";
          },
          ""))
      ->type_name("NAME")
      ->capture_default_str();
}

// The words of the command line that name commands ("po export"), for the
// pointer to their help.
CLI::App* Subcommand(CLI::App& iApp, const char* iName) {
  // The filter that accepts everything is needed: without an argument, get_subcommands gives only
  // the commands that the parse has met, and this is also called before the parse.
  for (CLI::App* candidate : iApp.get_subcommands([](CLI::App*) { return true; })) {
    if (candidate->check_name(iName)) return candidate;
  }
  return nullptr;
}

// Follows the words down the tree of commands and stops at the first that names none: "po export
// --lang" gives " po export", and "po --strict import" only " po". It reads the raw words, so it
// also works after a parse that failed halfway.
std::string CommandPath(int iArgc, const char* const* iArgv, CLI::App& iApp) {
  std::string path;
  CLI::App* app = &iApp;
  for (int i = 1; i < iArgc; ++i) {
    CLI::App* sub = Subcommand(*app, iArgv[i]);
    if (sub == nullptr) break;
    // Each name brings its own leading blank, so the result can be put right behind
    // "ombrel-report", and an empty path leaves no stray blank.
    path += ' ' + sub->get_name();
    app = sub;
  }
  return path;
}

// A command of the tool as the line names it: its CLI11 subcommand and the
// run of its options, which the run owns so that they outlive the parse
// that fills them.
struct Command {
  // Not owned: the application that made the subcommand owns it, so a Command must not be used
  // after that application is gone.
  CLI::App* App;
  // Reads the options that the parse filled and returns the exit status; calling it before the
  // parse would run with the defaults.
  std::function<int(Streams&)> Run;
};

// Registers iRun as the command iApp, whose options iDefine declares.
template <class Options, class Define>
void Register(std::vector<Command>& ioCommands, CLI::App* iApp,
              int (*iRun)(const Options&, Streams&), Define iDefine) {
  // Held by a shared pointer for two reasons. CLI11 keeps references to the fields, so the object
  // must not move when the vector of commands grows, and std::function needs a callable that can
  // be copied, which a unique pointer would prevent.
  auto options = std::make_shared<Options>();
  // The object is freshly made, so what the definition captures as defaults for the help are the
  // initial values of Options.
  iDefine(*iApp, *options);
  ioCommands.push_back(
      {iApp, [options, iRun](Streams& ioStreams) { return iRun(*options, ioStreams); }});
}

// Exit status 1 is for findings of the check itself. A missing --reference file or --glossary
// folder is refused by the parse and ends with 2.
void AddCheck(CLI::App& ioApp, std::vector<Command>& ioCommands) {
  CLI::App* command = ioApp.add_subcommand(
      "check",
      "check catalog files or folders: syntax, keys that English misses or that are unused, a "
      "translation's blanks, newlines and tabs against English, and the rules between texts "
      "that the diagnoses rely on");
  Register(ioCommands, command, RunCheck, [](CLI::App& ioCommand, CheckOptions& oCheck) {
    // Neither required nor tested for existence, so RunCheck gets the words as typed, perhaps
    // none. The empty type name keeps CLI11 from printing a type such as TEXT beside the argument
    // in the help.
    ioCommand
        .add_option("PATH", oCheck.Paths,
                    "catalog files, or folders searched for *.catalog (default: the "
                    "catalogs that the library, the report page and the demo use). A file's "
                    "language is the name of its folder: en is the English catalog, any other a "
                    "translation; its name says whose keys it holds")
        ->type_name("");
    ioCommand.add_flag("--strict", oCheck.Strict, "warnings fail too (exit 1)");
    ioCommand.add_flag("--statistics", oCheck.Statistics,
                       "tell for each translation how many texts it translates, leaves to "
                       "English (listing those keys) and gives unchanged from English");
    ioCommand
        .add_option("--reference", oCheck.Reference,
                    "the English catalog to compare translations with (default: en/ beside the "
                    "translation's folder, else the shipped one)")
        ->check(ExistingPath(false))
        ->type_name("FILE");
    ioCommand
        .add_option("--glossary", oCheck.Glossary,
                    "a folder of term lists, LANG.csv (such as po/glossary): warn where an English "
                    "text holds a term and the translation lacks its agreed word")
        ->check(ExistingPath(true))
        ->type_name("DIR");
  });
}

void AddGet(CLI::App& ioApp, std::vector<Command>& ioCommands) {
  CLI::App* command =
      ioApp.add_subcommand("get", "print the text that the library would use for a key");
  Register(ioCommands, command, RunGet, [](CLI::App& ioCommand, GetOptions& oGet) {
    // Since the key is required, leaving it out is a usage error found by the parse, and RunGet
    // can count on the option having been given.
    ioCommand
        .add_option("KEY", oGet.Key,
                    "the key, such as OmbrelReportServices.TooSmallFace or just TooSmallFace")
        ->required()
        ->type_name("");
    AddLanguage(ioCommand, oGet.Language);
    AddFolders(ioCommand, oGet.Folders);
    ioCommand.add_flag("--raw", oGet.Raw, "print the text alone, without quotes or origin");
  });
}

void AddPreview(CLI::App& ioApp, std::vector<Command>& ioCommands) {
  CLI::App* command = ioApp.add_subcommand(
      "preview",
      "run every diagnosis once with sample numbers, and the progress bar comments, and print "
      "each text as a reader sees it");
  Register(ioCommands, command, RunPreview, [](CLI::App& ioCommand, PreviewOptions& oPreview) {
    AddLanguage(ioCommand, oPreview.Language);
    AddFolders(ioCommand, oPreview.Folders);
  });
}

// The options for files do not exclude one another, so one run may be asked for a page, a CSV, a
// feed and a SARIF log together.
void AddDemo(CLI::App& ioApp, std::vector<Command>& ioCommands) {
  CLI::App* command = ioApp.add_subcommand(
      "demo", "simulate the migration of a generated model and print its reports' summary");
  Register(ioCommands, command, RunDemo, [](CLI::App& ioCommand, DemoOptions& oDemo) {
    AddLanguage(ioCommand, oDemo.Language);
    AddFolders(ioCommand, oDemo.Folders);
    // The bound is what a machine of 24 GiB holds with room to spare: a run
    // takes about 200 bytes an element (250 with --json), linearly.
    ioCommand
        .add_option("--elements", oDemo.Elements,
                    "number of elements of the model, at most 80000000; memory grows by about "
                    "200 bytes an element (250 with --json), 16 GiB at the most")
        ->transform(DecimalNumber(1, 80000000))
        ->type_name("N")
        ->capture_default_str();
    // transform, unlike check, lets the validator rewrite the typed text before CLI11 converts it
    // to the field's type. The upper bound is the largest 64-bit unsigned number, so the whole
    // range can be asked for.
    ioCommand
        .add_option("--seed", oDemo.Seed,
                    "which model and outcomes to generate; the same seed gives the same run")
        ->transform(DecimalNumber(0, UINT64_MAX))
        ->type_name("S")
        ->capture_default_str();
    ioCommand.add_flag("--json", oDemo.Json,
                       "write one JSON object per report, then one with the summary, a line "
                       "each");
    ioCommand
        .add_option("--html", oDemo.Html,
                    "write the report page to FILE: the verdict, the counts and every report in "
                    "a table that filters, searches and sorts, in one file that needs no network")
        ->type_name("FILE");
    // The pointer is kept for the options below that only make sense with a CSV. They name it in
    // needs, so this option must be declared before them.
    CLI::Option* csv =
        ioCommand
            .add_option("--csv", oDemo.Csv,
                        "write one CSV row per report to FILE (RFC 4180, UTF-8), safe to open in "
                        "a spreadsheet: a text that starts with = + - @, a tab or a carriage "
                        "return (after any spaces) gets a leading ' and is quoted, so that no "
                        "cell is evaluated, and control characters are shown as their symbols "
                        "(U+2400 to U+2421); numbers stay numbers")
            ->type_name("FILE");
    ioCommand
        .add_flag("--csv-raw", oDemo.CsvRaw,
                  "write the CSV's texts exactly as they are, for programs that read it (the "
                  "JSON Lines feed always keeps every byte)")
        ->needs(csv);
    // With needs, --csv-bom without --csv is a usage error instead of being silently ignored.
    ioCommand
        .add_flag("--csv-bom", oDemo.CsvByteOrderMark,
                  "start the CSV with a UTF-8 byte order mark, for spreadsheets that would "
                  "otherwise guess another encoding")
        ->needs(csv);
    // The default value does not count as giving the option, so a run without --csv is not refused
    // for lacking it. The words must match exactly, in lower case.
    ioCommand
        .add_option("--csv-separator", oDemo.CsvSeparator,
                    "what separates the CSV's fields: comma, semicolon, or language: the "
                    "semicolon where the language of the labels writes decimals with a comma "
                    "(fr, de), as its spreadsheets expect, else the comma; with the semicolon, "
                    "decimals are written with a comma")
        ->check(CLI::IsMember({"comma", "semicolon", "language"}))
        ->type_name("SEP")
        ->capture_default_str()
        ->needs(csv);
    ioCommand
        .add_option("--jsonl", oDemo.JsonLines,
                    "write one JSON object per report to FILE, then one with the summary and the "
                    "verdict")
        ->type_name("FILE");
    ioCommand
        .add_option("--sarif", oDemo.Sarif,
                    "write the reports with findings to FILE as a SARIF 2.1.0 log, for code "
                    "scanning viewers: a rule per finding, a result per report")
        ->type_name("FILE");
    AddBaseline(ioCommand, oDemo.Baseline);
  });
}

void AddRender(CLI::App& ioApp, std::vector<Command>& ioCommands) {
  CLI::App* command = ioApp.add_subcommand(
      "render",
      "word a JSON Lines feed's reports again from their findings, in any language, and write "
      "them as text, a page, CSV, JSON Lines or SARIF");
  Register(ioCommands, command, RunRender, [](CLI::App& ioCommand, RenderOptions& oRender) {
    // The file is not tested here, unlike OLD and NEW of compare: a missing feed passes the parse
    // and is left to RunRender, instead of being a usage error with status 2.
    ioCommand
        .add_option("FEED", oRender.Feed,
                    "a JSON Lines feed that the library wrote (demo --jsonl, for one)")
        ->required()
        ->type_name("");
    AddLanguage(ioCommand, oRender.Language);
    AddFolders(ioCommand, oRender.Folders);
    ioCommand
        .add_option("--html", oRender.Html,
                    "write the report page to FILE (it holds every report, so this one output "
                    "keeps them all in memory)")
        ->type_name("FILE");
    ioCommand.add_option("--csv", oRender.Csv, "write one CSV row per report to FILE")
        ->type_name("FILE");
    ioCommand
        .add_option("--jsonl", oRender.JsonLines,
                    "write the feed again to FILE, its texts worded in the language asked")
        ->type_name("FILE");
    ioCommand
        .add_option("--sarif", oRender.Sarif,
                    "write the reports with findings to FILE as a SARIF 2.1.0 log")
        ->type_name("FILE");
    ioCommand.add_flag("--sarif-passes", oRender.SarifPasses,
                       "with --sarif, give reports of severity none too, as results of kind pass");
    AddBaseline(ioCommand, oRender.Baseline);
    // CLI11 prints this after the list of options. The doubled backslashes make the help show \n,
    // \r and \t as typed instead of breaking the line.
    ioCommand.footer(
        "Without a file to write, each report's text goes to the standard output, one line each: "
        "position, element kind and identifier, then the text with its line ends and tabs "
        "written \\n, \\r and \\t. A report without findings keeps its text; the closing "
        "line on the standard error counts them. A feed that cannot be read is told as "
        "FILE:LINE: reason, with exit status 1, and no file is written.");
  });
}

void AddCompare(CLI::App& ioApp, std::vector<Command>& ioCommands) {
  CLI::App* command = ioApp.add_subcommand(
      "compare",
      "compare the JSON Lines feeds of two runs: each finding new, resolved, persisting or "
      "changed, or on an element missing or added, worst first. A gate for CI: exit 1 when a "
      "finding of the --fail-on severity or above is new, on an added element or reached by a "
      "change, or when a feed is bad (FILE:LINE: reason, nothing written); else 0");
  Register(ioCommands, command, RunCompare, [](CLI::App& ioCommand, CompareOptions& oCompare) {
    // Both feeds are tested by the parse. A missing one ends with status 2, which lets a CI job
    // tell a wrong call from the status 1 of a failed gate.
    ioCommand.add_option("OLD", oCompare.Old, "the feed of the earlier run (--jsonl of demo)")
        ->required()
        ->check(ExistingPath(false))
        ->type_name("");
    ioCommand.add_option("NEW", oCompare.New, "the feed of the later run")
        ->required()
        ->check(ExistingPath(false))
        ->type_name("");
    // The named severity is a lower bound: with warning, a new error fails as well; with error,
    // new warnings pass.
    ioCommand
        .add_option("--fail-on", oCompare.FailOn,
                    "the lowest severity that fails (exit 1) when it is new, on an added "
                    "element, or reached by a change: warning or error")
        ->check(CLI::IsMember({"warning", "error"}))
        ->type_name("SEVERITY")
        ->capture_default_str();
    ioCommand
        .add_option("--jsonl", oCompare.JsonLines,
                    "write the counts as one JSON object, then one per entry that is not "
                    "persisting, to FILE")
        ->check(kOutputFile)
        ->type_name("FILE");
    ioCommand
        .add_option("--html", oCompare.Html,
                    "write the comparison as a page to FILE: the gate's verdict, the counts and "
                    "the entries, which filter and search, in one file that needs no network")
        ->check(kOutputFile)
        ->type_name("FILE");
    AddLanguage(ioCommand, oCompare.Language);
    AddFolders(ioCommand, oCompare.Folders);
  });
}

void AddPo(CLI::App& ioApp, std::vector<Command>& ioCommands) {
  CLI::App* po = ioApp.add_subcommand(
      "po", "carry the catalog to translators' PO files and back (gettext's format)");
  // "po" alone is a usage error. That matters for the dispatch, because po itself is not
  // registered as a Command: only its four subcommands have a run.
  po->require_subcommand(1);
  CLI::App* templateCommand = po->add_subcommand(
      "template",
      "write the PO template: each key's English text, with its comment, the operations that "
      "use it and the sentence it reads in");
  Register(ioCommands, templateCommand, RunPoTemplate,
           [](CLI::App& ioCommand, PoTemplateOptions& oTemplate) {
             AddOutputFile(ioCommand, oTemplate.Output);
             AddCatalog(ioCommand, oTemplate.Catalog);
             AddFolders(ioCommand, oTemplate.Folders);
           });
  CLI::App* exportCommand = po->add_subcommand(
      "export",
      "write the PO file of a language: the template's entries with that catalog's texts");
  Register(ioCommands, exportCommand, RunPoExport,
           [](CLI::App& ioCommand, PoExportOptions& oExport) {
             // Declared here and not by AddLanguage because it is required: the language is not
             // taken from the environment, and the field is filled whenever RunPoExport is called.
             ioCommand.add_option("--lang", oExport.Language, "the language to export, such as fr")
                 ->required()
                 ->check(kLanguage)
                 ->type_name("LANG");
             AddOutputFile(ioCommand, oExport.Output);
             AddCatalog(ioCommand, oExport.Catalog);
             // CLI11 checks only values that were typed, so a current folder without a po folder
             // is no error as long as the option is left out.
             ioCommand
                 .add_option("--po-dir", oExport.PoFolder,
                             "the folder of the kept PO files (DIR/CATALOG/LANG.po; default: po, "
                             "when the current folder has one): a language that has one is "
                             "exported from it, with its fuzzy entries, comments and obsolete "
                             "entries")
                 ->check(ExistingPath(true))
                 ->type_name("DIR");
             AddFolders(ioCommand, oExport.Folders);
           });
  CLI::App* importCommand = po->add_subcommand(
      "import",
      "write a catalog from a PO file; untranslated and fuzzy entries are left out, and English "
      "serves them");
  Register(ioCommands, importCommand, RunPoImport,
           [](CLI::App& ioCommand, PoImportOptions& oImport) {
             // No existence test, since "-" stands for the standard input and would be refused as
             // a missing file.
             ioCommand.add_option("FILE", oImport.File, "the PO file; - reads standard input")
                 ->required()
                 ->type_name("");
             ioCommand
                 .add_option("--lang", oImport.Language,
                             "the catalog's language (default: the PO file's Language header)")
                 ->check(kLanguage)
                 ->type_name("LANG");
             // Not AddOutputFile: without -o the result goes to a catalog file under the
             // language's folder, and the standard output has to be asked for with "-".
             ioCommand
                 .add_option("-o,--output", oImport.Output,
                             "the catalog file to write; - for standard output (default: "
                             "LANG/OmbrelReport_msg.catalog, in the current folder)")
                 ->check(kOutputFile)
                 ->type_name("FILE");
             ioCommand.add_flag("--strict", oImport.Strict,
                                "warnings fail too (blanks, newlines and tabs that differ from "
                                "English, a changed English text), and nothing is written");
             ioCommand.add_flag("--force", oImport.Force,
                                "write the catalog even when the Language header, --lang and the "
                                "folder of -o name different languages");
             AddCatalog(ioCommand, oImport.Catalog);
             AddFolders(ioCommand, oImport.Folders);
           });
  CLI::App* updateCommand = po->add_subcommand(
      "update",
      "bring a PO file up to the current English, as msgmerge --previous does: new keys empty, "
      "changed English fuzzy with the English translated, removed keys obsolete");
  Register(ioCommands, updateCommand, RunPoUpdate,
           [](CLI::App& ioCommand, PoUpdateOptions& oUpdate) {
             // The file is tested here, unlike that of import, because it is both read and,
             // without -o, written back; "-" has no special meaning for it.
             ioCommand.add_option("FILE", oUpdate.File, "the PO file, updated in place")
                 ->required()
                 ->check(CLI::ExistingFile)
                 ->type_name("");
             ioCommand
                 .add_option("-o,--output", oUpdate.Output,
                             "write the updated file there instead; - for standard output")
                 ->check(kOutputFile)
                 ->type_name("FILE");
             AddCatalog(ioCommand, oUpdate.Catalog);
             AddFolders(ioCommand, oUpdate.Folders);
           });
}

void AddPseudo(CLI::App& ioApp, std::vector<Command>& ioCommands) {
  CLI::App* command = ioApp.add_subcommand(
      "pseudo",
      "write a pseudo-translation for testing hosts: accented, a third longer and marked at both "
      "ends, so that cut, joined or untranslated texts show");
  Register(ioCommands, command, RunPseudo, [](CLI::App& ioCommand, PseudoOptions& oPseudo) {
    // This -o names a folder, not a file, so kOutputFile with its "-" for the standard output is
    // not applied.
    ioCommand
        .add_option("-o,--output", oPseudo.Folder,
                    "the folder that gets LANG/OmbrelReport_msg.catalog")
        ->type_name("DIR")
        ->capture_default_str();
    ioCommand.add_option("--lang", oPseudo.Language, "the pseudo-language's name")
        ->check(kLanguage)
        ->type_name("LANG")
        ->capture_default_str();
    AddFolders(ioCommand, oPseudo.Folders);
  });
}

// "check, get, preview, demo, compare, po and pseudo": the commands of the top level,
// in the order of the help.
std::string CommandNames(CLI::App& iApp) {
  // Read from the application instead of a fixed list, so that the message about an unknown
  // command follows what DefineCommandLine registers.
  std::vector<std::string> names;
  for (CLI::App* command : iApp.get_subcommands([](CLI::App*) { return true; })) {
    names.push_back(command->get_name());
  }
  // Fewer than two names leave nothing to join with "and", and back() below needs a list that is
  // not empty.
  if (names.size() < 2) return Joined(names, "");
  // A copy, because pop_back destroys the element; a reference to it would dangle.
  const std::string last = names.back();
  names.pop_back();
  return Joined(names, ", ") + " and " + last;
}

// The whole command line of the tool: its commands, their options and runs.
void DefineCommandLine(CLI::App& ioApp, std::vector<Command>& ioCommands) {
  ioApp.description(
      "Checks, queries and previews the message catalogs of OmbrelReportServices, carries them "
      "to and from translators' PO files, and runs a simulated migration that shows the report "
      "library at work.");
  ioApp.name("ombrel-report");
  // The two texts are joined by the compiler, so the macro must expand to a string literal, not to
  // a number or a variable.
  ioApp.set_version_flag("--version", "ombrel-report " OMBREL_REPORT_TOOL_VERSION);
  // Exactly one command, so that a parse that succeeds leaves one to run.
  ioApp.require_subcommand(1);
  ioApp.footer(
      "Exit status: 0 on success, 1 when what was checked or asked for is wrong or missing, 2 on "
      "a usage error. Run 'ombrel-report COMMAND --help' for the options of a command.");
  // The order here is that of the help and of CommandNames. A new command has to be listed here to
  // exist for both the parse and the bash completion. The functions must share one signature, or
  // the type of the list cannot be deduced.
  for (auto add :
       {AddCheck, AddGet, AddPreview, AddDemo, AddRender, AddCompare, AddPo, AddPseudo}) {
    add(ioApp, ioCommands);
  }
}

// Returns 2 for usage errors, CLI11's status for help and version, and otherwise the command's
// own. The application and the commands both live until the end, as each refers to the other: the
// options to fields that the runs own, the commands to subcommands that the application owns.
int ParseAndRun(int iArgc, const char* const* iArgv, Streams& ioStreams) {
  CLI::App app;
  std::vector<Command> commands;
  DefineCommandLine(app, commands);

  // The library would only say that a command is required.
  if (iArgc <= 1) {
    // On the error stream, since a call without a command is a usage error; help that was asked
    // for goes to the standard output below.
    ioStreams.Err << WrappedHelp(app.help(), ioStreams.Terminal.Width);
    return 2;
  }
  // Tested before the parse to give a message that lists the commands. Words starting with a dash,
  // such as --help, are left to CLI11; an empty first word counts as an unknown command. Reading
  // the first word relies on the count tested above.
  if (iArgv[1][0] != '-' && Subcommand(app, iArgv[1]) == nullptr) {
    ioStreams.Err << "ombrel-report: unknown command '" << iArgv[1] << "'; the commands are "
                  << CommandNames(app) << "\n"
                  << "Try 'ombrel-report --help' for more information.\n";
    return 2;
  }
  try {
    // CLI11 reports help and version by throwing Success, which derives from ParseError, so its
    // handler must stand first. The other way round, --help would end as a usage error.
    app.parse(iArgc, iArgv);
  } catch (const CLI::Success& e) {
    // --help and --version.
    std::ostringstream help;
    // Collected in a string first, because exit writes the text unwrapped and it still has to be
    // fitted to the terminal's width.
    const int status = app.exit(e, help, ioStreams.Err);
    ioStreams.Out << WrappedHelp(help.str(), ioStreams.Terminal.Width);
    return status;
  } catch (const CLI::ParseError& e) {
    // Names the command as far as the line got, so that the hint leads to the right help: a bad
    // option of po export points to 'ombrel-report po export --help'.
    const std::string command = CommandPath(iArgc, iArgv, app);
    ioStreams.Err << "ombrel-report" << command << ": " << UsageMessage(e) << '\n'
                  << "Try 'ombrel-report" << command << " --help' for more information.\n";
    // A fixed status in place of CLI11's own codes, which differ by kind of error, so that the
    // status stated in the help's footer holds.
    return 2;
  }

  // For "po export" the application's po is parsed too, but only export is in this list, so the
  // search finds the command that has a run.
  for (const Command& command : commands) {
    if (command.App->parsed()) return command.Run(ioStreams);
  }
  // A parse that succeeded named a command: CLI11 requires one at each level.
  return 2;
}

}  // namespace

// ParseAndRun has finished before FinishOutput starts, so the latter sees the output of each
// outcome, help and usage errors included, and has the last word on the exit status.
int RunCommandLine(int iArgc, const char* const* iArgv, Streams& ioStreams) {
  return FinishOutput(ParseAndRun(iArgc, iArgv, ioStreams), ioStreams);
}

// Nothing is parsed or run: the definition alone is read, so the completion offers the same
// commands and options as the tool. The vector is still needed, as it keeps alive the fields that
// the options refer to.
void WriteBashCompletion(std::ostream& ioOut) {
  CLI::App app;
  std::vector<Command> commands;
  DefineCommandLine(app, commands);
  WriteBashCompletionOf(app, ioOut);
}

}  // namespace ombrel_report_tool
