# Takes the checked blocks out of README.md: the C++ example, the output shown
# for it, and the output shown for ./dev run. Each follows a marker comment
# of the README (invisible when rendered), "<!-- checked: NAME -->" or
# "<!-- checked: NAME; a note for the reader of the source -->":
#   example          the ```cpp block of the example
#   example output   the block of what the example prints
#   main job output  the block of what ./dev run prints
#
#   cmake -DREADME=README.md -DOUT_DIR=DIR -P extract.cmake

file(READ "${README}" readme)

# The text of the first fenced block after MARKER, without its fences.
function(block_after marker out)
  string(FIND "${readme}" "<!-- checked: ${marker} -->" at)
  if(at EQUAL -1)
    string(FIND "${readme}" "<!-- checked: ${marker}; " at)
  endif()
  if(at EQUAL -1)
    message(FATAL_ERROR "README.md has no marker <!-- checked: ${marker} -->")
  endif()
  string(SUBSTRING "${readme}" ${at} -1 rest)
  string(FIND "${rest}" "```" open)
  if(open EQUAL -1)
    message(FATAL_ERROR "README.md: no fenced block after <!-- checked: ${marker} -->")
  endif()
  string(SUBSTRING "${rest}" ${open} -1 rest)
  string(FIND "${rest}" "\n" eol)  # the end of the opening fence and its language
  math(EXPR eol "${eol} + 1")
  string(SUBSTRING "${rest}" ${eol} -1 rest)
  if(rest MATCHES "^```")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(FIND "${rest}" "\n```" close)
  if(close EQUAL -1)
    message(FATAL_ERROR "README.md: the block after <!-- checked: ${marker} --> is not closed")
  endif()
  string(SUBSTRING "${rest}" 0 ${close} text)
  set(${out} "${text}\n" PARENT_SCOPE)
endfunction()

block_after("example" example)
block_after("example output" example_output)
block_after("main job output" main_job_output)
# Written only when changed, so that an edit elsewhere in the README does not
# rebuild the example.
function(write_if_changed file text)
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${file}" "${text}")
endfunction()
write_if_changed("${OUT_DIR}/readme_example.cpp" "${example}")
write_if_changed("${OUT_DIR}/readme_example.expected" "${example_output}")
write_if_changed("${OUT_DIR}/main_job.expected" "${main_job_output}")
