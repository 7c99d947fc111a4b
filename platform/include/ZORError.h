// ZORError: the base of the platform's error objects.
//
// An error object is created on the heap with the allocator of ZORBaseUnknown
// and raised with Throw(), which records where it was raised, copies the
// object into the exception, frees the heap object and throws the copy by
// value. Callers catch by const reference to the most derived class they know
// (`catch (const OmbrelGeometryInternalError& e)`) or to std::exception.
//
// Ownership: Throw() consumes the heap object; the caller must not touch it
// afterwards. Calling Throw() on an object that was not created with new is
// an error of the caller's.
// Copying: intentionally copyable (an exception is copied when thrown); the
// copy has a reference count of its own.
#ifndef ZORError_h
#define ZORError_h

#include <cstddef>
#include <exception>

#include "ZORBaseUnknown.h"
#include "ZORPlatformExport.h"

class ZOR_PLATFORM_API ZORError : public ZORBaseUnknown, public std::exception {
 public:
  ZORError() noexcept;
  ZORError(const ZORError&) noexcept;
  ZORError& operator=(const ZORError&) noexcept;
  ~ZORError() override;

  // Records the source file and line, then raises the error; never returns.
  // The third argument is reserved and must be null.
  [[noreturn]] virtual void Throw(const char* iFile, int iLine, void* iReserved);

  // Where the error was raised: the file given to Throw (empty before, and
  // for a null file), and the line (0 before). A path longer than 255 bytes
  // keeps its end behind "...", cut on a whole UTF-8 character.
  const char* GetFile() const noexcept;
  int GetLine() const noexcept;

  // A one-line description: names the error, where it was raised.
  const char* what() const noexcept override;

 protected:
  // Records where the error is raised and builds the text of what().
  void SetLocation(const char* iFile, int iLine) noexcept;
  // Writes the name and details that what() starts with, for example
  // "OmbrelGeometryInternalError 0x2000E", as a terminated string of at most
  // iSize bytes.
  virtual void Describe(char* oBuffer, std::size_t iSize) const noexcept;

 private:
  // Fixed-size so that copying an error never allocates: a copy made while
  // memory is short must not fail on its way to the handler.
  char _File[256];
  int _Line;
  char _What[384];
};

#endif
