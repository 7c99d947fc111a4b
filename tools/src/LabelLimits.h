// The room that the report page gives its labels: a column header or a
// label of a count, written wider, pushes the table out of its layout or is
// cut. PO files carry it as Weblate's max-length flag, which its editor
// shows and checks. Stateless; any thread may call.
#ifndef LabelLimits_h
#define LabelLimits_h

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel_report_tool {

// The most characters that the label iKey of catalog iCatalog may have; 0
// when it has no limit (a sentence that wraps, a text of the report).
std::size_t LabelLimit(std::string_view iCatalog, std::string_view iKey);

// The flag and the comment of a limited label's PO entry; nothing for the
// others.
void AddPageNotes(std::string_view iCatalog, std::string_view iKey, std::string_view iEnglish,
                  const std::string& iLanguage, std::vector<std::string>& ioComments,
                  std::vector<std::string>& ioFlags);

}  // namespace ombrel_report_tool

#endif
