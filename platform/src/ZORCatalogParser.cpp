#include "ZORCatalogParser.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "ZORHex.h"
#include "ZORUTF8.h"

namespace zor_catalog {
namespace {

using Byte = unsigned char;

struct CharTables {
  bool key[256] = {};    // may stand in a key
  bool plain[256] = {};  // stands for itself inside quotes, ASCII only
  CharTables() {
    for (int c = 0; c < 256; ++c) {
      key[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.';
      plain[c] = c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    }
  }
};
const CharTables kChars;

void AppendUTF8(std::uint32_t iCode, std::string& oText) {
  char bytes[3];
  std::size_t n = 0;
  if (iCode < 0x80) {
    bytes[n++] = static_cast<char>(iCode);
  } else if (iCode < 0x800) {
    bytes[n++] = static_cast<char>(0xC0 | (iCode >> 6));
    bytes[n++] = static_cast<char>(0x80 | (iCode & 0x3F));
  } else {
    bytes[n++] = static_cast<char>(0xE0 | (iCode >> 12));
    bytes[n++] = static_cast<char>(0x80 | ((iCode >> 6) & 0x3F));
    bytes[n++] = static_cast<char>(0x80 | (iCode & 0x3F));
  }
  oText.append(bytes, n);
}

std::string CodePointName(std::uint32_t iCode) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned int>(iCode));
  return name;
}

int ToInt(std::size_t iValue) noexcept {
  return iValue > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(iValue);
}

// One pass over the text, no recursion and no backtracking beyond a line, so
// time and stack stay linear and bounded whatever the input.
class Parser {
 public:
  Parser(std::string_view iContent, const std::string& iFileName, Table& oTable,
         std::vector<ZORCatalogDiagnostic>& oErrors)
      : _Text(reinterpret_cast<const Byte*>(iContent.data())),
        _Size(iContent.size()),
        _FileName(iFileName),
        _Table(oTable),
        _Errors(oErrors) {}

  bool Run() {
    if (_Size > kMaxContentBytes) {
      AddError(0, 0, "the file is too large to be a catalog");
      return false;
    }
    _Table.texts.reserve(_Size);
    if (_Size >= 3 && _Text[0] == 0xEF && _Text[1] == 0xBB && _Text[2] == 0xBF) _Pos = 3;
    _LineStart = _Pos;
    while (!_TooManyErrors) {
      if (!SkipBlanks()) {
        Recover(false);
        continue;
      }
      if (_Pos >= _Size) break;
      ParseEntry();
    }
    // The texts may be kept for the process: room for the whole file, which
    // the keys and the syntax do not use, is given back.
    _Table.texts.shrink_to_fit();
    return !_Failed;
  }

 private:
  // ---- positions and errors

  // The column of a position on the current line, in characters. Positions
  // asked for on one line only grow, so a long line is counted once.
  std::size_t Column(std::size_t iPos) {
    if (_ColumnLineStart != _LineStart || iPos < _ColumnPos) {
      _ColumnLineStart = _LineStart;
      _ColumnPos = _LineStart;
      _ColumnCount = 1;
    }
    for (; _ColumnPos < iPos; ++_ColumnPos) {
      if ((_Text[_ColumnPos] & 0xC0) != 0x80) ++_ColumnCount;
    }
    return _ColumnCount;
  }

  void AddError(std::size_t iLine, std::size_t iColumn, std::string iMessage) {
    _Failed = true;
    if (_TooManyErrors) return;
    ZORCatalogDiagnostic error;
    error.File = _FileName;
    error.Line = ToInt(iLine);
    error.Column = ToInt(iColumn);
    error.Message = std::move(iMessage);
    _Errors.push_back(std::move(error));
    if (++_ErrorCount >= ZORCatalogFile::kMaxErrors) _TooManyErrors = true;
  }

  void ErrorAt(std::size_t iPos, std::string iMessage) {
    AddError(_Line, Column(iPos), std::move(iMessage));
  }

  // What stands at a position, for "expected X, found Y". Returns false (and
  // reports it) when the bytes there are not UTF-8.
  bool Describe(std::size_t iPos, std::string& oWhat) {
    if (iPos >= _Size) {
      oWhat = "the end of the file";
      return true;
    }
    const Byte c = _Text[iPos];
    if (c >= 0x21 && c < 0x7F) {
      oWhat = std::string("'") + static_cast<char>(c) + "'";
      return true;
    }
    const zor_utf8::Sequence sequence = zor_utf8::Decode(_Text + iPos, _Size - iPos);
    if (!sequence.valid) {
      ErrorAt(iPos, "invalid UTF-8 sequence");
      return false;
    }
    oWhat = CodePointName(sequence.code);
    return true;
  }

