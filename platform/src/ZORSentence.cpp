#include "ZORSentence.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "ZORCatalogEntry.h"
#include "ZORCatalogReaders.h"
#include "ZORMsgCatalog.h"
#include "ZORSentencePattern.h"
#include "ZORSentenceTable.h"

namespace {

constexpr std::string_view kSentenceMark = ".Sentence.";
// A rendered sentence is written into a buffer of the thread's, which keeps
// its room for the next one unless it grew past this.
constexpr std::size_t kKeptBufferBytes = 4096;

bool IsKeyChar(char iChar) noexcept {
  return (iChar >= 'A' && iChar <= 'Z') || (iChar >= 'a' && iChar <= 'z') ||
         (iChar >= '0' && iChar <= '9') || iChar == '_';
}

bool IsName(std::string_view iPart) noexcept {
  return !iPart.empty() && std::all_of(iPart.begin(), iPart.end(), IsKeyChar);
}

// The UTF-8 length of a code point.
std::size_t Utf8Length(std::uint32_t iCode) noexcept {
  return iCode < 0x80 ? 1 : iCode < 0x800 ? 2 : iCode < 0x10000 ? 3 : 4;
}

int HexValue(char iChar) noexcept {
  if (iChar >= '0' && iChar <= '9') return iChar - '0';
  if (iChar >= 'a' && iChar <= 'f') return iChar - 'a' + 10;
  if (iChar >= 'A' && iChar <= 'F') return iChar - 'A' + 10;
  return -1;
}

std::uint32_t HexAt(std::string_view iContent, std::size_t iPos) noexcept {
  std::uint32_t code = 0;
  for (std::size_t i = 0; i < 4 && iPos + i < iContent.size(); ++i) {
    code = code * 16 + static_cast<std::uint32_t>(std::max(0, HexValue(iContent[iPos + i])));
  }
  return code;
}

ZORCatalogDiagnostic ErrorAt(const std::string& iFileName, std::pair<int, int> iWhere,
                             std::string iMessage) {
  ZORCatalogDiagnostic error;
  error.File = iFileName;
  error.Line = iWhere.first;
  error.Column = iWhere.second;
  error.Message = std::move(iMessage);
  return error;
}

std::string SentenceKeys() {
  std::string keys;
  for (const ZORSentenceSchema* schema : ZORSentence::Schemas()) {
    if (!keys.empty()) keys += ", ";
    keys.append(schema->Key.data(), schema->Key.size());
  }
  return keys;
}

// The errors of the sentences of one file: the first ones told, the rest
// counted, so that a file of a million bad sentences costs a host the
// memory of a few; and the sentence keys named once.
class FileErrors {
 public:
  FileErrors(const std::string& iFileName, std::vector<ZORCatalogDiagnostic>& oErrors)
      : _FileName(iFileName), _Errors(oErrors) {}
  FileErrors(const FileErrors&) = delete;
  FileErrors& operator=(const FileErrors&) = delete;

  void Add(std::pair<int, int> iWhere, std::string iMessage) {
    if (_Told == static_cast<std::size_t>(ZORCatalogFile::kMaxErrors)) {
      if (_Untold++ == 0) _FirstUntold = iWhere;
      return;
    }
    _Errors.push_back(ErrorAt(_FileName, iWhere, std::move(iMessage)));
    ++_Told;
  }
  // Counted but not built when it would not be told.
  bool Full() const noexcept {
    return _Told == static_cast<std::size_t>(ZORCatalogFile::kMaxErrors);
  }
  bool NameKeys() noexcept { return !std::exchange(_KeysNamed, true); }
  zor_sentence::LineStart& Lines() noexcept { return _Lines; }

  // Says how many were not told, at the first of them.
  void Close() {
    if (_Untold == 0) return;
    _Errors.push_back(ErrorAt(_FileName, _FirstUntold,
                              "and " + std::to_string(_Untold) + " more refused sentence" +
                                  (_Untold == 1 ? "" : "s") + ", not told"));
    _Untold = 0;
  }

