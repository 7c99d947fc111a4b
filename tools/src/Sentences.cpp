#include "Sentences.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "Console.h"
#include "LibraryKeys.h"
#include "OmbrelFindings.h"
#include "SentenceLint.h"
#include "ZORMsgCatalog.h"
#include "ZORSentence.h"

namespace ombrel_report_tool {

namespace {

// The line and column of byte iOffset of the text of the entry whose key
// stands at iLine:iColumn of a catalog file: its quoted pieces decoded as
// the catalog reader decodes them, comments between them skipped.
std::pair<int, int> CatalogTextPosition(std::string_view iContent, int iLine, int iColumn,
                                        std::size_t iOffset) {
  std::size_t pos = 0;
  int line = 1;
  while (line < iLine && pos < iContent.size()) {
    if (iContent[pos++] == '\n') ++line;
  }
  int column = 1;
  const auto step = [&](std::size_t iBytes) {
    for (std::size_t i = 0; i < iBytes && pos < iContent.size(); ++i, ++pos) {
      if (iContent[pos] == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<unsigned char>(iContent[pos]) & 0xC0) != 0x80) {
        ++column;
      }
    }
  };
  if (pos < 3 && iContent.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  while (column < iColumn && pos < iContent.size()) step(1);
  std::size_t decoded = 0;
  bool inside = false;
  while (pos < iContent.size()) {
    const char c = iContent[pos];
    if (!inside) {
      if (c == ';') break;
      if (c == '/' && pos + 1 < iContent.size() && iContent[pos + 1] == '/') {
        while (pos < iContent.size() && iContent[pos] != '\n') step(1);
        continue;
      }
      inside = c == '"';
      step(1);
      continue;
    }
    if (c == '"') {
      inside = false;
      step(1);
      continue;
    }
    if (decoded >= iOffset) return {line, column};
    if (c == '\\' && pos + 1 < iContent.size() && iContent[pos + 1] == 'u') {
      unsigned code = 0;
      for (std::size_t i = 2; i < 6 && pos + i < iContent.size(); ++i) {
        const char h = iContent[pos + i];
        code = code * 16 + static_cast<unsigned>(h >= 'a'   ? h - 'a' + 10
                                                 : h >= 'A' ? h - 'A' + 10
                                                            : h - '0');
      }
      // A surrogate pair's high half: four bytes, told at the pair.
      decoded += code < 0x80 ? 1 : code < 0x800 ? 2 : (code >= 0xD800 && code < 0xDC00) ? 4 : 3;
      step(code >= 0xD800 && code < 0xDC00 ? 12 : 6);
      continue;
    }
    if (c == '\\') {
      decoded += 1;
      step(2);
      continue;
    }
    std::size_t length = 1;
    while (pos + length < iContent.size() &&
           (static_cast<unsigned char>(iContent[pos + length]) & 0xC0) == 0x80) {
      ++length;
    }
    decoded += length;
    step(length);
  }
  return {line, column};
}

// The finding whose sentence is iKey, from the library's one table of
// outcomes and their numbers; null for none.
const OmbrelFindingInfo* FindingOf(std::string_view iKey) {
  for (int i = 0; i < OmbrelFindingCount(); ++i) {
    const OmbrelFindingInfo& info = OmbrelFindingAt(i);
    if (!info.Sentence.empty() && info.Sentence == iKey) return &info;
  }
  return nullptr;
}

// What the diagnosis composes from its pieces for the values, in the order
// of the schema's arguments: the library's own writing, without the sentence.
std::string PiecesText(const OmbrelFindingInfo& iFinding, const std::vector<double>& iValues) {
  const OmbrelFinding finding{iFinding.Id, static_cast<int>(iValues.size()), iValues.data()};
  return OmbrelRenderPieces(finding).ConvertToUTF8();
}

// A number that reaches one plural category of a language.
struct CategorySample {
  std::string Category;
  double Value;
};

// CLDR's own samples of each category of the language, through ICU: the
// first whole one of each from 1 up and the first above 20 (where Polish's
// 22 and 25 part), or its first sample when it has no whole one; then 1.5
// for the fractions. In the order of the categories.
std::vector<CategorySample> CategorySamples(const std::string& iLanguage) {
  std::vector<CategorySample> samples;
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::PluralRules> rules(
      icu::PluralRules::forLocale(icu::Locale(iLanguage.c_str()), status));
  if (U_FAILURE(status) || !rules) return {{"other", 1}, {"other", 1.5}};
  for (const std::string& category : ZORSentence::PluralCategories(iLanguage)) {
    double values[64];
    status = U_ZERO_ERROR;
    const int32_t count =
        rules->getSamples(icu::UnicodeString::fromUTF8(category), values, 64, status);
    if (U_FAILURE(status) || count <= 0) continue;
    bool small = false;
    bool large = false;
    for (int32_t i = 0; i < count; ++i) {
      const double v = values[i];
      if (v != static_cast<double>(static_cast<long long>(v))) continue;
      if (!small && v >= 1 && v <= 20) {
        samples.push_back({category, v});
        small = true;
      } else if (!large && v > 20) {
        samples.push_back({category, v});
        large = true;
      }
    }
    if (!small && !large) {
      // Whole samples below 1 only (0), or none at all.
      bool any = false;
      for (int32_t i = 0; i < count && !any; ++i) {
        if (values[i] == static_cast<double>(static_cast<long long>(values[i]))) {
          samples.push_back({category, values[i]});
          any = true;
        }
      }
    }
  }
  icu::UnicodeString fraction = rules->select(1.5);
  std::string name;
  fraction.toUTF8String(name);
  samples.push_back({name, 1.5});
  return samples;
}

// The example value of an argument, as the finding table gives it.
double ExampleOf(const OmbrelFindingArgument& iArgument) {
  return std::strtod(std::string(iArgument.Example).c_str(), nullptr);
}

// The values of one preview line: argument iSampled takes iSample, every
// other argument its example, the count and the total kept apart ("1 of
// 25", "30 of 30") and the rate their share. False when the sample does not
// suit the argument (a fraction for a count).
bool SampleValues(const OmbrelFindingInfo& iFinding, int iSampled, double iSample,
                  std::vector<double>& oValues) {
  const bool whole = iSample == static_cast<double>(static_cast<long long>(iSample));
  const OmbrelFindingArgument& sampled = iFinding.Arguments[iSampled];
  if (sampled.IsCount && !whole) return false;
  double count = 1;
  double total = 1;
  for (int a = 0; a < iFinding.ArgumentCount; ++a) {
    const OmbrelFindingArgument& argument = iFinding.Arguments[a];
    if (argument.Role == OmbrelArgumentRole::Count) count = ExampleOf(argument);
    if (argument.Role == OmbrelArgumentRole::Total) total = ExampleOf(argument);
  }
  if (sampled.Role == OmbrelArgumentRole::Count) {
    count = iSample;
    total = std::max(total, iSample);
  } else if (sampled.Role == OmbrelArgumentRole::Total) {
    // A total of 0 writes nothing at all.
    total = std::max(iSample, 1.0);
    count = std::min(count, total);
  }
  oValues.clear();
  for (int a = 0; a < iFinding.ArgumentCount; ++a) {
    const OmbrelFindingArgument& argument = iFinding.Arguments[a];
    if (argument.Role == OmbrelArgumentRole::Count) {
      oValues.push_back(count);
    } else if (argument.Role == OmbrelArgumentRole::Total) {
      oValues.push_back(total);
    } else if (argument.Role == OmbrelArgumentRole::Rate) {
      oValues.push_back(count / total);
    } else if (a == iSampled) {
      oValues.push_back(argument.Role == OmbrelArgumentRole::AllowedLow ? -iSample : iSample);
    } else {
      oValues.push_back(ExampleOf(argument));
    }
  }
  return true;
}

}  // namespace

// True only for a key that has a schema. PseudoText relies on this to choose between changing the
// texts inside a pattern and changing the whole string.
bool IsKnownSentenceKey(std::string_view iKey) { return ZORSentence::FindSchema(iKey) != nullptr; }

void AddSentenceNotes(std::string_view iKey, const std::string& iLanguage,
                      std::vector<std::string>& ioComments, std::vector<std::string>& ioFlags) {
  const ZORSentenceSchema* schema = ZORSentence::FindSchema(iKey);
  if (schema == nullptr) return;
  // Weblate's check of ICU patterns, told that a plural may move to
  // another argument and that a language has its own categories: Polish
  // must put the plural on the count it agrees with, whichever English
  // chose, and has few and many where English has none; check and import
  // hold every plural to the file's language's categories instead.
  ioFlags.push_back("icu-message-format");
  ioFlags.push_back("icu-flags:-types:-submessage_selectors");
  ioComments.push_back(
      "A whole sentence in ICU MessageFormat, written instead of the pieces of its diagnosis. "
      "Keep each {argument} name; plural and number may be used on any of them.");
  if (const OmbrelFindingInfo* finding = FindingOf(iKey)) {
    for (int a = 0; a < finding->ArgumentCount; ++a) {
      const OmbrelFindingArgument& argument = finding->Arguments[a];
      ioComments.push_back("{" + std::string(argument.Name) +
                           "}: " + std::string(argument.Meaning) + ", for example " +
                           std::string(argument.Example) + ".");
    }
  }
  ioComments.push_back(
      "Write an apostrophe as \u2019, not ': ICU takes a ' before a brace for a quote, which "
      "hides the number that follows; '' writes a straight one.");
  // A template has no language: its comment must not name English's
  // categories, which msgmerge would carry into every language's file.
  if (iLanguage.empty()) {
    ioComments.push_back(
        "Plural categories: those of the file's language, every plural needs other "
        "(ombrel-report po update names them here).");
    return;
  }
  ioComments.push_back("Plural categories of " + iLanguage + ": " +
                       Joined(ZORSentence::PluralCategories(iLanguage), ", ") +
                       " (every plural needs other).");
}

std::vector<ZORCatalogDiagnostic> CheckSentences(const std::string& iFile,
                                                 const std::vector<ZORCatalogEntry>& iEntries) {
  std::vector<ZORCatalogDiagnostic> findings;
  const bool any = std::any_of(iEntries.begin(), iEntries.end(), [](const ZORCatalogEntry& e) {
    return ZORSentence::IsSentenceKey(e.Key);
  });
  if (!any) return findings;
  std::ifstream in(iFile, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  ZORSentence::CheckEntries(content.str(), iFile, iEntries, true, findings);
  // What a load lets pass without a word, at its place in the file.
  const std::string language(ZORSentence::LanguageOfFile(iFile));
  for (const ZORCatalogEntry& e : iEntries) {
    if (!ZORSentence::IsSentenceKey(e.Key)) continue;
    for (const SentenceFinding& f : LintSentence(e.Key, e.Text, language)) {
      if (f.What == SentenceFinding::Kind::Library || f.What == SentenceFinding::Kind::Braces) {
        continue;
      }
      // A misspelt category is why the plural lacks the one it meant: the
      // library's "lacks" of the same sentence would only repeat it.
      if (f.What == SentenceFinding::Kind::Category && f.Error) {
        const std::string lacking = "sentence '" + e.Key + "': ";
        findings.erase(std::remove_if(findings.begin(), findings.end(),
                                      [&](const ZORCatalogDiagnostic& d) {
                                        return d.Message.rfind(lacking, 0) == 0 &&
                                               d.Message.find("lacks the categories") !=
                                                   std::string::npos;
                                      }),
                       findings.end());
      }
      const std::pair<int, int> at = CatalogTextPosition(content.str(), e.Line, e.Column, f.Offset);
      ZORCatalogDiagnostic d;
      d.File = iFile;
      d.Line = at.first;
      d.Column = at.second;
      d.Message = "sentence '" + e.Key + "': " + f.Message;
      d.Severity = f.Error ? ZORCatalogSeverity::Error : ZORCatalogSeverity::Warning;
      findings.push_back(std::move(d));
    }
  }
  std::stable_sort(findings.begin(), findings.end(),
                   [](const ZORCatalogDiagnostic& a, const ZORCatalogDiagnostic& b) {
                     return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
                   });
  return findings;
}

void PreviewSentences(const ZORMsgCatalog& iCatalog, Streams& ioStreams) {
  const Console& console = ioStreams.Terminal;
  bool first = true;
  for (const ZORSentenceSchema* schema : ZORSentence::Schemas()) {
    const ZORString key(schema->Key.data(), schema->Key.size());
    const std::string pattern(iCatalog.GetCatalogMsg(key).GetText());
    if (pattern.empty()) continue;
    const std::string language = iCatalog.GetProviderLanguage(key);
    if (first) {
      ioStreams.Out << '\n'
                    << Painted(console, Paint::Bold,
                               "Sentences, each beside the text of its pieces for the same values")
                    << '\n';
      first = false;
    }
    const OmbrelFindingInfo* finding = FindingOf(schema->Key);
    if (finding == nullptr) continue;
    const std::vector<std::string> categories = ZORSentence::PluralCategories(language);
    ioStreams.Out << '\n'
                  << Painted(console, Paint::Cyan,
                             std::string(schema->Key) + " (" + language + ": " +
                                 Joined(categories, ", ") + ")")
                  << '\n';
    const std::vector<CategorySample> samples = CategorySamples(language);
    std::vector<double> values;
    bool failed = false;
    // Each number that a plural may choose by, at each category's samples;
    // the rate follows the counts.
    for (int sampled = 0; sampled < finding->ArgumentCount && !failed; ++sampled) {
      if (finding->Arguments[sampled].Role == OmbrelArgumentRole::Rate) continue;
      const std::string argument(finding->Arguments[sampled].Name);
      for (const CategorySample& sample : samples) {
        if (!SampleValues(*finding, sampled, sample.Value, values)) continue;
        std::vector<ZORSentenceArgument> arguments;
        std::string label;
        std::size_t i = 0;
        for (const std::string_view name : schema->Arguments) {
          arguments.emplace_back(name, values[i]);
          char value[32];
          std::snprintf(value, sizeof value, "%.10g", values[i]);
          label += (label.empty() ? "" : ", ") + std::string(name) + "=" + value;
          ++i;
        }
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.10g", sample.Value);
        label = "{" + argument + "} " + sample.Category + " " + shown + ": " + label;
        std::string text;
        ZORSentenceProblem problem;
        if (!ZORSentence::Render(schema->Key, pattern, language, arguments, text, problem)) {
          ioStreams.Out << "    " << Painted(console, Paint::Red, problem.Message) << '\n';
          failed = true;
          break;
        }
        ioStreams.Out << "    " << Painted(console, Paint::Dim, label) << '\n'
                      << "    " << text << '\n'
                      << "    " << Painted(console, Paint::Dim, "pieces: ")
                      << PiecesText(*finding, values) << '\n';
      }
    }
  }
}

std::string SentenceTexts(std::string_view iPattern) {
  std::string seen;
  ChangeSentenceTexts(iPattern, [&seen](std::string_view iText) {
    seen.append(iText);
    seen += ' ';
    return std::string(iText);
  });
  return seen;
}

std::string ChangeSentenceTexts(std::string_view iPattern,
                                const std::function<std::string(std::string_view)>& iChange) {
  // A stack of what each open brace opened: an argument (its name, type,
  // style and selectors stay) or a message of a plural (text again).
  std::vector<bool> inArgument;  // true: an argument; false: a message
  std::string out;
  std::string text;  // literal text waiting for iChange
  const auto flush = [&] {
    if (!text.empty()) out += iChange(text);
    text.clear();
  };
  for (std::size_t i = 0; i < iPattern.size(); ++i) {
    const char c = iPattern[i];
    const bool inMessage = inArgument.empty() || !inArgument.back();
    if (inMessage) {
      // ICU quotes only from a ' before a syntax character (or a second
      // '): any other apostrophe is text, as in "body's".
      const char next = i + 1 < iPattern.size() ? iPattern[i + 1] : '\0';
      const bool quotes = next == '{' || next == '}' || next == '|' || next == '\'' ||
                          (next == '#' && !inArgument.empty());
      if (c == '\'' && quotes) {
        // A quoted run of syntax characters stays whole; "''" is one quote.
        const std::size_t end = iPattern.find('\'', i + 1);
        flush();
        const std::size_t stop = end == std::string_view::npos ? iPattern.size() : end + 1;
        out.append(iPattern.substr(i, stop - i));
        i = stop - 1;
        continue;
      }
      if (c == '{' || c == '}' || (c == '#' && !inArgument.empty())) {
        flush();
        out += c;
        if (c == '{') inArgument.push_back(true);
        if (c == '}' && !inArgument.empty()) inArgument.pop_back();
        continue;
      }
      text += c;
      continue;
    }
    out += c;
    if (c == '{') inArgument.push_back(false);  // a message of a plural
    if (c == '}') inArgument.pop_back();
  }
  flush();
  return out;
}

}  // namespace ombrel_report_tool