  // "expected WHAT 'KEY', found ..."; the key is left out when empty.
  void Unexpected(std::size_t iPos, const char* iExpected, std::string_view iKey = {}) {
    std::string found;
    if (!Describe(iPos, found)) return;
    std::string message = std::string("expected ") + iExpected;
    if (!iKey.empty()) message.append(" '").append(iKey).append("'");
    ErrorAt(iPos, message + ", found " + found);
  }

  // ---- blanks and comments

  void NewLineAt(std::size_t iNextLineStart) noexcept {
    ++_Line;
    _Pos = iNextLineStart;
    _LineStart = iNextLineStart;
  }

  // Skips blanks, line ends and comments. False, with the error reported and
  // _Pos on it, for a carriage return alone or bad UTF-8 in a comment.
  bool SkipBlanks() {
    while (_Pos < _Size) {
      const Byte c = _Text[_Pos];
      if (c == ' ' || c == '\t') {
        ++_Pos;
      } else if (c == '\n') {
        NewLineAt(_Pos + 1);
      } else if (c == '\r') {
        if (_Pos + 1 < _Size && _Text[_Pos + 1] == '\n') {
          NewLineAt(_Pos + 2);
        } else {
          ErrorAt(_Pos, "carriage return without a line feed");
          return false;
        }
      } else if (c == '/' && _Pos + 1 < _Size && _Text[_Pos + 1] == '/') {
        if (!SkipComment()) return false;
      } else {
        return true;
      }
    }
    return true;
  }

  // From "//" to the line end (left for SkipBlanks), checking UTF-8.
  bool SkipComment() {
    _Pos += 2;
    const void* found = std::memchr(_Text + _Pos, '\n', _Size - _Pos);
    const std::size_t end = found == nullptr
                                ? _Size
                                : static_cast<std::size_t>(static_cast<const Byte*>(found) - _Text);
    // A carriage return alone ends no line, here as between tokens: taking
    // it as comment text would swallow the entries behind it unreported.
    const std::size_t crlf =
        found != nullptr && end > _Pos && _Text[end - 1] == '\r' ? end - 1 : end;
    if (const void* cr = crlf > _Pos ? std::memchr(_Text + _Pos, '\r', crlf - _Pos) : nullptr) {
      _Pos = static_cast<std::size_t>(static_cast<const Byte*>(cr) - _Text);
      ErrorAt(_Pos, "carriage return without a line feed");
      return false;
    }
    while (_Pos < end) {
      // ASCII in steps of eight bytes, the rest one character at a time.
      if (end - _Pos >= 8) {
        std::uint64_t word;
        std::memcpy(&word, _Text + _Pos, 8);
        if ((word & 0x8080808080808080ull) == 0) {
          _Pos += 8;
          continue;
        }
      }
      if (_Text[_Pos] < 0x80) {
        ++_Pos;
        continue;
      }
      const zor_utf8::Sequence sequence = zor_utf8::Decode(_Text + _Pos, end - _Pos);
      if (!sequence.valid) {
        ErrorAt(_Pos, "invalid UTF-8 sequence");
        return false;
      }
      _Pos += sequence.length;
    }
    return true;
  }

  // After an error: skips the rest of the line, then the lines that only
  // continue the broken entry (a text, '=' or ';' first), so that one mistake
  // gives one error. With iResumeAtKey, a key that starts the current
  // position is taken as the next entry instead.
  void Recover(bool iResumeAtKey) {
    if (iResumeAtKey && _Pos < _Size && kChars.key[_Text[_Pos]]) return;
    for (;;) {
      const void* found = std::memchr(_Text + _Pos, '\n', _Size - _Pos);
      if (found == nullptr) {
        _Pos = _Size;
        return;
      }
      NewLineAt(static_cast<std::size_t>(static_cast<const Byte*>(found) - _Text) + 1);
      std::size_t p = _Pos;
      while (p < _Size && (_Text[p] == ' ' || _Text[p] == '\t')) ++p;
      if (p >= _Size) {
        _Pos = p;
        return;
      }
      const Byte c = _Text[p];
      const bool blankLine = c == '\n' || (c == '\r' && p + 1 < _Size && _Text[p + 1] == '\n');
      const bool comment = c == '/' && p + 1 < _Size && _Text[p + 1] == '/';
      if (blankLine || comment || c == '"' || c == '=' || c == ';') continue;
      _Pos = p;
      return;
    }
  }

  // ---- entries

