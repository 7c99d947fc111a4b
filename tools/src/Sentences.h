// The tool's side of the catalog's sentences (keys of the form
// OmbrelReportServices.Sentence.NAME, ICU MessageFormat patterns over named
// numbers): what translators are told of each in PO files, what check finds
// in them, what preview shows of them and how pseudo keeps their syntax.
// Stateless; any thread may call these functions.
#ifndef Sentences_h
#define Sentences_h

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "ZORCatalogFile.h"

class ZORMsgCatalog;

namespace ombrel_report_tool {

// Whether a key is a sentence key that the library knows.
bool IsKnownSentenceKey(std::string_view iKey);

// The PO flag of a sentence's entry and the comments that name each of its
// arguments with its meaning and an example, and the plural categories of
// iLanguage (English's for a template, whose language is empty). Nothing
// for a key that is no sentence key.
void AddSentenceNotes(std::string_view iKey, const std::string& iLanguage,
                      std::vector<std::string>& ioComments, std::vector<std::string>& ioFlags);

// check's findings on the sentences of a catalog file that parsed: syntax
// with its place, only the diagnosis's arguments, every plural category of
// the file's language in each plural. All are errors.
std::vector<ZORCatalogDiagnostic> CheckSentences(const std::string& iFile,
                                                 const std::vector<ZORCatalogEntry>& iEntries);

// preview's section of sentences: each sentence that the loaded chain has,
// rendered for values that reach every plural category of its language,
// beside the text that its pieces compose for the same values.
void PreviewSentences(const ZORMsgCatalog& iCatalog, Streams& ioStreams);

// A pattern with iChange applied to its literal texts only: the syntax,
// argument names, types, styles, plural selectors and '#' stay as they are.
std::string ChangeSentenceTexts(std::string_view iPattern,
                                const std::function<std::string(std::string_view)>& iChange);

// The words that a reader sees of a pattern: its literal texts, each
// followed by a space, the syntax and argument names left out.
std::string SentenceTexts(std::string_view iPattern);

}  // namespace ombrel_report_tool

#endif
