#include "Sentences.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Console.h"
#include "LibraryKeys.h"
#include "OmbrelFindings.h"
#include "ZORMsgCatalog.h"
#include "ZORSentence.h"

namespace ombrel_report_tool {

namespace {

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

// The values of one preview line for sample iSample: every count takes the
// sample (whole samples only), the rate the share they give, and a range
// runs from minus the sample to it. False when the sample does not suit.
bool SampleValues(const OmbrelFindingInfo& iFinding, double iSample, std::vector<double>& oValues) {
  const bool whole = iSample == static_cast<double>(static_cast<long long>(iSample));
  oValues.clear();
  for (int a = 0; a < iFinding.ArgumentCount; ++a) {
    const OmbrelFindingArgument& argument = iFinding.Arguments[a];
    if (argument.IsCount && !whole) return false;
    if (argument.Role == OmbrelArgumentRole::Rate) {
      oValues.push_back(iSample == 0 ? 0.0 : 1.0);
    } else if (argument.NothingWhenZero && argument.Role == OmbrelArgumentRole::Total) {
      // A total of 0 writes nothing at all: the sentence is shown over one.
      oValues.push_back(iSample == 0 ? 1.0 : iSample);
    } else if (argument.Role == OmbrelArgumentRole::AllowedLow) {
      oValues.push_back(-iSample);
    } else {
      oValues.push_back(iSample);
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
  ioFlags.push_back("icu-message-format");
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
  const std::string language = iLanguage.empty() ? std::string("en") : iLanguage;
  ioComments.push_back("Plural categories of " + language + ": " +
                       Joined(ZORSentence::PluralCategories(language), ", ") +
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
  return findings;
}

std::string SentenceRefusal(const std::string& iKey, const std::string& iText,
                            const std::string& iLanguage) {
  ZORSentenceProblem problem;
  if (!ZORSentence::IsSentenceKey(iKey) ||
      ZORSentence::Check(iKey, iText, iLanguage, false, problem)) {
    return std::string();
  }
  return "sentence '" + iKey + "': " + problem.Message;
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
    std::vector<double> values;
    for (const double sample : ZORSentence::PluralSamples(language)) {
      if (!SampleValues(*finding, sample, values)) continue;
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
      std::string text;
      ZORSentenceProblem problem;
      if (!ZORSentence::Render(schema->Key, pattern, language, arguments, text, problem)) {
        ioStreams.Out << "    " << Painted(console, Paint::Red, problem.Message) << '\n';
        break;
      }
      ioStreams.Out << "    " << Painted(console, Paint::Dim, label) << '\n'
                    << "    " << text << '\n'
                    << "    " << Painted(console, Paint::Dim, "pieces: ")
                    << PiecesText(*finding, values) << '\n';
    }
  }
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
      if (c == '\'') {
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
