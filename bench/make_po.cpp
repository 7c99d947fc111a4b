// ombrel_bench_po CATALOG PO: writes the entries of a catalog file as a PO
// file (msgid the key, msgstr the text) so that msgfmt can make the gettext
// catalog that the benchmarks set beside ours. The catalog is read with the
// platform's own reader, so both sides hold exactly the same texts.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "ZORCatalogFile.h"

namespace {

std::string QuoteForPo(std::string_view iText) {
  std::string quoted = "\"";
  for (const char c : iText) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\r':
        quoted += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned>(c));
          quoted += escape;
        } else {
          quoted += c;
        }
    }
  }
  quoted += '"';
  return quoted;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: ombrel_bench_po CATALOG PO\n";
    return 2;
  }
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  if (!ZORCatalogFile::Read(argv[1], entries, errors)) {
    for (const ZORCatalogDiagnostic& error : errors) std::cerr << error.ToString() << '\n';
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << "# Made by ombrel_bench_po from " << argv[1] << "\n"
      << "msgid \"\"\n"
      << "msgstr \"\"\n"
      << "\"Project-Id-Version: OmbrelReportServices\\n\"\n"
      << "\"PO-Revision-Date: 2000-01-01 00:00+0000\\n\"\n"
      << "\"Last-Translator: none\\n\"\n"
      << "\"Language-Team: none\\n\"\n"
      << "\"Language: en\\n\"\n"
      << "\"MIME-Version: 1.0\\n\"\n"
      << "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      << "\"Content-Transfer-Encoding: 8bit\\n\"\n";
  for (const ZORCatalogEntry& entry : entries) {
    out << "\nmsgid " << QuoteForPo(entry.Key) << "\nmsgstr " << QuoteForPo(entry.Text) << '\n';
  }
  out.close();
  if (!out) {
    std::cerr << "ombrel_bench_po: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
