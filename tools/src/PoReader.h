// Reading PO files through GNU gettext's own reader (libgettextpo), so that
// whatever a translator's editor or the gettext tools write is read as they
// read it, and what they reject is rejected with their words.
//
// Threads: the reader reports through a handler of the whole process, so
// reads are serialised; any thread may call.
#ifndef PoReader_h
#define PoReader_h

#include <string>
#include <vector>

namespace ombrel_report_tool {

struct PoMessage {
  int Line = 0;  // of msgctxt, else of msgid; 0 when it cannot be told
  bool HasContext = false;
  std::string Context;
  std::string Id;
  std::string Str;
  bool Fuzzy = false;
  bool Plural = false;
};

struct PoProblem {
  int Line = 0;  // 0: no place in the file
  int Column = 0;
  bool Error = true;  // else a warning
  std::string Message;
};

struct PoDocument {
  std::string Header;               // msgstr of the header entry; empty without one
  std::vector<PoMessage> Messages;  // the entries in file order, header and obsolete ones left out
};

// Reads iPath. Returns false when the file has an error (oProblems says
// which; oDocument is then empty); warnings alone do not fail it.
bool ReadPo(const std::string& iPath, PoDocument& oDocument, std::vector<PoProblem>& oProblems);

// The value of a header field ("Language"), empty when it is missing.
std::string PoHeaderField(const std::string& iHeader, const char* iField);

}  // namespace ombrel_report_tool

#endif
