// ombrel-report pseudo: a pseudo-translation for testing hosts. Every text
// stays readable but looks foreign, runs a third longer than English, as
// translations often do, and is marked at both ends inside its blanks, so
// that a text cut short, two texts run together or a text that is not looked
// up in the catalog (and so stays plain English) shows at a glance.

#include <filesystem>
#include <map>

#include "CatalogDocument.h"
#include "Console.h"
#include "LibraryKeys.h"
#include "Sentences.h"
#include "TranslatorCommands.h"

namespace ombrel_report_tool {

namespace {

constexpr const char* kLower[26] = {"à", "ƀ", "ç", "ð", "é", "ƒ", "ĝ", "ĥ", "î",
                                    "ĵ", "ķ", "ļ", "ɱ", "ñ", "ö", "þ", "ǫ", "ŕ",
                                    "š", "ţ", "û", "ṽ", "ŵ", "ẋ", "ý", "ž"};
constexpr const char* kUpper[26] = {"Å", "Ɓ", "Ç", "Ð", "É", "Ƒ", "Ĝ", "Ĥ", "Î",
                                    "Ĵ", "Ķ", "Ļ", "Ṁ", "Ñ", "Ö", "Þ", "Ǫ", "Ŕ",
                                    "Š", "Ţ", "Û", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};

bool IsBlank(char iCharacter) {
  return iCharacter == ' ' || iCharacter == '\t' || iCharacter == '\n' || iCharacter == '\r';
}

}  // namespace

std::string PseudoText(const std::string& iEnglish, bool iSentence) {
  std::size_t lead = 0;
  while (lead < iEnglish.size() && IsBlank(iEnglish[lead])) ++lead;
  std::size_t trail = iEnglish.size();
  while (trail > lead && IsBlank(iEnglish[trail - 1])) --trail;
  const std::string core = iEnglish.substr(lead, trail - lead);

  const auto accented = [](std::string_view iText) {
    std::string changed;
    for (char c : iText) {
      if (c >= 'a' && c <= 'z') {
        changed += kLower[c - 'a'];
      } else if (c >= 'A' && c <= 'Z') {
        changed += kUpper[c - 'A'];
      } else {
        changed += c;
      }
    }
    return changed;
  };
  std::string text = iEnglish.substr(0, lead) + "\u27E6";
  // A sentence keeps its syntax and argument names: only its texts change,
  // and only they count for the length that a translation adds.
  std::size_t words = 0;
  if (iSentence) {
    text += ChangeSentenceTexts(core, [&](std::string_view iText) {
      words += CharacterCount(std::string(iText));
      return accented(iText);
    });
  } else {
    words = CharacterCount(core);
    text += accented(core);
  }
  text += std::string((words + 2) / 3, '~');
  text += "\u27E7" + iEnglish.substr(trail);
  return text;
}

int RunPseudo(const PseudoOptions& iOptions, Streams& ioStreams) {
  const std::string englishPath = FindCatalogFile("en", iOptions.Folders);
  std::vector<DocumentEntry> english;
  std::vector<ZORCatalogDiagnostic> errors;
  if (englishPath.empty() || !ReadCatalogDocument(englishPath, english, errors)) {
    for (const ZORCatalogDiagnostic& e : errors) ioStreams.Err << e.ToString() << '\n';
    ioStreams.Err << "ombrel-report: no usable English catalog " << kCatalogName << '\n';
    return 1;
  }
  std::map<std::string, std::string> texts;
  for (const DocumentEntry& e : english) {
    texts[e.Key] = PseudoText(e.Text, IsKnownSentenceKey(e.Key));
  }

  const std::filesystem::path folder = std::filesystem::path(iOptions.Folder) / iOptions.Language;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    ioStreams.Err << "ombrel-report: cannot make the folder " << folder.string() << ": "
                  << error.message() << '\n';
    return 1;
  }
  const std::string file = (folder / (std::string(kCatalogName) + ".catalog")).string();
  const std::string content = CatalogDocumentText(
      {std::string(kCatalogName) + ": a pseudo-translation of the English texts (" +
           iOptions.Language + "), for testing hosts; written by ombrel-report pseudo.",
       "\u27E6 and \u27E7 mark where each text starts and ends."},
      english, texts);
  if (!WriteOutput(file, content, ioStreams)) return 1;
  ioStreams.Out << "wrote " << file << ": " << texts.size()
                << " texts; try: ombrel-report demo --lang " << iOptions.Language
                << " --catalog-dir " << iOptions.Folder << '\n';
  return 0;
}

}  // namespace ombrel_report_tool
