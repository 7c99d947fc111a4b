# Install rules, the CMake package and the pkg-config file.
#
# The installed tree keeps the layout of the build tree: libraries in
# ${CMAKE_INSTALL_LIBDIR}, catalogs in ${OMBREL_CATALOG_INSTALL_DIR}, so that
# the platform finds the shipped catalogs from its own place on disk after an
# install too, wherever the tree is put (cmake --install --prefix).

include(CMakePackageConfigHelpers)

set(OMBREL_INCLUDE_INSTALL_DIR ${CMAKE_INSTALL_INCLUDEDIR}/OmbrelReportServices)
set(OMBREL_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/OmbrelReportServices)
set(OMBREL_PKGCONFIG_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Each library finds the other beside it, whoever loads it; programs get
# $ORIGIN/../lib from CMAKE_INSTALL_RPATH.
set_target_properties(ZORPlatform OmbrelReportServices PROPERTIES INSTALL_RPATH "$ORIGIN")
# The headers use C++17 (std::string_view); consumers get the standard with
# the targets.
target_compile_features(ZORPlatform PUBLIC cxx_std_17)

install(TARGETS ZORPlatform OmbrelReportServices
  EXPORT OmbrelReportServicesTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime
          NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)

# One include folder for both libraries: the report headers include the
# platform headers by their bare names. The targets name it in their
# INSTALL_INTERFACE include directories.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/include/ ${PROJECT_SOURCE_DIR}/OmbrelGeo/include/
  DESTINATION ${OMBREL_INCLUDE_INSTALL_DIR} COMPONENT Development
  FILES_MATCHING PATTERN "*.h")

install(DIRECTORY ${PROJECT_SOURCE_DIR}/OmbrelGeo/catalog/
  DESTINATION ${OMBREL_CATALOG_INSTALL_DIR} COMPONENT Runtime
  FILES_MATCHING PATTERN "*.catalog")

install(EXPORT OmbrelReportServicesTargets
  NAMESPACE Ombrel::
  DESTINATION ${OMBREL_CMAKE_INSTALL_DIR} COMPONENT Development)

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/OmbrelReportServicesConfig.cmake.in
  ${PROJECT_BINARY_DIR}/OmbrelReportServicesConfig.cmake
  INSTALL_DESTINATION ${OMBREL_CMAKE_INSTALL_DIR}
  PATH_VARS OMBREL_INCLUDE_INSTALL_DIR OMBREL_CATALOG_INSTALL_DIR)
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/OmbrelReportServicesConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/OmbrelReportServicesConfig.cmake
  ${PROJECT_BINARY_DIR}/OmbrelReportServicesConfigVersion.cmake
  DESTINATION ${OMBREL_CMAKE_INSTALL_DIR} COMPONENT Development)

# The pkg-config file finds the prefix from its own folder, so that an
# installed tree can be moved (or installed with --prefix) and stay usable.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(OMBREL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH OMBREL_PC_TO_PREFIX
       ${CMAKE_INSTALL_PREFIX}/${OMBREL_PKGCONFIG_INSTALL_DIR} ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" OMBREL_PC_TO_PREFIX "${OMBREL_PC_TO_PREFIX}")
  set(OMBREL_PC_PREFIX "\${pcfiledir}/${OMBREL_PC_TO_PREFIX}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/OmbrelReportServices.pc.in
               ${PROJECT_BINARY_DIR}/OmbrelReportServices.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/OmbrelReportServices.pc
  DESTINATION ${OMBREL_PKGCONFIG_INSTALL_DIR} COMPONENT Development)
