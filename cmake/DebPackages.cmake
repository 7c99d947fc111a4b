# Debian packages of an installed configuration, made by cpack -G DEB in the
# build folder:
#   libombrelreportservices1     the shared libraries, the catalogs, ombrel-report
#   libombrelreportservices-dev  the headers, the CMake package, the pkg-config file
# They install into the prefix that the build was configured with, so that
# what the package holds is what cmake --install would have put there
# (configure with -DCMAKE_INSTALL_PREFIX=/usr for a system package).

set(CPACK_PACKAGE_NAME OmbrelReportServices)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "OmbrelReportServices developers")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})

set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)  # -dev depends on the same version of the runtime
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libombrelreportservices${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "${PROJECT_DESCRIPTION}\n The shared libraries, their message catalogs and the ombrel-report tool.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libombrelreportservices-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "${PROJECT_DESCRIPTION}\n The headers, the CMake package and the pkg-config file.")
# The runtime's dependencies (the C++ runtime, and whatever the tool links)
# come from its binaries, through dpkg-shlibdeps.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)

include(CPack)
