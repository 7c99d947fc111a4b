// Export macro of the platform library. Everything the platform headers
// promise carries ZOR_PLATFORM_API; the rest of the library is built with
// hidden visibility and stays out of the dynamic symbol table.
#ifndef ZORPlatformExport_h
#define ZORPlatformExport_h

#include "ZORRequirements.h"

#if defined(_WIN32)
#if defined(ZOR_PLATFORM_BUILDING)
#define ZOR_PLATFORM_API __declspec(dllexport)
#else
#define ZOR_PLATFORM_API __declspec(dllimport)
#endif
#else
#define ZOR_PLATFORM_API __attribute__((visibility("default")))
#endif

// A member of an exported class that no inline code of the headers calls:
// kept out of the library's exported symbols.
#if defined(_WIN32)
#define ZOR_PLATFORM_LOCAL
#else
#define ZOR_PLATFORM_LOCAL __attribute__((visibility("hidden")))
#endif

#endif
