// ZORCatalogFile: the reader of message catalog files, for tools and tests.
// ZORMsgCatalog uses the same reader to load catalogs.
//
// The format (UTF-8, an optional byte order mark, LF or CRLF line ends):
//
//   // A comment runs from two slashes to the end of the line.
//   OmbrelReportServices.TooLargeGap1 = "The gap between the two edges is ";
//   Some.Key = "adjacent texts "
//              "are joined";
//
// A key is 1 to 256 of A-Z a-z 0-9 _ . followed by '=', one or more quoted
// texts and ';'. Blanks (space, tab, line ends) and comments may stand
// between any two tokens. Escapes inside quotes: \" \\ \n \t \r and \uXXXX
// (four hex digits, a code point of the basic plane other than U+0000 and the
// surrogates). Anything else out of place is an error, and so is a bad UTF-8
// sequence anywhere, a raw control character inside quotes and a duplicate
// key. A file with any error is never used.
//
// Diagnostics carry the file, the line and the column (both from 1; the
// column counts characters, not bytes) and print as FILE:LINE:COLUMN: message.
//
// Threads: every function here is safe to call from several threads at once.
#ifndef ZORCatalogFile_h
#define ZORCatalogFile_h

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ZORPlatformExport.h"

// An error makes its file unused; a warning leaves the file in use but says
// that it is likely not what its author meant.
enum class ZORCatalogSeverity { Error, Warning };

struct ZOR_PLATFORM_API ZORCatalogDiagnostic {
  std::string File;
  int Line = 0;
  int Column = 0;
  std::string Message;
  ZORCatalogSeverity Severity = ZORCatalogSeverity::Error;

  // "FILE:LINE:COLUMN: message"; "FILE: message" when the problem has no
  // place in the text (the file cannot be read). A warning's message starts
  // with "warning: ".
  std::string ToString() const;
};

struct ZOR_PLATFORM_API ZORCatalogEntry {
  std::string Key;
  std::string Text;  // the decoded text, adjacent quoted texts joined
  int Line = 0;      // where the key starts
  int Column = 0;
};

class ZOR_PLATFORM_API ZORCatalogFile {
 public:
  // At most this many errors are reported for one file; reading goes on after
  // an error (from the next line) so that one pass shows several of them.
  static constexpr int kMaxErrors = 100;
  // Longest key, in characters.
  static constexpr int kMaxKeyLength = 256;
  // The largest catalog file that is read. A catalog is a few hundred
  // kilobytes; the bound keeps a wrong or hostile file from filling the
  // memory of a host, and a writer of catalogs stays within it.
  static constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

  // Reads catalog text. iFileName only names the text in diagnostics.
  // Returns true when the text has no error; oEntries then holds every entry
  // in file order. On an error, oEntries is left empty and oErrors holds the
  // errors in file order. Both vectors are cleared first.
  static bool Parse(std::string_view iContent, const std::string& iFileName,
                    std::vector<ZORCatalogEntry>& oEntries,
                    std::vector<ZORCatalogDiagnostic>& oErrors);

  // Reads the catalog file at iPath (which must be a regular file) and parses
  // it. A file that cannot be read gives one diagnostic without a place.
  static bool Read(const std::string& iPath, std::vector<ZORCatalogEntry>& oEntries,
                   std::vector<ZORCatalogDiagnostic>& oErrors);

  // iText (UTF-8) written as one quoted text of the format, quotes included:
  // what Parse reads back as iText. Quotes and backslashes are escaped, and
  // so is every control character (C1 controls too), which the format does
  // not allow raw, and the spaces that cannot be seen (U+00A0, U+202F, the
  // zero-width ones). A NUL byte, which no catalog text can hold, comes out
  // as \u0000, which Parse refuses.
  static std::string Quote(std::string_view iText);

  // True for a plain catalog name: one or more of A-Z a-z 0-9 _. Any other
  // name (a path, "..", an empty name) opens nothing.
  static bool IsValidCatalogName(std::string_view iName) noexcept;
};

#endif
