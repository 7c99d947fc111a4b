/*
 * Reads a CSV glossary of source and target terms, and finds the terms that an English text uses
 * but its translation does not. Both sides are compared case-folded: ReadGlossary folds the
 * sources once, which MissingTerms relies on, while targets keep their spelling until compared.
 * MissingTerms returns pointers into the caller's vector, so that vector must outlive the result
 * and stay unchanged.
 */
#include "Glossary.h"

#include <unicode/unistr.h>

#include <filesystem>
#include <fstream>

namespace ombrel_report_tool {

namespace {

// One CSV field at ioAt (quoted or not), ioAt past its comma.
bool Field(const std::string& iLine, std::size_t& ioAt, std::string& oField) {
  oField.clear();
  if (ioAt > iLine.size()) return false;
  if (ioAt < iLine.size() && iLine[ioAt] == '"') {
    for (++ioAt; ioAt < iLine.size(); ++ioAt) {
      if (iLine[ioAt] == '"') {
        if (ioAt + 1 < iLine.size() && iLine[ioAt + 1] == '"') {
          oField += '"';
          ++ioAt;
          continue;
        }
        ++ioAt;
        break;
      }
      oField += iLine[ioAt];
    }
  } else {
    while (ioAt < iLine.size() && iLine[ioAt] != ',') oField += iLine[ioAt++];
  }
  if (ioAt < iLine.size() && iLine[ioAt] == ',') {
    ++ioAt;
  } else {
    // One past the end means no field is left, while the end itself still holds an empty one: "a,"
    // yields "a" and "", but "a" yields a single field.
    ioAt = iLine.size() + 1;
  }
  return true;
}

std::string Folded(const std::string& iText) {
  std::string folded;
  icu::UnicodeString::fromUTF8(iText).foldCase().toUTF8String(folded);
  return folded;
}

bool IsLetter(char c) {
  // Bytes with the high bit set belong to multi-byte UTF-8 characters and count as letters.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (static_cast<unsigned char>(c) & 0x80);
}

}  // namespace

std::vector<GlossaryTerm> ReadGlossary(const std::string& iFolder, const std::string& iLanguage) {
  std::vector<GlossaryTerm> terms;
  if (iFolder.empty()) return terms;
  std::filesystem::path file = std::filesystem::path(iFolder) / (iLanguage + ".csv");
  std::error_code ignored;
  // A regional language falls back to its base, "fr_CA" to "fr". If that file is missing too, the
  // stream reads no line and the list is empty.
  if (!std::filesystem::is_regular_file(file, ignored)) {
    file = std::filesystem::path(iFolder) / (iLanguage.substr(0, iLanguage.find('_')) + ".csv");
  }
  std::ifstream in(file, std::ios::binary);
  bool header = true;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header) {
      header = false;
      continue;
    }
    std::size_t at = 0;
    GlossaryTerm term;
    if (!Field(line, at, term.Source) || !Field(line, at, term.Target)) continue;
    if (term.Source.empty() || term.Target.empty()) continue;
    term.Source = Folded(term.Source);
    terms.push_back(std::move(term));
  }
  return terms;
}

std::vector<const GlossaryTerm*> MissingTerms(const std::vector<GlossaryTerm>& iTerms,
                                              const std::string& iEnglish,
                                              const std::string& iTranslation) {
  std::vector<const GlossaryTerm*> missing;
  const std::string english = Folded(iEnglish);
  const std::string translation = Folded(iTranslation);
  for (const GlossaryTerm& term : iTerms) {
    bool held = false;
    for (std::size_t at = english.find(term.Source); at != std::string::npos && !held;
         at = english.find(term.Source, at + 1)) {
      // A match counts only at the start of a word, with any ending: in "surface face", "face" is
      // refused at 3, after "r", and accepted at 8. "faces" would count as well.
      held = at == 0 || !IsLetter(english[at - 1]);
    }
    if (held && translation.find(Folded(term.Target)) == std::string::npos) {
      missing.push_back(&term);
    }
  }
  return missing;
}

}  // namespace ombrel_report_tool
