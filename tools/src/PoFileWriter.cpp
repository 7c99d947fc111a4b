/*
 * Turns a list of PO entries into the text of a PO file, letting libgettextpo do the quoting and
 * layout. PoFileText builds the messages in memory, has the library write them to a temporary
 * file, and reads that file back. Flags that this code does not hand to the library are then
 * patched into the text, pairing the n-th block of lines with the n-th entry. Fatal errors come
 * back through callbacks and a thread-local pointer, and end as an exception.
 */
#include "PoFileWriter.h"

#include <gettext-po.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "TemporaryFolder.h"

namespace ombrel_report_tool {

namespace {

// Ends each line with '\n', the last one too; an empty list gives an empty string.
std::string Lines(const std::vector<std::string>& iLines) {
  std::string joined;
  for (const std::string& line : iLines) joined += line + '\n';
  return joined;
}

// The flags of gettext's own, which its writer sets from the message.
bool IsGettextFlag(const std::string& iFlag) { return iFlag == "fuzzy" || iFlag == "no-c-format"; }

// Joins what is left after IsGettextFlag as it stands in a "#," line: "fuzzy", "a", "b" gives "a,
// b". Empty means that the block needs no change.
std::string ExtraFlags(const PoEntry& iEntry) {
  std::string flags;
  for (const std::string& flag : iEntry.Flags) {
    if (!IsGettextFlag(flag)) flags += (flags.empty() ? "" : ", ") + flag;
  }
  return flags;
}

// Sets iFlags into the "#," line of one entry's block of lines, or into a
// line of its own where gettext would have put one: after the comments and
// references, before the "#|" texts.
std::string WithFlags(const std::string& iBlock, const std::string& iFlags) {
  std::istringstream in(iBlock);
  std::string out;
  bool done = false;
  for (std::string line; std::getline(in, line);) {
    // A line gettext already wrote is extended, so "#, fuzzy" with "a, b" becomes "#, fuzzy, a,
    // b"; done keeps the flags from going in twice.
    if (!done && line.rfind("#,", 0) == 0) {
      line += ", " + iFlags;
      done = true;
    } else if (!done && (line.rfind("#|", 0) == 0 || line.rfind("#~", 0) == 0 || line.empty() ||
                         line[0] != '#')) {
      out += "#, " + iFlags + '\n';
      done = true;
    }
    out += line + '\n';
  }
  return out;
}

// The callbacks carry no user pointer, so they find the string to fill through gError, which is
// set only around the write.
struct ErrorText {
  // Only what stops the writer: gettext also frowns on texts that a
  // catalog may hold (a '\r'), and writes them all the same.
  static void One(int iSeverity, po_message_t, const char*, std::size_t, std::size_t, int,
                  const char* iText) {
    if (iSeverity != PO_SEVERITY_FATAL_ERROR) return;
    // Keeps the first text; later ones do not overwrite it.
    if (gError != nullptr && gError->empty() && iText != nullptr) *gError = iText;
  }
  static void Two(int iSeverity, po_message_t iMessage, const char* iFile, std::size_t iLine,
                  std::size_t iColumn, int iMultiline, const char* iText, po_message_t, const char*,
                  std::size_t, std::size_t, int, const char*) {
    One(iSeverity, iMessage, iFile, iLine, iColumn, iMultiline, iText);
  }
  static thread_local std::string* gError;
};
thread_local std::string* ErrorText::gError = nullptr;

// The handles are pointers to opaque structs, so unique_ptr needs the library's own free functions
// as deleters.
struct FileFree {
  void operator()(po_file_t iFile) const { po_file_free(iFile); }
};
struct IteratorFree {
  void operator()(po_message_iterator_t iIterator) const { po_message_iterator_free(iIterator); }
};

}  // namespace

std::string PoFileText(const std::vector<PoEntry>& iEntries) {
  const std::unique_ptr<std::remove_pointer_t<po_file_t>, FileFree> file(po_file_create());
  if (!file) throw std::bad_alloc();
  {
    // Inserting through one iterator appends, which keeps the file in the order of iEntries; the
    // pairing by index further down relies on it.
    const std::unique_ptr<std::remove_pointer_t<po_message_iterator_t>, IteratorFree> at(
        po_message_iterator(file.get(), nullptr));
    for (const PoEntry& e : iEntries) {
      po_message_t m = po_message_create();
      if (e.HasContext) po_message_set_msgctxt(m, e.Context.c_str());
      po_message_set_msgid(m, e.Id.c_str());
      po_message_set_msgstr(m, e.Str.c_str());
      if (!e.TranslatorComments.empty())
        po_message_set_comments(m, Lines(e.TranslatorComments).c_str());
      if (!e.ExtractedComments.empty()) {
        po_message_set_extracted_comments(m, Lines(e.ExtractedComments).c_str());
      }
      for (const std::string& source : e.References) {
        // A line number of -1 means none, so the whole reference goes in as the file name.
        po_message_add_filepos(m, source.c_str(), static_cast<std::size_t>(-1));
      }
      for (const std::string& flag : e.Flags) {
        if (flag == "fuzzy") po_message_set_fuzzy(m, 1);
        // The value 0 marks the format as denied, which is written as "no-c-format".
        if (flag == "no-c-format") po_message_set_format(m, "c-format", 0);
      }
      if (e.HasPrevious) {
        if (e.HasPreviousContext) po_message_set_prev_msgctxt(m, e.PreviousContext.c_str());
        po_message_set_prev_msgid(m, e.PreviousId.c_str());
      }
      if (e.Obsolete) po_message_set_obsolete(m, 1);
      po_message_insert(at.get(), m);
    }
  }
  const TemporaryFolder folder;
  const std::string path = (folder.Path() / "out.po").string();
  std::string error;
  ErrorText::gError = &error;
  const po_xerror_handler handler = {ErrorText::One, ErrorText::Two};
  const po_file_t written = po_file_write(file.get(), path.c_str(), &handler);
  ErrorText::gError = nullptr;
  // A reported fatal error counts as failure even when a file handle came back.
  if (written == nullptr || !error.empty()) {
    throw std::runtime_error("cannot write a PO file" + (error.empty() ? "" : ": " + error));
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  const std::string text = content.str();

  // gettext writes one block of lines per entry, in order, a blank line
  // between two: texts are quoted, so no other line is blank.
  std::vector<std::string> blocks;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\n\n", start);
    // Keeps the block's own '\n' and skips the blank line: in "a\n\nb\n" the match is at 1, the
    // block is "a\n" and the next starts at 3.
    end = end == std::string::npos ? text.size() : end + 1;
    blocks.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Without one block per entry the index would give flags to the wrong entry, so the text is
  // returned without the extra flags.
  if (blocks.size() != iEntries.size()) return text;
  std::string out;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::string flags = ExtraFlags(iEntries[i]);
    // Puts back the blank line that the split dropped.
    if (i > 0) out += '\n';
    out += flags.empty() ? blocks[i] : WithFlags(blocks[i], flags);
  }
  return out;
}

}  // namespace ombrel_report_tool
