// ombrel-report po template|export|import: the catalog as translators'
// editors want it, and back. The key is the msgctxt of each entry, so that
// two keys with the same English text stay two entries, and the English text
// is the msgid, which is what editors show and translation memories match.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "AtomicFile.h"
#include "CatalogDocument.h"
#include "KeyContext.h"
#include "LabelLimits.h"
#include "LanguageTag.h"
#include "LibraryKeys.h"
#include "PluralForms.h"
#include "PoFileWriter.h"
#include "PoReader.h"
#include "PoWriter.h"
#include "SentenceLint.h"
#include "Sentences.h"
#include "TemporaryFolder.h"
#include "TextBlanks.h"
#include "TextRules.h"
#include "TranslatorCommands.h"
#include "ZORSentence.h"

namespace fs = std::filesystem;

namespace ombrel_report_tool {

bool WriteOutput(const std::string& iPath, const std::string& iContent, Streams& ioStreams) {
  if (iPath.empty() || iPath == "-") {
    ioStreams.Out << iContent;
    return true;
  }
  // A new name's missing folders are made; nothing is made through the
  // links of a name that stands.
  struct stat own {};
  const fs::path folder = fs::path(iPath).parent_path();
  if (::lstat(iPath.c_str(), &own) != 0 && errno == ENOENT && !folder.empty()) {
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) {
      ioStreams.Err << "ombrel-report: cannot make the folder " << folder.string() << ": "
                    << made.message() << '\n';
      return false;
    }
  }
  // A descriptor of the process's own (/dev/stdout) is written to as it
  // stands: what was printed before goes first.
  ioStreams.Out.flush();
  std::string error;
  if (WriteFileAtomically(iPath, iContent, error)) return true;
  ioStreams.Err << "ombrel-report: " << error << '\n';
  return false;
}

namespace {

constexpr const char* kProject = "OmbrelReportServices " OMBREL_REPORT_TOOL_VERSION;

void TellErrors(const std::vector<ZORCatalogDiagnostic>& iErrors, Streams& ioStreams) {
  for (const ZORCatalogDiagnostic& e : iErrors) ioStreams.Err << e.ToString() << '\n';
}

// The English catalog whose keys and order every file here follows.
bool LoadEnglish(const CatalogFolders& iFolders, std::string_view iCatalog,
                 std::vector<DocumentEntry>& oEntries, std::string& oPath, Streams& ioStreams) {
  oPath = FindCatalogFile("en", iFolders, iCatalog);
  if (oPath.empty()) {
    ioStreams.Err << "ombrel-report: no English catalog " << iCatalog << " found\n";
    return false;
  }
  std::vector<ZORCatalogDiagnostic> errors;
  if (ReadCatalogDocument(oPath, oEntries, errors)) return true;
  TellErrors(errors, ioStreams);
  ioStreams.Err << "ombrel-report: the English catalog " << oPath << " has errors\n";
  return false;
}

// What a translator must keep of the blanks around a text: the library puts
// nothing between the pieces of a sentence.
std::vector<std::string> BlankNotes(const std::string& iText) {
  std::vector<std::string> notes;
  const std::string_view lead = LeadingBlanks(iText);
  const std::string_view trail = TrailingBlanks(iText);
  if (!lead.empty() && lead.size() < iText.size()) {
    notes.push_back("Keep the " + ZORCatalogFile::Quote(lead) +
                    " at the start: this text follows another one directly.");
  }
  if (!trail.empty()) {
    notes.push_back("Keep the " + ZORCatalogFile::Quote(trail) +
                    " at the end: a number or another text follows directly.");
  }
  return notes;
}

std::vector<std::string> SplitLines(const std::string& iText) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = iText.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(iText.substr(start, end - start));
  }
  lines.push_back(iText.substr(start));
  return lines;
}

// The source file of an operation ("OmbrelEdgeReport::ComputeTooLargeGapInfo()"):
// a reference without a line number, which would change at every edit of
// the file and make each one a change of every PO file.
std::string SourceOf(const std::string& iOperation) {
  const std::size_t scope = iOperation.find("::");
  if (scope == std::string::npos) return "OmbrelGeo/src/OmbrelCatalogServices.cpp";
  return "OmbrelGeo/src/" + iOperation.substr(0, scope) + ".cpp";
}

