# Writes the manual page of ombrel-report with help2man, from the program's
# own --help and --version, and the help of each command as a section of its
# own, so that the page says what --help says and never more.
#   cmake -DPROGRAM=... -DHELP2MAN=... -DINCLUDE=... -DOUTPUT=... -P MakeManPage.cmake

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
execute_process(
  COMMAND ${HELP2MAN} --no-info --no-discard-stderr
          "--name=check, preview and translate the message catalogs of OmbrelReportServices"
          --include=${folder}/ombrel-report.h2m --output=${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed: ${status}")
endif()
