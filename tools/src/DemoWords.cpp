/*
 * Turns the name of a text into words for the reader by looking its key up in a message catalog. A
 * name whose message comes back empty is shown as it stands, so a lookup has something to print
 * either way. Count and Number also need the language that supplied the text, which LanguageOf
 * finds, and leave plural forms and digit grouping to ICU. The object keeps no state of its own.
 */
#include "DemoWords.h"

#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <memory>

#include "ZORMsgCatalog.h"

namespace ombrel_report_tool {

namespace {

constexpr std::string_view kCatalog = "OmbrelReportDemo_msg";

std::string Key(std::string_view iName) { return "OmbrelReportDemo." + std::string(iName); }

// The language of the catalog that gives text iName: a Polish file that
// lacks it leaves it to English, in English's forms.
std::string LanguageOf(std::string_view iName) {
  // Asks the catalog which language provides this one key, because a fallback can differ from key
  // to key. A zero from the load, or an empty provider, ends in "en".
  ZORMsgCatalog catalog;
  if (catalog.LoadMsgCatalog(ZORString(std::string(kCatalog).c_str()), nullptr) != 0) {
    const std::string provider = catalog.GetProviderLanguage(ZORString(Key(iName).c_str()));
    if (!provider.empty()) return provider;
  }
  return "en";
}

}  // namespace

DemoWords::DemoWords() = default;

std::string DemoWords::Text(std::string_view iName, Values iValues) const {
  const ZORMsg message = ZORMsgCatalog::FindMsg(kCatalog, Key(iName));
  std::string text(message.IsEmpty() != 0 ? iName : message.GetText());
  // Pairs are applied in list order to the text as changed so far: "{phase}: {elements}" with
  // phase "Edge" is "Edge: {elements}" before elements is sought. A name that the text lacks is
  // skipped.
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
  const std::string language = LanguageOf(iName);
  UErrorCode status = U_ZERO_ERROR;
  const icu::MessageFormat format(icu::UnicodeString::fromUTF8(pattern),
                                  icu::Locale(language.c_str()), status);
  const icu::UnicodeString names[] = {u"n"};
  // The cast picks Formattable's int64_t constructor; a plain long long is ambiguous where int64_t
  // is long.
  const icu::Formattable values[] = {icu::Formattable(static_cast<int64_t>(iCount))};
  icu::UnicodeString text;
  if (U_SUCCESS(status)) format.format(names, values, 1, text, status);
  // An empty pattern is valid to ICU and would format to nothing, so it is tested apart from the
  // status. Count("bodies", 12) then gives "bodies 12".
  if (pattern.empty() || U_FAILURE(status))
    return std::string(iName) + " " + std::to_string(iCount);
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string DemoWords::Number(std::string_view iName, long long iValue) const {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::NumberFormat> format(
      icu::NumberFormat::createInstance(icu::Locale(LanguageOf(iName).c_str()), status));
  if (U_FAILURE(status) || !format) return std::to_string(iValue);
  icu::UnicodeString text;
  format->format(static_cast<int64_t>(iValue), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace ombrel_report_tool
