#include "ZORCatalogFile.h"

#include <cerrno>
#include <utility>

#include "ZORCatalogDisk.h"
#include "ZORCatalogParser.h"
#include "ZORCatalogTable.h"

std::string ZORCatalogDiagnostic::ToString() const {
  const std::string message =
      Severity == ZORCatalogSeverity::Warning ? "warning: " + Message : Message;
  if (Line <= 0) return File + ": " + message;
  return File + ":" + std::to_string(Line) + ":" + std::to_string(Column) + ": " + message;
}

bool ZORCatalogFile::Parse(std::string_view iContent, const std::string& iFileName,
                           std::vector<ZORCatalogEntry>& oEntries,
                           std::vector<ZORCatalogDiagnostic>& oErrors) {
  oEntries.clear();
  oErrors.clear();
  zor_catalog::Table table;
  if (!zor_catalog::ParseInto(iContent, iFileName, table, oErrors)) return false;
  std::vector<ZORCatalogEntry> entries;
  entries.reserve(table.entries.size());
  for (const zor_catalog::Table::Entry& e : table.entries) {
    ZORCatalogEntry entry;
    entry.Key.assign(table.KeyOf(e));
    entry.Text.assign(table.TextOf(e));
    entry.Line = e.line;
    entry.Column = e.column;
    entries.push_back(std::move(entry));
  }
  oEntries.swap(entries);
  return true;
}

bool ZORCatalogFile::Read(const std::string& iPath, std::vector<ZORCatalogEntry>& oEntries,
                          std::vector<ZORCatalogDiagnostic>& oErrors) {
  oEntries.clear();
  oErrors.clear();
  std::string content;
  int absent = ENOENT;
  switch (zor_catalog::ReadWholeFile(iPath, content, oErrors, &absent)) {
    case zor_catalog::ReadResult::kRead:
      break;
    case zor_catalog::ReadResult::kAbsent:
      zor_catalog::AddFileError(iPath, "cannot open the file: " + zor_catalog::ErrnoText(absent),
                                oErrors);
      return false;
    case zor_catalog::ReadResult::kFailed:
      return false;
  }
  return Parse(content, iPath, oEntries, oErrors);
}

bool ZORCatalogFile::IsValidCatalogName(std::string_view iName) noexcept {
  if (iName.empty()) return false;
  for (const char c : iName) {
    const bool plain =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!plain) return false;
  }
  return true;
}

std::string ZORCatalogFile::Quote(std::string_view iText) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted;
  quoted.reserve(iText.size() + 2);
  quoted += '"';
  for (std::size_t i = 0; i < iText.size(); ++i) {
    const auto byte = static_cast<unsigned char>(iText[i]);
    unsigned int control = 0x100;  // none
    switch (byte) {
      case '"':
        quoted += "\\\"";
        continue;
      case '\\':
        quoted += "\\\\";
        continue;
      case '\n':
        quoted += "\\n";
        continue;
      case '\t':
        quoted += "\\t";
        continue;
      case '\r':
        quoted += "\\r";
        continue;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          control = byte;
        } else if (byte == 0xC2 && i + 1 < iText.size()) {
          // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
          const auto next = static_cast<unsigned char>(iText[i + 1]);
          if (next >= 0x80 && next <= 0x9F) {
            control = next;
            ++i;
          }
        }
    }
    if (control == 0x100) {
      quoted += static_cast<char>(byte);
    } else {
      quoted += "\\u00";
      quoted += kHex[control >> 4];
      quoted += kHex[control & 0xF];
    }
  }
  quoted += '"';
  return quoted;
}
