#include "PoReader.h"

#include <gettext-po.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <type_traits>

namespace ombrel_report_tool {

namespace {

// The handler gettext calls has no argument of the caller's, so the reader
// in progress is found here, under the lock that serialises reads.
std::mutex gReading;
std::vector<PoProblem>* gProblems = nullptr;

int Place(std::size_t iValue) {
  return iValue == static_cast<std::size_t>(-1) ? 0 : static_cast<int>(iValue);
}

void Collect(int iSeverity, const char* iFile, std::size_t iLine, std::size_t iColumn,
             const char* iText) {
  PoProblem problem;
  problem.Error = iSeverity != PO_SEVERITY_WARNING;
  if (iFile != nullptr) {
    problem.Line = Place(iLine);
    problem.Column = Place(iColumn);
  }
  problem.Message = iText != nullptr ? iText : "";
  while (!problem.Message.empty() && problem.Message.back() == '\n') problem.Message.pop_back();
  // The reader closes with a count of the errors ("found 2 fatal errors"),
  // which says nothing once they are told one by one.
  if (iFile == nullptr && problem.Error && !gProblems->empty()) return;
  gProblems->push_back(problem);
}

// A fatal error should not return, says the library; but the reader raises
// one only when it is done, to close the read (the count above), and goes
// back to its caller afterwards. Returning keeps its memory its own to free.
void OnProblem(int iSeverity, po_message_t, const char* iFile, std::size_t iLine,
               std::size_t iColumn, int, const char* iText) {
  Collect(iSeverity, iFile, iLine, iColumn, iText);
}

void OnTwoProblems(int iSeverity, po_message_t, const char* iFile1, std::size_t iLine1,
                   std::size_t iColumn1, int, const char* iText1, po_message_t, const char* iFile2,
                   std::size_t iLine2, std::size_t, int, const char* iText2) {
  std::string text = iText1 != nullptr ? iText1 : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '.')) text.pop_back();
  if (iFile2 != nullptr && iLine2 != static_cast<std::size_t>(-1)) {
    text += " (the other at line " + std::to_string(iLine2) + ")";
  } else if (iText2 != nullptr) {
    text += std::string("; ") + iText2;
  }
  Collect(iSeverity, iFile1, iLine1, iColumn1, text.c_str());
}

const po_xerror_handler kHandler = {OnProblem, OnTwoProblems};

struct FileCloser {
  void operator()(po_file_t iFile) const { po_file_free(iFile); }
};
struct IteratorCloser {
  void operator()(po_message_iterator_t iIterator) const { po_message_iterator_free(iIterator); }
};
using FileHold = std::unique_ptr<std::remove_pointer_t<po_file_t>, FileCloser>;
using IteratorHold = std::unique_ptr<std::remove_pointer_t<po_message_iterator_t>, IteratorCloser>;

bool StartsWithKeyword(std::string_view iLine, std::string_view iKeyword) {
  if (iLine.compare(0, iKeyword.size(), iKeyword) != 0) return false;
  if (iLine.size() == iKeyword.size()) return true;
  const char next = iLine[iKeyword.size()];
  return next == ' ' || next == '\t' || next == '"';
}

// Where each entry starts, in file order: gettext's reader keeps the lines
// to itself. Comment lines (obsolete entries among them) hold no entry.
std::vector<int> EntryLines(const std::string& iPath) {
  std::vector<int> lines;
  std::ifstream in(iPath, std::ios::binary);
  int number = 0;
  int context = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::string_view text(line);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (StartsWithKeyword(text, "msgctxt")) {
      context = number;
    } else if (StartsWithKeyword(text, "msgid")) {
      lines.push_back(context != 0 ? context : number);
      context = 0;
    }
  }
  return lines;
}

}  // namespace

bool ReadPo(const std::string& iPath, PoDocument& oDocument, std::vector<PoProblem>& oProblems) {
  oDocument = PoDocument();
  oProblems.clear();
  FileHold file;
  {
    const std::lock_guard<std::mutex> lock(gReading);
    gProblems = &oProblems;
    file.reset(po_file_read(iPath.c_str(), &kHandler));
    gProblems = nullptr;
  }
  bool failed = file == nullptr;
  for (const PoProblem& p : oProblems) failed = failed || p.Error;
  if (failed) {
    if (oProblems.empty()) oProblems.push_back({0, 0, true, "cannot read the file"});
    return false;
  }

  const std::vector<int> lines = EntryLines(iPath);
  const IteratorHold messages(po_message_iterator(file.get(), nullptr));
  std::vector<PoMessage> found;
  std::vector<std::size_t> positions;  // of each found entry among those of lines
  std::size_t index = 0;               // among the entries that are not obsolete, header included
  bool headerSeen = false;
  for (po_message_t m = po_next_message(messages.get()); m != nullptr;
       m = po_next_message(messages.get())) {
    if (po_message_is_obsolete(m) != 0) continue;
    const std::size_t at = index++;
    const char* context = po_message_msgctxt(m);
    const char* id = po_message_msgid(m);
    if (context == nullptr && *id == '\0' && !headerSeen) {
      headerSeen = true;
      oDocument.Header = po_message_msgstr(m);
      continue;
    }
    PoMessage message;
    message.HasContext = context != nullptr;
    if (context != nullptr) message.Context = context;
    message.Id = id;
    message.Plural = po_message_msgid_plural(m) != nullptr;
    message.Str = message.Plural ? std::string() : po_message_msgstr(m);
    message.Fuzzy = po_message_is_fuzzy(m) != 0;
    found.push_back(std::move(message));
    positions.push_back(at);
  }
  // A count that differs means an unusual layout (two keywords on a line):
  // the entries then go without their lines rather than with wrong ones.
  const bool linesAgree = lines.size() == index;
  if (linesAgree) {
    for (std::size_t i = 0; i < found.size(); ++i) found[i].Line = lines[positions[i]];
  }
  oDocument.Messages = std::move(found);
  return true;
}

std::string PoHeaderField(const std::string& iHeader, const char* iField) {
  char* value = po_header_field(iHeader.c_str(), iField);
  if (value == nullptr) return std::string();
  std::string result(value);
  std::free(value);
  return result;
}

}  // namespace ombrel_report_tool
