// ZORSentence: whole sentences of a message catalog, with named numbers.
//
// A sentence key is a key of the form PREFIX.Sentence.NAME (two dots, so it
// never equals a key of the form PREFIX.NAME). Its text is an ICU
// MessageFormat pattern over the named arguments of its schema, for example
//   {migrated} of {total, plural, one {# face} other {# faces}} migrated
// with `plural` and `selectordinal` on any argument, `number` with a style
// ("percent", "integer" or a "::" skeleton) on any argument, and `#` inside a
// plural. Numbers are written as ICU's MessageFormat writes them, but for
// the default form, that of an argument without a style ({gap} or {gap,
// number}) and of `#`: a whole value up to 2^53 shows every digit; any
// other the six significant digits that "%g" keeps, positional where "%g"
// is (0.0001 up to 1e6 after rounding) and in the language's scientific
// form elsewhere, so that a rounded value never reads as an exact one. As
// in MessageFormat, a plural chooses its form from its number as the first
// number of its own argument in its "other" case writes it, before any
// `#` (rounded by "integer", scaled by "percent", a skeleton's as the plain
// value), else as the default form writes it; the styles without a
// skeleton group from the fourth digit, a skeleton by CLDR's minimum
// grouping. All in the number format of the catalog file's language.
//
// The patterns of a catalog file are checked and compiled when the file is
// loaded, once for each language folder that reaches it, with the rules of
// that language (the folder's name: a fr_CA file renders with fr_CA's rules,
// and a file linked as de and de_CH with the rules of each), never with the
// process locale. A sentence with an error (its syntax, an argument that its
// schema does not name, a key without a schema) is reported like the errors
// of the file, at FILE:LINE:COLUMN, and left out: the file's other texts still
// serve, and so do the pieces that the sentence would have replaced.
//
// Threads: every function may be called on any thread at any time. A
// compiled sentence is immutable and shared: any number of threads render it
// at once. Nothing here sets a locale. Failures: std::bad_alloc when memory
// runs out (ICU's included), with the text given left as it was; a sentence
// that MessageFormat cannot render (a plural of NaN, a skeleton with no
// form for an infinite number) is not written, and the pieces serve.
#ifndef ZORSentence_h
#define ZORSentence_h

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ZORCatalogFile.h"
#include "ZORCatalogKey.h"
#include "ZORPlatformExport.h"
#include "ZORUnicodeString.h"

// A number handed to a sentence under its name. Plain data, copied freely.
struct ZORSentenceArgument {
  constexpr ZORSentenceArgument(std::string_view iName, double iValue) noexcept
      : Name(iName), Value(iValue) {}
  constexpr ZORSentenceArgument(std::string_view iName, int iCount) noexcept
      : Name(iName), Value(iCount) {}
  std::string_view Name;
  double Value;  // a count (an int) is exact in it
};

// What a sentence key may use: the names of its arguments, in the order in
// which a caller passes them, and which of them are counts (ints). The views
// are of text that lives as long as the process (a library's constant
// table).
struct ZORSentenceSchema {
  std::string_view Key;
  std::vector<std::string_view> Arguments;
  std::vector<std::string_view> Counts;  // the arguments that are ints
};

// Where and why a pattern is refused.
struct ZORSentenceProblem {
  std::size_t Offset = 0;  // in bytes of the pattern's UTF-8 text
  std::string Message;
};

class ZOR_PLATFORM_API ZORSentence {
 public:
  // Limits far past any real sentence, checked in one pass before ICU reads
  // a pattern: arguments inside arguments (a plural in a plural's case is
  // two deep), arguments written in one pattern, and the different "::"
  // skeletons of the sentences of one file, each made once (a formatter of
  // some 7 KB). And after ICU has read it, the parts it found (each '#',
  // '', case and argument, some 24 bytes kept): kFreeParts, and one more
  // for every kBytesPerPart bytes, so that a compiled sentence keeps at most
  // eight times its bytes beyond some 22 KB (its free parts and arguments).
  static constexpr int kMaxNesting = 10;
  static constexpr int kMaxArgumentCount = 100;
  static constexpr std::size_t kMaxSkeletons = 8;
  static constexpr std::size_t kFreeParts = 256;
  static constexpr std::size_t kBytesPerPart = 6;

  // How the rendered sentence goes into a text.
  enum class Place { Replace, Append };

  // Whether a key has the sentence form.
  static bool IsSentenceKey(std::string_view iKey) noexcept;

  // Makes sentence keys known, with their arguments: a library registers
  // the sentences of its catalog before it loads the catalog (a sentence
  // whose key is not registered when its file is loaded is refused). A key
  // registered already keeps its first schema. Copies what it is given.
  static void RegisterSchemas(const std::vector<ZORSentenceSchema>& iSchemas);

  // The schema of a sentence key, null when none is registered; and every
  // schema, in the order of registration. A schema stays where it is for
  // the life of the process.
  static const ZORSentenceSchema* FindSchema(std::string_view iKey) noexcept;
  static std::vector<const ZORSentenceSchema*> Schemas();

  // Writes sentence iKey of catalog iName into ioText (at iPlace) when the
  // language chain of the process settings finds it in a language at least
  // as preferred as the first that holds any of iPieces, the keys of the
  // texts that it replaces; iArguments in the order of the key's schema.
  // False, with ioText unchanged, when the pieces serve instead: no such
  // sentence, or one that ICU could not render.
  static bool Write(std::string_view iName, const ZORCatalogKey& iKey,
                    std::initializer_list<const ZORCatalogKey*> iPieces,
                    std::initializer_list<ZORSentenceArgument> iArguments, ZORUnicodeString& ioText,
                    Place iPlace);

  // Checks a pattern for sentence key iKey in language iLanguage: syntax,
  // argument names and types. With iStrictPlurals, each plural (not
  // selectordinal) must also hold every category of the language. False, with
  // the first problem, when it is refused.
  static bool Check(std::string_view iKey, std::string_view iPattern, std::string_view iLanguage,
                    bool iStrictPlurals, ZORSentenceProblem& oProblem);

  // The pattern rendered as a catalog load would render it, or false with
  // the problem when the pattern is refused.
  static bool Render(std::string_view iKey, std::string_view iPattern, std::string_view iLanguage,
                     const std::vector<ZORSentenceArgument>& iArguments, std::string& oText,
                     ZORSentenceProblem& oProblem);

  // The checks of a catalog load for the sentence entries of a file read by
  // ZORCatalogFile, iContent being its text, and with iStrictPlurals those
  // of Check: each problem is appended to oErrors at its FILE:LINE:COLUMN.
  // The language is the name of the folder that holds iFileName.
  static void CheckEntries(std::string_view iContent, const std::string& iFileName,
                           const std::vector<ZORCatalogEntry>& iEntries, bool iStrictPlurals,
                           std::vector<ZORCatalogDiagnostic>& oErrors);

  // The plural categories of a language by CLDR, in the order zero, one,
  // two, few, many, other (those it has); and numbers that reach each of
  // them, integers first.
  static std::vector<std::string> PluralCategories(std::string_view iLanguage);
  static std::vector<double> PluralSamples(std::string_view iLanguage);

  // The language of a catalog file: the name of the folder that holds it.
  static std::string_view LanguageOfFile(std::string_view iPath) noexcept;
};

#endif
