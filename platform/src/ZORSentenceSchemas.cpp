// The sentence keys that the report library writes, with the arguments of
// each in the order that its diagnosis passes them. Loads refuse any other
// sentence key, and any other argument name.
#include <vector>

#include "ZORSentence.h"

namespace {

// The rates: `migrated` is the count written first (the second argument of
// the diagnosis), `total` the one that chooses the closing text.
const ZORSentenceSchema kSchemas[] = {
    {"OmbrelReportServices.Sentence.SetFaceRate", {"migrated", "total", "rate"},
     {"migrated", "total"}},
    {"OmbrelReportServices.Sentence.SetVolumeRate", {"migrated", "total", "rate"},
     {"migrated", "total"}},
    {"OmbrelReportServices.Sentence.SetNumberOfSimplifiedFaces", {"faces"}, {"faces"}},
    {"OmbrelReportServices.Sentence.ComputeTooLargeGapInfo", {"gap", "allowed"}, {}},
    {"OmbrelReportServices.Sentence.SmallElement", {"length"}, {}},
    {"OmbrelReportServices.Sentence.SmallInvalidElement", {"length"}, {}},
    {"OmbrelReportServices.Sentence.TooLargeElement", {"low", "high"}, {}},
    {"OmbrelReportServices.Sentence.SetGravityGap", {"gap"}, {}},
    {"OmbrelReportServices.Sentence.SetVolumeRatio", {"ratio"}, {}},
    {"OmbrelReportServices.Sentence.IsATooSmallElement", {"size"}, {}},
};

}  // namespace

const ZORSentenceSchema* ZORSentence::FindSchema(std::string_view iKey) noexcept {
  for (const ZORSentenceSchema& schema : kSchemas) {
    if (schema.Key == iKey) return &schema;
  }
  return nullptr;
}

const std::vector<const ZORSentenceSchema*>& ZORSentence::Schemas() {
  static const std::vector<const ZORSentenceSchema*> schemas = [] {
    std::vector<const ZORSentenceSchema*> all;
    for (const ZORSentenceSchema& schema : kSchemas) all.push_back(&schema);
    return all;
  }();
  return schemas;
}
