# Makes DESTINATION hold the catalog files of SOURCE and nothing else:
# changed files are copied, unchanged ones left alone, files that SOURCE no
# longer has removed. With STAMP and DEPFILE, then touches STAMP and writes
# DEPFILE, a make-style list of what STAMP depends on: every catalog file and
# every folder of SOURCE, whose times change when an entry is added or
# removed; so the build runs the mirror again only when one of them changed.
#
#   cmake -DSOURCE=DIR -DDESTINATION=DIR [-DSTAMP=FILE -DDEPFILE=FILE] -P MirrorCatalogs.cmake

cmake_policy(VERSION 3.16)

file(GLOB_RECURSE wanted LIST_DIRECTORIES false RELATIVE "${SOURCE}" "${SOURCE}/*.catalog")
file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE "${DESTINATION}" "${DESTINATION}/*")
foreach(file IN LISTS present)
  if(NOT file IN_LIST wanted)
    file(REMOVE "${DESTINATION}/${file}")
  endif()
endforeach()
# Folders that the removals left empty, deepest first.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${DESTINATION}/*")
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}")
    file(GLOB entries "${folder}/*")
    if(NOT entries)
      file(REMOVE_RECURSE "${folder}")
    endif()
  endif()
endforeach()
# Written only when the contents differ, whatever the files' times.
foreach(file IN LISTS wanted)
  configure_file("${SOURCE}/${file}" "${DESTINATION}/${file}" COPYONLY)
endforeach()

if(STAMP AND DEPFILE)
  file(GLOB_RECURSE sources LIST_DIRECTORIES true "${SOURCE}/*")
  set(depends "${SOURCE}")
  foreach(path IN LISTS sources)
    if(IS_DIRECTORY "${path}" OR path MATCHES "[.]catalog$")
      list(APPEND depends "${path}")
    endif()
  endforeach()
  set(rule "${STAMP}:")
  foreach(path IN LISTS depends)
    string(REPLACE " " "\\ " path "${path}")
    string(REPLACE "#" "\\#" path "${path}")
    string(REPLACE "$" "$$" path "${path}")
    string(APPEND rule " \\\n  ${path}")
  endforeach()
  file(WRITE "${DEPFILE}" "${rule}\n")
  file(TOUCH "${STAMP}")
endif()
