// What the tool's tests share: running the tool in the process or as a
// program, catalog folders of their own, and settings that do not depend on
// the machine's environment.
#ifndef tool_test_support_h
#define tool_test_support_h

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "ZORMsgCatalog.h"
#include "isolated_catalog_settings.h"

namespace ombrel_report_tool {

struct Outcome {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Runs "ombrel-report ARGS..." in the process, its standard output being a
// terminal or not.
inline Outcome RunTool(const std::vector<std::string>& iArguments, bool iTerminal = false) {
  std::vector<const char*> argv = {"ombrel-report"};
  for (const std::string& a : iArguments) argv.push_back(a.c_str());
  std::ostringstream out;
  std::ostringstream err;
  Console console;
  console.Terminal = iTerminal;
  console.Colour = iTerminal;
  Streams streams{out, err, console};
  Outcome o;
  o.Status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), streams);
  o.Out = out.str();
  o.Err = err.str();
  return o;
}

// Runs the built program with its standard output on a pipe (never a
// terminal); standard error is dropped.
inline Outcome RunProgram(const std::string& iArguments) {
  Outcome o;
  const std::string command =
      std::string("'") + OMBREL_TOOL_PROGRAM + "' " + iArguments + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return o;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) o.Out.append(buffer, n);
  const int status = ::pclose(pipe);
  o.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

// Runs a shell command; its status, and what it wrote to standard output
// and standard error.
inline Outcome Shell(const std::string& iCommand) {
  Outcome o;
  FILE* pipe = ::popen((iCommand + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return o;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    o.Out.append(buffer, n);
  const int status = ::pclose(pipe);
  o.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

inline std::vector<std::string> Lines(const std::string& iText) {
  std::vector<std::string> lines;
  std::istringstream in(iText);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string ReadFile(const std::filesystem::path& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The catalogs as shipped: the English of the sources and those that the
// build made from the PO files.
inline std::filesystem::path SourceCatalog(const std::string& iLanguage) {
  return std::filesystem::path(OMBREL_SOURCE_CATALOG_DIR) / iLanguage / "OmbrelReport_msg.catalog";
}

// Each test starts from the shipped catalogs in English, whatever the
// environment of the machine, and gets a folder of its own for catalogs.
class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ombrel_test::IsolatedCatalogSettings::Set("ZOR_LANGUAGE", "en");
    ZORMsgCatalog::ResetCache();
    char pattern[] = "/tmp/ombrel-report-test.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    _Folder = pattern;
  }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(_Folder, ignored);
  }

  // Writes FOLDER/LANGUAGE/OmbrelReport_msg.catalog and returns its path.
  std::string WriteCatalog(const std::string& iLanguage, const std::string& iContent) {
    const std::filesystem::path file = _Folder / iLanguage / "OmbrelReport_msg.catalog";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << iContent;
    return file.string();
  }

  std::string Folder() const { return _Folder.string(); }

 private:
  ombrel_test::IsolatedCatalogSettings _Settings;
  std::filesystem::path _Folder;
};

}  // namespace ombrel_report_tool

#endif
