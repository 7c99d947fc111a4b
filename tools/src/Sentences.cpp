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
#include "SentenceLint.h"
#include "ZORMsgCatalog.h"
#include "ZORSentence.h"

namespace ombrel_report_tool {

namespace {

struct ArgumentNote {
  std::string_view Key;  // the sentence's name, after "Sentence."
  std::string_view Argument;
  std::string_view Meaning;
  std::string_view Example;
};

constexpr ArgumentNote kNotes[] = {
    {"SetFaceRate", "migrated", "the faces migrated (the second count of the call)", "21"},
    {"SetFaceRate", "total", "the faces in all (the first count)", "25"},
    {"SetFaceRate", "rate", "the success rate, a fraction of 1 (number, percent shows 84%)",
     "0.84"},
    {"SetVolumeRate", "migrated", "the volumes migrated (the second count of the call)", "9"},
    {"SetVolumeRate", "total", "the volumes in all (the first count)", "10"},
    {"SetVolumeRate", "rate", "the success rate, a fraction of 1 (number, percent shows 90%)",
     "0.9"},
    {"SetNumberOfSimplifiedFaces", "faces", "the number of faces simplified", "3"},
    {"ComputeTooLargeGapInfo", "gap", "the gap measured between the two edges", "0.12"},
    {"ComputeTooLargeGapInfo", "allowed", "the largest gap allowed", "0.05"},
    {"SmallElement", "length", "the length of the edge", "0.00053"},
    {"SmallInvalidElement", "length", "the length of the edge", "0.0004"},
    {"TooLargeElement", "low", "the lower end of the interval the edge must fit in", "-2.5"},
    {"TooLargeElement", "high", "the upper end of that interval", "2.5"},
    {"SetGravityGap", "gap", "how far the body's centre of gravity moved", "0.002"},
    {"SetVolumeRatio", "ratio", "the migrated body's volume over the original volume", "1.5"},
    {"IsATooSmallElement", "size", "the size of the surface", "0.5"},
};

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

std::string_view NameOf(std::string_view iKey) {
  const std::size_t mark = iKey.rfind('.');
  return mark == std::string_view::npos ? iKey : iKey.substr(mark + 1);
}

std::string G(double iValue) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", iValue);
  return text;
}

std::string D(double iValue) { return std::to_string(static_cast<int>(iValue)); }

std::string TextOf(const ZORMsgCatalog& iCatalog, std::string_view iKey) {
  return std::string(iCatalog.GetCatalogMsg(ZORString(iKey.data(), iKey.size())).GetText());
}

std::string Piece(const ZORMsgCatalog& iCatalog, std::string_view iName) {
  return TextOf(iCatalog, std::string(kKeyPrefix) + std::string(iName));
}

// What the diagnosis composes from its pieces for the values, in the order
// of the schema's arguments.
std::string PiecesText(const ZORMsgCatalog& iCatalog, std::string_view iName,
                       const std::vector<double>& iValues) {
  const auto value = [&](std::size_t i) { return i < iValues.size() ? iValues[i] : 0.0; };
  if (iName == "SetFaceRate" || iName == "SetVolumeRate") {
    if (static_cast<int>(value(1)) == 0) return std::string();
    const char* closing = iName == "SetFaceRate"           ? "SuccessFaceRate2"
                          : static_cast<int>(value(1)) > 1 ? "SuccessVolumeRate2"
                                                           : "SuccessVolumeRate3";
    return D(value(0)) + Piece(iCatalog, "SuccessRate1") + D(value(1)) + Piece(iCatalog, closing) +
           G(value(2));
  }
  if (iName == "SetNumberOfSimplifiedFaces") {
    return static_cast<int>(value(0)) == 0 ? std::string()
                                           : Piece(iCatalog, "SimplifCheck") + D(value(0));
  }
  if (iName == "ComputeTooLargeGapInfo") {
    return Piece(iCatalog, "TooLargeGap1") + G(value(0)) + Piece(iCatalog, "TooLargeGap2") +
           G(value(1));
  }
  if (iName == "TooLargeElement") {
    return Piece(iCatalog, "TooLargeEdge") + G(value(0)) + " .. " + G(value(1)) + " ]";
  }
  const char* piece = iName == "SmallElement"          ? "TooSmallEdge"
                      : iName == "SmallInvalidElement" ? "SmallInvalidEdge"
                      : iName == "SetGravityGap"       ? "GravityGap"
                      : iName == "SetVolumeRatio"      ? "VolumeRatio"
                                                       : "TooSmallSurface";
  return Piece(iCatalog, piece) + G(value(0));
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

// The example value of an argument, from its note.
double ExampleOf(std::string_view iName, std::string_view iArgument) {
  for (const ArgumentNote& note : kNotes) {
    if (note.Key == iName && note.Argument == iArgument) {
      return std::strtod(std::string(note.Example).c_str(), nullptr);
    }
  }
  return 1;
}

// The values of one preview line: iArgument takes iSample, every other
// argument its example, the counts kept apart ("1 of 25", "30 of 30") and
// the rate their share. False when the sample does not suit the argument
// (a fraction for a count).
bool SampleValues(const ZORSentenceSchema& iSchema, std::string_view iArgument, double iSample,
                  std::vector<double>& oValues) {
  const auto isCount = [&](std::string_view iName) {
    return std::find(iSchema.Counts.begin(), iSchema.Counts.end(), iName) != iSchema.Counts.end();
  };
  const bool whole = iSample == static_cast<double>(static_cast<long long>(iSample));
  if (isCount(iArgument) && !whole) return false;
  const std::string_view name = NameOf(iSchema.Key);
  oValues.clear();
  double migrated = ExampleOf(name, "migrated");
  double total = ExampleOf(name, "total");
  if (iArgument == "migrated") {
    migrated = iSample;
    total = std::max(total, iSample);
  } else if (iArgument == "total") {
    total = std::max(iSample, 1.0);  // a total of 0 writes nothing at all
    migrated = std::min(migrated, total);
  }
  for (const std::string_view a : iSchema.Arguments) {
    if (a == "migrated") {
      oValues.push_back(migrated);
    } else if (a == "total") {
      oValues.push_back(total);
    } else if (a == "rate") {
      oValues.push_back(migrated / total);
    } else if (a == iArgument) {
      oValues.push_back(a == "low" ? -iSample : iSample);
    } else {
      oValues.push_back(ExampleOf(name, a));
    }
  }
  return true;
}

}  // namespace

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
  for (const ArgumentNote& note : kNotes) {
    if (note.Key != NameOf(iKey)) continue;
    ioComments.push_back("{" + std::string(note.Argument) + "}: " + std::string(note.Meaning) +
                         ", for example " + std::string(note.Example) + ".");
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
    for (const std::string_view argument : schema->Arguments) {
      if (argument == "rate" || failed) continue;
      for (const CategorySample& sample : samples) {
        if (!SampleValues(*schema, argument, sample.Value, values)) continue;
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
        label = "{" + std::string(argument) + "} " + sample.Category + " " + shown + ": " + label;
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
                      << PiecesText(iCatalog, NameOf(schema->Key), values) << '\n';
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
