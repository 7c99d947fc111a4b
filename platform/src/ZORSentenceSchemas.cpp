// The sentence schemas that libraries register for their catalogs. The
// platform knows none of its own: each library states its sentences once,
// beside the code that passes their arguments, and registers them.
//
// A registered schema lives as long as the process: the patterns compiled
// from it point at it, in tables that are never freed.
#include <deque>
#include <vector>

#include "ZORMutex.h"
#include "ZORSentence.h"

namespace {

struct Registry {
  ZORMutex Lock;
  // A deque keeps their places as it grows.
  std::deque<ZORSentenceSchema> Schemas ZOR_GUARDED_BY(Lock);
};

Registry& TheRegistry() {
  // Never destroyed: a catalog load during another library's exit may
  // still look a schema up.
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

void ZORSentence::RegisterSchemas(const std::vector<ZORSentenceSchema>& iSchemas) {
  Registry& registry = TheRegistry();
  const ZORMutexLock hold(registry.Lock);
  for (const ZORSentenceSchema& schema : iSchemas) {
    bool known = false;
    for (const ZORSentenceSchema& held : registry.Schemas) known = known || held.Key == schema.Key;
    if (!known) registry.Schemas.push_back(schema);
  }
}

const ZORSentenceSchema* ZORSentence::FindSchema(std::string_view iKey) noexcept {
  Registry& registry = TheRegistry();
  const ZORMutexLock hold(registry.Lock);
  for (const ZORSentenceSchema& schema : registry.Schemas) {
    if (schema.Key == iKey) return &schema;
  }
  return nullptr;
}

std::vector<const ZORSentenceSchema*> ZORSentence::Schemas() {
  Registry& registry = TheRegistry();
  const ZORMutexLock hold(registry.Lock);
  std::vector<const ZORSentenceSchema*> all;
  all.reserve(registry.Schemas.size());
  for (const ZORSentenceSchema& schema : registry.Schemas) all.push_back(&schema);
  return all;
}
