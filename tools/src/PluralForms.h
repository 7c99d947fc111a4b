// The Plural-Forms header that the gettext tools and translators' editors
// expect for a language. The catalog has no plural texts, but an editor asks
// for the header, and one that is wrong for the language is worse than none.
#ifndef PluralForms_h
#define PluralForms_h

#include <string>

namespace ombrel_report_tool {

// "nplurals=2; plural=(n > 1);" for fr, fr_CA, ...; the form of the whole
// language ("pt_BR") before that of its base ("pt"). Empty for a language
// that is not known here.
std::string PluralFormsFor(const std::string& iLanguage);

}  // namespace ombrel_report_tool

#endif
