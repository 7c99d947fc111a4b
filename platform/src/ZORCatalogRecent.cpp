/*
 * Gives the storage that Find reads and Remember fills.
 */
#include "ZORCatalogRecent.h"

namespace zor_catalog {

// Every way starts null, so Find misses until Remember.
RecentDefaults gRecentDefaults;

}  // namespace zor_catalog
