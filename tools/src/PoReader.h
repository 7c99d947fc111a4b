// Reading PO files through GNU gettext's own reader (libgettextpo), so that
// whatever a translator's editor or the gettext tools write is read as they
// read it, and what they reject is rejected with their words.
//
// Threads: the reader reports through a handler of the whole process, so
// reads are serialised; any thread may call.
#ifndef PoReader_h
#define PoReader_h

#include <cstddef>
#include <string>
#include <vector>

#include "PoLineScanner.h"

namespace ombrel_report_tool {

struct PoMessage {
  int Line = 0;  // of msgctxt, else of msgid; 0 when it cannot be told
  bool HasContext = false;
  std::string Context;
  std::string Id;
  std::string Str;
  bool Fuzzy = false;
  bool Plural = false;
  // What the translator and msgmerge wrote around the texts, kept so that
  // rewriting a file loses none of it: the "# " comments (lines joined by
  // '\n'), and the "#|" texts that the English had when it was translated.
  std::string TranslatorComments;
  bool HasPrevious = false;
  bool HasPreviousContext = false;
  std::string PreviousContext;
  std::string PreviousId;
  bool Obsolete = false;  // a "#~" entry: a key that the English no longer has
  // Where the msgstr stands, to tell a fault of the translation at its
  // place; empty when the lines cannot be told (as Line).
  std::vector<PoTextPiece> StrPieces;
};

struct PoProblems {
  static constexpr std::size_t kMaxTold = kMaxPoProblemsTold;

  std::vector<PoProblem> Told;
  std::size_t UntoldErrors = 0;
  std::size_t UntoldWarnings = 0;

  void Add(PoProblem iProblem);
  bool HasErrors() const;
  bool HasWarnings() const;
};

struct PoDocument {
  std::string Header;          // msgstr of the header entry; empty without one
  std::string HeaderComments;  // its "# " comments, lines joined by '\n'
  bool HeaderFuzzy = false;
  std::vector<PoMessage> Messages;  // the entries in file order, header and obsolete ones left out
  std::vector<PoMessage> Obsolete;  // the "#~" entries, in file order
};

// Reads iPath. Returns false when the file has an error (ioProblems gets
// it; oDocument is then empty); warnings alone do not fail it. Beside what
// gettext's reader rejects, these are errors: a byte-order mark at the start
// (which gettext's tools do not read), a NUL character in a text, raw or
// escaped (any escape whose byte is zero once gettext keeps its last byte,
// \400 and \x100 too: a catalog text cannot hold one, and gettext would cut
// the text there without a word), and two entries of one msgctxt (one key) or, without
// msgctxt, of one msgid, told at the second with the line of the first.
bool ReadPo(const std::string& iPath, PoDocument& oDocument, PoProblems& ioProblems);

// The value of a header field ("Language"), empty when it is missing.
std::string PoHeaderField(const std::string& iHeader, const char* iField);

}  // namespace ombrel_report_tool

#endif
