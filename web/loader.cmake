# Writes OUTPUT: Emscripten's loader LOADER (its JavaScript, as Emscripten
# 3.1 writes it) without what the page never uses, which would only be
# downloaded and read:
#
# - the ways to fetch the WebAssembly, by XMLHttpRequest or fetch, from a
#   file beside the script: web/program.js hands the loader the program,
#   compiled, in the instantiateWasm setting;
# - the conversions of strings to and from UTF-8 in the program's memory:
#   the page passes the program bytes and numbers alone, never a string;
# - the module exports for Node.js and AMD: the page is a browser's.
#
# Each part is known by the text it begins with and the text it ends with;
# where the loader has no such part (another version of Emscripten), the
# build stops, rather than cut what it does not know, and what is left must
# name none of what went. tests/web checks that the page runs as before.
#
#   cmake -D LOADER=... -D OUTPUT=... -P loader.cmake
cmake_minimum_required(VERSION 3.16)
file(READ ${LOADER} loader)

# Takes the text from BEGIN to END, both included, out of the loader, KEEP
# (BEGIN, END, or nothing) in its place.
function(leave_out what begin end keep)
  string(FIND "${loader}" "${begin}" from)
  if(from EQUAL -1)
    message(FATAL_ERROR "${LOADER}: no ${what} found, which begins with ${begin}")
  endif()
  string(SUBSTRING "${loader}" ${from} -1 rest)
  string(FIND "${rest}" "${end}" to)
  if(to EQUAL -1)
    message(FATAL_ERROR "${LOADER}: no end of ${what} found, ${end}")
  endif()
  string(LENGTH "${end}" length)
  math(EXPR to "${to} + ${length}")
  string(SUBSTRING "${loader}" 0 ${from} before)
  string(SUBSTRING "${rest}" ${to} -1 after)
  if(keep STREQUAL "begin")
    set(kept "${begin}")
  elseif(keep STREQUAL "end")
    set(kept "${end}")
  else()
    set(kept "")
  endif()
  set(loader "${before}${kept}${after}" PARENT_SCOPE)
endfunction()

leave_out("the loader's folder and the reading of files"
  [[var scriptDirectory="";]] [[setWindowTitle=(title=>document.title=title)}else{}]] nothing)
leave_out("the fetch of the WebAssembly"
  [[var dataURIPrefix=]] [[function createWasm(){]] end)
leave_out("the instantiation of the fetched WebAssembly"
  [[function receiveInstantiationResult(result){]] [[if(Module["instantiateWasm"]){]] end)
leave_out("the instantiation where instantiateWasm is not given"
  [[instantiateAsync().catch(readyPromiseReject);]] [[return{}}]] end)
leave_out("a string passed to the program"
  [["string":function(str){]] [[return ret},]] nothing)
leave_out("a string the program returns"
  [[if(returnType==="string")]] [[return UTF8ToString(ret);]] nothing)
leave_out("the conversions of UTF-8"
  [[var UTF8Decoder=]] [[function writeArrayToMemory(]] end)
leave_out("the exports for Node.js and AMD"
  [[if (typeof exports === 'object' && typeof module === 'object')]]
  [[exports["createTallimark"] = createTallimark;]] nothing)

foreach(gone scriptDirectory XMLHttpRequest fetch wasmBinaryFile getBinary instantiateAsync
        instantiateArrayBuffer UTF8 stringToUTF8 module.exports)
  string(FIND "${loader}" "${gone}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${LOADER} still names ${gone}")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${loader}")
