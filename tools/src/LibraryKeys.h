// The message keys that the report library looks up in its catalog, so that
// the tool can tell a catalog what it lacks and what it holds for nothing:
// the keys of the diagnoses' rows and those of the progress bar comments.
// A test holds them against a list of its own and the English catalog.
#ifndef LibraryKeys_h
#define LibraryKeys_h

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel_report_tool {

// The catalog that every lookup of the library names.
inline constexpr std::string_view kCatalogName = "OmbrelReport_msg";
// What every key of the library starts with.
inline constexpr std::string_view kKeyPrefix = "OmbrelReportServices.";

// The texts of GetProgressBarComment(0) to (3), in that order.
inline constexpr std::array<std::string_view, 4> kProgressBarKeys = {
    "OmbrelReportServices.ProgressBarComment0", "OmbrelReportServices.ProgressBarComment1",
    "OmbrelReportServices.ProgressBarComment2", "OmbrelReportServices.ProgressBarComment3"};

// Every key once, in the byte order of their names. Built on first use;
// any thread may read it. The sentence keys, which a catalog may leave out,
// are not among them.
const std::vector<std::string_view>& LibraryKeys();

// One of LibraryKeys(), or a sentence key of the library.
bool IsLibraryKey(std::string_view iKey);

// "TooSmallFace" and "OmbrelReportServices.TooSmallFace" both name the same
// key; a name that already holds a '.' is taken as a whole key.
std::string FullKey(std::string_view iKey);

}  // namespace ombrel_report_tool

#endif
