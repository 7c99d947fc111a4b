// A language as a catalog folder names it. The library's language chain
// reads POSIX locale names ("pt_BR.UTF-8" gives pt_BR, pt, en), so a catalog
// lies in a folder named language[_TERRITORY]: a language of two or three
// letters in lower case, then a territory of two letters in upper case or of
// three digits. PO headers and editors often write BCP 47 tags instead
// ("pt-BR", "zh-Hant-TW"); these are written in the folder's form, their
// script dropped ("zh_TW"), as a POSIX locale names them. A codeset or
// modifier ("fr_FR.UTF-8", "sr@latin") is dropped as the chain drops it.
//
// Pure functions: any thread may call them.
#ifndef LanguageTag_h
#define LanguageTag_h

#include <optional>
#include <string>
#include <string_view>

namespace ombrel_report_tool {

// The folder name of the language iValue names; nothing when iValue is no
// language tag in either form ("Spanish", "fr_", "").
std::optional<std::string> CatalogLanguage(std::string_view iValue);

}  // namespace ombrel_report_tool

#endif
