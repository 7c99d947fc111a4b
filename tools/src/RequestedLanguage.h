// Telling a user that the language asked for is not what they get: no
// catalog of that language is found (English shows instead), or its catalog
// was found but rejected for its errors.
#ifndef RequestedLanguage_h
#define RequestedLanguage_h

#include <string>
#include <vector>

#include "Commands.h"

namespace ombrel_report_tool {

// After a load for iChain: warns on ioStreams.Err when no language of the
// chain but English has a catalog file in the search path. Returns the first
// language of the chain whose catalog was rejected (the load errors name it;
// ReportLoadErrors tells them), empty when none was.
std::string ReviewRequestedLanguage(const std::vector<std::string>& iChain, Streams& ioStreams);

}  // namespace ombrel_report_tool

#endif
