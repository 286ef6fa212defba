# Writes OUTPUT: the page's markup PAGE with its style STYLE in place of its
# line "<!-- the style -->", the script SUPPORT (which part of the page to
# show) in place of its line "<!-- the support check -->", the program's script
# PROGRAM (Emscripten's loader and web/program.js) with the program's
# WebAssembly WASM in hexadecimal digits in place of its "@PROGRAM_HEX@", in
# place of its line "<!-- the program -->", the page's own script SCRIPT
# (its modules bundled into one) in place of its line "<!-- the script -->",
# and its Content-Security-Policy naming the page's scripts and style by
# their SHA-256 hashes, in place of "@SCRIPT_HASHES@" and "@STYLE_HASHES@":
# they run, and nothing else inline.
#
#   cmake -D PAGE=... -D STYLE=... -D SUPPORT=... -D SCRIPT=... -D PROGRAM=... -D WASM=... -D OUTPUT=...
#         -P inline.cmake
file(READ ${PAGE} page)

# Puts TEXT in place of the line "<!-- MARKER -->" of the page.
function(put_in_place marker text)
  string(FIND "${page}" "<!-- ${marker} -->\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no line \"<!-- ${marker} -->\"")
  endif()
  string(REPLACE "<!-- ${marker} -->\n" "${text}" page "${page}")
  set(page "${page}" PARENT_SCOPE)
endfunction()

file(READ ${STYLE} style)
put_in_place("the style" "<style>\n${style}</style>\n")
file(READ ${SUPPORT} support)
put_in_place("the support check" "<script>\n${support}</script>\n")
file(READ ${SCRIPT} script)
put_in_place("the script" "<script>\n${script}</script>\n")
file(READ ${PROGRAM} program)
string(FIND "${program}" "</script" inside)
if(NOT inside EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} holds \"</script\", which would end the page's script element early")
endif()
string(FIND "${program}" "\"@PROGRAM_HEX@\"" marker)
if(marker EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} has no \"@PROGRAM_HEX@\" for the program's WebAssembly")
endif()
file(READ ${WASM} wasm HEX)
string(REPLACE "\"@PROGRAM_HEX@\"" "\"${wasm}\"" program "${program}")
put_in_place("the program" "<script>\n${program}</script>\n")

# HEX (an even number of hexadecimal digits) in base64, into VARIABLE.
function(hex_to_base64 hex variable)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" length)
  set(encoded "")
  set(at 0)
  while(at LESS length)
    math(EXPR left "${length} - ${at}")
    if(left GREATER 6)
      set(left 6)
    endif()
    string(SUBSTRING "${hex}000000" ${at} 6 group)
    math(EXPR value "0x${group}")
    # Three bytes make four characters; one or two bytes, two or three.
    math(EXPR characters "${left} * 2 / 3 + 1")
    if(left EQUAL 6)
      set(characters 4)
    endif()
    foreach(shift 18 12 6 0)
      if(characters GREATER 0)
        math(EXPR index "(${value} >> ${shift}) & 63")
        string(SUBSTRING "${alphabet}" ${index} 1 character)
        string(APPEND encoded "${character}")
        math(EXPR characters "${characters} - 1")
      else()
        string(APPEND encoded "=")
      endif()
    endforeach()
    math(EXPR at "${at} + 6")
  endwhile()
  set(${variable} "${encoded}" PARENT_SCOPE)
endfunction()

# The hashes of the contents of every ELEMENT of the page, as CSP sources.
function(hashes_of element variable)
  set(sources "")
  set(rest "${page}")
  string(FIND "${rest}" "<${element}>" open)
  while(NOT open EQUAL -1)
    string(LENGTH "<${element}>" tag)
    math(EXPR from "${open} + ${tag}")
    string(SUBSTRING "${rest}" ${from} -1 rest)
    string(FIND "${rest}" "</${element}>" close)
    string(SUBSTRING "${rest}" 0 ${close} content)
    string(SHA256 hex "${content}")
    hex_to_base64(${hex} hash)
    list(APPEND sources "'sha256-${hash}'")
    string(SUBSTRING "${rest}" ${close} -1 rest)
    string(FIND "${rest}" "<${element}>" open)
  endwhile()
  list(JOIN sources " " sources)
  set(${variable} "${sources}" PARENT_SCOPE)
endfunction()

hashes_of(script script_hashes)
hashes_of(style style_hashes)
string(REPLACE "@SCRIPT_HASHES@" "${script_hashes}" page "${page}")
string(REPLACE "@STYLE_HASHES@" "${style_hashes}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
