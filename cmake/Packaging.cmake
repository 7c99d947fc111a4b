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

install(TARGETS OmbrelPlatform OmbrelReportServices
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
install(FILES ${ZOR_GENERATED_INCLUDE_DIR}/ZORBuildSettings.h
  DESTINATION ${OMBREL_INCLUDE_INSTALL_DIR} COMPONENT Development)

# The catalogs as the build has them, whether copied from the sources or
# made by the build: what the build tree's programs read is what installs.
install(DIRECTORY ${OMBREL_CATALOG_BUILD_DIR}/
  DESTINATION ${OMBREL_CATALOG_INSTALL_DIR} COMPONENT Catalogs
  FILES_MATCHING PATTERN "*.catalog")

install(EXPORT OmbrelReportServicesTargets
  NAMESPACE Ombrel::
  DESTINATION ${OMBREL_CMAKE_INSTALL_DIR} COMPONENT Development)

# Made in a folder that find_package does not search: the package is that of
# the installed tree; the build tree offers none.
set(OMBREL_PACKAGE_BUILD_DIR ${PROJECT_BINARY_DIR}/packaging)
# Static libraries carry their link to ICU into the host's link.
if(BUILD_SHARED_LIBS)
  set(OMBREL_PACKAGE_NEEDS_ICU OFF)
else()
  set(OMBREL_PACKAGE_NEEDS_ICU ON)
endif()
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/OmbrelReportServicesConfig.cmake.in
  ${OMBREL_PACKAGE_BUILD_DIR}/OmbrelReportServicesConfig.cmake
  INSTALL_DESTINATION ${OMBREL_CMAKE_INSTALL_DIR}
  PATH_VARS OMBREL_INCLUDE_INSTALL_DIR OMBREL_CATALOG_INSTALL_DIR)
write_basic_package_version_file(
  ${OMBREL_PACKAGE_BUILD_DIR}/OmbrelReportServicesConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
  ${OMBREL_PACKAGE_BUILD_DIR}/OmbrelReportServicesConfig.cmake
  ${OMBREL_PACKAGE_BUILD_DIR}/OmbrelReportServicesConfigVersion.cmake
  DESTINATION ${OMBREL_CMAKE_INSTALL_DIR} COMPONENT Development)

# The pkg-config file: installed into /usr, it names plain system paths,
# which pkg-config leaves out of its flags (a -L of the system's library
# folder would come before the host's own); installed anywhere else, it
# finds the prefix from its own folder, so that the tree can be moved. The
# prefix is known only when installing (cmake --install --prefix), so both
# are written now and one is chosen then.
file(RELATIVE_PATH OMBREL_PC_TO_PREFIX
     /prefix/${OMBREL_PKGCONFIG_INSTALL_DIR} /prefix)
string(REGEX REPLACE "/$" "" OMBREL_PC_TO_PREFIX "${OMBREL_PC_TO_PREFIX}")
# What a static link needs beyond the two libraries (pkg-config --static):
# ICU by its library names, so that a shared install asks for no ICU package.
list(TRANSFORM CMAKE_DL_LIBS PREPEND -l OUTPUT_VARIABLE OMBREL_PC_LIBS_PRIVATE)
list(PREPEND OMBREL_PC_LIBS_PRIVATE -licui18n -licuuc -licudata)
string(REPLACE ";" " " OMBREL_PC_LIBS_PRIVATE "${OMBREL_PC_LIBS_PRIVATE}")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}"
   OR IS_ABSOLUTE "${OMBREL_CATALOG_INSTALL_DIR}")
  # Folders given whole cannot follow a moved tree.
  set(OMBREL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  set(OMBREL_PC_PREFIX "\${pcfiledir}/${OMBREL_PC_TO_PREFIX}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/OmbrelReportServices.pc.in
               ${OMBREL_PACKAGE_BUILD_DIR}/relocatable/OmbrelReportServices.pc @ONLY)
set(OMBREL_PC_PREFIX /usr)
configure_file(${CMAKE_CURRENT_LIST_DIR}/OmbrelReportServices.pc.in
               ${OMBREL_PACKAGE_BUILD_DIR}/system/OmbrelReportServices.pc @ONLY)
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(ombrel_pc_kind system)
  else()
    set(ombrel_pc_kind relocatable)
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${OMBREL_PKGCONFIG_INSTALL_DIR}\" TYPE FILE
       FILES \"${OMBREL_PACKAGE_BUILD_DIR}/\${ombrel_pc_kind}/OmbrelReportServices.pc\")"
  COMPONENT Development)
