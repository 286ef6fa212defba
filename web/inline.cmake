# Writes OUTPUT: the page PAGE with the program's script PROGRAM in place of
# its line "<!-- the program -->".
#
#   cmake -D PAGE=... -D PROGRAM=... -D OUTPUT=... -P inline.cmake
file(READ ${PAGE} page)
file(READ ${PROGRAM} program)
string(FIND "${program}" "</script" inside)
if(NOT inside EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} holds \"</script\", which would end the page's script element early")
endif()
string(FIND "${page}" "<!-- the program -->\n" marker)
if(marker EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no line \"<!-- the program -->\"")
endif()
# The program's WebAssembly is inside its script, where Emscripten's loader
# would still try to fetch it as a data: URL first; with no fetch in its
# scope it decodes it at once, and the page asks for nothing.
string(REPLACE "<!-- the program -->\n"
       "<script>\n{\nconst fetch = undefined;\n${program}\n}\n</script>\n" page "${page}")
file(WRITE ${OUTPUT} "${page}")
