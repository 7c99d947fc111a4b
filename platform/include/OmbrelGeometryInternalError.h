// OmbrelGeometryInternalError: the migration framework's error for a state
// that should not occur, identified by a number.
//
// Identifiers thrown by the report library:
//   0x20001 (131073)  a report without its geometry list, or a null source
//   0x2000E (131086)  a report's geometry list could not be created
//
// Raised as any ZORError: created with new, then Throw(__FILE__, __LINE__,
// nullptr). Catch it as `const OmbrelGeometryInternalError&`.
#ifndef OmbrelGeometryInternalError_h
#define OmbrelGeometryInternalError_h

#include <cstddef>

#include "ZORError.h"
#include "ZORPlatformExport.h"

class ZOR_PLATFORM_API OmbrelGeometryInternalError : public ZORError {
 public:
  explicit OmbrelGeometryInternalError(unsigned int iIdentifier) noexcept;
  OmbrelGeometryInternalError(const OmbrelGeometryInternalError&) noexcept;
  OmbrelGeometryInternalError& operator=(const OmbrelGeometryInternalError&) noexcept;
  ~OmbrelGeometryInternalError() override;

  [[noreturn]] void Throw(const char* iFile, int iLine, void* iReserved) override;

  unsigned int GetId() const noexcept;

 protected:
  void Describe(char* oBuffer, std::size_t iSize) const noexcept override;

 private:
  unsigned int _Identifier;
};

#endif
