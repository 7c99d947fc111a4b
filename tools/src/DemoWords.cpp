#include "DemoWords.h"

#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

#include "ZORMsgCatalog.h"

namespace ombrel_report_tool {

namespace {

constexpr std::string_view kCatalog = "OmbrelReportDemo_msg";

std::string Key(std::string_view iName) { return "OmbrelReportDemo." + std::string(iName); }

}  // namespace

DemoWords::DemoWords() = default;

std::string DemoWords::Text(std::string_view iName, Values iValues) const {
  const ZORMsg message = ZORMsgCatalog::FindMsg(kCatalog, Key(iName));
  std::string text(message.IsEmpty() != 0 ? iName : message.GetText());
  for (const auto& [name, value] : iValues) {
    const std::string braced = "{" + std::string(name) + "}";
    const std::size_t at = text.find(braced);
    if (at != std::string::npos) text.replace(at, braced.size(), value);
  }
  return text;
}

std::string DemoWords::PageLabel(std::string_view iName) const {
  const ZORMsg message =
      ZORMsgCatalog::FindMsg("OmbrelReportPage_msg", "OmbrelReportPage." + std::string(iName));
  return std::string(message.IsEmpty() != 0 ? iName : message.GetText());
}

std::string DemoWords::Count(std::string_view iName, long long iCount) const {
  const ZORMsg message = ZORMsgCatalog::FindMsg(kCatalog, Key(iName));
  const std::string pattern(message.IsEmpty() != 0 ? std::string_view() : message.GetText());
  // The rules of the language whose catalog gave the pattern: a Polish file
  // that lacks a count leaves it to English, in English's forms.
  ZORMsgCatalog catalog;
  std::string language = "en";
  if (catalog.LoadMsgCatalog(ZORString(std::string(kCatalog).c_str()), nullptr) != 0) {
    const std::string provider = catalog.GetProviderLanguage(ZORString(Key(iName).c_str()));
    if (!provider.empty()) language = provider;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::MessageFormat format(icu::UnicodeString::fromUTF8(pattern),
                                  icu::Locale(language.c_str()), status);
  const icu::UnicodeString names[] = {u"n"};
  const icu::Formattable values[] = {icu::Formattable(static_cast<int64_t>(iCount))};
  icu::UnicodeString text;
  if (U_SUCCESS(status)) format.format(names, values, 1, text, status);
  if (pattern.empty() || U_FAILURE(status))
    return std::string(iName) + " " + std::to_string(iCount);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace ombrel_report_tool
