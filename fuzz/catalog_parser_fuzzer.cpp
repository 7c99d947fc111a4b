// Fuzz target of the catalog reader: any bytes must either parse or be
// refused with well-placed errors, and whatever parses must be found again
// by key and survive a round trip through the format (written back out with
// other spacing, line ends and splits into adjacent texts, it reads the
// same); its sentences compile or are refused at places in the file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ZORCatalogFile.h"
#include "ZORCatalogParser.h"
#include "ZORCatalogTable.h"
#include "ZORSentenceTable.h"
#include "fuzz_check.h"

namespace {

const std::string kFileName = "fuzz.catalog";

bool IsKeyChar(char iChar) {
  return (iChar >= 'A' && iChar <= 'Z') || (iChar >= 'a' && iChar <= 'z') ||
         (iChar >= '0' && iChar <= '9') || iChar == '_' || iChar == '.';
}

// Well-formed UTF-8 without NUL, surrogates or overlong forms: all that a
// decoded text may hold.
bool IsCleanUTF8(std::string_view iText) {
  std::size_t i = 0;
  while (i < iText.size()) {
    const unsigned char b0 = static_cast<unsigned char>(iText[i]);
    if (b0 == 0) return false;
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (b0 < 0x80) {
      length = 1;
      code = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      length = 2;
      code = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
      length = 3;
      code = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
      length = 4;
      code = b0 & 0x07u;
    } else {
      return false;
    }
    if (i + length > iText.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char b = static_cast<unsigned char>(iText[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      code = (code << 6) | (b & 0x3Fu);
    }
    static const std::uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF) return false;
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    i += length;
  }
  return true;
}

// Where a text may be cut in two without splitting a character.
std::size_t MiddleBoundary(std::string_view iText) {
  std::size_t middle = iText.size() / 2;
  while (middle > 0 && (static_cast<unsigned char>(iText[middle]) & 0xC0) == 0x80) --middle;
  return middle;
}

// Writes entries out again, each on lines of its own, in one of a few
// layouts, and returns the line on which each key will stand.
std::string WriteBack(const std::vector<ZORCatalogEntry>& iEntries, unsigned iLayout,
                      std::vector<int>& oLines) {
  const char* lineEnd = (iLayout & 1u) != 0 ? "\r\n" : "\n";
  std::string out = (iLayout & 2u) != 0 ? "\xEF\xBB\xBF// written back\n" : "";
  int line = (iLayout & 2u) != 0 ? 2 : 1;
  oLines.clear();
  for (const ZORCatalogEntry& entry : iEntries) {
    oLines.push_back(line);
    out += entry.Key;
    if ((iLayout & 4u) != 0) {
      // Key, '=' and each half of the text on lines of their own.
      const std::size_t middle = MiddleBoundary(entry.Text);
      out += std::string(" // key") + lineEnd + "\t=" + lineEnd;
      out += "  " + ZORCatalogFile::Quote(std::string_view(entry.Text).substr(0, middle)) + lineEnd;
      out += "  " + ZORCatalogFile::Quote(std::string_view(entry.Text).substr(middle)) + " ;" +
             lineEnd;
      line += 4;
    } else {
      out += " = " + ZORCatalogFile::Quote(entry.Text) + ";" + lineEnd;
      line += 1;
    }
  }
  return out;
}

// The byte at which a line and column (both from 1, columns in characters,
// a byte order mark not counted) fall, or npos when the line is shorter.
std::size_t Offset(std::string_view iContent, int iLine, int iColumn) {
  std::size_t at = iContent.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  for (int line = 1; line < iLine; ++line) {
    at = iContent.find('\n', at);
    if (at == std::string_view::npos) return at;
    ++at;
  }
  for (int column = 1; column < iColumn; ++column) {
    if (at >= iContent.size() || iContent[at] == '\n') return std::string_view::npos;
    ++at;
    while (at < iContent.size() && (static_cast<unsigned char>(iContent[at]) & 0xC0) == 0x80) ++at;
  }
  return at;
}

void CheckDiagnostics(std::string_view iContent, const std::vector<ZORCatalogDiagnostic>& iErrors,
                      std::size_t iLines) {
  FUZZ_CHECK(!iErrors.empty());
  FUZZ_CHECK(iErrors.size() <= static_cast<std::size_t>(ZORCatalogFile::kMaxErrors));
  int previousLine = 0;
  for (const ZORCatalogDiagnostic& error : iErrors) {
    FUZZ_CHECK(error.File == kFileName);
    FUZZ_CHECK(!error.Message.empty());
    FUZZ_CHECK(error.Line >= 1 && static_cast<std::size_t>(error.Line) <= iLines);
    FUZZ_CHECK(error.Column >= 1);
    FUZZ_CHECK(error.Line >= previousLine);  // in file order
    // The place is in the text, at most just past the end of its line.
    FUZZ_CHECK(Offset(iContent, error.Line, error.Column) != std::string_view::npos);
    previousLine = error.Line;
    const std::string place = kFileName + ":" + std::to_string(error.Line) + ":" +
                              std::to_string(error.Column) + ": " + error.Message;
    FUZZ_CHECK(error.ToString() == place);
  }
}

void CheckEntries(std::string_view iContent, const std::vector<ZORCatalogEntry>& iEntries,
                  std::size_t iLines) {
  int previousLine = 0;
  for (const ZORCatalogEntry& entry : iEntries) {
    FUZZ_CHECK(!entry.Key.empty());
    FUZZ_CHECK(entry.Key.size() <= static_cast<std::size_t>(ZORCatalogFile::kMaxKeyLength));
    for (const char c : entry.Key) FUZZ_CHECK(IsKeyChar(c));
    FUZZ_CHECK(IsCleanUTF8(entry.Text));
    FUZZ_CHECK(entry.Line >= previousLine && entry.Line >= 1);
    FUZZ_CHECK(static_cast<std::size_t>(entry.Line) <= iLines);
    FUZZ_CHECK(entry.Column >= 1);
    previousLine = entry.Line;
    // The key stands where the entry says it starts.
    const std::size_t at = Offset(iContent, entry.Line, entry.Column);
    FUZZ_CHECK(at != std::string_view::npos);
    FUZZ_CHECK(iContent.substr(at, entry.Key.size()) == entry.Key);
    FUZZ_CHECK(at == 0 || !IsKeyChar(iContent[at - 1]));
  }
}

// The index that loads use finds every key, with its own text, and nothing
// for keys that are not there.
void CheckLookups(std::string_view iContent, const std::vector<ZORCatalogEntry>& iEntries) {
  zor_catalog::Table table;
  std::vector<ZORCatalogDiagnostic> errors;
  FUZZ_CHECK(zor_catalog::ParseInto(iContent, kFileName, table, errors));
  std::map<std::string, std::string> texts;
  for (const ZORCatalogEntry& entry : iEntries) texts.emplace(entry.Key, entry.Text);
  FUZZ_CHECK(texts.size() == iEntries.size());  // no key twice
  auto check = [&table, &texts](const std::string& iKey) {
    const auto* found = table.Find(iKey, zor_catalog::Hash(iKey));
    const auto expected = texts.find(iKey);
    if (expected == texts.end()) {
      FUZZ_CHECK(found == nullptr);
    } else {
      FUZZ_CHECK(found != nullptr);
      FUZZ_CHECK(table.TextOf(*found) == expected->second);
    }
  };
  for (const ZORCatalogEntry& entry : iEntries) {
    check(entry.Key);
    // Near misses of a key: longer, shorter, its first character changed.
    check(entry.Key + "x");
    check(entry.Key.substr(0, entry.Key.size() - 1));
    check("#" + entry.Key.substr(1));
  }
  for (const char* key : {"OmbrelReportServices.OpenFace", "", "a", "OmbrelReportServices."}) {
    check(key);
  }
}

// The sentences of what parsed, compiled as a load compiles them: each
// refused one told at a place in the file, in file order, and however many
// there are, a bounded number of errors.
void CheckSentences(std::string_view iContent, std::size_t iLines) {
  zor_catalog::Table table;
  std::vector<ZORCatalogDiagnostic> errors;
  FUZZ_CHECK(zor_catalog::ParseInto(iContent, kFileName, table, errors));
  if (!zor_sentence::HasSentenceKeys(table)) return;
  const zor_sentence::SentenceSet& sentences =
      zor_sentence::CompileInto(table, iContent, kFileName, "en");
  FUZZ_CHECK(sentences.errors.size() <= static_cast<std::size_t>(ZORCatalogFile::kMaxErrors) + 1);
  int previousLine = 0;
  for (const ZORCatalogDiagnostic& error : sentences.errors) {
    FUZZ_CHECK(error.File == kFileName);
    FUZZ_CHECK(!error.Message.empty() && error.Message.size() < 2048);
    FUZZ_CHECK(error.Line >= previousLine);
    FUZZ_CHECK(error.Line >= 1 && static_cast<std::size_t>(error.Line) <= iLines);
    FUZZ_CHECK(Offset(iContent, error.Line, error.Column) != std::string_view::npos);
    previousLine = error.Line;
  }
}

std::size_t CountLines(std::string_view iContent) {
  std::size_t lines = 1;
  for (const char c : iContent) lines += c == '\n' ? 1 : 0;
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const std::string_view content(reinterpret_cast<const char*>(iData), iSize);
  const std::size_t lines = CountLines(content);

  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  const bool ok = ZORCatalogFile::Parse(content, kFileName, entries, errors);
  if (!ok) {
    FUZZ_CHECK(entries.empty());
    CheckDiagnostics(content, errors, lines);
  } else {
    FUZZ_CHECK(errors.empty());
    CheckEntries(content, entries, lines);
    CheckLookups(content, entries);
    CheckSentences(content, lines);
  }

  // The same text with CRLF line ends reads the same, errors included, as
  // long as it had no carriage return of its own.
  if (content.find('\r') == std::string_view::npos && iSize < 4096) {
    std::string crlf;
    for (const char c : content) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    std::vector<ZORCatalogEntry> crlfEntries;
    std::vector<ZORCatalogDiagnostic> crlfErrors;
    FUZZ_CHECK(ZORCatalogFile::Parse(crlf, kFileName, crlfEntries, crlfErrors) == ok);
    FUZZ_CHECK(crlfEntries.size() == entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      FUZZ_CHECK(crlfEntries[i].Key == entries[i].Key && crlfEntries[i].Text == entries[i].Text);
      FUZZ_CHECK(crlfEntries[i].Line == entries[i].Line);
      FUZZ_CHECK(crlfEntries[i].Column == entries[i].Column);
    }
    FUZZ_CHECK(crlfErrors.size() == errors.size());
    for (std::size_t i = 0; i < errors.size(); ++i) {
      FUZZ_CHECK(crlfErrors[i].Line == errors[i].Line);
      FUZZ_CHECK(crlfErrors[i].Column == errors[i].Column);
    }
  }

  if (!ok) return 0;
  for (unsigned layout = 0; layout < 8; ++layout) {
    std::vector<int> keyLines;
    const std::string written = WriteBack(entries, layout, keyLines);
    std::vector<ZORCatalogEntry> again;
    std::vector<ZORCatalogDiagnostic> againErrors;
    if (!ZORCatalogFile::Parse(written, kFileName, again, againErrors)) {
      std::fprintf(stderr, "written back, layout %u:\n%s\nfirst error: %s\n", layout,
                   written.c_str(), againErrors.empty() ? "" : againErrors[0].ToString().c_str());
      FUZZ_FAIL("a catalog written back does not read");
    }
    FUZZ_CHECK(again.size() == entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      FUZZ_CHECK(again[i].Key == entries[i].Key);
      FUZZ_CHECK(again[i].Text == entries[i].Text);
      FUZZ_CHECK(again[i].Line == keyLines[i]);
      FUZZ_CHECK(again[i].Column == 1);
    }
  }
  return 0;
}
