# Makes DESTINATION hold the catalog files of SOURCE and nothing else:
# changed files are copied, unchanged ones left alone, files that SOURCE no
# longer has removed.
#
#   cmake -DSOURCE=DIR -DDESTINATION=DIR -P MirrorCatalogs.cmake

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
