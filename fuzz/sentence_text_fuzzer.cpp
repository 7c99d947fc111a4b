// Fuzz target of the sentences: any text given to a sentence key, in a
// catalog file of one of a few languages, must either load or be refused at
// a place inside the file; check must accept what a load accepts; and a
// sentence that loads must render every kind of number, or refuse it (a
// skeleton may have no form for infinity): the pieces then serve.
//
// Input: a first byte that picks the sentence key and the language, then
// the pattern.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "ZORCatalogParser.h"
#include "ZORCatalogTable.h"
#include "ZORSentence.h"
#include "ZORSentenceTable.h"
#include "fuzz_check.h"

namespace {

constexpr const char* kLanguages[] = {"en", "fr", "de", "pl", "ar", "ja", "fr_CA", "cy"};

// The pattern as a catalog text: quotes, backslashes and controls escaped.
std::string Quoted(std::string_view iPattern) {
  std::string quoted = "\"";
  for (const char c : iPattern) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (b < 0x20 || b == 0x7F) {
      static const char kHex[] = "0123456789ABCDEF";
      quoted += "\\u00";
      quoted += kHex[b >> 4];
      quoted += kHex[b & 15];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  if (iSize == 0) return 0;
  const std::vector<const ZORSentenceSchema*>& schemas = ZORSentence::Schemas();
  const ZORSentenceSchema& schema = *schemas[iData[0] % schemas.size()];
  const std::string language = kLanguages[(iData[0] / schemas.size()) % 8];
  const std::string_view pattern(reinterpret_cast<const char*>(iData + 1), iSize - 1);

  const std::string fileName = "/fuzz/" + language + "/OmbrelReport_msg.catalog";
  const std::string content =
      "// a sentence\n" + std::string(schema.Key) + " =\n    " + Quoted(pattern) + ";\n";
  zor_catalog::Table table;
  std::vector<ZORCatalogDiagnostic> errors;
  if (!zor_catalog::ParseInto(content, fileName, table, errors)) return 0;  // not UTF-8
  const zor_sentence::SentenceSet& sentences =
      zor_sentence::CompileInto(table, content, fileName, language);
  errors = sentences.errors;
  const int lines = 3;
  for (const ZORCatalogDiagnostic& error : errors) {
    FUZZ_CHECK(error.File == fileName);
    FUZZ_CHECK(error.Line >= 2 && error.Line <= lines);
    FUZZ_CHECK(error.Column >= 1);
  }
  const bool loaded = !sentences.patterns.empty();
  FUZZ_CHECK(loaded == errors.empty());

  ZORSentenceProblem problem;
  const std::string text(table.TextOf(table.entries.front()));
  FUZZ_CHECK(ZORSentence::Check(schema.Key, text, language, false, problem) == loaded);
  if (!loaded) {
    FUZZ_CHECK(problem.Offset <= text.size());
    FUZZ_CHECK(!problem.Message.empty());
    return 0;
  }
  ZORSentence::Check(schema.Key, text, language, true, problem);

  const zor_sentence::Pattern* compiled = sentences.Find(schema.Key);
  FUZZ_CHECK(compiled != nullptr);
  std::vector<double> samples = ZORSentence::PluralSamples(language);
  for (const double extreme :
       {-0.0, -1.0, 1e-300, 1e308, std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), 2147483647.0, -2147483648.0}) {
    samples.push_back(extreme);
  }
  for (const double sample : samples) {
    std::vector<double> values(schema.Arguments.size(), sample);
    std::string rendered;
    // A count is an int of the caller's: whole and within range.
    const bool whole = std::isfinite(sample) && sample == std::floor(sample);
    if (!whole) {
      std::size_t i = 0;
      for (const std::string_view name : schema.Arguments) {
        for (const std::string_view count : schema.Counts) {
          if (name == count) values[i] = 3;
        }
        ++i;
      }
    }
    compiled->Render(values.data(), values.size(), rendered);
  }
  return 0;
}
