// ZORRequirements: what a file that includes the headers of the platform or
// of the report library must be compiled with, checked before anything
// else of theirs, so that a wrong setting gives one message instead of a
// cascade of errors or a program that aborts at its first failure:
//   - C++17 or later: the headers use std::string_view and inline variables;
//   - exceptions: every failure (memory, a bad argument, an internal error)
//     is thrown, and without exceptions it would end the program;
//   - the C++ standard library that the libraries were built with
//     (ZORBuildSettings.h): the interface passes std::string and
//     std::vector, which libstdc++ and libc++ lay out and name differently,
//     so a program of the other would not link.
#ifndef ZORRequirements_h
#define ZORRequirements_h

#if defined(_MSVC_LANG)
#define ZOR_REQUIREMENTS_STANDARD _MSVC_LANG
#else
#define ZOR_REQUIREMENTS_STANDARD __cplusplus
#endif

#if ZOR_REQUIREMENTS_STANDARD < 201703L
#error "OmbrelReportServices needs C++17 or later: compile with -std=c++17 (or CMake's cxx_std_17)"
// Stops the compiler here: the headers below would only add errors.
#include "ZORRequirements: see the error above"
#elif !defined(__cpp_exceptions) && !defined(__EXCEPTIONS) && !defined(_CPPUNWIND)
#error "OmbrelReportServices throws its failures as C++ exceptions: compile without -fno-exceptions"
#include "ZORRequirements: see the error above"
#endif

// Any header of the standard library says which one it is.
#include <cstddef>

#include "ZORBuildSettings.h"

#if ZOR_BUILT_WITH_LIBCXX && !defined(_LIBCPP_VERSION)
#error \
    "OmbrelReportServices was built with libc++ and this file with another C++ standard library: compile with -stdlib=libc++, or build OmbrelReportServices from source with this file's library (add_subdirectory or FetchContent)"
#include "ZORRequirements: see the error above"
#elif !ZOR_BUILT_WITH_LIBCXX && defined(_LIBCPP_VERSION)
#error \
    "OmbrelReportServices was built with libstdc++ and this file with libc++: build OmbrelReportServices from source with -stdlib=libc++ (add_subdirectory or FetchContent), or compile without -stdlib=libc++"
#include "ZORRequirements: see the error above"
#endif

#undef ZOR_REQUIREMENTS_STANDARD

#endif