 private:
  const std::string& _FileName;
  std::vector<ZORCatalogDiagnostic>& _Errors;
  std::size_t _Told = 0;
  std::size_t _Untold = 0;
  std::pair<int, int> _FirstUntold{0, 0};
  bool _KeysNamed = false;
  zor_sentence::LineStart _Lines;
};

// The problem of one sentence entry as a diagnostic of its file, or none.
bool CheckEntry(std::string_view iContent, std::string_view iKey, std::string_view iText, int iLine,
                int iColumn, std::string_view iLanguage,
                std::shared_ptr<zor_sentence::LanguageKit>& ioKit, bool iStrictPlurals,
                std::unique_ptr<zor_sentence::Pattern>* oPattern, FileErrors& ioErrors) {
  const ZORSentenceSchema* schema = ZORSentence::FindSchema(iKey);
  if (schema == nullptr) {
    if (ioErrors.Full()) {
      ioErrors.Add({iLine, iColumn}, std::string());
      return false;
    }
    std::string message = "unknown sentence key '" + std::string(iKey) + "'";
    if (ioErrors.NameKeys()) message += "; the sentence keys are " + SentenceKeys();
    ioErrors.Add({iLine, iColumn}, std::move(message));
    return false;
  }
  // The patterns of a file share their language's rules and forms.
  if (!ioKit) ioKit = zor_sentence::MakeLanguageKit(iLanguage);
  if (!ioKit) {
    ioErrors.Add({iLine, iColumn}, "sentence '" + std::string(iKey) +
                                       "': ICU has no plural rules or number formats for the "
                                       "language " +
                                       std::string(iLanguage));
    return false;
  }
  ZORSentenceProblem problem;
  // What a load refuses is told in the load's words first; the categories
  // that check asks for only of a sentence that a load takes.
  std::unique_ptr<zor_sentence::Pattern> pattern =
      zor_sentence::Pattern::Make(*schema, iText, ioKit, false, problem);
  if (pattern && iStrictPlurals) {
    pattern = zor_sentence::Pattern::Make(*schema, iText, ioKit, true, problem);
  }
  if (!pattern) {
    if (ioErrors.Full()) {
      ioErrors.Add({iLine, iColumn}, std::string());
      return false;
    }
    ioErrors.Add(
        zor_sentence::PositionInText(iContent, iLine, iColumn, problem.Offset, &ioErrors.Lines()),
        "sentence '" + std::string(iKey) + "': " + problem.Message);
    return false;
  }
  if (oPattern != nullptr) *oPattern = std::move(pattern);
  return true;
}

// The schema of iKey; null, with oProblem saying so, for a key that has none.
const ZORSentenceSchema* SchemaOf(std::string_view iKey, ZORSentenceProblem& oProblem) {
  const ZORSentenceSchema* schema = ZORSentence::FindSchema(iKey);
  if (schema == nullptr) {
    oProblem.Offset = 0;
    oProblem.Message = "unknown sentence key '" + std::string(iKey) + "'";
  }
  return schema;
}

}  // namespace

