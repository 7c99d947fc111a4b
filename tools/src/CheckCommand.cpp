// ombrel-report check: everything a translator can get wrong in a catalog
// file, told in the FILE:LINE:COLUMN form that editors jump to.

#include <algorithm>
#include <filesystem>
#include <map>

#include "Commands.h"
#include "Glossary.h"
#include "LibraryKeys.h"
#include "Sentences.h"
#include "ShippedCatalogs.h"
#include "Statistics.h"
#include "TextBlanks.h"
#include "TextRules.h"
#include "ZORCatalogFile.h"
#include "ZORMsgCatalog.h"
#include "ZORSentence.h"

namespace fs = std::filesystem;

namespace ombrel_report_tool {

namespace {

// An error fails the check; a warning fails it only when strict.
enum class Severity { Error, Warning };

struct Finding {
  std::string File;
  int Line = 0;  // 0: the finding has no place in the text
  int Column = 0;
  Severity Level = Severity::Error;
  std::string Message;
};

class Findings {
 public:
  explicit Findings(Streams& ioStreams) : _Streams(ioStreams) {}

  void Add(const Finding& iFinding) {
    const Console& console = _Streams.Terminal;
    std::string place = iFinding.File;
    if (iFinding.Line > 0) {
      place += ':' + std::to_string(iFinding.Line) + ':' + std::to_string(iFinding.Column);
    }
    place += ':';
    _Streams.Out << Painted(console, Paint::Bold, place) << ' '
                 << (iFinding.Level == Severity::Error
                         ? Painted(console, Paint::Red, "error:")
                         : Painted(console, Paint::Magenta, "warning:"))
                 << ' ' << iFinding.Message << '\n';
    ++(iFinding.Level == Severity::Error ? _Errors : _Warnings);
  }

  int Errors() const { return _Errors; }
  int Warnings() const { return _Warnings; }

