// The message keys that the report library looks up in its catalog, kept by
// the tool so that it can tell a catalog what it lacks and what it holds for
// nothing. A test holds this table against the English catalog, which is
// written from the same list.
#ifndef OmbrelReportTool_LibraryKeys_h
#define OmbrelReportTool_LibraryKeys_h

#include <array>
#include <string>
#include <string_view>

namespace OmbrelReportTool {

// The catalog that every lookup of the library names.
inline constexpr std::string_view kCatalogName = "OmbrelReport_msg";
// What every key of the library starts with.
inline constexpr std::string_view kKeyPrefix = "OmbrelReportServices.";

// Every key, in the byte order of their names.
extern const std::array<std::string_view, 51> kLibraryKeys;

bool IsLibraryKey(std::string_view iKey) noexcept;

// "TooSmallFace" and "OmbrelReportServices.TooSmallFace" both name the same
// key; a name that already holds a '.' is taken as a whole key.
std::string FullKey(std::string_view iKey);

}  // namespace OmbrelReportTool

#endif