// Where a key is used when no diagnosis's run tells it: the sentences, by
// the class of their diagnosis, and the catalogs that the library does not
// look up itself.
std::vector<std::string> CatalogReferences(std::string_view iCatalog, std::string_view iKey) {
  if (iCatalog == "OmbrelReportPage_msg") return {"OmbrelGeo/src/OmbrelReportPage.cpp"};
  if (iCatalog == "OmbrelReportDemo_msg") return {"tools/src/DemoWords.cpp"};
  static constexpr std::pair<std::string_view, std::string_view> kSentences[] = {
      {"SetFaceRate", "OmbrelGeomReport"},
      {"SetVolumeRate", "OmbrelGeomReport"},
      {"SetNumberOfSimplifiedFaces", "OmbrelGeomReport"},
      {"ComputeTooLargeGapInfo", "OmbrelEdgeReport"},
      {"SmallElement", "OmbrelEdgeReport"},
      {"SmallInvalidElement", "OmbrelEdgeReport"},
      {"TooLargeElement", "OmbrelEdgeReport"},
      {"SetGravityGap", "OmbrelBodyReport"},
      {"SetVolumeRatio", "OmbrelBodyReport"},
      {"IsATooSmallElement", "OmbrelSurfaceReport"}};
  const std::string_view marker = "Sentence.";
  const std::size_t at = iKey.find(marker);
  if (at == std::string_view::npos) return {};
  for (const auto& [name, source] : kSentences) {
    if (iKey.substr(at + marker.size()) == name) {
      return {"OmbrelGeo/src/" + std::string(source) + ".cpp"};
    }
  }
  return {};
}

PoEntry EntryFor(const DocumentEntry& iEnglish, std::string_view iCatalog,
                 const KeyContext* iContext, const std::string& iLanguage) {
  PoEntry entry;
  entry.ExtractedComments = iEnglish.Comment;
  AddSentenceNotes(iEnglish.Key, iLanguage, entry.ExtractedComments, entry.Flags);
  AddPageNotes(iCatalog, iEnglish.Key, iEnglish.Text, iLanguage, entry.ExtractedComments,
               entry.Flags);
  entry.References = CatalogReferences(iCatalog, iEnglish.Key);
  if (iContext != nullptr) {
    if (!iContext->Operations.empty()) {
      entry.ExtractedComments.push_back("Used by " + Joined(iContext->Operations) + ".");
    }
    for (const std::string& operation : iContext->Operations) {
      const std::string file = SourceOf(operation);
      if (std::find(entry.References.begin(), entry.References.end(), file) ==
          entry.References.end()) {
        entry.References.push_back(file);
      }
    }
    if (!iContext->Sentence.empty()) {
      const std::vector<std::string> lines = SplitLines(iContext->Sentence);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        entry.ExtractedComments.push_back((i == 0 ? "Reads: " : "       ") + lines[i]);
      }
    }
  }
  for (const std::string& note : BlankNotes(iEnglish.Text)) {
    entry.ExtractedComments.push_back(note);
  }
  for (const std::string& note : RuleNotes(iEnglish.Key)) entry.ExtractedComments.push_back(note);
  entry.HasContext = true;
  entry.Context = iEnglish.Key;
  entry.Id = iEnglish.Text;
  return entry;
}

// A '%' would make an editor take the text for a printf format, whose
// checks would then reject a translation that moves or drops it.
void MarkNoFormat(PoEntry& ioEntry) {
  if (ioEntry.Id.find('%') != std::string::npos || ioEntry.Str.find('%') != std::string::npos) {
    ioEntry.Flags.insert(ioEntry.Flags.begin(), "no-c-format");
  }
}

std::vector<std::string> CommentList(const std::string& iLines) {
  if (iLines.empty()) return {};
  return SplitLines(iLines);
}

// A key's entry as the translator left it, brought up to the current
// English as msgmerge --previous brings it: the translation and the
// translator's comments stay; a translation of another English is marked
// fuzzy with the English it was made from, unless it is already.
void TakeTranslation(const PoMessage& iOld, PoEntry& ioEntry) {
  ioEntry.Str = iOld.Str;
  ioEntry.TranslatorComments = CommentList(iOld.TranslatorComments);
  bool fuzzy = iOld.Fuzzy;
  if (iOld.HasPrevious) {
    ioEntry.HasPrevious = true;
    ioEntry.HasPreviousContext = iOld.HasPreviousContext;
    ioEntry.PreviousContext = iOld.PreviousContext;
    ioEntry.PreviousId = iOld.PreviousId;
  }
  if (iOld.Id != ioEntry.Id && !iOld.Str.empty()) {
    fuzzy = true;
    if (!iOld.HasPrevious) {
      ioEntry.HasPrevious = true;
      ioEntry.HasPreviousContext = iOld.HasContext;
      ioEntry.PreviousContext = iOld.Context;
      ioEntry.PreviousId = iOld.Id;
    }
  }
  // A fuzzy mark on an empty text, or the "#|" of an entry no longer fuzzy,
  // tells nothing: msgmerge drops both too.
  if (iOld.Str.empty()) fuzzy = false;
  if (!fuzzy) ioEntry.HasPrevious = false;
  if (fuzzy) ioEntry.Flags.insert(ioEntry.Flags.begin(), "fuzzy");
}

PoEntry ObsoleteEntry(const PoMessage& iOld) {
  PoEntry entry;
  entry.Obsolete = true;
  entry.TranslatorComments = CommentList(iOld.TranslatorComments);
  entry.HasContext = iOld.HasContext;
  entry.Context = iOld.Context;
  entry.Id = iOld.Id;
  entry.Str = iOld.Str;
  if (iOld.Fuzzy) entry.Flags.push_back("fuzzy");
  return entry;
}

