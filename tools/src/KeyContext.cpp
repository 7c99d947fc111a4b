#include "KeyContext.h"

#include <algorithm>

#include "Diagnoses.h"
#include "LibraryKeys.h"
#include "Preview.h"

namespace ombrel_report_tool {

std::map<std::string, KeyContext> KeyContexts(const CatalogFolders& iFolders) {
  const ScopedCatalogSettings settings(std::string("en"), iFolders);
  std::map<std::string, KeyContext> contexts;
  for (const auto& entry : KeysInContext()) {
    // Named, not bound: C++17 lambdas cannot capture a structured binding.
    const std::string_view key = entry.first;
    const std::vector<KeyInContext>& places = entry.second;
    KeyContext& context = contexts[std::string(key)];
    for (const Diagnosis* d : DiagnosesUsing(key)) {
      context.Operations.push_back(std::string(ClassName(d->Class)) +
                                   "::" + std::string(d->Operation) + "()");
    }
    for (std::size_t n = 0; n < kProgressBarKeys.size(); ++n) {
      if (kProgressBarKeys[n] == key)
        context.Operations.push_back(ProgressBarLabel(static_cast<int>(n)));
    }
    // The first place where the key's own text shows: a diagnosis may look
    // a key up that its sample leaves out of the text, or exchange it.
    for (const KeyInContext& place : places) {
      const bool shown = std::any_of(place.Pieces.begin(), place.Pieces.end(),
                                     [&](const TextPiece& p) { return p.Key == key; });
      if (!shown) continue;
      // A progress bar comment reads alone: its sentence would say nothing more.
      if (place.Pieces.size() > 1 || !DiagnosesUsing(key).empty()) {
        context.Sentence = MarkedText(place.Pieces, key, kPieceOpen, kPieceClose);
      }
      break;
    }
  }
  return contexts;
}

}  // namespace ombrel_report_tool