  void ParseEntry() {
    const std::size_t keyStart = _Pos;
    if (!kChars.key[_Text[_Pos]]) {
      Unexpected(_Pos, "a key");
      Recover(false);
      return;
    }
    while (_Pos < _Size && kChars.key[_Text[_Pos]]) ++_Pos;
    const std::size_t keyLength = _Pos - keyStart;
    const std::size_t keyLine = _Line;
    const std::size_t keyColumn = Column(keyStart);
    const std::string_view key(reinterpret_cast<const char*>(_Text + keyStart), keyLength);
    if (keyLength > static_cast<std::size_t>(ZORCatalogFile::kMaxKeyLength)) {
      AddError(keyLine, keyColumn,
               "key of " + std::to_string(keyLength) + " characters; at most " +
                   std::to_string(ZORCatalogFile::kMaxKeyLength) + " are allowed");
      Recover(false);
      return;
    }

    if (!SkipBlanks()) return Recover(false);
    if (_Pos >= _Size || _Text[_Pos] != '=') {
      Unexpected(_Pos, "'=' after the key", key);
      return Recover(_Line != keyLine);
    }
    ++_Pos;
    std::size_t tokenLine = _Line;

    if (!SkipBlanks()) return Recover(false);
    if (_Pos >= _Size || _Text[_Pos] != '"') {
      Unexpected(_Pos, "a quoted text after '=' of the key", key);
      return Recover(_Line != tokenLine);
    }
    // The key goes to the arena with its padding, the decoded text to the
    // texts. The padding may make the arena larger than the content, beyond
    // what its 32-bit offsets reach only for a file of some 4 GB of tiny keys.
    const std::size_t keyOffset = _Table.arena.size();
    if (keyOffset + zor_catalog::PaddedKeySize(keyLength) + (_Size - _Pos) > kMaxContentBytes) {
      AddError(0, 0, "the file is too large to be a catalog");
      _TooManyErrors = true;
      return;
    }
    _Table.arena.append(key.data(), key.size());
    _Table.arena.append(zor_catalog::PaddedKeySize(keyLength) - keyLength, '\0');
    // The duplicate check at the end of the entry probes a random place of a
    // large index; asking for it now lets the text be read meanwhile.
    const std::uint64_t hash = _Table.HashOf(key);
    _Table.Prefetch(hash);
    // Room for the text's length, written once the text is whole.
    _Table.texts.append(Table::kTextLengthBytes, '\0');
    const std::size_t textOffset = _Table.texts.size();
    do {
      if (!ParseQuoted()) return Recover(false);
      tokenLine = _Line;
      if (!SkipBlanks()) return Recover(false);
    } while (_Pos < _Size && _Text[_Pos] == '"');
    if (_Pos >= _Size || _Text[_Pos] != ';') {
      Unexpected(_Pos, "';' after the text of the key", key);
      return Recover(_Line != tokenLine);
    }
    ++_Pos;
    AddEntry(keyOffset, keyLength, textOffset, hash, keyLine, keyColumn);
  }

  // From the opening quote at _Pos to past the closing one, decoding into
  // the texts. False, with the error reported and _Pos on its line, on error.
  bool ParseQuoted() {
    const std::size_t open = _Pos++;
    std::string& texts = _Table.texts;
    for (;;) {
      const std::size_t run = _Pos;
      while (_Pos < _Size && kChars.plain[_Text[_Pos]]) ++_Pos;
      if (_Pos > run) texts.append(reinterpret_cast<const char*>(_Text + run), _Pos - run);
      if (_Pos >= _Size) return Unterminated(open);
      const Byte c = _Text[_Pos];
      if (c == '"') {
        ++_Pos;
        return true;
      }
      if (c == '\\') {
        if (!ParseEscape(open)) return false;
        continue;
      }
      if (c == '\n' || (c == '\r' && _Pos + 1 < _Size && _Text[_Pos + 1] == '\n')) {
        return Unterminated(open);
      }
      if (c < 0x80) return RawControl(c);
      const zor_utf8::Sequence sequence = zor_utf8::Decode(_Text + _Pos, _Size - _Pos);
      if (!sequence.valid) {
        ErrorAt(_Pos, "invalid UTF-8 sequence");
        return false;
      }
      if (sequence.code >= 0x80 && sequence.code <= 0x9F) return RawControl(sequence.code);
      texts.append(reinterpret_cast<const char*>(_Text + _Pos), sequence.length);
      _Pos += sequence.length;
    }
  }

  bool Unterminated(std::size_t iOpen) {
    ErrorAt(iOpen, _Pos >= _Size ? "unterminated text: the file ends before its closing '\"'"
                                 : "unterminated text: a text must end on the line where it "
                                   "starts (write a line break as \\n)");
    return false;
  }