// What a PO file of a language holds that the catalog cannot: every entry
// as its translator left it, by key, the obsolete ones, and the header.
struct Translations {
  std::map<std::string, PoMessage> ByKey;
  std::vector<PoMessage> Gone;  // entries of keys that English does not have, in file order
  bool HasHeader = false;
  std::string Header;
  std::string HeaderComments;
  bool HeaderFuzzy = false;  // a header that no one has filled in yet
};

// The texts of a translated catalog, each with the comment its translator
// wrote above it where that is not the English catalog's own: a note of
// theirs, which the PO file keeps as a translator's comment.
Translations FromCatalog(const std::map<std::string, std::string>& iTexts,
                         const std::map<std::string, std::vector<std::string>>& iComments,
                         const std::vector<DocumentEntry>& iEnglish) {
  Translations t;
  for (const DocumentEntry& e : iEnglish) {
    const auto text = iTexts.find(e.Key);
    if (text == iTexts.end()) continue;
    PoMessage m;
    m.HasContext = true;
    m.Context = e.Key;
    m.Id = e.Text;
    m.Str = text->second;
    const auto comment = iComments.find(e.Key);
    if (comment != iComments.end() && comment->second != e.Comment) {
      for (const std::string& line : comment->second) {
        m.TranslatorComments += (m.TranslatorComments.empty() ? "" : "\n") + line;
      }
    }
    t.ByKey[e.Key] = m;
  }
  return t;
}

Translations FromPo(const PoDocument& iPo, const std::vector<DocumentEntry>& iEnglish) {
  Translations t;
  t.HasHeader = true;
  t.Header = iPo.Header;
  t.HeaderComments = iPo.HeaderComments;
  t.HeaderFuzzy = iPo.HeaderFuzzy;
  std::set<std::string> keys;
  for (const DocumentEntry& e : iEnglish) keys.insert(e.Key);
  for (const PoMessage& m : iPo.Messages) {
    if (m.HasContext && keys.count(m.Context) != 0) {
      t.ByKey.emplace(m.Context, m);
    } else {
      t.Gone.push_back(m);
    }
  }
  // An obsolete entry of a key that English has again comes back, as
  // msgmerge brings it back; unless the file has a live entry of it.
  for (const PoMessage& m : iPo.Obsolete) {
    if (m.HasContext && keys.count(m.Context) != 0 && t.ByKey.count(m.Context) == 0) {
      t.ByKey.emplace(m.Context, m);
    } else {
      t.Gone.push_back(m);
    }
  }
  return t;
}

std::string PoFile(const PoEntry& iHeader, const std::vector<DocumentEntry>& iEnglish,
                   const CatalogFolders& iFolders, std::string_view iCatalog,
                   const Translations& iTranslations, const std::string& iLanguage) {
  const std::map<std::string, KeyContext> contexts =
      iCatalog == kCatalogName ? KeyContexts(iFolders) : std::map<std::string, KeyContext>();
  std::vector<PoEntry> entries = {iHeader};
  for (const DocumentEntry& e : iEnglish) {
    const auto context = contexts.find(e.Key);
    PoEntry entry =
        EntryFor(e, iCatalog, context == contexts.end() ? nullptr : &context->second, iLanguage);
    const auto old = iTranslations.ByKey.find(e.Key);
    if (old != iTranslations.ByKey.end()) TakeTranslation(old->second, entry);
    MarkNoFormat(entry);
    entries.push_back(std::move(entry));
  }
  for (const PoMessage& m : iTranslations.Gone) entries.push_back(ObsoleteEntry(m));
  return PoFileText(entries);
}

// "2024-05-01 09:30+0000", when iFile was last changed.
std::string ChangeDate(const std::string& iFile) {
  struct stat status {};
  if (::stat(iFile.c_str(), &status) != 0) return std::string();
  std::tm time{};
  ::gmtime_r(&status.st_mtime, &time);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M+0000", &time);
  return date;
}

PoEntry Header(std::string_view iCatalog,
               std::vector<std::pair<std::string, std::string>> iFields) {
  PoEntry header;
  header.TranslatorComments = {"Translation of the catalog " + std::string(iCatalog) +
                               " of OmbrelReportServices."};
  header.Str = PoHeaderFields(iFields);
  return header;
}

// The header of a file being updated: the translator's own, with the
// Plural-Forms of its language where it has none, so that editors offer the
// right forms.
PoEntry KeptHeader(const Translations& iTranslations, const std::string& iLanguage) {
  PoEntry header;
  header.TranslatorComments = CommentList(iTranslations.HeaderComments);
  header.Str = iTranslations.Header;
  if (iTranslations.HeaderFuzzy) header.Flags = {"fuzzy"};
  const std::string plural = PluralFormsFor(iLanguage);
  if (!plural.empty() && PoHeaderField(header.Str, "Plural-Forms").empty()) {
    if (!header.Str.empty() && header.Str.back() != '\n') header.Str += '\n';
    header.Str += "Plural-Forms: " + plural + '\n';
  }
  return header;
}

}  // namespace

