// ombrel_bench_po CATALOG PO: writes the entries of a catalog file as a PO
// file (msgid the key, msgstr the text) so that msgfmt can make the gettext
// catalog that the benchmarks set beside ours. The catalog is read with the
// platform's own reader, so both sides hold exactly the same texts.
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "PoWriter.h"
#include "ZORCatalogFile.h"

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
  using ombrel_report_tool::PoEntry;
  using ombrel_report_tool::PoEntryText;
  PoEntry header;
  header.TranslatorComments = {std::string("Made by ombrel_bench_po from ") + argv[1]};
  header.Str = ombrel_report_tool::PoHeaderFields({
      {"Project-Id-Version", "OmbrelReportServices"},
      {"PO-Revision-Date", "2000-01-01 00:00+0000"},
      {"Last-Translator", "none"},
      {"Language-Team", "none"},
      {"Language", "en"},
      {"MIME-Version", "1.0"},
      {"Content-Type", "text/plain; charset=UTF-8"},
      {"Content-Transfer-Encoding", "8bit"},
  });
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << PoEntryText(header);
  for (const ZORCatalogEntry& entry : entries) {
    PoEntry po;
    po.Id = entry.Key;
    po.Str = entry.Text;
    out << '\n' << PoEntryText(po);
  }
  out.close();
  if (!out) {
    std::cerr << "ombrel_bench_po: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
