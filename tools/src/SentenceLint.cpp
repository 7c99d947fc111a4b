#include "SentenceLint.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>

#include "Commands.h"
#include "ZORSentence.h"

namespace ombrel_report_tool {

namespace {

constexpr std::string_view kCategories[] = {"zero", "one", "two", "few", "many", "other"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A walk of a pattern that knows as much of ICU's syntax as the findings
// need: quoting, arguments, their types and the selectors of plurals.
class Walk {
 public:
  Walk(std::string_view iPattern, const std::string& iLanguage,
       std::vector<SentenceFinding>& oFindings)
      : _Text(iPattern),
        _Language(iLanguage),
        _Findings(oFindings),
        _Categories(ZORSentence::PluralCategories(iLanguage)) {}

  // False when the braces do not pair: nothing more can be told then.
  bool Braces() {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < _Text.size(); ++i) {
      const char c = _Text[i];
      if (c == '\'') {
        // ICU quotes from a ' before a syntax character to the next ';
        // '' is one apostrophe.
        if (i + 1 < _Text.size() && _Text[i + 1] == '\'') {
          ++i;
          continue;
        }
        if (i + 1 < _Text.size() && (_Text[i + 1] == '{' || _Text[i + 1] == '}')) {
          const std::size_t end = _Text.find('\'', i + 1);
          const std::string_view run =
              _Text.substr(i + 1, (end == std::string_view::npos ? _Text.size() : end) - i - 1);
          if (!HoldsArgument(run)) {
            // A brace quoted on purpose ('{' is a brace shown as it is).
            if (end == std::string_view::npos) break;
            i = end;
            continue;
          }
          _Findings.push_back(
              {i, true,
               "this ' starts an ICU quote, so the " + Quoted(i + 1) +
                   " after it is shown as it is written and its number is lost: write the "
                   "apostrophe as \u2019 (d\u2019{gap}) or as '' (d''{gap})",
               SentenceFinding::Kind::Quote});
        }
        continue;
      }
      if (c == '{') open.push_back(i);
      if (c == '}') {
        if (open.empty()) {
          _Findings.push_back({i, true, "this } closes no brace: remove it, or open its { before",
                               SentenceFinding::Kind::Braces});
          return false;
        }
        open.pop_back();
      }
    }
    for (const std::size_t at : open) {
      _Findings.push_back({at, true,
                           "the brace opened here is never closed: add its } where its " +
                               std::string(IsArgumentStart(at) ? "argument" : "text") + " ends",
                           SentenceFinding::Kind::Braces});
    }
    return open.empty();
  }

  // The selectors of every plural, and the names of the arguments used.
  void Arguments(std::vector<std::string>& oUsed) { Message(0, _Text.size(), oUsed, 0); }

 private:
  // Whether a quoted run holds what reads as an argument: "{name}" or
  // "{name, ...".
  static bool HoldsArgument(std::string_view iRun) {
    for (std::size_t at = iRun.find('{'); at != std::string_view::npos;
         at = iRun.find('{', at + 1)) {
      std::size_t i = at + 1;
      while (i < iRun.size() && IsBlank(iRun[i])) ++i;
      const std::size_t start = i;
      while (i < iRun.size() &&
             (std::isalnum(static_cast<unsigned char>(iRun[i])) != 0 || iRun[i] == '_')) {
        ++i;
      }
      while (i < iRun.size() && IsBlank(iRun[i])) ++i;
      if (i > start && i < iRun.size() && (iRun[i] == '}' || iRun[i] == ',')) return true;
    }
    return false;
  }

  std::string Quoted(std::size_t iAt) const {
    const std::size_t end = _Text.find('}', iAt);
    return std::string(_Text.substr(iAt, end == std::string_view::npos ? 1 : end - iAt + 1));
  }

  bool IsArgumentStart(std::size_t iAt) const {
    std::size_t i = iAt + 1;
    while (i < _Text.size() && IsBlank(_Text[i])) ++i;
    return i < _Text.size() &&
           (std::isalnum(static_cast<unsigned char>(_Text[i])) != 0 || _Text[i] == '_');
  }

  // The end of the brace opened at iOpen (the offset of its '}').
  // The closing ' of a brace quoted on purpose at iAt ('{' shows a brace),
  // or iAt itself when there is none: a quote that hides an argument is
  // told by Braces and read here as if it were not there.
  std::size_t QuotedRunEnd(std::size_t iAt) const {
    if (_Text[iAt] != '\'' || iAt + 1 >= _Text.size()) return iAt;
    if (_Text[iAt + 1] == '\'') return iAt + 1;
    if (_Text[iAt + 1] != '{' && _Text[iAt + 1] != '}') return iAt;
    const std::size_t end = _Text.find('\'', iAt + 1);
    const std::size_t stop = end == std::string_view::npos ? _Text.size() : end;
    return HoldsArgument(_Text.substr(iAt + 1, stop - iAt - 1)) ? iAt : stop;
  }

  std::size_t Close(std::size_t iOpen) const {
    int depth = 0;
    for (std::size_t i = iOpen; i < _Text.size(); ++i) {
      i = QuotedRunEnd(i);
      if (i >= _Text.size()) break;
      if (_Text[i] == '{') ++depth;
      if (_Text[i] == '}' && --depth == 0) return i;
    }
    return _Text.size();
  }

  // Deeper than this the library refuses the sentence, and says so: the
  // walk goes no further, so that a pattern of a thousand nested plurals
  // costs neither the stack nor quadratic time.
  static constexpr int kMaxDepth = 12;

  void Message(std::size_t iBegin, std::size_t iEnd, std::vector<std::string>& oUsed, int iDepth) {
    if (iDepth > kMaxDepth) return;
    for (std::size_t i = iBegin; i < iEnd; ++i) {
      i = QuotedRunEnd(i);
      if (i >= iEnd) break;
      if (_Text[i] != '{') continue;
      const std::size_t close = Close(i);
      Argument(i, close, oUsed, iDepth);
      i = close;
    }
  }

  std::string_view Word(std::size_t& ioAt, std::size_t iEnd) const {
    while (ioAt < iEnd && IsBlank(_Text[ioAt])) ++ioAt;
    const std::size_t start = ioAt;
    while (ioAt < iEnd && !IsBlank(_Text[ioAt]) && _Text[ioAt] != ',' && _Text[ioAt] != '{' &&
           _Text[ioAt] != '}') {
      ++ioAt;
    }
    return _Text.substr(start, ioAt - start);
  }

  void Argument(std::size_t iOpen, std::size_t iClose, std::vector<std::string>& oUsed,
                int iDepth) {
    std::size_t at = iOpen + 1;
    const std::string_view name = Word(at, iClose);
    if (!name.empty()) oUsed.emplace_back(name);
    while (at < iClose && IsBlank(_Text[at])) ++at;
    if (at >= iClose || _Text[at] != ',') return;
    ++at;
    const std::string_view type = Word(at, iClose);
    if (type != "plural" && type != "selectordinal" && type != "select") return;
    while (at < iClose && IsBlank(_Text[at])) ++at;
    if (at < iClose && _Text[at] == ',') ++at;
    // Selectors, each followed by its message in braces.
    while (at < iClose) {
      const std::string_view selector = Word(at, iClose);
      const std::size_t start = at - selector.size();
      while (at < iClose && IsBlank(_Text[at])) ++at;
      if (at >= iClose || _Text[at] != '{') return;
      const std::size_t close = Close(at);
      if (type == "plural" && !selector.empty() && selector[0] != '=' &&
          selector.rfind("offset:", 0) != 0) {
        Selector(selector, start);
      }
      Message(at + 1, close, oUsed, iDepth + 1);
      at = close + 1;
    }
  }

  void Selector(std::string_view iSelector, std::size_t iAt) {
    const std::string name = LanguageName(_Language);
    const std::string categories = Joined(_Categories, ", ");
    const bool known = std::find(std::begin(kCategories), std::end(kCategories), iSelector) !=
                       std::end(kCategories);
    if (!known) {
      _Findings.push_back({iAt, true,
                           "'" + std::string(iSelector) + "' is not a plural category; " + name +
                               " has " + categories + " (or =N for one number)",
                           SentenceFinding::Kind::Category});
      return;
    }
    if (std::find(_Categories.begin(), _Categories.end(), iSelector) == _Categories.end()) {
      _Findings.push_back({iAt, false,
                           name + " never uses the category '" + std::string(iSelector) +
                               "': this branch is never shown (" + name + " has " + categories +
                               ")",
                           SentenceFinding::Kind::Category});
    }
  }

  std::string_view _Text;
  const std::string& _Language;
  std::vector<SentenceFinding>& _Findings;
  std::vector<std::string> _Categories;
};

}  // namespace

std::string LanguageName(const std::string& iLanguage) {
  icu::UnicodeString name;
  icu::Locale(iLanguage.c_str()).getDisplayLanguage(icu::Locale::getEnglish(), name);
  std::string text;
  name.toUTF8String(text);
  return text.empty() ? iLanguage : text;
}

std::vector<SentenceFinding> LintSentence(std::string_view iKey, std::string_view iPattern,
                                          const std::string& iLanguage) {
  std::vector<SentenceFinding> findings;
  Walk walk(iPattern, iLanguage, findings);
  if (!walk.Braces()) return findings;
  std::vector<std::string> used;
  walk.Arguments(used);
  const bool typo = std::any_of(findings.begin(), findings.end(), [](const SentenceFinding& f) {
    return f.Error && f.Message.find("is not a plural category") != std::string::npos;
  });
  ZORSentenceProblem problem;
  // A misspelt category is what leaves the plural without the one it
  // meant: the library's "lacks" would only repeat it.
  if (!ZORSentence::Check(iKey, iPattern, iLanguage, true, problem) &&
      !(typo && problem.Message.find("lacks the categories") != std::string::npos)) {
    // Within the pattern whatever the library counted in (a pattern that is
    // no valid UTF-8, which no catalog holds, is counted after its repair).
    findings.push_back({std::min(problem.Offset, iPattern.size()), true, problem.Message});
  }
  if (const ZORSentenceSchema* schema = ZORSentence::FindSchema(iKey)) {
    for (const std::string_view argument : schema->Arguments) {
      if (std::find(used.begin(), used.end(), argument) != used.end()) continue;
      findings.push_back({0, true,
                          "{" + std::string(argument) +
                              "} is left out, so its number is never shown: put {" +
                              std::string(argument) + "} where it reads",
                          SentenceFinding::Kind::LeftOut});
    }
  }
  std::stable_sort(
      findings.begin(), findings.end(),
      [](const SentenceFinding& a, const SentenceFinding& b) { return a.Offset < b.Offset; });
  return findings;
}

}  // namespace ombrel_report_tool