int RunPoTemplate(const PoTemplateOptions& iOptions, Streams& ioStreams) {
  std::vector<DocumentEntry> english;
  std::string englishPath;
  if (!LoadEnglish(iOptions.Folders, iOptions.Catalog, english, englishPath, ioStreams)) return 1;
  // The placeholders are those that msginit and editors fill in; the
  // creation date is left out so that the same sources give the same file.
  PoEntry header = Header(iOptions.Catalog, {{"Project-Id-Version", kProject},
                                             {"PO-Revision-Date", "YEAR-MO-DA HO:MI+ZONE"},
                                             {"Last-Translator", "FULL NAME <EMAIL@ADDRESS>"},
                                             {"Language-Team", "LANGUAGE <LL@li.org>"},
                                             {"Language", ""},
                                             {"MIME-Version", "1.0"},
                                             {"Content-Type", "text/plain; charset=UTF-8"},
                                             {"Content-Transfer-Encoding", "8bit"}});
  header.Flags = {"fuzzy"};
  return WriteOutput(iOptions.Output,
                     PoFile(header, english, iOptions.Folders, iOptions.Catalog, Translations(),
                            std::string()),
                     ioStreams)
             ? 0
             : 1;
}

namespace {

// The PO file of a language kept in iPoFolder (iPoFolder/CATALOG/LANG.po),
// empty when there is none.
std::string KeptPoFile(const std::string& iPoFolder, std::string_view iCatalog,
                       const std::string& iLanguage) {
  if (iPoFolder.empty()) return std::string();
  const fs::path file = fs::path(iPoFolder) / std::string(iCatalog) / (iLanguage + ".po");
  std::error_code ignored;
  return fs::is_regular_file(file, ignored) ? file.string() : std::string();
}

void TellProblems(const std::string& iShown, const PoProblems& iProblems, Streams& ioStreams);

}  // namespace

int RunPoExport(const PoExportOptions& iOptions, Streams& ioStreams) {
  std::vector<DocumentEntry> english;
  std::string englishPath;
  if (!LoadEnglish(iOptions.Folders, iOptions.Catalog, english, englishPath, ioStreams)) return 1;
  const std::optional<std::string> tag = CatalogLanguage(iOptions.Language);
  if (!tag) {
    ioStreams.Err << "ombrel-report: --lang '" << iOptions.Language
                  << "' is no language tag (such as fr, pt_BR or pt-BR)\n";
    return 1;
  }
  const std::string& language = *tag;

  // A language whose PO file is kept is exported from it: the catalog holds
  // only what is used at run time, and the file all that its translators
  // wrote (fuzzy entries, comments, the English they translated).
  // Without --po-dir, the po folder of the current one: a translator at the
  // root of the sources gets the file kept there.
  const std::string kept =
      KeptPoFile(iOptions.PoFolder.empty() ? std::string("po") : iOptions.PoFolder,
                 iOptions.Catalog, language);
  if (!kept.empty()) {
    if (iOptions.PoFolder.empty()) {
      ioStreams.Err << "ombrel-report: " << language << ": exported from the kept " << kept << '\n';
    }
    PoProblems problems;
    PoDocument po;
    if (!ReadPo(kept, po, problems)) {
      TellProblems(kept, problems, ioStreams);
      ioStreams.Err << "ombrel-report: " << kept << " has errors: nothing exported\n";
      return 1;
    }
    const Translations translations = FromPo(po, english);
    return WriteOutput(iOptions.Output,
                       PoFile(KeptHeader(translations, language), english, iOptions.Folders,
                              iOptions.Catalog, translations, language),
                       ioStreams)
               ? 0
               : 1;
  }

  std::map<std::string, std::string> texts;
  std::map<std::string, std::vector<std::string>> comments;
  const std::string file = FindCatalogFile(language, iOptions.Folders, iOptions.Catalog);
  if (file.empty()) {
    ioStreams.Err << "ombrel-report: warning: no catalog " << iOptions.Catalog << " for "
                  << language << ": every msgstr is empty\n";
  } else {
    std::vector<ZORCatalogEntry> entries;
    std::vector<ZORCatalogDiagnostic> errors;
    if (!ZORCatalogFile::Read(file, entries, errors)) {
      TellErrors(errors, ioStreams);
      ioStreams.Err << "ombrel-report: " << file << " has errors: nothing exported\n";
      return 1;
    }
    std::set<std::string> keys;
    for (const DocumentEntry& e : english) keys.insert(e.Key);
    for (const ZORCatalogEntry& e : entries) {
      if (keys.count(e.Key) == 0) {
        ioStreams.Err << file << ':' << e.Line << ':' << e.Column << ": warning: " << e.Key
                      << " is no key of the English catalog: left out\n";
        continue;
      }
      texts[e.Key] = e.Text;
    }
    std::vector<DocumentEntry> document;
    if (ReadCatalogDocument(file, document, errors)) {
      for (DocumentEntry& e : document) comments[e.Key] = std::move(e.Comment);
    }
  }

  // The date of the catalog's last change, so that the same catalog gives
  // the same file; a language without one has had no revision yet.
  std::vector<std::pair<std::string, std::string>> fields = {
      {"Project-Id-Version", kProject},
      {"PO-Revision-Date", file.empty() ? std::string("YEAR-MO-DA HO:MI+ZONE") : ChangeDate(file)},
      {"Last-Translator", ""},
      {"Language-Team", ""},
      {"Language", language},
      {"MIME-Version", "1.0"},
      {"Content-Type", "text/plain; charset=UTF-8"},
      {"Content-Transfer-Encoding", "8bit"}};
  const std::string plural = PluralFormsFor(language);
  if (!plural.empty()) fields.push_back({"Plural-Forms", plural});
  return WriteOutput(iOptions.Output,
                     PoFile(Header(iOptions.Catalog, fields), english, iOptions.Folders,
                            iOptions.Catalog, FromCatalog(texts, comments, english), language),
                     ioStreams)
             ? 0
             : 1;
}

