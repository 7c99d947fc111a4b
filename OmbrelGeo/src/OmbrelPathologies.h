// OmbrelPathologies: the pathology codes that have a name of their own, with
// the name the feeds write and the page label that reads it out. Private to
// the library (not installed, not exported); constant, safe from any thread.
//
// Any other code is "other" everywhere, so that a code added here shows
// with its name in the feeds, the page's counts and its filter alike.
#ifndef OmbrelPathologies_h
#define OmbrelPathologies_h

#include <string_view>

namespace ombrel_pathology {

struct Named {
  int code;
  const char* name;        // in the feeds' pathology_name
  std::string_view label;  // the page catalog's key, after its prefix
};

inline constexpr Named kNamed[] = {
    {0, "none", "Pathology0"},
    {1, "open face", "Pathology1"},
    {2, "too large gap", "Pathology2"},
    {6, "small edge", "Pathology6"},
};

inline constexpr const char* kOtherName = "other";
inline constexpr std::string_view kOtherLabel = "PathologyOther";

// The entry of a code, or null when the code has no name of its own.
constexpr const Named* Find(int iCode) noexcept {
  for (const Named& named : kNamed) {
    if (named.code == iCode) return &named;
  }
  return nullptr;
}

}  // namespace ombrel_pathology

#endif
