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

bool StartsWithKeyword(std::string_view iLine, std::string_view iKeyword) {
  if (iLine.compare(0, iKeyword.size(), iKeyword) != 0) return false;
  if (iLine.size() == iKeyword.size()) return true;
  const char next = iLine[iKeyword.size()];
  return next == ' ' || next == '\t' || next == '"';
}

// What the file's own lines tell, which gettext's reader keeps to itself or
// does not tell: where each entry starts, in file order, and the errors of
// ReadPo's own (all errors, at most kMaxTold of them told).
// Comment lines (obsolete entries among them) hold no entry.
struct Scan {
  bool ByteOrderMark = false;
  std::vector<int> EntryLines;
  std::vector<std::vector<PoTextPiece>> StrPieces;  // of each entry of EntryLines
  std::vector<PoProblem> Problems;
  std::size_t Untold = 0;

  void Add(PoProblem iProblem) {
    if (Problems.size() < PoProblems::kMaxTold) {
      Problems.push_back(std::move(iProblem));
    } else {
      ++Untold;
    }
  }
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends the quoted texts of iLine to oText (when not null) with their
// escapes decoded as gettext decodes them, and tells each NUL character that
// they hold, raw or as an escape (\0, \000, \x0), at its column.
void ReadQuoted(std::string_view iLine, int iNumber, Scan& ioScan, std::string* oText) {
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
        for (std::size_t digits = 0;
             digits < 3 && i < iLine.size() && iLine[i] >= '0' && iLine[i] <= '7'; ++i, ++digits) {
          value = value * 8 + static_cast<unsigned>(iLine[i] - '0');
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
      put(static_cast<char>(value & 0xFF));
    }
  }
}

Scan ScanLines(const std::string& iPath) {
  Scan scan;
  std::ifstream in(iPath, std::ios::binary);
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
  const Scan scan = ScanLines(iPath);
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

std::string PoHeaderField(const std::string& iHeader, const char* iField) {
  char* value = po_header_field(iHeader.c_str(), iField);
  if (value == nullptr) return std::string();
  std::string result(value);
  std::free(value);
  return result;
}

}  // namespace ombrel_report_tool