namespace {

// True when the catalog format reads iText back as it is: valid UTF-8, which
// a PO file in another encoding or a damaged one may lack.
bool CatalogHolds(const std::string& iText) {
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  return ZORCatalogFile::Parse("K = " + ZORCatalogFile::Quote(iText) + ";", "", entries, errors) &&
         entries.size() == 1 && entries[0].Text == iText;
}

bool IsUtf8Charset(std::string iCharset) {
  for (char& c : iCharset) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // A template's placeholder, and ASCII, which UTF-8 holds.
  return iCharset.empty() || iCharset == "UTF-8" || iCharset == "UTF8" || iCharset == "CHARSET" ||
         iCharset == "ASCII" || iCharset == "US-ASCII";
}

std::string CharsetOf(const std::string& iHeader) {
  const std::string type = PoHeaderField(iHeader, "Content-Type");
  const std::size_t at = type.find("charset=");
  if (at == std::string::npos) return std::string();
  std::string charset = type.substr(at + 8);
  const std::size_t end = charset.find_first_of("; \t");
  return end == std::string::npos ? charset : charset.substr(0, end);
}

// The three places that name an imported catalog's language: the PO header,
// --lang and the folder that -o puts the catalog in, where the library reads
// a folder's name as its language (only a file of the catalog's own name
// lies in such a folder).
struct ImportLanguage {
  std::string Language;  // the folder name to write under; empty when none is known
  bool Agree = true;
  std::string Sources;  // the three, in words, for the message of a disagreement
};

// The values as given are shown escaped: a PO header may hold anything.
ImportLanguage ChooseLanguage(const std::string& iHeader, const std::optional<std::string>& iOption,
                              const std::string& iOutput, std::string_view iCatalog,
                              PoProblems& ioProblems) {
  const std::optional<std::string> header = CatalogLanguage(iHeader);
  std::optional<std::string> option;
  if (iOption) {
    option = CatalogLanguage(*iOption);
    if (!option) {
      ioProblems.Add(
          {0, 0, true,
           "--lang '" + Printable(*iOption) + "' is no language tag (such as fr, pt_BR or pt-BR)"});
    }
  }
  if (!iHeader.empty() && !header) {
    ioProblems.Add(
        {0, 0, !iOption,
         "the Language header '" + Printable(iHeader) +
             "' is no language tag (such as fr, pt_BR or pt-BR)" +
             (iOption ? std::string("; --lang is used") : std::string(": give --lang"))});
  }
  std::optional<std::string> folder;
  const fs::path output(iOutput);
  if (!iOutput.empty() && iOutput != "-" &&
      output.filename() == std::string(iCatalog) + ".catalog") {
    std::error_code ignored;
    const fs::path located = fs::absolute(output, ignored).lexically_normal();
    folder = located.parent_path().filename().string();
  }

  ImportLanguage chosen;
  if (option) {
    chosen.Language = *option;
  } else if (header) {
    chosen.Language = *header;
  } else if (folder && CatalogLanguage(*folder)) {
    chosen.Language = *CatalogLanguage(*folder);
  } else if (!iOption && iHeader.empty()) {
    ioProblems.Add({0, 0, true, "the file names no language (no Language header): give --lang"});
  }
  if (chosen.Language.empty()) return chosen;
  auto named = [](const std::string& iValue, const std::optional<std::string>& iTag) {
    return iTag && *iTag != iValue ? Printable(iValue) + " (" + *iTag + ")" : Printable(iValue);
  };
  chosen.Agree = (!header || *header == chosen.Language) &&
                 (!option || *option == chosen.Language) && (!folder || *folder == chosen.Language);
  chosen.Sources = (iHeader.empty() ? std::string("the file has no Language header")
                                    : "the Language header says " + named(iHeader, header)) +
                   (iOption ? ", --lang says " + named(*iOption, option)
                            : std::string(", --lang is not given")) +
                   (folder ? ", -o writes to the folder " + Printable(*folder) +
                                 ", which the library reads as the language " + Printable(*folder)
                           : std::string(", -o names no language folder"));
  return chosen;
}

// "FILE:LINE:COLUMN: error: MESSAGE" lines, and what was not told.
void TellProblems(const std::string& iShown, const PoProblems& iProblems, Streams& ioStreams) {
  for (const PoProblem& p : iProblems.Told) {
    ioStreams.Err << iShown;
    if (p.Line > 0) ioStreams.Err << ':' << p.Line;
    if (p.Line > 0 && p.Column > 0) ioStreams.Err << ':' << p.Column;
    ioStreams.Err << (p.Error ? ": error: " : ": warning: ") << p.Message << '\n';
  }
  if (iProblems.UntoldErrors > 0) {
    ioStreams.Err << iShown << ": error: and " << iProblems.UntoldErrors << " more errors\n";
  }
  if (iProblems.UntoldWarnings > 0) {
    ioStreams.Err << iShown << ": warning: and " << iProblems.UntoldWarnings << " more warnings\n";
  }
}

// The PO file that po import reads, as gettext's reader wants it: a file,
// which the standard input becomes in a folder of its own.
struct PoInput {
  std::optional<TemporaryFolder> StdinFolder;
  std::string Path;   // to read
  std::string Shown;  // in messages
};

// Checks that iFile is a PO file of at most iMaxBytes, copying the standard
// input into a file for "-"; false, told, when it cannot be read.
bool OpenPoInput(const std::string& iFile, std::size_t iMaxBytes, PoInput& oInput,
                 Streams& ioStreams) {
  oInput.Path = iFile;
  oInput.Shown = iFile == "-" ? std::string("<stdin>") : iFile;
  auto tooLarge = [&] {
    ioStreams.Err << "ombrel-report: " << oInput.Shown << " is larger than the " << iMaxBytes
                  << " bytes that po import reads: nothing written\n";
    return false;
  };
  std::error_code error;
  if (iFile != "-") {
    if (!fs::is_regular_file(iFile, error)) {
      ioStreams.Err << "ombrel-report: " << oInput.Shown
                    << (fs::exists(iFile, error) ? ": not a file\n" : ": no such file\n");
      return false;
    }
    return !(fs::file_size(iFile, error) > iMaxBytes && !error) || tooLarge();
  }
  oInput.StdinFolder.emplace();
  oInput.Path = (oInput.StdinFolder->Path() / "stdin.po").string();
  std::string content;
  char buffer[65536];
  while (content.size() <= iMaxBytes && std::cin.read(buffer, sizeof buffer).gcount() > 0) {
    content.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
  }
  if (content.size() > iMaxBytes) return tooLarge();
  std::string failure;
  if (!WriteFileAtomically(oInput.Path, content, failure)) {
    ioStreams.Err << "ombrel-report: " << failure << '\n';
    return false;
  }
  return true;
}

// The header's charset and the catalog's language, against --lang, -o and
// --force: what disagrees is told in ioProblems.
ImportLanguage CheckPoHeader(const PoDocument& iPo, const PoImportOptions& iOptions,
                             PoProblems& ioProblems) {
  const std::string charset = CharsetOf(iPo.Header);
  if (!IsUtf8Charset(charset)) {
    ioProblems.Add(
        {0, 0, true,
         "the file is in " + charset + "; convert it to UTF-8 first (msgconv --to-code=UTF-8)"});
  }
  const ImportLanguage language =
      ChooseLanguage(PoHeaderField(iPo.Header, "Language"), iOptions.Language, iOptions.Output,
                     iOptions.Catalog, ioProblems);
  if (!language.Agree) {
    ioProblems.Add({0, 0, !iOptions.Force,
                    "the languages disagree: " + language.Sources +
                        (iOptions.Force ? std::string("; written as ") + language.Language +
                                              " all the same (--force)"
                                        : std::string("; give --force to write it all the same"))});
  }
  return language;
}

// The texts of a PO file that go into the catalog, and what was left out.
struct ImportedTexts {
  std::map<std::string, std::string> Texts;  // by key
  std::map<std::string, int> Lines;          // of each text's entry
  int Untranslated = 0;
  int Fuzzy = 0;
};

// The findings on one sentence of a PO file, at their lines and columns.
void LintPoSentence(const PoMessage& iMessage, const std::string& iLanguage,
                    PoProblems& ioProblems) {
  if (!ZORSentence::IsSentenceKey(iMessage.Context) || iMessage.Str.empty()) return;
  const std::string name = iMessage.Context.substr(iMessage.Context.rfind('.') + 1);
  for (const SentenceFinding& f : LintSentence(iMessage.Context, iMessage.Str, iLanguage)) {
    const std::pair<int, int> at = PoTextPosition(iMessage.StrPieces, f.Offset);
    ioProblems.Add({at.first > 0 ? at.first : iMessage.Line, at.second, f.Error,
                    "the sentence " + name + ": " + f.Message});
  }
}

// A catalog over the size that the library reads would be refused by it:
// told at the text that takes it over, which is most likely pasted wrong.
void TellTooLarge(std::size_t iBytes, const std::string& iKey, const ImportedTexts& iImported,
                  std::size_t iMaxCatalogBytes, PoProblems& ioProblems) {
  ioProblems.Add({iImported.Lines.at(iKey), 0, true,
                  "the catalog would be at least " + std::to_string(iBytes) +
                      " bytes, more than the " + std::to_string(iMaxCatalogBytes) +
                      " that a catalog may hold; the text of " + iKey + " is " +
                      std::to_string(iImported.Texts.at(iKey).size()) + " bytes"});
}

// Takes each translated entry of iPo whose key English has, telling those
// that cannot go into a catalog (a sentence that a load of iLanguage would
// leave out among them) and the translations that stray from
// English, then the rules between texts broken by the texts that the
// library would find. False, told, when the texts outgrow a catalog.
bool ReadPoEntries(const PoDocument& iPo, const std::vector<DocumentEntry>& iEnglish,
                   const std::string& iLanguage, std::size_t iMaxCatalogBytes,
                   ImportedTexts& oImported, PoProblems& ioProblems) {
  std::map<std::string, const DocumentEntry*> keys;
  for (const DocumentEntry& e : iEnglish) keys[e.Key] = &e;
  std::size_t textBytes = 0;
  for (const PoMessage& m : iPo.Messages) {
    auto tell = [&](bool iError, std::string iMessage) {
      ioProblems.Add({m.Line, 0, iError, std::move(iMessage)});
    };
    if (!m.HasContext) {
      tell(true, "an entry without msgctxt: the key of a text is its msgctxt");
      continue;
    }
    const auto key = keys.find(m.Context);
    if (key == keys.end()) {
      tell(true, "unknown key " + ZORCatalogFile::Quote(m.Context) +
                     ": the English catalog has no such key");
      continue;
    }
    if (m.Plural) {
      tell(true, m.Context + " has plural forms, which the catalog does not hold");
      continue;
    }
    if (m.Fuzzy) {
      ++oImported.Fuzzy;
      continue;
    }
    if (m.Str.empty()) {
      ++oImported.Untranslated;
      continue;
    }
    if (!CatalogHolds(m.Str)) {
      tell(true, "the text of " + m.Context + " is not valid UTF-8 and cannot go into a catalog");
      continue;
    }
    // A sentence's faults, each at its line and column: one that the load
    // would leave out (or that would lose a number) is refused here.
    const auto errors = [&ioProblems] {
      return ioProblems.UntoldErrors +
             static_cast<std::size_t>(std::count_if(ioProblems.Told.begin(), ioProblems.Told.end(),
                                                    [](const PoProblem& p) { return p.Error; }));
    };
    const std::size_t before = errors();
    LintPoSentence(m, iLanguage, ioProblems);
    if (errors() != before) continue;
    if (m.Id != key->second->Text) {
      tell(false, "the English text of " + m.Context +
                      " has changed since this was translated; imported all the same "
                      "(ombrel-report po update marks such entries fuzzy, with the English "
                      "they were translated from)");
    }
    for (std::string& difference : BlankDifferences(m.Context, m.Str, key->second->Text)) {
      tell(false, std::move(difference));
    }
    oImported.Texts[m.Context] = m.Str;
    oImported.Lines[m.Context] = m.Line;
    textBytes += m.Str.size();
    if (textBytes > iMaxCatalogBytes) {
      TellTooLarge(textBytes, m.Context, oImported, iMaxCatalogBytes, ioProblems);
      return false;
    }
  }
  std::map<std::string, std::string> found = oImported.Texts;
  for (const DocumentEntry& e : iEnglish) found.emplace(e.Key, e.Text);
  for (const BrokenRule& rule : BrokenRules(found)) {
    const auto line =
        oImported.Lines.find(oImported.Texts.count(rule.Key) != 0 ? rule.Key : rule.Other);
    if (line != oImported.Lines.end()) ioProblems.Add({line->second, 0, false, rule.Message});
  }
  return true;
}

int RefuseImport(const std::string& iShown, const PoProblems& iProblems, const char* iWhy,
                 Streams& ioStreams) {
  TellProblems(iShown, iProblems, ioStreams);
  ioStreams.Err << "ombrel-report: " << iShown << iWhy << ": nothing written\n";
  return 1;
}

}  // namespace

