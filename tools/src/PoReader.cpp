#include "PoReader.h"

#include <gettext-po.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>

#include "ZORCatalogFile.h"

namespace ombrel_report_tool {

namespace {

// The handler gettext calls has no argument of the caller's, so the reader
// in progress is found here, under the lock that serialises reads.
std::mutex gReading;
std::vector<PoProblem>* gProblems = nullptr;
PoProblems* gUntold = nullptr;  // counts what goes beyond the problems told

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
  if (gProblems->size() < PoProblems::kMaxTold) {
    gProblems->push_back(problem);
  } else {
    ++(problem.Error ? gUntold->UntoldErrors : gUntold->UntoldWarnings);
  }
}

// A fatal error should not return, says the library; but the reader raises
// one only when it is done, to close the read (the count above), and goes
// back to its caller afterwards. Returning keeps its memory its own to free.
void OnProblem(int iSeverity, po_message_t, const char* iFile, std::size_t iLine,
               std::size_t iColumn, int, const char* iText) {
  Collect(iSeverity, iFile, iLine, iColumn, iText);
}

// The one problem of two places that the reader raises is a duplicate entry,
// told at the second with a second text that names no place of its own
// ("this is the location of the first definition"): the scan below tells it
// in its own words, with both lines. Any other keeps its first text and
// place.
void OnTwoProblems(int iSeverity, po_message_t, const char* iFile1, std::size_t iLine1,
                   std::size_t iColumn1, int, const char* iText1, po_message_t, const char*,
                   std::size_t, std::size_t, int, const char*) {
  std::string text = iText1 != nullptr ? iText1 : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '.')) text.pop_back();
  Collect(iSeverity, iFile1, iLine1, iColumn1, text.c_str());
}

// The reader gives comment lines with their line ends; kept without the
// last one, so that an absent comment and an empty one read alike.
std::string CommentLines(const char* iComments) {
  std::string lines = iComments != nullptr ? iComments : "";
  if (!lines.empty() && lines.back() == '\n') lines.pop_back();
  return lines;
}

bool IsDuplicateReport(const PoProblem& iProblem) {
  return iProblem.Message.rfind("duplicate message definition", 0) == 0;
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

}  // namespace

void PoProblems::Add(PoProblem iProblem) {
  if (Told.size() < kMaxTold) {
    Told.push_back(std::move(iProblem));
  } else {
    ++(iProblem.Error ? UntoldErrors : UntoldWarnings);
  }
}

bool PoProblems::HasErrors() const {
  if (UntoldErrors > 0) return true;
  for (const PoProblem& p : Told) {
    if (p.Error) return true;
  }
  return false;
}

bool PoProblems::HasWarnings() const {
  if (UntoldWarnings > 0) return true;
  for (const PoProblem& p : Told) {
    if (!p.Error) return true;
  }
  return false;
}

bool ReadPo(const std::string& iPath, PoDocument& oDocument, PoProblems& ioProblems) {
  oDocument = PoDocument();
  std::ifstream in(iPath, std::ios::binary);
  const PoLineScan scan = ScanPoLines(in);
  if (scan.ByteOrderMark) {
    ioProblems.Add({1, 1, true,
                    "the file starts with a byte-order mark, which gettext's tools do not read: "
                    "save it as UTF-8 without one"});
    return false;
  }
  std::vector<PoProblem> told;
  FileHold file;
  {
    const std::lock_guard<std::mutex> lock(gReading);
    gProblems = &told;
    gUntold = &ioProblems;
    file.reset(po_file_read(iPath.c_str(), &kHandler));
    gProblems = nullptr;
    gUntold = nullptr;
  }
  // The scan's own problems, duplicates told its way, in the order of lines.
  const bool scanFoundDuplicates =
      std::any_of(scan.Problems.begin(), scan.Problems.end(),
                  [](const PoProblem& p) { return p.Message.rfind("a second entry", 0) == 0; });
  if (scanFoundDuplicates) {
    told.erase(std::remove_if(told.begin(), told.end(), IsDuplicateReport), told.end());
  }
  // A read that failed closes with a count that the scan's errors replace.
  if (told.size() == 1 && told[0].Line == 0 && !scan.Problems.empty()) told.clear();
  told.insert(told.end(), scan.Problems.begin(), scan.Problems.end());
  std::stable_sort(told.begin(), told.end(), [](const PoProblem& a, const PoProblem& b) {
    return (a.Line == 0 ? INT_MAX : a.Line) < (b.Line == 0 ? INT_MAX : b.Line);
  });
  bool failed = file == nullptr || scan.Untold > 0;
  for (const PoProblem& p : told) failed = failed || p.Error;
  if (failed && told.empty()) told.push_back({0, 0, true, "cannot read the file"});
  for (PoProblem& p : told) ioProblems.Add(std::move(p));
  ioProblems.UntoldErrors += scan.Untold;
  if (failed) return false;

  const std::vector<int>& lines = scan.EntryLines;
  const IteratorHold messages(po_message_iterator(file.get(), nullptr));
  std::vector<PoMessage> found;
  std::vector<std::size_t> positions;  // of each found entry among those of lines
  std::size_t index = 0;               // among the entries that are not obsolete, header included
  bool headerSeen = false;
  for (po_message_t m = po_next_message(messages.get()); m != nullptr;
       m = po_next_message(messages.get())) {
    const bool obsolete = po_message_is_obsolete(m) != 0;
    const std::size_t at = obsolete ? 0 : index++;
    const char* context = po_message_msgctxt(m);
    const char* id = po_message_msgid(m);
    if (!obsolete && context == nullptr && *id == '\0' && !headerSeen) {
      headerSeen = true;
      oDocument.Header = po_message_msgstr(m);
      oDocument.HeaderComments = CommentLines(po_message_comments(m));
      oDocument.HeaderFuzzy = po_message_is_fuzzy(m) != 0;
      continue;
    }
    PoMessage message;
    message.HasContext = context != nullptr;
    if (context != nullptr) message.Context = context;
    message.Id = id;
    message.Plural = po_message_msgid_plural(m) != nullptr;
    message.Str = message.Plural ? std::string() : po_message_msgstr(m);
    message.Fuzzy = po_message_is_fuzzy(m) != 0;
    message.TranslatorComments = CommentLines(po_message_comments(m));
    const char* previousContext = po_message_prev_msgctxt(m);
    const char* previousId = po_message_prev_msgid(m);
    message.HasPrevious = previousId != nullptr;
    message.HasPreviousContext = previousContext != nullptr;
    if (previousContext != nullptr) message.PreviousContext = previousContext;
    if (previousId != nullptr) message.PreviousId = previousId;
    message.Obsolete = obsolete;
    if (obsolete) {
      oDocument.Obsolete.push_back(std::move(message));
      continue;
    }
    found.push_back(std::move(message));
    positions.push_back(at);
  }
  // A count that differs means an unusual layout (two keywords on a line):
  // the entries then go without their lines rather than with wrong ones.
  const bool linesAgree = lines.size() == index;
  if (linesAgree) {
    for (std::size_t i = 0; i < found.size(); ++i) {
      found[i].Line = lines[positions[i]];
      found[i].StrPieces = scan.StrPieces[positions[i]];
    }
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
