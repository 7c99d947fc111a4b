#include "BashCompletion.h"

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace ombrel_report_tool {

namespace {

// What one command offers: its path of command names ("/po/export"), the
// names it completes and its options that take a value.
struct Level {
  std::string Path;
  std::string Words;
  std::string Valued;
};

void Append(std::string& ioList, const std::string& iWord) {
  if (!ioList.empty()) ioList += ' ';
  ioList += iWord;
}

// Hidden commands and options are those without a group: the help leaves
// them out, and so does the completion.
void Collect(CLI::App& iApp, const std::string& iPath, std::vector<Level>& ioLevels) {
  Level level{iPath, "", ""};
  std::vector<CLI::App*> commands =
      iApp.get_subcommands([](CLI::App* iCommand) { return !iCommand->get_group().empty(); });
  for (CLI::App* command : commands) Append(level.Words, command->get_name());
  for (const CLI::Option* option : iApp.get_options()) {
    if (option->get_positional() || option->get_group().empty()) continue;
    std::vector<std::string> names;
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : names) {
      Append(level.Words, name);
      if (option->get_expected_min() > 0) Append(level.Valued, name);
    }
  }
  ioLevels.push_back(level);
  for (CLI::App* command : commands) Collect(*command, iPath + "/" + command->get_name(), ioLevels);
}

}  // namespace

void WriteBashCompletionOf(CLI::App& iApp, std::ostream& ioOut) {
  std::vector<Level> levels;
  Collect(iApp, "", levels);
  std::string function = "_" + iApp.get_name();
  for (char& c : function) {
    if (c == '-') c = '_';
  }
  ioOut << "# bash completion of " << iApp.get_name()
        << ", written by its build from the tool's own command line.\n"
        << function << "() {\n"
        << "  local cur=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD-1]} path= i\n"
        << "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
        << "    case $path/${COMP_WORDS[i]} in\n"
        << "      ";
  bool first = true;
  for (const Level& level : levels) {
    if (level.Path.empty()) continue;
    ioOut << (first ? "" : "|") << "'" << level.Path << "'";
    first = false;
  }
  ioOut << ") path=$path/${COMP_WORDS[i]} ;;\n"
        << "    esac\n"
        << "  done\n"
        << "  local words= valued=\n"
        << "  case $path in\n";
  for (const Level& level : levels) {
    ioOut << "    '" << level.Path << "') words='" << level.Words << "' valued='" << level.Valued
          << "' ;;\n";
  }
  ioOut << "  esac\n"
        << "  # An option's value, or no name that fits: bash completes file names.\n"
        << "  case \" $valued \" in\n"
        << "    *\" $previous \"*) COMPREPLY=(); return ;;\n"
        << "  esac\n"
        << "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
        << "}\n"
        << "complete -o default -F " << function << " " << iApp.get_name() << "\n";
}

}  // namespace ombrel_report_tool