int RunPoImport(const PoImportOptions& iOptions, Streams& ioStreams) {
  std::vector<DocumentEntry> english;
  std::string englishPath;
  if (!LoadEnglish(iOptions.Folders, iOptions.Catalog, english, englishPath, ioStreams)) return 1;

  // A PO file holds each text with its English and comments, escaped at
  // most fourfold: a larger one cannot give a catalog that the library
  // reads, and gettext's reader would hold all of it in memory.
  PoInput input;
  if (!OpenPoInput(iOptions.File, 4 * iOptions.MaxCatalogBytes, input, ioStreams)) return 1;
  PoProblems problems;
  PoDocument po;
  if (!ReadPo(input.Path, po, problems))
    return RefuseImport(input.Shown, problems, " has errors", ioStreams);
  const ImportLanguage language = CheckPoHeader(po, iOptions, problems);
  ImportedTexts imported;
  if (!ReadPoEntries(po, english, language.Language, iOptions.MaxCatalogBytes, imported,
                     problems) ||
      problems.HasErrors()) {
    return RefuseImport(input.Shown, problems, " has errors", ioStreams);
  }
  if (iOptions.Strict && problems.HasWarnings()) {
    return RefuseImport(input.Shown, problems, " has warnings, which --strict makes errors",
                        ioStreams);
  }

  const std::string catalog =
      CatalogDocumentText({iOptions.Catalog + ": the texts in " + language.Language +
                               ", imported from a PO file by ombrel-report po import.",
                           "A key that is left out takes its English text."},
                          english, imported.Texts);
  if (catalog.size() > iOptions.MaxCatalogBytes) {
    // Quoting made it so: told at the largest text. Without a text (a cap
    // below a header's size), at the top of the file.
    auto largest = imported.Texts.begin();
    for (auto t = imported.Texts.begin(); t != imported.Texts.end(); ++t) {
      if (t->second.size() > largest->second.size()) largest = t;
    }
    if (largest != imported.Texts.end()) {
      TellTooLarge(catalog.size(), largest->first, imported, iOptions.MaxCatalogBytes, problems);
    } else {
      problems.Add({1, 0, true,
                    "the catalog would be " + std::to_string(catalog.size()) +
                        " bytes, more than the " + std::to_string(iOptions.MaxCatalogBytes) +
                        " that a catalog may hold"});
    }
    return RefuseImport(input.Shown, problems, " has errors", ioStreams);
  }
  TellProblems(input.Shown, problems, ioStreams);

  const std::string output =
      iOptions.Output.empty()
          ? (fs::path(language.Language) / (iOptions.Catalog + ".catalog")).string()
          : iOptions.Output;
  if (!WriteOutput(output, catalog, ioStreams)) return 1;
  ioStreams.Err << "ombrel-report: " << language.Language << ": " << imported.Texts.size() << " of "
                << english.size() << " texts written"
                << (output == "-" ? std::string() : " to " + output) << "; "
                << imported.Untranslated << " untranslated and " << imported.Fuzzy
                << " fuzzy left out (English serves them)\n";
  return 0;
}

