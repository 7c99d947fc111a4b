/*
 * Finds a language's plural header in a fixed table, trying the full name first and then the part
 * before the '_'.
 */
#include "PluralForms.h"

#include <string_view>

namespace ombrel_report_tool {

namespace {

struct Form {
  std::string_view Languages;  // separated by blanks
  std::string_view Header;
};

// The forms of the gettext manual.
constexpr Form kForms[] = {
    {"ja ko zh vi th id ms lo km my", "nplurals=1; plural=0;"},
    {"en de nl sv da no nb nn fo is es it pt el bg fi et hu eu ca gl eo af sq tr az ka kk ky "
     "mn ur hi bn ta te ml kn mr gu pa ne sw",
     "nplurals=2; plural=(n != 1);"},
    {"fr pt_BR oc br ln fil ti am", "nplurals=2; plural=(n > 1);"},
    {"ru uk be sr hr bs",
     "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
     "n%100>=20) ? 1 : 2);"},
    {"pl",
     "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"},
    {"cs sk", "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;"},
    {"lt",
     "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || n%100>=20) ? 1 : "
     "2);"},
    {"lv", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2);"},
    {"ro", "nplurals=3; plural=(n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2);"},
    {"ga", "nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;"},
    {"sl", "nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);"},
    {"ar",
     "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
     "n%100>=11 ? 4 : 5;"},
};

// Compares whole words, so "pt" does not match the "pt_BR" of another row. The first row that
// lists the language wins, and an empty result means that none does.
std::string_view FormOf(std::string_view iLanguage) {
  for (const Form& form : kForms) {
    std::string_view rest = form.Languages;
    while (!rest.empty()) {
      const std::size_t blank = rest.find(' ');
      // For the last word blank is npos, and substr then takes all that remains.
      if (rest.substr(0, blank) == iLanguage) return form.Header;
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    }
  }
  return std::string_view();
}

}  // namespace

std::string PluralFormsFor(const std::string& iLanguage) {
  // "pt-BR" and "pt_BR" name the same language.
  std::string language = iLanguage;
  // The table writes territories with '_', and the cut to the base language below looks for '_'
  // too.
  for (char& c : language) {
    if (c == '-') c = '_';
  }
  std::string_view form = FormOf(language);
  // "pt_BR" is listed itself and gets plural=(n > 1). "pt_PT" is not, so its base "pt" is looked
  // up and gives plural=(n != 1). Without a '_' the find returns npos and the same name is
  // searched again, with the same empty result.
  if (form.empty()) form = FormOf(std::string_view(language).substr(0, language.find('_')));
  return std::string(form);
}

}  // namespace ombrel_report_tool