  bool RawControl(std::uint32_t iCode) {
    if (iCode == '\t') {
      ErrorAt(_Pos, "raw tab inside a text; write it as \\t");
    } else if (iCode == '\r') {
      ErrorAt(_Pos, "raw carriage return inside a text; write it as \\r");
    } else {
      ErrorAt(_Pos, "control character " + CodePointName(iCode) + " inside a text");
    }
    return false;
  }

  bool ParseEscape(std::size_t iOpen) {
    const std::size_t backslash = _Pos;
    if (_Pos + 1 >= _Size) {
      _Pos = _Size;
      return Unterminated(iOpen);
    }
    const Byte c = _Text[_Pos + 1];
    char decoded = 0;
    switch (c) {
      case '"':
        decoded = '"';
        break;
      case '\\':
        decoded = '\\';
        break;
      case 'n':
        decoded = '\n';
        break;
      case 't':
        decoded = '\t';
        break;
      case 'r':
        decoded = '\r';
        break;
      case 'u':
        return ParseUnicodeEscape(backslash);
      default:
        break;
    }
    if (decoded != 0) {
      _Table.texts.push_back(decoded);
      _Pos += 2;
      return true;
    }
    if (c == '\n' || (c == '\r' && _Pos + 2 < _Size && _Text[_Pos + 2] == '\n')) {
      ++_Pos;
      return Unterminated(iOpen);
    }
    std::string what;
    if (c >= 0x21 && c < 0x7F) {
      what = std::string("'\\") + static_cast<char>(c) + "'";
    } else {
      const zor_utf8::Sequence sequence = zor_utf8::Decode(_Text + _Pos + 1, _Size - _Pos - 1);
      if (!sequence.valid) {
        ErrorAt(_Pos + 1, "invalid UTF-8 sequence");
        return false;
      }
      what = "'\\' followed by " + CodePointName(sequence.code);
    }
    ErrorAt(backslash,
            "unknown escape " + what + "; the escapes are \\\" \\\\ \\n \\t \\r and \\uXXXX");
    return false;
  }

  bool ParseUnicodeEscape(std::size_t iBackslash) {
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t at = iBackslash + 2 + i;
      const int digit = at < _Size ? zor_hex::Value(_Text[at]) : -1;
      if (digit < 0) {
        ErrorAt(iBackslash, "\\u must be followed by four hexadecimal digits");
        return false;
      }
      code = code << 4 | static_cast<std::uint32_t>(digit);
    }
    if (code == 0) {
      ErrorAt(iBackslash, "\\u0000 is not allowed in a text");
      return false;
    }
    if (code >= 0xD800 && code <= 0xDFFF) {
      ErrorAt(iBackslash, "\\u" + CodePointName(code).substr(2) +
                              " is half of a surrogate pair, not a character");
      return false;
    }
    AppendUTF8(code, _Table.texts);
    _Pos = iBackslash + 6;
    return true;
  }

  void AddEntry(std::size_t iKeyOffset, std::size_t iKeyLength, std::size_t iTextOffset,
                std::uint64_t iHash, std::size_t iLine, std::size_t iColumn) {
    Table::Entry entry{};
    entry.keyOffset = static_cast<std::uint32_t>(iKeyOffset);
    entry.keyLength = static_cast<std::uint32_t>(iKeyLength);
    entry.textOffset = static_cast<std::uint32_t>(iTextOffset);
    entry.textLength = static_cast<std::uint32_t>(_Table.texts.size() - iTextOffset);
    std::memcpy(&_Table.texts[iTextOffset - Table::kTextLengthBytes], &entry.textLength,
                Table::kTextLengthBytes);
    entry.line = ToInt(iLine);
    entry.column = ToInt(iColumn);
    entry.hash = iHash;
    if (const Table::Entry* first = _Table.Add(entry)) {
      AddError(iLine, iColumn,
               "duplicate key '" + std::string(_Table.KeyOf(entry)) + "' (first at line " +
                   std::to_string(first->line) + ", column " + std::to_string(first->column) + ")");
    }
  }

  const Byte* _Text;
  std::size_t _Size;
  const std::string& _FileName;
  Table& _Table;
  std::vector<ZORCatalogDiagnostic>& _Errors;

  std::size_t _Pos = 0;
  std::size_t _Line = 1;
  std::size_t _LineStart = 0;
  std::size_t _ColumnLineStart = static_cast<std::size_t>(-1);
  std::size_t _ColumnPos = 0;
  std::size_t _ColumnCount = 1;
  int _ErrorCount = 0;
  bool _Failed = false;
  bool _TooManyErrors = false;
};

}  // namespace

bool ParseInto(std::string_view iContent, const std::string& iFileName, Table& oTable,
               std::vector<ZORCatalogDiagnostic>& oErrors) {
  Parser parser(iContent, iFileName, oTable, oErrors);
  return parser.Run();
}

}  // namespace zor_catalog
