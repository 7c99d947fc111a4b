/*
 * Saves, clears and restores process-wide settings by walking one table of variable names. The
 * constructor fills _Saved at the same indexes as that table, and the destructor reads it back.
 * Set refuses names outside the table, since nothing would restore them.
 */
#include "isolated_catalog_settings.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "ZORMsgCatalog.h"

namespace ombrel_test {

const char* const IsolatedCatalogSettings::kVariables[kVariableCount] = {
    "ZOR_LANGUAGE", "LC_ALL",           "LC_MESSAGES",      "LANG",
    "LANGUAGE",     "ZOR_CATALOG_PATH", "ZOR_CATALOG_DEBUG"};

namespace {

void ClearHostSettings() {
  ZORMsgCatalog::SetLanguage(nullptr);
  ZORMsgCatalog::ClearSearchPath();
  ZORMsgCatalog::ResetCache();
}

}  // namespace

// Copies the locale name, since a later setlocale may overwrite the string returned.
IsolatedCatalogSettings::IsolatedCatalogSettings() : _Locale(std::setlocale(LC_MESSAGES, nullptr)) {
  for (std::size_t i = 0; i < kVariableCount; ++i) {
    if (const char* value = std::getenv(kVariables[i])) _Saved[i] = value;
    ::unsetenv(kVariables[i]);
  }
  std::setlocale(LC_MESSAGES, "C");
  ClearHostSettings();
}

IsolatedCatalogSettings::~IsolatedCatalogSettings() {
  for (std::size_t i = 0; i < kVariableCount; ++i) {
    // A variable that was set but empty holds an empty string here, so it returns as empty rather
    // than unset.
    if (_Saved[i]) {
      ::setenv(kVariables[i], _Saved[i]->c_str(), 1);
    } else {
      ::unsetenv(kVariables[i]);
    }
  }
  std::setlocale(LC_MESSAGES, _Locale.c_str());
  ClearHostSettings();
}

void IsolatedCatalogSettings::Set(const char* iName, const std::string& iValue) {
  for (const char* name : kVariables) {
    if (std::strcmp(name, iName) == 0) {
      ::setenv(iName, iValue.c_str(), 1);
      return;
    }
  }
  throw std::logic_error(std::string(iName) + " is not a catalog setting that is restored");
}

}  // namespace ombrel_test
