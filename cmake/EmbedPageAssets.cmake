# Writes a C++ header that holds the report page's style and script as
# character arrays, byte for byte as their files hold them, with the
# base64 SHA-256 of each: the page's Content-Security-Policy names exactly
# those digests, so the browser runs that script and applies that style and
# nothing else, whatever a label or a text smuggles into the page.
#
#   cmake -DSTYLE=FILE.css -DSCRIPT=FILE.js -DOUTPUT=FILE.h -P EmbedPageAssets.cmake
#
# -DNAMESPACE and -DNAME (the arrays are k<NAME>Style, k<NAME>Script and
# their hashes) let another page of the project embed its own assets; they
# default to the report page's.

cmake_policy(VERSION 3.16)

if(NOT DEFINED NAMESPACE)
  set(NAMESPACE ombrel_report_feed)
endif()
if(NOT DEFINED NAME)
  set(NAME Page)
endif()
get_filename_component(guard "${OUTPUT}" NAME_WE)

# The digest of a file, as CSP writes it: base64 of the 32 bytes.
function(base64_sha256 file out)
  file(SHA256 "${file}" hex)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  set(result "")
  # Ten groups of three bytes, then the last two bytes with one '='.
  foreach(at RANGE 0 54 6)
    string(SUBSTRING "${hex}" ${at} 6 group)
    math(EXPR value "0x${group}")
    foreach(shift 18 12 6 0)
      math(EXPR index "(${value} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 letter)
      string(APPEND result "${letter}")
    endforeach()
  endforeach()
  string(SUBSTRING "${hex}" 60 4 group)
  math(EXPR value "0x${group} << 8")
  foreach(shift 18 12 6)
    math(EXPR index "(${value} >> ${shift}) & 63")
    string(SUBSTRING "${alphabet}" ${index} 1 letter)
    string(APPEND result "${letter}")
  endforeach()
  set(${out} "${result}=" PARENT_SCOPE)
endfunction()

# A raw string literal of the file; the delimiter must not occur in it.
function(raw_literal file out)
  file(READ "${file}" content)
  string(FIND "${content}" ")OMBREL_ASSET\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the raw string delimiter )OMBREL_ASSET\"")
  endif()
  set(${out} "R\"OMBREL_ASSET(${content})OMBREL_ASSET\"" PARENT_SCOPE)
endfunction()

base64_sha256("${STYLE}" style_hash)
base64_sha256("${SCRIPT}" script_hash)
raw_literal("${STYLE}" style)
raw_literal("${SCRIPT}" script)

set(header "// Written by cmake/EmbedPageAssets.cmake from ${STYLE} and ${SCRIPT}; edit those.
#ifndef ${guard}_h
#define ${guard}_h

namespace ${NAMESPACE} {

inline constexpr char k${NAME}Style[] = ${style};
inline constexpr char k${NAME}StyleHash[] = \"sha256-${style_hash}\";
inline constexpr char k${NAME}Script[] = ${script};
inline constexpr char k${NAME}ScriptHash[] = \"sha256-${script_hash}\";

}  // namespace ${NAMESPACE}

#endif
")
file(WRITE "${OUTPUT}" "${header}")
