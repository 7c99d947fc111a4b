# Debian packages of an installed configuration, made by cpack -G DEB in the
# build folder, split as Debian splits a library, so that the next soname's
# runtime package installs beside this one:
#   libombrelreportservicesN     the two shared libraries (N: their soname)
#   libombrelreportservices-dev  the headers, the CMake package, the pkg-config
#                                file and the unversioned links
#   libombrelreportservices-data the message catalogs, for every architecture
#                                and every soname
#   ombrel-report                the tool, its manual page and its completion
# They install into the prefix that the build was configured with, so that
# what the package holds is what cmake --install would have put there
# (configure with -DCMAKE_INSTALL_PREFIX=/usr for a system package).

get_target_property(OMBREL_SOVERSION OmbrelReportServices SOVERSION)
set(OMBREL_DEB_RUNTIME_NAME libombrelreportservices${OMBREL_SOVERSION})
set(OMBREL_DEB_DEV_NAME libombrelreportservices-dev)
set(OMBREL_DEB_CATALOGS_NAME libombrelreportservices-data)
set(OMBREL_DEB_TOOL_NAME ombrel-report)
set(OMBREL_DEB_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)

# The changelog tells the version of the package: it must be this one.
file(STRINGS ${OMBREL_DEB_DIR}/changelog OMBREL_DEB_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT OMBREL_DEB_CHANGELOG_TOP MATCHES "^ombrelreportservices \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog begins with \"${OMBREL_DEB_CHANGELOG_TOP}\": "
                      "add an entry for version ${PROJECT_VERSION} on top")
endif()

# Each package carries the copyright file and the changelog in its own
# documentation folder; the changelog compressed, reproducibly.
find_program(OMBREL_GZIP gzip)
if(NOT OMBREL_GZIP)
  message(FATAL_ERROR "gzip not found: the Debian packages need it")
endif()
set(OMBREL_DEB_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${OMBREL_DEB_CHANGELOG_GZ}
  COMMAND ${OMBREL_GZIP} -9n -c ${OMBREL_DEB_DIR}/changelog > ${OMBREL_DEB_CHANGELOG_GZ}
  DEPENDS ${OMBREL_DEB_DIR}/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(ombrel_deb_changelog ALL DEPENDS ${OMBREL_DEB_CHANGELOG_GZ})
set(OMBREL_DEB_COMPONENTS Runtime Development Catalogs)
set(OMBREL_DEB_Runtime ${OMBREL_DEB_RUNTIME_NAME})
set(OMBREL_DEB_Development ${OMBREL_DEB_DEV_NAME})
set(OMBREL_DEB_Catalogs ${OMBREL_DEB_CATALOGS_NAME})
if(OMBREL_BUILD_TOOLS)
  list(APPEND OMBREL_DEB_COMPONENTS Tool)
  set(OMBREL_DEB_Tool ${OMBREL_DEB_TOOL_NAME})
endif()
foreach(component IN LISTS OMBREL_DEB_COMPONENTS)
  set(package ${OMBREL_DEB_${component}})
  install(FILES ${OMBREL_DEB_DIR}/copyright ${OMBREL_DEB_CHANGELOG_GZ}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME OmbrelReportServices)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# CPack puts the project's summary in front of every package's description;
# left at CPack's own default, it puts nothing, and each package's first line
# below is its synopsis.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_CONTACT "OmbrelReportServices developers <maintainers@ombrelreportservices.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})

set(CPACK_COMPONENTS_ALL ${OMBREL_DEB_COMPONENTS})
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)  # -dev depends on the same version of the runtime
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${OMBREL_DEB_RUNTIME_NAME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The catalogs of a later version serve this library too (keys are only ever
# added), so that runtime packages of two sonames share one data package.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${OMBREL_DEB_CATALOGS_NAME} (>= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "reports and diagnoses of a V5 to V4 geometry migration
The report records, the diagnoses that word each outcome of the migration
and the progress bar comments: the shared libraries of the report records
and of the platform under them.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${OMBREL_DEB_DEV_NAME})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "reports and diagnoses of a V5 to V4 geometry migration (development files)
The C++17 headers of the report records, the diagnoses and the platform
library under them, the CMake package and the pkg-config file.")

set(CPACK_DEBIAN_CATALOGS_PACKAGE_NAME ${OMBREL_DEB_CATALOGS_NAME})
set(CPACK_DEBIAN_CATALOGS_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_CATALOGS_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_CATALOGS_DESCRIPTION
    "reports and diagnoses of a V5 to V4 geometry migration (message catalogs)
The texts of the diagnoses, the progress bar comments, the report page and
the demo, in English, French and German.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME ${OMBREL_DEB_TOOL_NAME})
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
# The demo's texts are in the data package, which the library does not
# need for its own; the library itself comes from the tool's binary below.
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS
    "${OMBREL_DEB_RUNTIME_NAME} (>= ${PROJECT_VERSION}), ${OMBREL_DEB_CATALOGS_NAME} (>= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_TOOL_DESCRIPTION
    "check, preview and translate the catalogs of OmbrelReportServices
ombrel-report checks message catalogs, looks keys up, previews every
diagnosis, carries catalogs to and from PO files and runs a simulated
migration that writes its report as JSON Lines, CSV or an HTML page.")

# Every package's other dependencies (the C++ runtime, ICU, what the tool
# links) come from its binaries, through dpkg-shlibdeps, which finds our own
# libraries in the build tree; the runtime's shlibs file tells the packages
# built against it that they need this version or a later one of the same
# soname.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_TOOL_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The binaries go stripped. Their debugging information is dropped rather
# than packaged: CPack's -dbgsym packages list their files under the build
# folder's paths, which dpkg and lintian reject.
set(CPACK_STRIP_FILES ON)
# ldconfig runs from a trigger; fix_packages.cmake takes out the maintainer
# scripts that CPack would run it from, adds what CPack cannot write (the
# Multi-Arch fields) and dates every file by the changelog.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${OMBREL_DEB_DIR}/triggers)
set(OMBREL_DEB_MULTI_ARCH
    "${OMBREL_DEB_RUNTIME_NAME}=same;${OMBREL_DEB_DEV_NAME}=same;${OMBREL_DEB_CATALOGS_NAME}=foreign")
configure_file(${OMBREL_DEB_DIR}/fix_packages.cmake
               ${PROJECT_BINARY_DIR}/packaging/fix_packages.cmake @ONLY)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/packaging/fix_packages.cmake)
# The packages' names, one COMPONENT=PACKAGE a line, for the checks that
# install them.
set(OMBREL_DEB_NAMES "")
foreach(component IN LISTS OMBREL_DEB_COMPONENTS)
  string(APPEND OMBREL_DEB_NAMES "${component}=${OMBREL_DEB_${component}}\n")
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/packaging/debian-packages "${OMBREL_DEB_NAMES}")

include(CPack)
