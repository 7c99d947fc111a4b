/*
 * Turns catalog text or a file on disk into a list of key and text entries, and formats
 * diagnostics and quoted texts for people to read. Reading a path loads the whole file first, then
 * hands its bytes to the same parse that in-memory content takes, so both report syntax errors
 * alike. Both clear their output lists on entry, and a failure leaves the entry list empty with
 * the reasons in the error list.
 */
#include "ZORCatalogFile.h"

#include <cerrno>
#include <utility>

#include "ZORCatalogDisk.h"
#include "ZORCatalogParser.h"
#include "ZORCatalogTable.h"
#include "ZORControlEscape.h"

std::string ZORCatalogDiagnostic::ToString() const {
  const std::string message =
      Severity == ZORCatalogSeverity::Warning ? "warning: " + Message : Message;
  // A line of 0 marks a diagnostic about the whole file, so no position is printed: "a.txt:
  // message" rather than "a.txt:3:7: message".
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
  // The strings are copied out because the table that holds their bytes ends with this call.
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

// Stricter than a key, which may also hold '.': with neither '.' nor '/' accepted, a name cannot
// form a path of several parts.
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
  // The spaces and marks that a reader of the file cannot see, written as
  // their escapes: a no-break space before a French colon must show as one.
  static constexpr struct {
    std::string_view Bytes;
    const char* Escape;
  } kInvisible[] = {{"\xC2\xA0", "\\u00A0"},     {"\xE2\x80\xAF", "\\u202F"},
                    {"\xE2\x80\x89", "\\u2009"}, {"\xE2\x80\x8B", "\\u200B"},
                    {"\xE2\x80\x8C", "\\u200C"}, {"\xE2\x80\x8D", "\\u200D"},
                    {"\xE2\x81\xA0", "\\u2060"}, {"\xEF\xBB\xBF", "\\uFEFF"}};
  std::string quoted;
  quoted.reserve(iText.size() + 2);
  quoted += '"';
  for (std::size_t i = 0; i < iText.size(); ++i) {
    const char byte = iText[i];
    if (byte == '"' || byte == '\\') {
      quoted += '\\';
      quoted += byte;
      continue;
    }
    if (zor_escape::AppendControlEscape(quoted, iText, i)) continue;
    bool invisible = false;
    for (const auto& mark : kInvisible) {
      // Near the end compare() sees only the bytes left, so a cut-off sequence matches nothing and
      // is copied byte by byte.
      if (iText.compare(i, mark.Bytes.size(), mark.Bytes) == 0) {
        quoted += mark.Escape;
        // The loop's own ++i steps over the last byte: for a three-byte mark, 2 here and 1 there.
        i += mark.Bytes.size() - 1;
        invisible = true;
        break;
      }
    }
    if (!invisible) quoted += byte;
  }
  quoted += '"';
  return quoted;
}
