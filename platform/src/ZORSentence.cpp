#include "ZORSentence.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "ZORCatalogEntry.h"
#include "ZORCatalogReaders.h"
#include "ZORCatalogRecent.h"
#include "ZORHex.h"
#include "ZORMsgCatalog.h"
#include "ZORMutex.h"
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

std::uint32_t HexAt(std::string_view iContent, std::size_t iPos) noexcept {
  std::uint32_t code = 0;
  for (std::size_t i = 0; i < 4 && iPos + i < iContent.size(); ++i) {
    code = code * 16 + static_cast<std::uint32_t>(std::max(
                           0, zor_hex::Value(static_cast<unsigned char>(iContent[iPos + i]))));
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

// The sentence keys of the catalog that iKey belongs to (those of its
// PREFIX.Sentence.), or every one when none shares it: several libraries
// register sentences, and a translator of one needs only its own.
std::string SentenceKeys(std::string_view iKey) {
  const std::size_t end = iKey.find(".Sentence.");
  const std::string_view prefix =
      end == std::string_view::npos ? std::string_view() : iKey.substr(0, end + 10);
  std::string keys;
  for (int pass = 0; pass < 2 && keys.empty(); ++pass) {
    for (const ZORSentenceSchema* schema : ZORSentence::Schemas()) {
      if (pass == 0 && (prefix.empty() || schema->Key.substr(0, prefix.size()) != prefix)) continue;
      if (!keys.empty()) keys += ", ";
      keys.append(schema->Key.data(), schema->Key.size());
    }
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
                std::shared_ptr<const zor_sentence::Pattern>* oPattern, FileErrors& ioErrors) {
  const ZORSentenceSchema* schema = ZORSentence::FindSchema(iKey);
  if (schema == nullptr) {
    if (ioErrors.Full()) {
      ioErrors.Add({iLine, iColumn}, std::string());
      return false;
    }
    std::string message = "unknown sentence key '" + std::string(iKey) + "'";
    if (ioErrors.NameKeys()) message += "; the sentence keys are " + SentenceKeys(iKey);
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
  // A load keeps its patterns, shared with its other loads. What a load
  // refuses is told in the load's words first; the categories that check
  // asks for only of a sentence that a load takes.
  std::shared_ptr<const zor_sentence::Pattern> pattern;
  if (oPattern != nullptr && !iStrictPlurals) {
    pattern = zor_sentence::Pattern::Shared(*schema, iText, ioKit, problem);
  } else {
    pattern = zor_sentence::Pattern::Make(*schema, iText, ioKit, false, problem);
    if (pattern && iStrictPlurals) {
      pattern = zor_sentence::Pattern::Make(*schema, iText, ioKit, true, problem);
    }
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
    std::shared_ptr<const Pattern> pattern;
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

// Splits at the first mark and needs a non-empty name on both sides. A dot is no key character, so
// "A.Sentence.B" passes while ".Sentence.B", "A.B.Sentence.C" and a key with a second mark do not.
bool ZORSentence::IsSentenceKey(std::string_view iKey) noexcept {
  const std::size_t mark = iKey.find(kSentenceMark);
  if (mark == std::string_view::npos) return false;
  return IsName(iKey.substr(0, mark)) && IsName(iKey.substr(mark + kSentenceMark.size()));
}

namespace {

using ProvidersOf = std::size_t (*)(std::string_view, const zor_catalog::Provider*&);

// The catalog name whose chain was last found without a sentence, and the
// load generation then: while it stands, a diagnosis of that catalog
// writes its pieces after this one test. Written under a lock, in the
// order of a sequence lock (`at` 0 while it changes), read without one; the
// name is kept in words that readers compare, up to kWords of them.
struct NoSentences {
  static constexpr std::size_t kWords = 8;
  std::atomic<std::uint64_t> at{0};  // the generation plus one; 0: none
  std::atomic<std::size_t> size{0};
  std::atomic<std::uint64_t> words[kWords] = {};
  ZORMutex writing;

  // The name of 8 to 64 bytes in words: its first 8 bytes, its last 8
  // (overlapping the first below 16), then those between, 8 by 8.
  static bool Fits(std::string_view iName) noexcept {
    return iName.size() >= 8 && iName.size() <= (kWords - 1) * 8;
  }
  static std::uint64_t WordAt(std::string_view iName, std::size_t iOffset) noexcept {
    std::uint64_t word;
    std::memcpy(&word, iName.data() + iOffset, 8);
    return word;
  }

#if defined(__GNUC__)
  __attribute__((noinline))
#endif
  bool
  MiddleHolds(std::string_view iName) const noexcept {
    for (std::size_t offset = 8, w = 2; offset + 8 < iName.size(); offset += 8, ++w) {
      if (words[w].load(std::memory_order_relaxed) != WordAt(iName, offset)) return false;
    }
    return true;
  }

  bool Holds(std::string_view iName) const noexcept {
    const std::uint64_t seen = at.load(std::memory_order_acquire);
    const std::size_t length = iName.size();
    if (seen == 0 || seen != zor_catalog::gLoadGeneration.load(std::memory_order_acquire) + 1 ||
        size.load(std::memory_order_relaxed) != length || !Fits(iName) ||
        words[0].load(std::memory_order_relaxed) != WordAt(iName, 0) ||
        words[1].load(std::memory_order_relaxed) != WordAt(iName, length - 8)) {
      return false;
    }
    if (length > 16 && !MiddleHolds(iName)) return false;
    std::atomic_thread_fence(std::memory_order_acquire);
    return at.load(std::memory_order_relaxed) == seen;
  }

  void Note(std::string_view iName, std::uint64_t iGeneration) noexcept {
    if (!Fits(iName)) return;
    const ZORMutexLock lock(writing);
    at.store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    size.store(iName.size(), std::memory_order_relaxed);
    words[0].store(WordAt(iName, 0), std::memory_order_relaxed);
    words[1].store(WordAt(iName, iName.size() - 8), std::memory_order_relaxed);
    for (std::size_t offset = 8, w = 2; offset + 8 < iName.size(); offset += 8, ++w) {
      words[w].store(WordAt(iName, offset), std::memory_order_relaxed);
    }
    at.store(iGeneration + 1, std::memory_order_release);
  }
};
NoSentences gNoSentences;

// Write's arguments, gathered only once the long way is taken: the test
// before it then moves none of them.
struct WriteCall {
  ProvidersOf providersOf;
  std::string_view name;
  const ZORCatalogKey& key;
  std::initializer_list<const ZORCatalogKey*> pieces;
  std::initializer_list<ZORSentenceArgument> arguments;
  ZORUnicodeString& text;
  ZORSentence::Place place;
};

// Write's search and rendering, apart so that a diagnosis of a chain
// without sentences pays one test for them and not this function's frame.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
bool FindAndWrite(const WriteCall& iCall) {
  using Place = ZORSentence::Place;
  const ProvidersOf iProvidersOf = iCall.providersOf;
  const std::string_view iName = iCall.name;
  const ZORCatalogKey& iKey = iCall.key;
  const std::initializer_list<const ZORCatalogKey*> iPieces = iCall.pieces;
  const std::initializer_list<ZORSentenceArgument> iArguments = iCall.arguments;
  ZORUnicodeString& ioText = iCall.text;
  const Place iPlace = iCall.place;
  if (gNoSentences.Holds(iName)) return false;
  // The whole walk and the rendering read the tables: a reload meanwhile
  // may retire them, and gives their indexes back only after this section.
  const zor_catalog::ReadSection reading;
  const zor_catalog::Provider* providers = nullptr;
  const std::uint64_t generation = zor_catalog::gLoadGeneration.load(std::memory_order_acquire);
  const std::size_t count = iProvidersOf(iName, providers);
  // Kept only when no load ran meanwhile: one that did may have been of
  // another chain, found before this one's state was read.
  if (count == 0 && zor_catalog::gLoadGeneration.load(std::memory_order_acquire) == generation) {
    zor_catalog::NoteNoSentenceName(iName, generation);
    gNoSentences.Note(iName, generation);
  }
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
  double values[zor_sentence::kMaxArguments] = {};
  const ZORSentenceSchema& schema = pattern->Schema();
  std::size_t n = 0;
  for (const std::string_view name : schema.Arguments) {
    if (n == zor_sentence::kMaxArguments) break;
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

}  // namespace

bool ZORSentence::Write(std::string_view iName, const ZORCatalogKey& iKey,
                        std::initializer_list<const ZORCatalogKey*> iPieces,
                        std::initializer_list<ZORSentenceArgument> iArguments,
                        ZORUnicodeString& ioText, Place iPlace) {
  // A name in a module's image is told by its address; any other by its
  // bytes, behind the call below. The word keeps the length's low 16 bits
  // only, so a name 64 KiB longer than the one noted, at its address, also
  // matches: no file can have such a name, so its chain has no sentence
  // either.
  if (zor_catalog::NotedWithoutSentences(iName)) return false;
  // The catalog lets this class alone ask for a chain's providers.
  return FindAndWrite(WriteCall{&ZORMsgCatalog::DefaultProviders, iName, iKey, iPieces, iArguments,
                                ioText, iPlace});
}

bool ZORSentence::Check(std::string_view iKey, std::string_view iPattern,
                        std::string_view iLanguage, bool iStrictPlurals,
                        ZORSentenceProblem& oProblem) {
  const ZORSentenceSchema* schema = SchemaOf(iKey, oProblem);
  if (schema == nullptr) return false;
  // The pattern is valid exactly when it compiles; the result is dropped at once and a failure is
  // described in oProblem.
  return zor_sentence::Pattern::Make(*schema, iPattern, iLanguage, iStrictPlurals, oProblem) !=
         nullptr;
}

bool ZORSentence::Render(std::string_view iKey, std::string_view iPattern,
                         std::string_view iLanguage,
                         const std::vector<ZORSentenceArgument>& iArguments, std::string& oText,
                         ZORSentenceProblem& oProblem) {
  const ZORSentenceSchema* schema = SchemaOf(iKey, oProblem);
  if (schema == nullptr) return false;
  // Compiled anew on every call, unlike in Write, which uses the patterns stored with the tables.
  // Plurals are not checked strictly here.
  const std::unique_ptr<zor_sentence::Pattern> pattern =
      zor_sentence::Pattern::Make(*schema, iPattern, iLanguage, false, oProblem);
  if (!pattern) return false;
  std::vector<double> values;
  // Same matching rules as in Write, but the vector grows with the schema, so there is no limit of
  // eight.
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
                               const std::vector<ZORCatalogEntry>& iEntries, bool iStrictPlurals,
                               std::vector<ZORCatalogDiagnostic>& oErrors) {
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

// The language is the name of the folder that directly holds the file: "msg/fr/Cat" gives "fr".
// The result may be a view into iPath, so it must not outlive that string.
std::string_view ZORSentence::LanguageOfFile(std::string_view iPath) noexcept {
  const std::size_t slash = iPath.rfind('/');
  // A bare file name, or one directly under the root, has no folder to name a language. Testing
  // for 0 also keeps slash - 1 below from wrapping around.
  if (slash == std::string_view::npos || slash == 0) return "en";
  const std::size_t before = iPath.rfind('/', slash - 1);
  const std::string_view folder =
      iPath.substr(before == std::string_view::npos ? 0 : before + 1,
                   slash - (before == std::string_view::npos ? 0 : before + 1));
  // A folder with any other character, such as the dots of "../Cat", or an empty one, as in
  // "a//Cat", falls back to "en".
  const bool plain = !folder.empty() && std::all_of(folder.begin(), folder.end(), [](char c) {
    return IsKeyChar(c) || c == '-';
  });
  return plain ? folder : std::string_view("en");
}
