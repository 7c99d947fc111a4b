#include "PoWriter.h"

namespace ombrel_report_tool {

namespace {

// Lines of a PO file stay within this many columns where a text allows it.
constexpr std::size_t kWidth = 79;

std::string Escaped(std::string_view iText) {
  std::string out;
  out.reserve(iText.size());
  for (char c : iText) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          // Octal, which the PO reader decodes: three digits always, so that
          // a digit after it is not taken in.
          const unsigned value = static_cast<unsigned char>(c);
          out += '\\';
          out += static_cast<char>('0' + ((value >> 6) & 7));
          out += static_cast<char>('0' + ((value >> 3) & 7));
          out += static_cast<char>('0' + (value & 7));
        } else {
          out += c;
        }
    }
  }
  return out;
}

// The pieces of a text, one per PO line: cut after each line end, and
// within a line after a blank where the line would grow too long. iRoom is
// the width left for a piece's escaped content.
std::vector<std::string> Pieces(std::string_view iText, std::size_t iRoom) {
  std::vector<std::string> pieces;
  std::string piece;
  std::size_t lastBlank = std::string::npos;  // in piece, after which a cut may come
  for (char c : iText) {
    piece += Escaped(std::string_view(&c, 1));
    if (c == '\n') {
      pieces.push_back(piece);
      piece.clear();
      lastBlank = std::string::npos;
      continue;
    }
    if (piece.size() > iRoom && lastBlank != std::string::npos) {
      pieces.push_back(piece.substr(0, lastBlank));
      piece.erase(0, lastBlank);
      lastBlank = std::string::npos;
    }
    if (c == ' ') lastBlank = piece.size();
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

}  // namespace

std::string PoStatement(std::string_view iKeyword, std::string_view iText) {
  const std::string single = Escaped(iText);
  const std::size_t lineEnd = iText.find('\n');
  const bool severalLines = lineEnd != std::string_view::npos && lineEnd + 1 < iText.size();
  if (!severalLines && iKeyword.size() + single.size() + 3 <= kWidth) {
    return std::string(iKeyword) + " \"" + single + "\"\n";
  }
  std::string out = std::string(iKeyword) + " \"\"\n";
  for (const std::string& piece : Pieces(iText, kWidth - 2)) out += '"' + piece + "\"\n";
  return out;
}

std::string PoEntryText(const PoEntry& iEntry) {
  std::string out;
  auto comment = [&](const char* iMark, const std::string& iLine) {
    out += iMark;
    if (!iLine.empty()) out += ' ' + iLine;
    out += '\n';
  };
  for (const std::string& line : iEntry.TranslatorComments) comment("#", line);
  for (const std::string& line : iEntry.ExtractedComments) comment("#.", line);
  if (!iEntry.Flags.empty()) {
    out += "#,";
    for (std::size_t i = 0; i < iEntry.Flags.size(); ++i) {
      out += (i == 0 ? " " : ", ") + iEntry.Flags[i];
    }
    out += '\n';
  }
  if (iEntry.HasContext) out += PoStatement("msgctxt", iEntry.Context);
  out += PoStatement("msgid", iEntry.Id);
  out += PoStatement("msgstr", iEntry.Str);
  return out;
}

std::string PoHeaderFields(const std::vector<std::pair<std::string, std::string>>& iFields) {
  std::string header;
  for (const auto& [name, value] : iFields) header += name + ": " + value + '\n';
  return header;
}

}  // namespace ombrel_report_tool
