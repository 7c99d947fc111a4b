// ZORSentencePattern: one sentence pattern, checked against its schema and
// kept ready to render. Internal to the platform library; the only file that
// sees ICU's types is its source.
//
// A pattern is checked once, when it is made: syntax, argument names, types
// and number styles; its plural rules and number formats are made then too.
// It renders the parts that ICU's MessagePattern finds with those, rather
// than through ICU's MessageFormat: that one fills members of its own while
// it formats, so it cannot be shared between threads, and when memory runs
// out there it may choose a wrong plural form without a word. ICU's number
// formatters and plural rules are immutable, so a pattern is too: any number
// of threads may render it at once.
#ifndef ZORSentencePattern_h
#define ZORSentencePattern_h

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ZORSentence.h"

namespace zor_sentence {

// A schema names a few arguments; rendering keeps them on the stack, and a
// writer passes at most this many values.
inline constexpr std::size_t kMaxArguments = 8;

// What the patterns of one language share: its plural rules and the number
// forms that need no skeleton. Immutable once made, and kept for the
// process (a few dozen languages at most) so that every load of the
// language shares it.
struct LanguageKit;

// The kit of a language, null when ICU has no rules or forms for it. Throws
// std::bad_alloc when memory runs out. Safe on any thread.
std::shared_ptr<LanguageKit> MakeLanguageKit(std::string_view iLanguage);

class Pattern {
 public:
  // The checked pattern, or null with oProblem filled when it is refused.
  // Throws std::bad_alloc when memory runs out. The second form shares the
  // kit of the other patterns of its file. iText must outlive the pattern
  // (a catalog's text does: its table keeps the pattern).
  static std::unique_ptr<Pattern> Make(const ZORSentenceSchema& iSchema, std::string_view iText,
                                       std::string_view iLanguage, bool iStrictPlurals,
                                       ZORSentenceProblem& oProblem);
  static std::unique_ptr<Pattern> Make(const ZORSentenceSchema& iSchema, std::string_view iText,
                                       const std::shared_ptr<LanguageKit>& iKit,
                                       bool iStrictPlurals, ZORSentenceProblem& oProblem);
  // The pattern of a catalog's sentence (not strict), owning its text, and
  // shared with every catalog that holds the same text for the same key in
  // a language of the same kit: a reload of a file whose sentences did not
  // change compiles none of them again. Null with oProblem when refused.
  static std::shared_ptr<const Pattern> Shared(const ZORSentenceSchema& iSchema,
                                               std::string_view iText,
                                               const std::shared_ptr<LanguageKit>& iKit,
                                               ZORSentenceProblem& oProblem);
  ~Pattern();
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  // The sentence for iValues, in the order of the schema's arguments, into
  // oText (replacing what it held). False when ICU cannot render it for a
  // reason other than memory; std::bad_alloc when memory runs out.
  bool Render(const double* iValues, std::size_t iCount, std::string& oText) const;

  const ZORSentenceSchema& Schema() const noexcept { return *_Schema; }

  struct Data;  // what ICU builds from, in the source only

 private:
  explicit Pattern(std::unique_ptr<Data> iData) noexcept;
  void OwnText();  // copies the text that it viewed, to outlive it
  std::unique_ptr<Data> _Data;
  const ZORSentenceSchema* _Schema = nullptr;
};

// The plural categories of a language and values that reach each of them.
std::vector<std::string> PluralCategories(std::string_view iLanguage);
std::vector<double> PluralSamples(std::string_view iLanguage);

}  // namespace zor_sentence

#endif
