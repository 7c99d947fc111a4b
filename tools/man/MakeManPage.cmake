# Writes the manual page of ombrel-report with help2man, from the program's
# own --help and --version, and the help of each command as a section of its
# own, so that the page says what --help says and never more.
# The page is dated by the release, the top entry of CHANGELOG (the Debian
# changelog), not by the day of the build, so that every build of one
# version writes the same page.
#   cmake -DPROGRAM=... -DHELP2MAN=... -DINCLUDE=... -DCHANGELOG=... -DOUTPUT=... -P MakeManPage.cmake

set(commands check get preview demo render "po template" "po export" "po import" pseudo)
file(READ ${INCLUDE} sections)
string(APPEND sections "\n[COMMANDS]\n")
foreach(command IN LISTS commands)
  separate_arguments(words UNIX_COMMAND "${command}")
  # Narrower than a terminal: the page indents it.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env COLUMNS=72 ${PROGRAM} ${words} --help
                  OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${command} --help failed: ${status}")
  endif()
  # The exit status is told once, under the program's own options.
  string(REGEX REPLACE "\nExit status:.*" "\n" help "${help}")
  # Troff takes a backslash as an escape and a line starting with a dot or
  # a quote as a request.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND sections ".SS \"ombrel-report ${command}\"\n.nf\n${help}.fi\n")
endforeach()
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(WRITE ${folder}/ombrel-report.h2m "${sections}")
file(STRINGS ${CHANGELOG} trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT trailer MATCHES "  ([^ ].*)$")
  message(FATAL_ERROR "${CHANGELOG} has no dated entry")
endif()
execute_process(COMMAND date -u -d "${CMAKE_MATCH_1}" +%s
                OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the date of ${CHANGELOG}, ${CMAKE_MATCH_1}, is no date")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
# help2man runs the program through the shell, which would split a path
# with blanks: it is run from its own folder.
get_filename_component(program_folder ${PROGRAM} DIRECTORY)
get_filename_component(program_name ${PROGRAM} NAME)
execute_process(
  COMMAND ${HELP2MAN} --no-info --no-discard-stderr
          "--name=check, preview and translate the message catalogs of OmbrelReportServices"
          --include=${folder}/ombrel-report.h2m --output=${OUTPUT} ./${program_name}
  WORKING_DIRECTORY ${program_folder}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed: ${status}")
endif()