namespace zor_sentence {

bool HasSentenceKeys(const zor_catalog::Table& iTable) noexcept {
  return std::any_of(iTable.entries.begin(), iTable.entries.end(),
                     [&](const zor_catalog::Table::Entry& iEntry) {
                       return ZORSentence::IsSentenceKey(iTable.KeyOf(iEntry));
                     });
}

const SentenceSet& CompileInto(zor_catalog::Table& ioTable, std::string_view iContent,
                               const std::string& iFileName, std::string_view iLanguage) {
  auto set = std::make_shared<SentenceSet>();
  set->language.assign(iLanguage.data(), iLanguage.size());
  std::shared_ptr<LanguageKit> kit;
  FileErrors errors(iFileName, set->errors);
  for (const zor_catalog::Table::Entry& entry : ioTable.entries) {
    const std::string_view key = ioTable.KeyOf(entry);
    if (!ZORSentence::IsSentenceKey(key)) continue;
    std::unique_ptr<Pattern> pattern;
    if (!CheckEntry(iContent, key, ioTable.TextOf(entry), entry.line, entry.column, iLanguage, kit,
                    false, &pattern, errors)) {
      continue;
    }
    set->patterns.emplace_back(key, std::move(pattern));
  }
  errors.Close();
  ioTable.sentences.push_back(set);
  return *set;
}

const SentenceSet* CompiledFor(const zor_catalog::Table& iTable,
                               std::string_view iLanguage) noexcept {
  for (const std::shared_ptr<const SentenceSet>& set : iTable.sentences) {
    if (set->language == iLanguage) return set.get();
  }
  return nullptr;
}

std::pair<int, int> PositionInText(std::string_view iContent, int iLine, int iColumn,
                                   std::size_t iOffset, LineStart* ioStart) noexcept {
  std::size_t pos = iContent.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  int line = 1;
  if (ioStart != nullptr && ioStart->line != 0 && ioStart->line <= iLine) {
    pos = ioStart->pos;
    line = ioStart->line;
  }
  while (line < iLine && pos < iContent.size()) {
    if (iContent[pos++] == '\n') ++line;
  }
  if (ioStart != nullptr) *ioStart = LineStart{pos, line};
  int column = 1;
  // One character forward, keeping the line and column.
  const auto advance = [&]() noexcept {
    if (iContent[pos] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(iContent[pos]) & 0xC0) != 0x80) {
      ++column;
    }
    ++pos;
    while (pos < iContent.size() && (static_cast<unsigned char>(iContent[pos]) & 0xC0) == 0x80) {
      ++pos;
    }
  };
  while (column < iColumn && pos < iContent.size()) advance();
  const std::pair<int, int> key{line, column};
  std::size_t decoded = 0;
  bool inside = false;
  while (pos < iContent.size()) {
    const char c = iContent[pos];
    if (!inside) {
      if (c == ';') return {line, column};
      if (c == '"') inside = true;
      if (c == '/' && pos + 1 < iContent.size() && iContent[pos + 1] == '/') {
        while (pos < iContent.size() && iContent[pos] != '\n') advance();
        continue;
      }
      advance();
      continue;
    }
    if (c == '"') {
      inside = false;
      advance();
      continue;
    }
    if (decoded >= iOffset) return {line, column};
    if (c == '\\' && pos + 1 < iContent.size()) {
      if (iContent[pos + 1] != 'u') {
        decoded += 1;
        advance();
        advance();
        continue;
      }
      std::uint32_t code = HexAt(iContent, pos + 2);
      std::size_t escapes = 1;
      if (code >= 0xD800 && code < 0xDC00 && pos + 11 < iContent.size() &&
          iContent[pos + 6] == '\\' && iContent[pos + 7] == 'u') {
        const std::uint32_t low = HexAt(iContent, pos + 8);
        if (low >= 0xDC00 && low < 0xE000) {
          code = 0x10000;
          escapes = 2;
        }
      }
      decoded += Utf8Length(code);
      for (std::size_t i = 0; i < escapes * 6 && pos < iContent.size(); ++i) advance();
      continue;
    }
    const std::size_t start = pos;
    advance();
    decoded += pos - start;
  }
  return key;
}

}  // namespace zor_sentence

bool ZORSentence::IsSentenceKey(std::string_view iKey) noexcept {
  const std::size_t mark = iKey.find(kSentenceMark);
  if (mark == std::string_view::npos) return false;
  return IsName(iKey.substr(0, mark)) && IsName(iKey.substr(mark + kSentenceMark.size()));
}

