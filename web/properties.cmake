# Stops the build unless the page's own properties NAMES (a list), which
# esbuild renames in the page's script, are safe to rename: none is a
# property of the web platform, as terser's list of them DOMPROPS has them
# (the page reads such properties from its elements, events and the
# browser's objects, which keep their names); none is the id of one of the
# page's elements, camelCased as web/elements.js has them, in the page's
# markup PAGE or the markup put in by INLINE (web/inline.cmake); none is
# a property in the page's runtime for the program PROGRAM (web/program.js
# as the build minified it), a script of its own, which gives and takes
# objects by their properties' names; and none is left in the renamed script BUNDLE as a property, a key
# or a string (a property reached by its name in a string, which esbuild
# leaves as it is).
#
#   cmake -D NAMES=... -D DOMPROPS=... -D PAGE=... -D INLINE=... -D PROGRAM=... -D BUNDLE=...
#         -P properties.cmake
cmake_minimum_required(VERSION 3.16)
file(READ ${DOMPROPS} domprops)
file(READ ${PAGE} page)
file(READ ${INLINE} inline)
file(READ ${PROGRAM} program)
file(READ ${BUNDLE} bundle)
string(REGEX MATCHALL "id=\\\\?\"[^\"\\\\]+" ids "${page}${inline}")
set(elements "")
foreach(id IN LISTS ids)
  string(REGEX REPLACE "^id=\\\\?\"" "" id "${id}")
  string(REGEX MATCHALL "-." dashes "${id}")
  foreach(dash IN LISTS dashes)
    string(SUBSTRING "${dash}" 1 1 letter)
    string(TOUPPER "${letter}" letter)
    string(REPLACE "${dash}" "${letter}" id "${id}")
  endforeach()
  list(APPEND elements "${id}")
endforeach()
set(other "[^A-Za-z0-9_$]")
foreach(name IN LISTS NAMES)
  if(domprops MATCHES "\"${name}\"")
    message(FATAL_ERROR "The page's own property ${name} is a property of the web platform too: it is not to be renamed")
  endif()
  if(name IN_LIST elements)
    message(FATAL_ERROR "The page's own property ${name} is one of its elements, by its id: it is not to be renamed")
  endif()
  if(program MATCHES "[.]${name}${other}|[{,]${name}[:,}(]|[\"'`]${name}[\"'`]")
    message(FATAL_ERROR "The page's runtime for the program has a property ${name}: it is not to be renamed")
  endif()
  if(bundle MATCHES "[.]${name}${other}|[{,]${name}:|[\"'`]${name}[\"'`]")
    message(FATAL_ERROR "The page's script still has ${name} after the renaming, reached by a string: it is not to be renamed")
  endif()
endforeach()
