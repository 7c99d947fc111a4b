# The mirror of the shipped catalogs in the build tree against a source folder
# that changed since the last build: a file edited, a file and a whole
# language removed, a language added; and the catalogs made from PO files,
# which follow them the same way.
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

# A language of PO files: its translated entries, not the fuzzy, untranslated
# or obsolete ones, with the texts that CMake's lists would cut or join.
file(WRITE "${WORK_DIR}/po/OmbrelReport_msg/de.po" [=[
msgid ""
msgstr ""
"Language: de\n"

# translator's note
msgctxt "A"
msgid "after"
msgstr "nachher; [eins] \"zwei\" \\"
"n"

#, fuzzy
#| msgid "old"
msgctxt "B"
msgid "new"
msgstr "veraltet"

msgctxt "C"
msgid "untranslated"
msgstr ""

#~ msgctxt "D"
#~ msgid "gone"
#~ msgstr "weg"
]=])
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DDESTINATION=${built}
                        -DPO=${WORK_DIR}/po -P ${MIRROR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the mirror with PO files failed (${rc})")
endif()
file(READ "${built}/de/OmbrelReport_msg.catalog" made)
string(REGEX REPLACE "^(//[^\n]*\n)*\n" "" made "${made}")
set(expected "A = \"nachher; [eins] \\\"zwei\\\" \\\\n\";\n")
if(NOT made STREQUAL expected)
  message(FATAL_ERROR "the catalog made from de.po holds [${made}], not [${expected}]")
endif()
file(REMOVE_RECURSE "${WORK_DIR}/po/OmbrelReport_msg")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DDESTINATION=${built}
                        -DPO=${WORK_DIR}/po -P ${MIRROR} RESULT_VARIABLE rc)
if(EXISTS "${built}/de")
  message(FATAL_ERROR "the catalog of a removed PO file stays in the build tree")
endif()
