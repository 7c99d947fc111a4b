// ZORBaseUnknown: the reference-counted base of the platform's objects
// (geometries, bodies, error objects).
//
// Ownership: a new object starts with one reference, its creator's.
// AddRef() takes a reference and Release() gives one back; the Release()
// that brings the count to zero deletes the object through its virtual
// destructor. Objects that are reference counted must therefore live on the
// heap; the class allocator below is the one they are created with.
//
// Threads: the count is atomic, so references to one object may be taken and
// given back on several threads at once. Nothing else in this class is shared.
//
// Copying: copying an object copies none of its references. A copy starts
// with one reference of its own, and assignment leaves both counts alone.
#ifndef ZORBaseUnknown_h
#define ZORBaseUnknown_h

#include <atomic>
#include <cstddef>

#include "ZORPlatformExport.h"

class ZOR_PLATFORM_API ZORBaseUnknown {
 public:
  ZORBaseUnknown() noexcept;
  ZORBaseUnknown(const ZORBaseUnknown&) noexcept;
  ZORBaseUnknown& operator=(const ZORBaseUnknown&) noexcept;

  // Interface discovery. "ZORBaseUnknown" is the one name that every object
  // answers: *oObject receives the object with a new reference and 0 is
  // returned. For any other name *oObject becomes null and -1 is returned.
  virtual int QueryInterface(const char* iInterfaceName, void** oObject);
  // Take a reference; returns the new count.
  virtual unsigned long AddRef() noexcept;
  // Give a reference back; returns the new count. At zero the object is
  // deleted and must not be touched again.
  virtual unsigned long Release() noexcept;

  // The current count; a snapshot when other threads hold references.
  unsigned long GetRefCount() const noexcept;

  // The allocator of reference-counted objects and of error objects.
  static void* operator new(std::size_t iSize);
  static void operator delete(void* iAddress) noexcept;

 protected:
  virtual ~ZORBaseUnknown();

 private:
  std::atomic<unsigned long> _RefCount;
};

#endif
