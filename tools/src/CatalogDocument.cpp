#include "CatalogDocument.h"

#include <filesystem>
#include <fstream>

#include "LibraryKeys.h"
#include "ZORMsgCatalog.h"

namespace ombrel_report_tool {

namespace {

std::string_view Trimmed(std::string_view iLine) {
  while (!iLine.empty() && (iLine.front() == ' ' || iLine.front() == '\t')) iLine.remove_prefix(1);
  while (!iLine.empty() && (iLine.back() == ' ' || iLine.back() == '\t' || iLine.back() == '\r')) {
    iLine.remove_suffix(1);
  }
  return iLine;
}

}  // namespace

bool ReadCatalogDocument(const std::string& iPath, std::vector<DocumentEntry>& oEntries,
                         std::vector<ZORCatalogDiagnostic>& oErrors) {
  oEntries.clear();
  std::vector<ZORCatalogEntry> entries;
  if (!ZORCatalogFile::Read(iPath, entries, oErrors)) return false;
  std::ifstream in(iPath, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (const ZORCatalogEntry& e : entries) {
    DocumentEntry entry{e.Key, e.Text, e.Line, {}, false};
    // Lines are counted from 1; the entry's own line is lines[Line - 1].
    int above = e.Line - 1;
    while (above >= 1) {
      const std::string_view line = Trimmed(lines[static_cast<std::size_t>(above - 1)]);
      if (line.rfind("//", 0) != 0) break;
      std::string_view words = line.substr(2);
      if (!words.empty() && words.front() == ' ') words.remove_prefix(1);
      // Lines are met bottom up; inserting at the front restores their order.
      entry.Comment.insert(entry.Comment.begin(), std::string(words));
      --above;
    }
    entry.BlankBefore = above >= 1 && Trimmed(lines[static_cast<std::size_t>(above - 1)]).empty();
    oEntries.push_back(std::move(entry));
  }
  return true;
}

std::string CatalogDocumentText(const std::vector<std::string>& iHeader,
                                const std::vector<DocumentEntry>& iEntries,
                                const std::map<std::string, std::string>& iTexts) {
  std::string content;
  auto comment = [&](const std::string& iLine) {
    content += iLine.empty() ? "//\n" : "// " + iLine + '\n';
  };
  for (const std::string& line : iHeader) comment(line);
  for (const DocumentEntry& e : iEntries) {
    const auto text = iTexts.find(e.Key);
    // An entry without a text drops out whole, with its comment and blank line; a text that is
    // present but empty is still written.
    if (text == iTexts.end()) continue;
    if (e.BlankBefore) content += '\n';
    for (const std::string& line : e.Comment) comment(line);
    content += e.Key + " = " + ZORCatalogFile::Quote(text->second) + ";\n";
  }
  return content;
}

std::string FindCatalogFile(const std::string& iLanguage, const CatalogFolders& iFolders,
                            std::string_view iCatalog) {
  ScopedCatalogSettings settings(std::nullopt, iFolders);
  const std::string name = std::string(iCatalog) + ".catalog";
  for (const std::string& folder : ZORMsgCatalog::GetSearchPath()) {
    const std::filesystem::path file = std::filesystem::path(folder) / iLanguage / name;
    std::error_code ignored;
    if (std::filesystem::exists(file, ignored)) return file.string();
  }
  return std::string();
}

}  // namespace ombrel_report_tool
