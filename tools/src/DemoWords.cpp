/*
 * Looks up message texts by key, falling back to the bare name; the constructor settles once how
 * zero is counted, and Count uses that to pick a key for Text.
 */
#include "DemoWords.h"

#include "PluralForms.h"
#include "ZORMsgCatalog.h"

namespace ombrel_report_tool {

namespace {

constexpr std::string_view kCatalog = "OmbrelReportDemo_msg";

std::string Key(std::string_view iName) { return "OmbrelReportDemo." + std::string(iName); }

}  // namespace

DemoWords::DemoWords() {
  ZORMsgCatalog catalog;
  // On a result of 0, _OneForZero stays false, so just 1 takes the singular.
  if (catalog.LoadMsgCatalog(ZORString(std::string(kCatalog).c_str()), nullptr) == 0) return;
  const std::string language = catalog.GetProviderLanguage(ZORString(Key("Bodies").c_str()));
  // The rule (n > 1) is false for 0 and 1 alike; the search needs this exact spelling, spaces
  // included.
  _OneForZero = PluralFormsFor(language).find("(n > 1)") != std::string::npos;
}

std::string DemoWords::Text(std::string_view iName, Values iValues) const {
  const ZORMsg message = ZORMsgCatalog::FindMsg(kCatalog, Key(iName));
  std::string text(message.IsEmpty() != 0 ? iName : message.GetText());
  for (const auto& [name, value] : iValues) {
    const std::string braced = "{" + std::string(name) + "}";
    const std::size_t at = text.find(braced);
    // Replaces the first occurrence only; a value the text doesn't name is dropped.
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
  const bool one = iCount == 1 || (iCount == 0 && _OneForZero);
  // Count("Bodies", 1) reads OmbrelReportDemo.BodiesOne, with "1" for {n}.
  return Text(one ? std::string(iName) + "One" : std::string(iName),
              {{"n", std::to_string(iCount)}});
}

}  // namespace ombrel_report_tool
