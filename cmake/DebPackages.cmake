# Debian packages of an installed configuration, made by cpack -G DEB in the
# build folder:
#   libombrelreportservices2     the shared libraries, the catalogs, ombrel-report
#   libombrelreportservices-dev  the headers, the CMake package, the pkg-config file
# They install into the prefix that the build was configured with, so that
# what the package holds is what cmake --install would have put there
# (configure with -DCMAKE_INSTALL_PREFIX=/usr for a system package).

set(OMBREL_DEB_RUNTIME_NAME libombrelreportservices${PROJECT_VERSION_MAJOR})
set(OMBREL_DEB_DEV_NAME libombrelreportservices-dev)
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
foreach(component Runtime Development)
  if(component STREQUAL "Runtime")
    set(package ${OMBREL_DEB_RUNTIME_NAME})
  else()
    set(package ${OMBREL_DEB_DEV_NAME})
  endif()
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

set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)  # -dev depends on the same version of the runtime
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${OMBREL_DEB_RUNTIME_NAME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "reports and diagnoses of a V5 to V4 geometry migration
The report records, the diagnoses that word each outcome of the migration
and the progress bar comments: the shared libraries, their message catalogs
in English, French and German, and the ombrel-report tool, which checks,
previews and translates the catalogs.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${OMBREL_DEB_DEV_NAME})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "reports and diagnoses of a V5 to V4 geometry migration (development files)
The C++17 headers of the report records, the diagnoses and the platform
library under them, the CMake package and the pkg-config file.")
# The runtime's dependencies (the C++ runtime, and whatever the tool links)
# come from its binaries, through dpkg-shlibdeps; its shlibs file tells the
# packages built against it which version they need.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The binaries go stripped. Their debugging information is dropped rather
# than packaged: CPack's -dbgsym packages list their files under the build
# folder's paths, which dpkg and lintian reject.
set(CPACK_STRIP_FILES ON)
# ldconfig runs from a trigger; fix_runtime_package.cmake takes out the
# maintainer scripts that CPack would run it from.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${OMBREL_DEB_DIR}/triggers)
configure_file(${OMBREL_DEB_DIR}/fix_runtime_package.cmake
               ${PROJECT_BINARY_DIR}/packaging/fix_runtime_package.cmake @ONLY)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/packaging/fix_runtime_package.cmake)

include(CPack)
