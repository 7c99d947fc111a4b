// IsolatedCatalogSettings: for the life of the object, message catalogs are
// found as if the machine had none of the settings that they read, and
// afterwards every one of them is as it was.
//
// The settings are the environment variables that the platform reads, the
// messages locale and the host settings of ZORMsgCatalog (SetLanguage,
// SetSearchPath). On entry the variables and the locale are saved and
// cleared (the locale becomes "C"), and the host settings cleared; on exit
// the variables and the locale are put back, and the host settings cleared
// again. The catalog cache is dropped on both sides, so that no test sees
// another's texts.
//
// Threads: the environment and the locale belong to the process; use it on
// one thread, with no other thread reading catalogs meanwhile.
// Not copyable: one object restores what it saved, once.
#ifndef isolated_catalog_settings_h
#define isolated_catalog_settings_h

#include <cstddef>
#include <optional>
#include <string>

namespace ombrel_test {

class IsolatedCatalogSettings {
 public:
  IsolatedCatalogSettings();
  ~IsolatedCatalogSettings();
  IsolatedCatalogSettings(const IsolatedCatalogSettings&) = delete;
  IsolatedCatalogSettings& operator=(const IsolatedCatalogSettings&) = delete;

  // Sets one of the saved variables (a name outside them throws
  // std::logic_error: it would outlive the scope). The cache is left as it
  // is: ZORMsgCatalog::ResetCache() makes the next load read it.
  static void Set(const char* iName, const std::string& iValue);

 private:
  // The environment variables that are saved and cleared.
  static constexpr std::size_t kVariableCount = 7;
  static const char* const kVariables[kVariableCount];

  std::optional<std::string> _Saved[kVariableCount];
  std::string _Locale;
};

}  // namespace ombrel_test

#endif