 private:
  Streams& _Streams;
  int _Errors = 0;
  int _Warnings = 0;
};

std::string Counted(int iCount, const char* iWord) {
  return std::to_string(iCount) + ' ' + iWord + (iCount == 1 ? "" : "s");
}

// Edit distance, to suggest the key that a misspelt one was meant to be.
std::size_t Distance(std::string_view iA, std::string_view iB) {
  // What both share at their ends costs nothing; keys share a long start.
  while (!iA.empty() && !iB.empty() && iA.front() == iB.front()) {
    iA.remove_prefix(1);
    iB.remove_prefix(1);
  }
  while (!iA.empty() && !iB.empty() && iA.back() == iB.back()) {
    iA.remove_suffix(1);
    iB.remove_suffix(1);
  }
  std::vector<std::size_t> row(iB.size() + 1);
  for (std::size_t j = 0; j <= iB.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= iA.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= iB.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (iA[i - 1] == iB[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[iB.size()];
}

std::string Suggestion(std::string_view iKey, const CatalogKeys& iCatalog) {
  std::string_view best;
  std::size_t bestDistance = 4;  // more than three edits is another word
  for (std::string_view key : iCatalog.Keys()) {
    // The lengths alone rule most keys out, which keeps a file of many
    // unknown keys quick to check.
    const std::size_t lengthGap =
        key.size() > iKey.size() ? key.size() - iKey.size() : iKey.size() - key.size();
    if (lengthGap >= bestDistance) continue;
    const std::size_t d = Distance(iKey, key);
    if (d < bestDistance) {
      bestDistance = d;
      best = key;
    }
  }
  return best.empty() ? std::string() : "; did you mean " + std::string(best) + "?";
}

// Where a file lies, whatever the working folder: "NAME.catalog" and
// "./NAME.catalog" lie in the folder they were named from.
fs::path Located(const fs::path& iFile) {
  std::error_code ignored;
  const fs::path absolute = fs::absolute(iFile, ignored);
  return absolute.empty() ? iFile : absolute.lexically_normal();
}

// A catalog's language is the name of its folder (D/L/NAME.catalog).
std::string LanguageOf(const fs::path& iFile) {
  const fs::path file = Located(iFile);
  return file.has_parent_path() ? file.parent_path().filename().string() : std::string();
}

bool IsEnglish(const std::string& iLanguage) { return iLanguage == "en"; }

// " (the report page)" behind a line of statistics of a catalog other than
// the library's, which the lines of its language would otherwise mix with.
std::string Of(const CatalogKeys& iCatalog) {
  return &iCatalog == ShippedCatalogs().front() ? std::string()
                                                : " (" + std::string(iCatalog.Reader) + ")";
}

// The English catalog a translation is compared with: the one given, else
// the same file in en/ beside the translation's folder, else the first one of
// the search path of the same catalog.
std::string ReferenceFor(const fs::path& iFile, const std::string& iGiven,
                         const CatalogKeys& iCatalog) {
  if (!iGiven.empty()) return iGiven;
  std::error_code ignored;
  const fs::path file = Located(iFile);
  if (file.has_parent_path()) {
    const fs::path sibling = file.parent_path().parent_path() / "en" / file.filename();
    if (fs::is_regular_file(sibling, ignored)) return sibling.string();
  }
  for (const std::string& folder : ZORMsgCatalog::GetSearchPath()) {
    const fs::path shipped = fs::path(folder) / "en" / (std::string(iCatalog.Name) + ".catalog");
    if (fs::is_regular_file(shipped, ignored)) return shipped.string();
  }
  return std::string();
}

// The catalog files to check, in a stable order; what cannot be found is
// told as a finding.
std::vector<std::string> CollectFiles(const CheckOptions& iOptions, Findings& ioFindings) {
  std::vector<std::string> files;
  std::error_code error;
  if (iOptions.Paths.empty()) {
    const std::vector<std::string> folders = ZORMsgCatalog::GetSearchPath();
    for (const std::string& folder : folders) {
      std::vector<std::string> found;
      for (fs::directory_iterator it(folder, error), end; !error && it != end;
           it.increment(error)) {
        for (const CatalogKeys* catalog : ShippedCatalogs()) {
          const fs::path file = it->path() / (std::string(catalog->Name) + ".catalog");
          std::error_code ignored;
          if (fs::is_regular_file(file, ignored)) found.push_back(file.string());
        }
      }
      error.clear();
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    }
    if (files.empty()) {
      ioFindings.Add({"ombrel-report", 0, 0, Severity::Error,
                      "no catalog " + std::string(kCatalogName) + " found in the search path (" +
                          (folders.empty() ? std::string("empty") : Joined(folders)) + ")"});
    }
    return files;
  }
  for (const std::string& path : iOptions.Paths) {
    if (fs::is_directory(path, error)) {
      std::vector<std::string> found;
      for (fs::recursive_directory_iterator it(path, error), end; !error && it != end;
           it.increment(error)) {
        std::error_code ignored;
        if (it->path().extension() == ".catalog" && it->is_regular_file(ignored)) {
          found.push_back(it->path().string());
        }
      }
      if (error) {
        ioFindings.Add({path, 0, 0, Severity::Error, "cannot read the folder: " + error.message()});
        error.clear();
      } else if (found.empty()) {
        ioFindings.Add({path, 0, 0, Severity::Error, "no *.catalog file in this folder"});
      }
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::exists(path, error)) {
      files.push_back(path);
    } else {
      ioFindings.Add({path, 0, 0, Severity::Error, "no such file or folder"});
    }
    error.clear();
  }
  return files;
}

// The English texts by key that the translation iFile is compared with:
// none, told, when no readable English catalog is found.
std::map<std::string, std::string> ReadReference(const std::string& iFile,
                                                 const CheckOptions& iOptions,
                                                 const CatalogKeys& iCatalog,
                                                 Findings& ioFindings) {
  const std::string referenceFile = ReferenceFor(iFile, iOptions.Reference, iCatalog);
  std::vector<ZORCatalogEntry> referenceEntries;
  std::vector<ZORCatalogDiagnostic> errors;
  if (referenceFile.empty()) {
    ioFindings.Add({iFile, 0, 0, Severity::Warning,
                    "no English catalog found to compare the blanks with (use --reference)"});
  } else if (!ZORCatalogFile::Read(referenceFile, referenceEntries, errors)) {
    ioFindings.Add(
        {iFile, 0, 0, Severity::Warning,
         "the English catalog " + referenceFile + " has errors; the blanks are not compared"});
  }
  std::map<std::string, std::string> reference;
  for (const ZORCatalogEntry& e : referenceEntries) reference[e.Key] = e.Text;
  return reference;
}

void AddStatistics(const std::string& iLanguage, const std::vector<ZORCatalogEntry>& iEntries,
                   const std::map<std::string, std::string>& iReference,
                   const CatalogKeys& iCatalog, std::vector<std::string>& ioStatistics) {
  if (IsEnglish(iLanguage)) {
    ioStatistics.push_back(iLanguage + ": " + Counted(static_cast<int>(iEntries.size()), "text") +
                           ", the English reference" + Of(iCatalog));
  } else if (!iReference.empty()) {
    for (std::string& line :
         StatisticsLines(iLanguage, CountTranslation(iEntries, iReference, iCatalog))) {
      // The list of missing keys, indented, follows the line it belongs to.
      ioStatistics.push_back(line.front() == ' ' ? std::move(line) : line + Of(iCatalog));
    }
  }
}

// The rules between texts, on the texts that the library would find: a
// translation's with English filling its gaps. A rule that English alone
// breaks is told with the English file.
void CheckRules(const std::string& iFile, const std::vector<ZORCatalogEntry>& iEntries,
                const std::map<std::string, std::string>& iReference, Findings& ioFindings) {
  std::map<std::string, std::string> found;
  std::map<std::string, const ZORCatalogEntry*> own;
  for (const ZORCatalogEntry& entry : iEntries) {
    found[entry.Key] = entry.Text;
    own[entry.Key] = &entry;
  }
  for (const auto& [key, text] : iReference) found.emplace(key, text);
  for (const BrokenRule& rule : BrokenRules(found)) {
    auto at = own.find(rule.Key);
    if (at == own.end()) at = own.find(rule.Other);
    if (at == own.end()) continue;
    ioFindings.Add({iFile, at->second->Line, at->second->Column, Severity::Error, rule.Message});
  }
}

// Each entry on its own: a key that the file's reader does not use, an
// empty text, and blanks, newlines and tabs that differ from English.
void CheckEntries(const std::string& iFile, const std::vector<ZORCatalogEntry>& iEntries,
                  const std::map<std::string, std::string>& iReference, const CatalogKeys& iCatalog,
                  Findings& ioFindings) {
  // A file of many unknown keys is no misspelling: past this many, they are
  // only counted, so that the output does not grow with the file.
  constexpr int kMaxUnknownTold = 100;
  int unknown = 0;
  for (const ZORCatalogEntry& entry : iEntries) {
    auto warn = [&](std::string iMessage) {
      ioFindings.Add({iFile, entry.Line, entry.Column, Severity::Warning, std::move(iMessage)});
    };
    if (!iCatalog.Uses(entry.Key)) {
      // The format allows no control character in a key; escaped, a message
      // stays safe to print whatever the parser lets through.
      if (++unknown <= kMaxUnknownTold) {
        warn("key " + Printable(entry.Key) + " is not used by " + std::string(iCatalog.Reader) +
             Suggestion(entry.Key, iCatalog));
      }
      continue;
    }
    const std::string key = Printable(entry.Key);
    if (entry.Text.empty()) {
      warn("the text of " + key + " is empty: " + std::string(iCatalog.EmptyCost));
      continue;
    }
    const auto englishText = iReference.find(entry.Key);
    if (englishText == iReference.end()) continue;
    for (std::string& difference : BlankDifferences(key, entry.Text, englishText->second)) {
      warn(std::move(difference));
    }
  }
  if (unknown > kMaxUnknownTold) {
    const int untold = unknown - kMaxUnknownTold;
    ioFindings.Add({iFile, 0, 0, Severity::Warning,
                    "and " + std::to_string(untold) + " more key" + (untold == 1 ? "" : "s") +
                        " not used by " + std::string(iCatalog.Reader)});
  }
}

// The glossary's terms that a translation leaves out where its English has
// them: one word for one thing across the catalogs.
void CheckTerms(const std::string& iFile, const std::vector<ZORCatalogEntry>& iEntries,
                const std::map<std::string, std::string>& iReference,
                const std::vector<GlossaryTerm>& iTerms, Findings& ioFindings) {
  if (iTerms.empty()) return;
  for (const ZORCatalogEntry& entry : iEntries) {
    const auto english = iReference.find(entry.Key);
    if (english == iReference.end()) continue;
    const bool sentence = ZORSentence::IsSentenceKey(entry.Key);
    const std::string englishWords = sentence ? SentenceTexts(english->second) : english->second;
    const std::string words = sentence ? SentenceTexts(entry.Text) : entry.Text;
    for (const GlossaryTerm* term : MissingTerms(iTerms, englishWords, words)) {
      ioFindings.Add({iFile, entry.Line, entry.Column, Severity::Warning,
                      "the English text of " + Printable(entry.Key) + " speaks of '" +
                          term->Source + "', and this one lacks its agreed translation '" +
                          term->Target + "' (the glossary)"});
    }
  }
}

void CheckFile(const std::string& iFile, const CheckOptions& iOptions, Findings& ioFindings,
               std::vector<std::string>& ioStatistics) {
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  if (!ZORCatalogFile::Read(iFile, entries, errors)) {
    for (const ZORCatalogDiagnostic& e : errors) {
      ioFindings.Add(
          {e.File.empty() ? iFile : e.File, e.Line, e.Column, Severity::Error, e.Message});
    }
    // A file with errors is never used: what its entries hold does not matter.
    return;
  }

  const std::string language = LanguageOf(iFile);
  const bool english = IsEnglish(language);
  const CatalogKeys& catalog = CatalogKeysOf(iFile);
  const bool library = &catalog == ShippedCatalogs().front();
  const std::map<std::string, std::string> reference =
      english ? std::map<std::string, std::string>()
              : ReadReference(iFile, iOptions, catalog, ioFindings);
  // A translation may leave keys out: English serves them. Only English
  // must hold every key.
  if (english) {
    for (const std::string& key : MissingKeys(entries, catalog)) {
      ioFindings.Add({iFile, 1, 1, Severity::Error,
                      "key " + key + " is missing: " + std::string(catalog.MissingCost)});
    }
  }
  if (iOptions.Statistics) AddStatistics(language, entries, reference, catalog, ioStatistics);
  // The rules between texts are the diagnoses' own.
  if (library) CheckRules(iFile, entries, reference, ioFindings);
  CheckEntries(iFile, entries, reference, catalog, ioFindings);
  CheckTerms(iFile, entries, reference, ReadGlossary(iOptions.Glossary, language), ioFindings);
  for (const ZORCatalogDiagnostic& e : CheckSentences(iFile, entries)) {
    ioFindings.Add({e.File, e.Line, e.Column,
                    e.Severity == ZORCatalogSeverity::Warning ? Severity::Warning : Severity::Error,
                    e.Message});
  }
}

}  // namespace

int RunCheck(const CheckOptions& iOptions, Streams& ioStreams) {
  Findings findings(ioStreams);
  const std::vector<std::string> files = CollectFiles(iOptions, findings);
  std::vector<std::string> statistics;
  for (const std::string& file : files) CheckFile(file, iOptions, findings, statistics);
  for (const std::string& line : statistics) ioStreams.Out << line << '\n';

  ioStreams.Out << "checked " << Counted(static_cast<int>(files.size()), "catalog file") << ": "
                << Counted(findings.Errors(), "error") << ", "
                << Counted(findings.Warnings(), "warning") << '\n';
  if (findings.Errors() > 0) return 1;
  if (iOptions.Strict && findings.Warnings() > 0) return 1;
  return 0;
}

}  // namespace ombrel_report_tool