int RunPoUpdate(const PoUpdateOptions& iOptions, Streams& ioStreams) {
  std::vector<DocumentEntry> english;
  std::string englishPath;
  if (!LoadEnglish(iOptions.Folders, iOptions.Catalog, english, englishPath, ioStreams)) return 1;
  PoProblems problems;
  PoDocument po;
  if (!ReadPo(iOptions.File, po, problems)) {
    TellProblems(iOptions.File, problems, ioStreams);
    ioStreams.Err << "ombrel-report: " << iOptions.File << " has errors: nothing written\n";
    return 1;
  }
  const std::string header = PoHeaderField(po.Header, "Language");
  const std::optional<std::string> language = CatalogLanguage(header);
  if (!header.empty() && !language) {
    problems.Add({0, 0, false,
                  "the Language header '" + Printable(header) +
                      "' is no language tag (such as fr, pt_BR or pt-BR): its plural categories "
                      "are not named"});
  }
  const Translations translations = FromPo(po, english);
  const std::string text =
      PoFile(KeptHeader(translations, language.value_or(std::string())), english, iOptions.Folders,
             iOptions.Catalog, translations, language.value_or(std::string()));
  // The sentences as they stand after the merge, at the lines of the file
  // written, which is the one the translator reads next.
  const std::string output = iOptions.Output.empty() ? iOptions.File : iOptions.Output;
  if (!WriteOutput(output, text, ioStreams)) return 1;
  // Read back from a copy: the output may be a device or a pipe, and its
  // lines are those of the text written.
  bool sentencesFail = false;
  if (language) {
    const TemporaryFolder folder;
    const std::string copy = (folder.Path() / "written.po").string();
    std::string failure;
    PoDocument written;
    PoProblems findings;
    if (WriteFileAtomically(copy, text, failure) && ReadPo(copy, written, findings)) {
      for (const PoMessage& m : written.Messages) {
        if (!m.Fuzzy) LintPoSentence(m, *language, findings);
      }
    }
    sentencesFail = findings.HasErrors();
    TellProblems(output == "-" ? std::string("<stdout>") : output, findings, ioStreams);
  }
  int fuzzy = 0;
  int untranslated = 0;
  for (const DocumentEntry& e : english) {
    const auto old = translations.ByKey.find(e.Key);
    if (old == translations.ByKey.end() || old->second.Str.empty()) {
      ++untranslated;
    } else if (old->second.Fuzzy || old->second.Id != e.Text) {
      ++fuzzy;
    }
  }
  TellProblems(iOptions.File, problems, ioStreams);
  ioStreams.Err << "ombrel-report: " << (output == "-" ? std::string("<stdout>") : output) << ": "
                << english.size() - static_cast<std::size_t>(fuzzy + untranslated)
                << " translated, " << fuzzy << " fuzzy, " << untranslated << " untranslated, "
                << translations.Gone.size() << " obsolete"
                << (sentencesFail ? "; its sentences have errors, which import refuses" : "")
                << '\n';
  return sentencesFail ? 1 : 0;
}

}  // namespace ombrel_report_tool
