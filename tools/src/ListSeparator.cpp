/*
 * Derives the CSV separator from ICU's decimal mark, and the page's language from its message
 * catalog.
 */
#include "ListSeparator.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

#include "ZORMsgCatalog.h"
#include "ZORString.h"

namespace ombrel_report_tool {

OmbrelCsvSeparator ListSeparatorOf(const std::string& iLanguage) {
  if (iLanguage.empty()) return OmbrelCsvSeparator::Comma;
  UErrorCode status = U_ZERO_ERROR;
  const icu::DecimalFormatSymbols symbols(icu::Locale(iLanguage.c_str()), status);
  // ICU's warnings, such as falling back to a parent locale's data, do not count as failures here.
  if (U_FAILURE(status)) return OmbrelCsvSeparator::Comma;
  const icu::UnicodeString& mark =
      symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
  // "de" has the mark "," and gets a semicolon; "en" has "." and gets a comma.
  return mark == icu::UnicodeString(u",") ? OmbrelCsvSeparator::Semicolon
                                          : OmbrelCsvSeparator::Comma;
}

std::string PageLanguage() {
  ZORMsgCatalog catalog;
  if (catalog.LoadMsgCatalog(ZORString("OmbrelReportPage_msg"), nullptr) == 0) return "en";
  // The title alone decides, whatever language the other labels come from.
  const std::string language = catalog.GetProviderLanguage(ZORString("OmbrelReportPage.Title"));
  return language.empty() ? "en" : language;
}

}  // namespace ombrel_report_tool
