# A consumer compiled without what the headers need fails at once with one
# message that says what to change, and only then; compiled right, it builds.
#
#   cmake -DCOMPILER=c++ -DINCLUDES="DIR;DIR" -DWORK_DIR=DIR -P check.cmake

file(MAKE_DIRECTORY "${WORK_DIR}")
set(source "${WORK_DIR}/consumer.cpp")
file(WRITE "${source}" "#include <OmbrelReportServices.h>\nint main() { ZORMsgCatalog::SetLanguage(\"en\"); }\n")
set(include_flags)
foreach(dir IN LISTS INCLUDES)
  list(APPEND include_flags "-I${dir}")
endforeach()

# name | flags, separated by commas | the message, or nothing when the file must compile
set(cases
  "C++14|-std=c++14|needs C++17 or later"
  "C++11|-std=c++11|needs C++17 or later"
  "no exceptions|-std=c++17,-fno-exceptions|throws its failures as C++ exceptions"
  "C++17|-std=c++17|"
  "C++20|-std=c++20|")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 flags)
  string(REPLACE "," ";" flags "${flags}")
  list(LENGTH fields count)
  set(expected "")
  if(count GREATER 2)
    list(GET fields 2 expected)
  endif()
  execute_process(COMMAND ${COMPILER} ${flags} -fsyntax-only ${include_flags} "${source}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${name}: the consumer does not compile:\n${err}")
    endif()
    continue()
  endif()
  string(REGEX MATCHALL "error:[^\n]*" errors "${err}")
  list(LENGTH errors error_count)
  # The message, then the stop that keeps the rest of the headers out.
  string(FIND "${err}" "${expected}" at)
  if(rc EQUAL 0 OR at EQUAL -1 OR NOT error_count EQUAL 2)
    message(FATAL_ERROR "${name}: expected the one message \"${expected}\", got (exit ${rc}):\n${err}")
  endif()
endforeach()