bool ZORSentence::Write(std::string_view iName, const ZORCatalogKey& iKey,
                        std::initializer_list<const ZORCatalogKey*> iPieces,
                        std::initializer_list<ZORSentenceArgument> iArguments,
                        ZORUnicodeString& ioText, Place iPlace) {
  // The whole walk and the rendering read the tables: a reload meanwhile
  // may retire them, and gives their indexes back only after this section.
  const zor_catalog::ReadSection reading;
  const zor_catalog::Provider* providers = nullptr;
  const std::size_t count = ZORMsgCatalog::DefaultProviders(iName, providers);
  const zor_sentence::Pattern* pattern = nullptr;
  std::size_t at = 0;
  for (; at < count; ++at) {
    const zor_sentence::SentenceSet* sentences = providers[at].sentences;
    if (sentences != nullptr && (pattern = sentences->Find(iKey.View()))) break;
  }
  if (pattern == nullptr) return false;
  // A language before the sentence's that holds a piece: the pieces serve.
  for (std::size_t i = 0; i < at; ++i) {
    for (const ZORCatalogKey* piece : iPieces) {
      if (providers[i].table->Find(piece->View(), zor_catalog::Hash(piece->View())) != nullptr) {
        return false;
      }
    }
  }
  double values[8] = {};
  const ZORSentenceSchema& schema = pattern->Schema();
  std::size_t n = 0;
  for (const std::string_view name : schema.Arguments) {
    if (n == 8) break;
    for (const ZORSentenceArgument& argument : iArguments) {
      if (argument.Name == name) values[n] = argument.Value;
    }
    ++n;
  }
  thread_local std::string buffer;
  if (!pattern->Render(values, n, buffer)) return false;
  if (iPlace == Place::Replace) {
    ioText.AssignTexts({buffer});
  } else {
    ioText.AppendTexts({buffer});
  }
  if (buffer.capacity() > kKeptBufferBytes) std::string().swap(buffer);
  return true;
}

bool ZORSentence::Check(std::string_view iKey, std::string_view iPattern,
                        std::string_view iLanguage, bool iStrictPlurals,
                        ZORSentenceProblem& oProblem) {
  const ZORSentenceSchema* schema = SchemaOf(iKey, oProblem);
  if (schema == nullptr) return false;
  return zor_sentence::Pattern::Make(*schema, iPattern, iLanguage, iStrictPlurals, oProblem) !=
         nullptr;
}

bool ZORSentence::Render(std::string_view iKey, std::string_view iPattern,
                         std::string_view iLanguage,
                         const std::vector<ZORSentenceArgument>& iArguments, std::string& oText,
                         ZORSentenceProblem& oProblem) {
  const ZORSentenceSchema* schema = SchemaOf(iKey, oProblem);
  if (schema == nullptr) return false;
  const std::unique_ptr<zor_sentence::Pattern> pattern =
      zor_sentence::Pattern::Make(*schema, iPattern, iLanguage, false, oProblem);
  if (!pattern) return false;
  std::vector<double> values;
  for (const std::string_view name : schema->Arguments) {
    double value = 0;
    for (const ZORSentenceArgument& argument : iArguments) {
      if (argument.Name == name) value = argument.Value;
    }
    values.push_back(value);
  }
  if (!pattern->Render(values.data(), values.size(), oText)) {
    oProblem.Offset = 0;
    oProblem.Message = "ICU cannot render the sentence";
    return false;
  }
  return true;
}

void ZORSentence::CheckEntries(std::string_view iContent, const std::string& iFileName,
                               const std::vector<ZORCatalogEntry>& iEntries,
                               bool iStrictPlurals, std::vector<ZORCatalogDiagnostic>& oErrors) {
  const std::string_view language = LanguageOfFile(iFileName);
  std::shared_ptr<zor_sentence::LanguageKit> kit;
  FileErrors errors(iFileName, oErrors);
  for (const ZORCatalogEntry& entry : iEntries) {
    if (!IsSentenceKey(entry.Key)) continue;
    CheckEntry(iContent, entry.Key, entry.Text, entry.Line, entry.Column, language, kit,
               iStrictPlurals, nullptr, errors);
  }
  errors.Close();
}

std::vector<std::string> ZORSentence::PluralCategories(std::string_view iLanguage) {
  return zor_sentence::PluralCategories(iLanguage);
}

std::vector<double> ZORSentence::PluralSamples(std::string_view iLanguage) {
  return zor_sentence::PluralSamples(iLanguage);
}

std::string_view ZORSentence::LanguageOfFile(std::string_view iPath) noexcept {
  const std::size_t slash = iPath.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return "en";
  const std::size_t before = iPath.rfind('/', slash - 1);
  const std::string_view folder =
      iPath.substr(before == std::string_view::npos ? 0 : before + 1,
                   slash - (before == std::string_view::npos ? 0 : before + 1));
  const bool plain = !folder.empty() && std::all_of(folder.begin(), folder.end(), [](char c) {
    return IsKeyChar(c) || c == '-';
  });
  return plain ? folder : std::string_view("en");
}
