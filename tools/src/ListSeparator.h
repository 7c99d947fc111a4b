// The field separator that a spreadsheet of a language expects in CSV: a
// semicolon where the language's decimal mark is a comma (so that 1,5 stays
// one number), else a comma. The decimal mark is ICU's (CLDR's) for the
// language, never the process locale's.
//
// Stateless; any thread may call it.
#ifndef ListSeparator_h
#define ListSeparator_h

#include <string>

#include "OmbrelReportWriter.h"

namespace ombrel_report_tool {

// iLanguage as the catalogs name it ("fr", "de_CH"); an unknown or empty
// one gets the comma.
OmbrelCsvSeparator ListSeparatorOf(const std::string& iLanguage);

// The language that gives the report page its labels in the process's
// catalog settings: the language a reader of the files reads.
std::string PageLanguage();

}  // namespace ombrel_report_tool

#endif
