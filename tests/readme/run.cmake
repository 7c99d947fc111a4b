# Runs a program the way a reader of README.md would, on the shipped catalog
# in English, and compares its standard output with what the README shows.
#
#   cmake -DPROGRAM=FILE -DEXPECTED=FILE -P run.cmake
#   cmake -DDEV=dev -DBIN_DIR=DIR -DEXPECTED=FILE -P run.cmake
# The second form runs the main job: the program and arguments that the
# MAIN_JOB line of the dev script names, from BIN_DIR.

if(DEV)
  file(READ "${DEV}" dev)
  if(NOT dev MATCHES "\nMAIN_JOB=\\(([^)\n]*)\\)")
    message(FATAL_ERROR "${DEV} has no line MAIN_JOB=(PROGRAM ARGS...)")
  endif()
  separate_arguments(job UNIX_COMMAND "${CMAKE_MATCH_1}")
  list(POP_FRONT job program)
  set(command "${BIN_DIR}/${program}" ${job})
  set(what "./dev run (${BIN_DIR}/${program})")
else()
  set(command "${PROGRAM}")
  set(what "the example of README.md")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=ZOR_CATALOG_PATH --unset=ZOR_CATALOG_DEBUG
          --unset=ZOR_LANGUAGE --unset=LC_ALL --unset=LC_MESSAGES --unset=LANG ${command}
  OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${what} failed (${rc}):\n${actual}${errors}")
endif()
file(READ "${EXPECTED}" expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "${what} prints what README.md does not show; put what it prints into "
                      "the block of README.md that follows the marker of this test.\n"
                      "--- README.md shows:\n${expected}--- the program prints:\n${actual}---")
endif()
message(STATUS "${what} prints what README.md shows")
