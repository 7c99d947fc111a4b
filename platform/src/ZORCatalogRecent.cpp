#include "ZORCatalogRecent.h"

namespace zor_catalog {

RecentDefaults gRecentDefaults;
std::atomic<std::uint64_t> gLoadGeneration{1};

}  // namespace zor_catalog
