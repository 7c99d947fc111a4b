# Run by cpack after it made the packages (CPACK_POST_BUILD_SCRIPTS), on
# each of them:
#   - the runtime package loses the maintainer scripts that CPack writes for
#     every package with a shared library, which only call ldconfig; the
#     package's ldconfig trigger does that work instead, once per dpkg run;
#   - the control file gains the package's Multi-Arch field, which CPack
#     cannot write;
#   - every file is dated by the top entry of the changelog and the package
#     rebuilt with that date, so that the same sources give the same bytes.

cmake_policy(VERSION 3.19)

set(runtime "@OMBREL_DEB_RUNTIME_NAME@")
set(multi_arch "@OMBREL_DEB_MULTI_ARCH@")
execute_process(COMMAND dpkg-parsechangelog -l "@OMBREL_DEB_DIR@/changelog" -S Timestamp
                OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "dpkg-parsechangelog gives no date for @OMBREL_DEB_DIR@/changelog (${rc})")
endif()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(file_name "${package}" NAME)
  string(REGEX REPLACE "_.*" "" name "${file_name}")
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${package}" "${tree}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -R ${package} failed (${rc})")
  endif()

  if(name STREQUAL runtime)
    file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
    if(NOT EXISTS "${tree}/DEBIAN/triggers")
      message(FATAL_ERROR "${file_name} has no ldconfig trigger")
    endif()
  endif()

  foreach(entry IN LISTS multi_arch)
    if(entry MATCHES "^${name}=(.*)$")
      file(READ "${tree}/DEBIAN/control" control)
      string(REGEX REPLACE "(\nArchitecture: [^\n]*\n)" "\\1Multi-Arch: ${CMAKE_MATCH_1}\n"
             control "\n${control}")
      string(SUBSTRING "${control}" 1 -1 control)
      file(WRITE "${tree}/DEBIAN/control" "${control}")
    endif()
  endforeach()

  execute_process(COMMAND find "${tree}" -exec touch -h -d "@${epoch}" {} +
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot date the files of ${tree} (${rc})")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
                          dpkg-deb --root-owner-group --build "${tree}" "${package}"
                  OUTPUT_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --build ${tree} failed (${rc})")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
