# Writes OUTPUT: the page's markup PAGE with its style STYLE in place of its
# line "<!-- the style -->", the script SUPPORT (which part of the page to
# show) in place of its line "<!-- the support check -->", the program's script
# PROGRAM (the page's runtime for the program, web/program.js) in place of its line
# "<!-- the program -->", the page's own script SCRIPT (its modules bundled
# into one) in place of its line "<!-- the script -->", the program's
# WebAssembly WASM as the text of the element #program (below) in place of
# its line "<!-- the program's WebAssembly -->", and its
# Content-Security-Policy naming the page's scripts and style by their
# SHA-256 hashes, in place of "@SCRIPT_HASHES@" and "@STYLE_HASHES@": they
# run, and nothing else inline.
#
#   cmake -D PAGE=... -D STYLE=... -D SUPPORT=... -D SCRIPT=... -D PROGRAM=... -D WASM=... -D OUTPUT=...
#         -P inline.cmake
file(READ ${PAGE} page)
# The markup's attribute values of lowercase letters, digits and dashes
# alone go without their quotes, as HTML reads them the same (some 35 bytes
# fewer gzipped); the parts put in below keep theirs.
string(REGEX REPLACE " ([a-z-]+)=\"([a-z0-9-]+)\"" " \\1=\\2" page "${page}")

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
# Its lines of nothing but a comment are for whoever reads web/support.js;
# the page goes without them.
string(REGEX REPLACE "(^|\n)[ ]*//[^\n]*" "" support "${support}")
string(REGEX REPLACE "^\n+" "" support "${support}")
put_in_place("the support check" "<script>\n${support}</script>\n")
file(READ ${SCRIPT} script)
put_in_place("the script" "<script>\n${script}</script>\n")
file(READ ${PROGRAM} program)
string(FIND "${program}" "</script" inside)
if(NOT inside EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} holds \"</script\", which would end the page's script element early")
endif()
put_in_place("the program" "<script>\n${program}</script>\n")

# The program's WebAssembly, last in the page (the scripts run while it
# comes: web/program.js), a character for each byte,
# in a script element that holds data, not a script: byte B is the
# character B + 32 (modulo 256) where that is printable ASCII other than
# "<" or from U+00C0 to U+00FF, else that code plus 256 (a control character
# or "<" would not stay as it is in the page; the codes from 160 to 191 too,
# as the codes from 128 to 159 must be: their UTF-8 then all begins with the
# same byte, which gzip packs some 25 bytes tighter). gzip compresses the
# bytes of its UTF-8 nearly as well as the program's own; hexadecimal
# digits or base64 would make more to download. web/program.js reads it
# back.
set(digits 0 1 2 3 4 5 6 7 8 9 a b c d e f)
foreach(byte RANGE 255)
  math(EXPR code "(${byte} + 32) % 256")
  if(code GREATER_EQUAL 32 AND code LESS 127 AND NOT code EQUAL 60)
    string(ASCII ${code} character)
  else()
    if(code LESS 192)
      math(EXPR code "${code} + 256")
    endif()
    math(EXPR lead "192 + (${code} >> 6)")
    math(EXPR trail "128 + (${code} & 63)")
    string(ASCII ${lead} ${trail} character)
  endif()
  math(EXPR high "${byte} >> 4")
  math(EXPR low "${byte} & 15")
  list(GET digits ${high} high)
  list(GET digits ${low} low)
  set("character_${high}${low}" "${character}")
endforeach()
file(READ ${WASM} wasm HEX)
string(REGEX MATCHALL ".." bytes "${wasm}")
set(text "")
foreach(byte IN LISTS bytes)
  string(APPEND text "${character_${byte}}")
endforeach()
put_in_place("the program's WebAssembly" "<script id=\"program\" type=\"text/plain\">${text}</script>\n")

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
