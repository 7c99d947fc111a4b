# Installs a build tree into a fresh prefix and runs consumer/check_installed.sh
# on it.
#
#   cmake -DBUILD_DIR=DIR -DWORK_DIR=DIR -DCHECK_SH=check_installed.sh -P install_and_consume.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix"
  OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD_DIR} failed (${rc})")
endif()
execute_process(COMMAND bash "${CHECK_SH}" "${WORK_DIR}/prefix" "${WORK_DIR}/consumer"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the consumers of the installed package failed (${rc})")
endif()
