# Run by cpack after it made the packages (CPACK_POST_BUILD_SCRIPTS): takes
# out of the runtime package the maintainer scripts that CPack writes for
# every package with a shared library, which only call ldconfig; the
# package's ldconfig trigger does that work instead, once per dpkg run.

cmake_policy(VERSION 3.19)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${package}" NAME)
  if(NOT name MATCHES "^@OMBREL_DEB_RUNTIME_NAME@_.*[.]deb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${package}" "${tree}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -R ${package} failed (${rc})")
  endif()
  file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
  if(NOT EXISTS "${tree}/DEBIAN/triggers")
    message(FATAL_ERROR "${name} has no ldconfig trigger")
  endif()
  execute_process(COMMAND dpkg-deb --root-owner-group --build "${tree}" "${package}"
                  OUTPUT_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --build ${tree} failed (${rc})")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
