# The mirror of the shipped catalogs in the build tree against a source folder
# that changed since the last build: a file edited, a file and a whole
# language removed, a language added.
#
#   cmake -DMIRROR=MirrorCatalogs.cmake -DWORK_DIR=DIR -P check.cmake

set(source "${WORK_DIR}/source")
set(built "${WORK_DIR}/built")
file(REMOVE_RECURSE "${WORK_DIR}")
file(WRITE "${built}/en/OmbrelReport_msg.catalog" "A = \"before\";\n")
file(WRITE "${built}/en/Removed.catalog" "B = \"gone\";\n")
file(WRITE "${built}/xx/OmbrelReport_msg.catalog" "A = \"gone\";\n")
file(WRITE "${source}/en/OmbrelReport_msg.catalog" "A = \"after\";\n")
file(WRITE "${source}/fr/OmbrelReport_msg.catalog" "A = \"apres\";\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DDESTINATION=${built} -P ${MIRROR}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the mirror failed (${rc})")
endif()

file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${built}" "${built}/*")
list(SORT entries)
set(expected en en/OmbrelReport_msg.catalog fr fr/OmbrelReport_msg.catalog)
if(NOT entries STREQUAL expected)
  message(FATAL_ERROR "the build tree holds [${entries}], not [${expected}]")
endif()
file(READ "${built}/en/OmbrelReport_msg.catalog" text)
if(NOT text STREQUAL "A = \"after\";\n")
  message(FATAL_ERROR "the edited catalog was not copied: ${text}")
endif()
