#include "PoLineScanner.h"

#include <map>

#include "ZORCatalogFile.h"

namespace ombrel_report_tool {

namespace {

bool StartsWithKeyword(std::string_view iLine, std::string_view iKeyword) {
  if (iLine.compare(0, iKeyword.size(), iKeyword) != 0) return false;
  if (iLine.size() == iKeyword.size()) return true;
  const char next = iLine[iKeyword.size()];
  return next == ' ' || next == '\t' || next == '"';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends the quoted texts of iLine to oText (when not null) with their
// escapes decoded as gettext decodes them, and tells each NUL character that
// they hold, raw or as an escape whose byte is zero (\0, \400, \x0, \x100),
// at its column.
void ReadQuoted(std::string_view iLine, int iNumber, PoLineScan& ioScan, std::string* oText) {
  auto tell = [&](std::size_t iAt, const char* iWhat) {
    ioScan.Add(
        {iNumber, static_cast<int>(iAt) + 1, true,
         std::string(iWhat) + ": a catalog text cannot hold one, and the text would end there"});
  };
  auto put = [&](char iCharacter) {
    if (oText != nullptr) *oText += iCharacter;
  };
  bool quoted = false;
  for (std::size_t i = 0; i < iLine.size(); ++i) {
    const char c = iLine[i];
    if (c == '\0') tell(i, "a NUL byte");
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted) {
      continue;
    } else if (c != '\\' || i + 1 == iLine.size()) {
      put(c);
    } else {
      const std::size_t escape = i;
      const char next = iLine[++i];
      unsigned value = 0;
      if (next >= '0' && next <= '7') {
        // Three digits reach 0777, of which gettext keeps the last byte:
        // \400 is a NUL as much as \0 is.
        for (std::size_t digits = 0;
             digits < 3 && i < iLine.size() && iLine[i] >= '0' && iLine[i] <= '7'; ++i, ++digits) {
          value = (value * 8 + static_cast<unsigned>(iLine[i] - '0')) & 0xFF;
        }
        --i;
      } else if (next == 'x' && i + 1 < iLine.size() && HexDigit(iLine[i + 1]) >= 0) {
        // Every digit counts, and the byte is what is left of the value.
        while (i + 1 < iLine.size() && HexDigit(iLine[i + 1]) >= 0) {
          value = (value * 16 + static_cast<unsigned>(HexDigit(iLine[++i]))) & 0xFF;
        }
      } else {
        static const std::string_view kNamed = "n\nt\tr\rb\bf\fv\va\a";
        const std::size_t named = kNamed.find(next);
        put(named != std::string_view::npos && named % 2 == 0 ? kNamed[named + 1] : next);
        continue;
      }
      if (value == 0) tell(escape, "a NUL character");
      put(static_cast<char>(value));
    }
  }
}

}  // namespace

void PoLineScan::Add(PoProblem iProblem) {
  if (Problems.size() < kMaxPoProblemsTold) {
    Problems.push_back(std::move(iProblem));
  } else {
    ++Untold;
  }
}

PoLineScan ScanPoLines(std::istream& iIn) {
  PoLineScan scan;
  std::istream& in = iIn;
  // The first line of each msgctxt and of each msgid without one, by its
  // text.
  std::map<std::string, int> contexts;
  std::map<std::string, int> ids;
  int number = 0;
  int context = 0;                 // line of the msgctxt of the entry being read, else 0
  std::string* reading = nullptr;  // the quoted text that continuation lines extend
  std::string contextText;
  std::string idText;
  bool idOpen = false;                         // a msgid is being read
  std::vector<PoTextPiece>* pieces = nullptr;  // of the msgstr being read
  auto addPiece = [&](const std::string& iLine) {
    const std::size_t open = iLine.find('"');
    const std::size_t close = iLine.rfind('"');
    if (pieces == nullptr || open == std::string::npos || close <= open) return;
    int column = 1;
    for (std::size_t i = 0; i <= open; ++i) {
      if ((static_cast<unsigned char>(iLine[i]) & 0xC0) != 0x80) ++column;
    }
    pieces->push_back({number, column, iLine.substr(open + 1, close - open - 1)});
  };
  auto finishId = [&]() {
    if (!idOpen) return;
    idOpen = false;
    const int at = scan.EntryLines.back();
    auto& seen = context != 0 ? contexts : ids;
    const std::string& text = context != 0 ? contextText : idText;
    const auto [first, fresh] = seen.emplace(text, at);
    if (!fresh) {
      scan.Add({at, 0, true,
                (context != 0 ? "a second entry of the key " + ZORCatalogFile::Quote(text)
                              : std::string("a second entry of this msgid, both without msgctxt")) +
                    "; the first is at line " + std::to_string(first->second)});
    }
    context = 0;
  };
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
      scan.ByteOrderMark = true;
      return scan;
    }
    std::string_view text(line);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '#') {
      reading = nullptr;
      pieces = nullptr;
      continue;
    }
    if (StartsWithKeyword(text, "msgctxt")) {
      finishId();
      context = number;
      contextText.clear();
      reading = &contextText;
    } else if (StartsWithKeyword(text, "msgid")) {
      finishId();
      scan.EntryLines.push_back(context != 0 ? context : number);
      scan.StrPieces.emplace_back();
      pieces = nullptr;
      idText.clear();
      idOpen = true;
      reading = &idText;
    } else if (!text.empty() && text.front() != '"') {
      // msgstr, msgid_plural: the msgid is whole.
      finishId();
      reading = nullptr;
      pieces = StartsWithKeyword(text, "msgstr") && !scan.StrPieces.empty() ? &scan.StrPieces.back()
                                                                            : nullptr;
      addPiece(line);
    } else if (!text.empty()) {
      addPiece(line);
    }
    ReadQuoted(line, number, scan, reading);
  }
  finishId();
  return scan;
}

std::pair<int, int> PoTextPosition(const std::vector<PoTextPiece>& iPieces, std::size_t iOffset) {
  std::pair<int, int> at{0, 0};
  std::size_t decoded = 0;
  for (const PoTextPiece& piece : iPieces) {
    int column = piece.Column;
    const std::string& raw = piece.Raw;
    for (std::size_t i = 0; i < raw.size();) {
      if (decoded >= iOffset) return {piece.Line, column};
      if (raw[i] == '\\' && i + 1 < raw.size()) {
        std::size_t length = 2;
        if (raw[i + 1] >= '0' && raw[i + 1] <= '7') {
          while (length < 4 && i + length < raw.size() && raw[i + length] >= '0' &&
                 raw[i + length] <= '7') {
            ++length;
          }
        } else if (raw[i + 1] == 'x') {
          while (i + length < raw.size() && HexDigit(raw[i + length]) >= 0) ++length;
        }
        i += length;
        column += static_cast<int>(length);
        decoded += 1;
        continue;
      }
      // One character: its bytes decode to themselves.
      std::size_t length = 1;
      while (i + length < raw.size() &&
             (static_cast<unsigned char>(raw[i + length]) & 0xC0) == 0x80) {
        ++length;
      }
      i += length;
      decoded += length;
      ++column;
    }
    at = {piece.Line, column};
  }
  return at;
}

}  // namespace ombrel_report_tool
