# cmake -DINPUT=version_block.txt -DOUTPUT=version_block.cpp -P GenerateVersionBlock.cmake
#
# Writes a C++ source holding the version block as one byte array in the ELF section
# ".kova_version", in the layout toolkit/VersionInfo.h describes (integers little-endian,
# strings UTF-8 without terminator):
#   "KOVAVER\0", u16 layout version (1), u16 translation count, then per translation
#   u16 language, u16 code page, u16 entry count, then per entry
#   u16 name length, name, u16 value length, value.
#
# Input: "# comment" and blank lines are skipped; "[LLLLCCCC]" starts a translation
# (language and code page in hex); "Name=Value" adds an entry to the current translation.

cmake_minimum_required(VERSION 3.25)

set(hexDigits "0123456789abcdef")

function(byte_hex value out)
  math(EXPR hi "${value} / 16")
  math(EXPR lo "${value} % 16")
  string(SUBSTRING "${hexDigits}" ${hi} 1 h)
  string(SUBSTRING "${hexDigits}" ${lo} 1 l)
  set(${out} "${h}${l}" PARENT_SCOPE)
endfunction()

# Appends a u16 in little-endian order to the hex string in `var`.
function(append_u16 var value what)
  if(value GREATER 65535)
    message(FATAL_ERROR "${INPUT}: ${what} is too long (${value})")
  endif()
  math(EXPR lo "${value} % 256")
  math(EXPR hi "${value} / 256")
  byte_hex(${lo} l)
  byte_hex(${hi} h)
  set(${var} "${${var}}${l}${h}" PARENT_SCOPE)
endfunction()

# Appends a length-prefixed string.
function(append_text var text)
  string(LENGTH "${text}" size) # bytes, not characters
  append_u16(${var} ${size} "\"${text}\"")
  string(HEX "${text}" bytes)
  set(${var} "${${var}}${bytes}" PARENT_SCOPE)
endfunction()

# Finishes the translation under construction: header and entries go into `block`.
macro(close_translation)
  if(DEFINED translationCode)
    string(SUBSTRING "${translationCode}" 0 4 language)
    string(SUBSTRING "${translationCode}" 4 4 codePage)
    string(SUBSTRING "${language}" 2 2 b0)
    string(SUBSTRING "${language}" 0 2 b1)
    string(SUBSTRING "${codePage}" 2 2 b2)
    string(SUBSTRING "${codePage}" 0 2 b3)
    string(APPEND block "${b0}${b1}${b2}${b3}")
    append_u16(block ${entryCount} "entry count")
    string(APPEND block "${entries}")
  endif()
endmacro()

file(READ "${INPUT}" content)
# List separators and brackets are special to CMake lists; keep them out of the way
# while the text is split into lines.
string(REPLACE ";" "@SEMICOLON@" content "${content}")
string(REPLACE "[" "@LBRACKET@" content "${content}")
string(REPLACE "]" "@RBRACKET@" content "${content}")
string(REPLACE "\r" "" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

set(block "")
set(translationCount 0)
set(lineNumber 0)
foreach(line IN LISTS lines)
  math(EXPR lineNumber "${lineNumber} + 1")
  string(REPLACE "@SEMICOLON@" ";" line "${line}")
  string(REPLACE "@LBRACKET@" "[" line "${line}")
  string(REPLACE "@RBRACKET@" "]" line "${line}")
  string(STRIP "${line}" trimmed)
  if(trimmed STREQUAL "" OR trimmed MATCHES "^#")
    continue()
  endif()
  if(trimmed MATCHES "^\\[([0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f])\\]$")
    close_translation()
    string(TOLOWER "${CMAKE_MATCH_1}" translationCode)
    set(entryCount 0)
    set(entries "")
    math(EXPR translationCount "${translationCount} + 1")
    continue()
  endif()
  string(FIND "${line}" "=" eq)
  if(eq LESS 1)
    message(FATAL_ERROR "${INPUT}:${lineNumber}: expected Name=Value or [LLLLCCCC]")
  endif()
  if(NOT DEFINED translationCode)
    message(FATAL_ERROR "${INPUT}:${lineNumber}: entry before the first [LLLLCCCC] translation")
  endif()
  string(SUBSTRING "${line}" 0 ${eq} name)
  math(EXPR valueStart "${eq} + 1")
  string(SUBSTRING "${line}" ${valueStart} -1 value)
  string(STRIP "${name}" name)
  append_text(entries "${name}")
  append_text(entries "${value}")
  math(EXPR entryCount "${entryCount} + 1")
endforeach()
close_translation()

if(translationCount EQUAL 0)
  message(FATAL_ERROR "${INPUT}: no translation declared")
endif()

string(HEX "KOVAVER" magic)
set(header "${magic}00")
append_u16(header 1 "layout version")
append_u16(header ${translationCount} "translation count")
string(APPEND header "${block}")

# Twelve bytes a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${header}")
string(REPEAT "0x.., " 12 twelve) # CMake regexes have no {n}
string(REGEX REPLACE "(${twelve})" "\\1\n" bytes "${bytes}")
string(REGEX REPLACE " *\n *" "\n    " bytes "${bytes}")
string(STRIP "${bytes}" bytes)

get_filename_component(inputName "${INPUT}" NAME)
file(WRITE "${OUTPUT}" "// Generated from ${inputName} by GenerateVersionBlock.cmake; do not edit.
// The section name is the one toolkit::VersionInfo looks for.

__attribute__((section(\".kova_version\"), used))
extern const unsigned char kovaVersionBlock[] = {
    ${bytes}
};
")
