// ombrel-report po template|export|import: the catalog as translators'
// editors want it, and back. The key is the msgctxt of each entry, so that
// two keys with the same English text stay two entries, and the English text
// is the msgid, which is what editors show and translation memories match.

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "AtomicFile.h"
#include "CatalogDocument.h"
#include "KeyContext.h"
#include "LibraryKeys.h"
#include "Sentences.h"
#include "PluralForms.h"
#include "PoReader.h"
#include "PoWriter.h"
#include "TemporaryFolder.h"
#include "TranslatorCommands.h"

namespace fs = std::filesystem;

namespace ombrel_report_tool {

bool WriteOutput(const std::string& iPath, const std::string& iContent, Streams& ioStreams) {
  if (iPath.empty() || iPath == "-") {
    ioStreams.Out << iContent;
    return true;
  }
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
bool LoadEnglish(const CatalogFolders& iFolders, std::vector<DocumentEntry>& oEntries,
                 std::string& oPath, Streams& ioStreams) {
  oPath = FindCatalogFile("en", iFolders);
  if (oPath.empty()) {
    ioStreams.Err << "ombrel-report: no English catalog " << kCatalogName << " found\n";
    return false;
  }
  std::vector<ZORCatalogDiagnostic> errors;
  if (ReadCatalogDocument(oPath, oEntries, errors)) return true;
  TellErrors(errors, ioStreams);
  ioStreams.Err << "ombrel-report: the English catalog " << oPath << " has errors\n";
  return false;
}

bool IsBlank(char iCharacter) {
  return iCharacter == ' ' || iCharacter == '\t' || iCharacter == '\n' || iCharacter == '\r';
}

// What a translator must keep of the blanks around a text: the library puts
// nothing between the pieces of a sentence.
std::vector<std::string> BlankNotes(const std::string& iText) {
  std::vector<std::string> notes;
  std::size_t lead = 0;
  while (lead < iText.size() && IsBlank(iText[lead])) ++lead;
  if (lead == iText.size()) return notes;
  std::size_t trail = iText.size();
  while (IsBlank(iText[trail - 1])) --trail;
  if (lead > 0) {
    notes.push_back("Keep the " + ZORCatalogFile::Quote(iText.substr(0, lead)) +
                    " at the start: this text follows another one directly.");
  }
  if (trail < iText.size()) {
    notes.push_back("Keep the " + ZORCatalogFile::Quote(iText.substr(trail)) +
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

PoEntry EntryFor(const DocumentEntry& iEnglish, const KeyContext* iContext, std::string iStr,
                 const std::string& iLanguage) {
  PoEntry entry;
  entry.ExtractedComments = iEnglish.Comment;
  AddSentenceNotes(iEnglish.Key, iLanguage, entry.ExtractedComments, entry.Flags);
  if (iContext != nullptr) {
    if (!iContext->Operations.empty()) {
      entry.ExtractedComments.push_back("Used by " + Joined(iContext->Operations) + ".");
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
  // A '%' would make an editor take the text for a printf format, whose
  // checks would then reject a translation that moves or drops it.
  if (iEnglish.Text.find('%') != std::string::npos || iStr.find('%') != std::string::npos) {
    entry.Flags.push_back("no-c-format");
  }
  entry.HasContext = true;
  entry.Context = iEnglish.Key;
  entry.Id = iEnglish.Text;
  entry.Str = std::move(iStr);
  return entry;
}

std::string PoFile(const PoEntry& iHeader, const std::vector<DocumentEntry>& iEnglish,
                   const CatalogFolders& iFolders, const std::map<std::string, std::string>& iTexts,
                   const std::string& iLanguage) {
  const std::map<std::string, KeyContext> contexts = KeyContexts(iFolders);
  std::string po = PoEntryText(iHeader);
  for (const DocumentEntry& e : iEnglish) {
    const auto context = contexts.find(e.Key);
    const auto text = iTexts.find(e.Key);
    po += '\n';
    po += PoEntryText(EntryFor(e, context == contexts.end() ? nullptr : &context->second,
                               text == iTexts.end() ? std::string() : text->second, iLanguage));
  }
  return po;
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

PoEntry Header(std::vector<std::pair<std::string, std::string>> iFields) {
  PoEntry header;
  header.TranslatorComments = {std::string("Translation of the catalog ") +
                               std::string(kCatalogName) + " of OmbrelReportServices."};
  header.Str = PoHeaderFields(iFields);
  return header;
}

}  // namespace

int RunPoTemplate(const PoTemplateOptions& iOptions, Streams& ioStreams) {
  std::vector<DocumentEntry> english;
  std::string englishPath;
  if (!LoadEnglish(iOptions.Folders, english, englishPath, ioStreams)) return 1;
  // The placeholders are those that msginit and editors fill in; the
  // creation date is left out so that the same sources give the same file.
  PoEntry header = Header({{"Project-Id-Version", kProject},
                           {"PO-Revision-Date", "YEAR-MO-DA HO:MI+ZONE"},
                           {"Last-Translator", "FULL NAME <EMAIL@ADDRESS>"},
                           {"Language-Team", "LANGUAGE <LL@li.org>"},
                           {"Language", ""},
                           {"MIME-Version", "1.0"},
                           {"Content-Type", "text/plain; charset=UTF-8"},
                           {"Content-Transfer-Encoding", "8bit"}});
  header.Flags = {"fuzzy"};
  return WriteOutput(iOptions.Output, PoFile(header, english, iOptions.Folders, {}, std::string()), ioStreams) ? 0
                                                                                                : 1;
}

int RunPoExport(const PoExportOptions& iOptions, Streams& ioStreams) {
  std::vector<DocumentEntry> english;
  std::string englishPath;
  if (!LoadEnglish(iOptions.Folders, english, englishPath, ioStreams)) return 1;

  std::map<std::string, std::string> texts;
  const std::string file = FindCatalogFile(iOptions.Language, iOptions.Folders);
  if (file.empty()) {
    ioStreams.Err << "ombrel-report: warning: no catalog " << kCatalogName << " for "
                  << iOptions.Language << ": every msgstr is empty\n";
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
  }

  // The date of the catalog's last change, so that the same catalog gives
  // the same file; a language without one has had no revision yet.
  std::vector<std::pair<std::string, std::string>> fields = {
      {"Project-Id-Version", kProject},
      {"PO-Revision-Date", file.empty() ? std::string("YEAR-MO-DA HO:MI+ZONE") : ChangeDate(file)},
      {"Last-Translator", ""},
      {"Language-Team", ""},
      {"Language", iOptions.Language},
      {"MIME-Version", "1.0"},
      {"Content-Type", "text/plain; charset=UTF-8"},
      {"Content-Transfer-Encoding", "8bit"}};
  const std::string plural = PluralFormsFor(iOptions.Language);
  if (!plural.empty()) fields.push_back({"Plural-Forms", plural});
  return WriteOutput(iOptions.Output, PoFile(Header(fields), english, iOptions.Folders, texts, iOptions.Language),
                     ioStreams)
             ? 0
             : 1;
}

namespace {

bool IsLanguage(const std::string& iLanguage) {
  if (iLanguage.empty()) return false;
  for (char c : iLanguage) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// True when the catalog format reads iText back as it is: no NUL, and valid
// UTF-8, which a PO file in another encoding or a damaged one may lack.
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

}  // namespace

int RunPoImport(const PoImportOptions& iOptions, Streams& ioStreams) {
  std::vector<DocumentEntry> english;
  std::string englishPath;
  if (!LoadEnglish(iOptions.Folders, english, englishPath, ioStreams)) return 1;

  // gettext's reader wants a file: the standard input becomes one.
  std::optional<TemporaryFolder> stdinFolder;
  std::string path = iOptions.File;
  const std::string shown = iOptions.File == "-" ? std::string("<stdin>") : iOptions.File;
  if (iOptions.File == "-") {
    stdinFolder.emplace();
    path = (stdinFolder->Path() / "stdin.po").string();
    std::ostringstream content;
    content << std::cin.rdbuf();
    std::string error;
    if (!WriteFileAtomically(path, content.str(), error)) {
      ioStreams.Err << "ombrel-report: " << error << '\n';
      return 1;
    }
  } else {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
      ioStreams.Err << "ombrel-report: " << shown
                    << (fs::exists(path, error) ? ": not a file\n" : ": no such file\n");
      return 1;
    }
  }

  int errors = 0;
  auto tell = [&](int iLine, int iColumn, bool iError, const std::string& iMessage) {
    ioStreams.Err << shown;
    if (iLine > 0) ioStreams.Err << ':' << iLine;
    if (iLine > 0 && iColumn > 0) ioStreams.Err << ':' << iColumn;
    ioStreams.Err << (iError ? ": error: " : ": warning: ") << iMessage << '\n';
    if (iError) ++errors;
  };

  PoDocument po;
  std::vector<PoProblem> problems;
  const bool read = ReadPo(path, po, problems);
  for (const PoProblem& p : problems) tell(p.Line, p.Column, p.Error, p.Message);
  if (!read) {
    ioStreams.Err << "ombrel-report: " << shown << " has errors: nothing written\n";
    return 1;
  }

  const std::string charset = CharsetOf(po.Header);
  if (!IsUtf8Charset(charset)) {
    tell(0, 0, true,
         "the file is in " + charset + "; convert it to UTF-8 first (msgconv --to-code=UTF-8)");
  }
  std::string language =
      iOptions.Language ? *iOptions.Language : PoHeaderField(po.Header, "Language");
  if (language.empty()) {
    tell(0, 0, true, "the file names no language (no Language header): give --lang");
  } else if (!IsLanguage(language)) {
    tell(
        0, 0, true,
        "the language '" + language + "' is not made of letters, digits, '_' and '-': give --lang");
  }

  std::map<std::string, const DocumentEntry*> keys;
  for (const DocumentEntry& e : english) keys[e.Key] = &e;
  std::map<std::string, std::string> texts;
  int untranslated = 0;
  int fuzzy = 0;
  for (const PoMessage& m : po.Messages) {
    if (!m.HasContext) {
      tell(m.Line, 0, true, "an entry without msgctxt: the key of a text is its msgctxt");
      continue;
    }
    const auto key = keys.find(m.Context);
    if (key == keys.end()) {
      tell(m.Line, 0, true,
           "unknown key " + ZORCatalogFile::Quote(m.Context) +
               ": the English catalog has no such key");
      continue;
    }
    if (m.Plural) {
      tell(m.Line, 0, true, m.Context + " has plural forms, which the catalog does not hold");
      continue;
    }
    if (m.Fuzzy) {
      ++fuzzy;
      continue;
    }
    if (m.Str.empty()) {
      ++untranslated;
      continue;
    }
    if (!CatalogHolds(m.Str)) {
      tell(m.Line, 0, true,
           "the text of " + m.Context + " is not valid UTF-8 and cannot go into a catalog");
      continue;
    }
    if (m.Id != key->second->Text) {
      tell(m.Line, 0, false,
           "the English text of " + m.Context +
               " has changed since this was translated; imported all the same (msgmerge with a "
               "new template marks such entries fuzzy)");
    }
    texts[m.Context] = m.Str;
  }
  if (errors > 0) {
    ioStreams.Err << "ombrel-report: " << shown << " has errors: nothing written\n";
    return 1;
  }

  const std::string catalog =
      CatalogDocumentText({std::string(kCatalogName) + ": the texts in " + language +
                               ", imported from a PO file by ombrel-report po import.",
                           "A key that is left out takes its English text."},
                          english, texts);

  const std::string output =
      iOptions.Output.empty()
          ? (fs::path(language) / (std::string(kCatalogName) + ".catalog")).string()
          : iOptions.Output;
  if (iOptions.Output.empty()) {
    std::error_code error;
    fs::create_directories(language, error);
    if (error) {
      ioStreams.Err << "ombrel-report: cannot make the folder " << language << ": "
                    << error.message() << '\n';
      return 1;
    }
  }
  if (!WriteOutput(output, catalog, ioStreams)) return 1;
  ioStreams.Err << "ombrel-report: " << language << ": " << texts.size() << " of " << english.size()
                << " texts written" << (output == "-" ? std::string() : " to " + output) << "; "
                << untranslated << " untranslated and " << fuzzy
                << " fuzzy left out (English serves them)\n";
  return 0;
}

}  // namespace ombrel_report_tool
