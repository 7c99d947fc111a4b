// Writing PO files, the format that translators' editors and the gettext
// tools read: entries of msgctxt, msgid and msgstr with their comments, laid
// out as the gettext tools lay them out (a text of several lines or of more
// than a line's width starts with "" and continues a piece per line), so that
// running those tools over a file written here changes little.
#ifndef PoWriter_h
#define PoWriter_h

#include <string>
#include <string_view>
#include <vector>

namespace ombrel_report_tool {

struct PoEntry {
  std::vector<std::string> TranslatorComments;  // "# ", one line each
  std::vector<std::string> ExtractedComments;   // "#. ", one line each
  std::vector<std::string> References;          // "#: ", a file each, with no line
  std::vector<std::string> Flags;               // "#, fuzzy, no-c-format"
  bool HasContext = false;
  std::string Context;
  std::string Id;
  std::string Str;
  // The "#|" texts of a fuzzy entry: its English when it was translated.
  bool HasPrevious = false;
  bool HasPreviousContext = false;
  std::string PreviousContext;
  std::string PreviousId;
  bool Obsolete = false;  // written "#~"
};

// iText as one or more PO strings after iKeyword ("msgid"), ending in '\n'.
// Quotes, backslashes and control characters are escaped; other bytes, UTF-8
// included, stay as they are.
std::string PoStatement(std::string_view iKeyword, std::string_view iText);

// The entry, ending in '\n'; no blank line around it.
std::string PoEntryText(const PoEntry& iEntry);

// The header's msgstr from its fields, in the order given: "Name: value\n"
// each.
std::string PoHeaderFields(const std::vector<std::pair<std::string, std::string>>& iFields);

}  // namespace ombrel_report_tool

#endif
