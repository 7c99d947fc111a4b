# Turns a translator's PO file into the catalog file that the library reads,
# as gettext projects turn .po files into .mo files: one text per entry whose
# msgctxt is its key, fuzzy, untranslated and obsolete entries left out (the
# English serves them). In CMake's own language, so that a build needs
# nothing beyond CMake and a compiler: the build of a host that takes the
# libraries alone, and a cross build, make their catalogs too. The texts
# keep their escapes, which the catalog format shares with PO (\" \\ \n \t
# \r); any other escape is refused at its line. Checking the sentences is
# the tool's (ombrel-report po import), which the tests run on every file.
#
#   include(PoCatalog.cmake)
#   ombrel_po_catalog(PO_FILE CATALOG_FILE)

cmake_policy(VERSION 3.16)

# Lines of a PO file as a CMake list, with what CMake's lists would split or
# join on replaced.
function(_ombrel_po_lines file out)
  file(READ "${file}" content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE ";" "@OMBREL_SEMICOLON@" content "${content}")
  string(REPLACE "[" "@OMBREL_OPEN@" content "${content}")
  string(REPLACE "]" "@OMBREL_CLOSE@" content "${content}")
  string(REPLACE "\\" "@OMBREL_BACKSLASH@" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(_ombrel_po_restore text out)
  string(REPLACE "@OMBREL_SEMICOLON@" ";" text "${text}")
  string(REPLACE "@OMBREL_OPEN@" "[" text "${text}")
  string(REPLACE "@OMBREL_CLOSE@" "]" text "${text}")
  string(REPLACE "@OMBREL_BACKSLASH@" "\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The quoted text of a PO line ("..." after its keyword), escapes kept.
function(_ombrel_po_quoted line file number out)
  string(FIND "${line}" "\"" open)
  string(FIND "${line}" "\"" close REVERSE)
  if(open LESS 0 OR close LESS_EQUAL open)
    message(FATAL_ERROR "${file}:${number}: a text in quotes was expected")
  endif()
  math(EXPR start "${open} + 1")
  math(EXPR length "${close} - ${start}")
  string(SUBSTRING "${line}" ${start} ${length} text)
  # Only the escapes that a catalog reads alike.
  string(REPLACE "@OMBREL_BACKSLASH@@OMBREL_BACKSLASH@" "" plain "${text}")
  if(plain MATCHES "@OMBREL_BACKSLASH@([^\"ntr]|$)")
    message(FATAL_ERROR "${file}:${number}: the escape \\${CMAKE_MATCH_1} has no place in a "
                        "catalog text; write the character itself")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(ombrel_po_catalog po_file catalog_file)
  get_filename_component(language "${po_file}" NAME_WE)
  get_filename_component(folder "${po_file}" DIRECTORY)
  get_filename_component(catalog "${folder}" NAME)
  _ombrel_po_lines("${po_file}" lines)
  set(entries "")
  set(field "")
  set(context "")
  set(has_context FALSE)
  set(text "")
  set(fuzzy FALSE)
  set(number 0)
  # One more blank line closes the last entry.
  list(APPEND lines "")
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(STRIP "${line}" stripped)
    # Whatever follows a msgstr but its continuation lines ends the entry.
    if(field STREQUAL "str" AND NOT stripped MATCHES "^\"")
      if(has_context AND NOT fuzzy AND NOT text STREQUAL "")
        string(APPEND entries "${context} = \"${text}\"@OMBREL_SEMICOLON@\n")
      endif()
      set(field "")
      set(text "")
      set(context "")
      set(has_context FALSE)
      set(fuzzy FALSE)
    endif()
    if(stripped STREQUAL "")
      set(fuzzy FALSE)
    elseif(stripped MATCHES "^#~")
      # An obsolete entry: comment lines all.
    elseif(stripped MATCHES "^#,")
      if(stripped MATCHES "[, ]fuzzy(,|$)")
        set(fuzzy TRUE)
      endif()
    elseif(stripped MATCHES "^#")
    elseif(stripped MATCHES "^msgctxt[ \t]")
      _ombrel_po_quoted("${stripped}" "${po_file}" ${number} context)
      set(has_context TRUE)
      set(field "context")
    elseif(stripped MATCHES "^msgid_plural")
      message(FATAL_ERROR "${po_file}:${number}: plural forms have no place in a catalog: "
                          "a sentence says its plurals in ICU MessageFormat")
    elseif(stripped MATCHES "^msgid[ \t]")
      set(field "id")
    elseif(stripped MATCHES "^msgstr[ \t]")
      _ombrel_po_quoted("${stripped}" "${po_file}" ${number} text)
      set(field "str")
    elseif(stripped MATCHES "^\"")
      if(field STREQUAL "context")
        _ombrel_po_quoted("${stripped}" "${po_file}" ${number} piece)
        string(APPEND context "${piece}")
      elseif(field STREQUAL "str")
        _ombrel_po_quoted("${stripped}" "${po_file}" ${number} piece)
        string(APPEND text "${piece}")
      endif()
    else()
      message(FATAL_ERROR "${po_file}:${number}: not a line of a PO file")
    endif()
  endforeach()
  _ombrel_po_restore("${entries}" entries)
  # The spaces that a reader of the catalog cannot see, as their escapes, as
  # the tool writes them: a no-break space before a French colon shows.
  foreach(mark IN ITEMS "194 160:u00A0" "226 128 175:u202F" "226 128 137:u2009"
                        "226 128 139:u200B")
    string(REPLACE ":" ";" mark "${mark}")
    list(GET mark 0 bytes)
    list(GET mark 1 escape)
    string(REPLACE " " ";" bytes "${bytes}")
    string(ASCII ${bytes} raw)
    string(REPLACE "${raw}" "\\${escape}" entries "${entries}")
  endforeach()
  string(CONCAT content "// ${catalog}: the texts in ${language}, made by the build from\n"
         "// po/${catalog}/${language}.po, which translators edit: edit that file, not this\n"
         "// one. A key that is left out takes its English text.\n\n" "${entries}")
  # Written only when the contents differ, so that nothing depending on it
  # is rebuilt for nothing.
  if(EXISTS "${catalog_file}")
    file(READ "${catalog_file}" present)
    if(present STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${catalog_file}" "${content}")
endfunction()
