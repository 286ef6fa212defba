# Writes OUTPUT: the page's runtime for the program, PROGRAM
# (web/program.js), with the names that Emscripten gave the program's
# imports and exports, quoted, in place of its names.NAME. They are read from
# Emscripten's own runtime, LOADER (its JavaScript, as Emscripten 3.1 writes
# it), which the page goes without; where one is not found there (another
# version of Emscripten), or the program imports more than the runtime
# gives, the build stops.
#
#   cmake -D LOADER=... -D PROGRAM=... -D OUTPUT=... -P program.cmake
cmake_minimum_required(VERSION 3.16)
file(READ ${LOADER} loader)
file(READ ${PROGRAM} program)

# Puts "NAME" in place of names.KEY in the runtime, NAME matched by
# PATTERN's first group in Emscripten's runtime.
function(name key pattern)
  if(NOT loader MATCHES "${pattern}")
    message(FATAL_ERROR "${LOADER}: the name of ${key} not found (${pattern})")
  endif()
  string(REGEX REPLACE "names\\.${key}([^A-Za-z0-9_$]|$)" "\"${CMAKE_MATCH_1}\"\\1" program "${program}")
  set(program "${program}" PARENT_SCOPE)
endfunction()

name(imports [[var info={"([A-Za-z0-9_$]+)":asmLibraryArg}]])
if(NOT loader MATCHES [[var asmLibraryArg={([^}]*)}]])
  message(FATAL_ERROR "${LOADER}: the program's imports not found")
endif()
string(REGEX MATCHALL "\"[^\"]+\":" imported "${CMAKE_MATCH_1}")
list(LENGTH imported count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "${LOADER}: the program imports ${count} functions, and the page's runtime gives four")
endif()
foreach(import take_answers:__asyncjs__take_answers wait_for_key:__asyncjs__wait_for_key
               show_text:show_text exit:_exit)
  string(REPLACE ":" ";" import "${import}")
  list(GET import 0 key)
  list(GET import 1 function)
  name(${key} "[{,]\"([A-Za-z0-9_$]+)\":${function}[,}]")
endforeach()
name(memory [=[wasmMemory=Module\["asm"\]\["([A-Za-z0-9_$]+)"\]]=])
foreach(export constructors:___wasm_call_ctors main:_main malloc:_malloc free:_free
               record_answers_from:_record_answers_from kept_reads:_kept_reads kept_read:_kept_read
               grade_answer_points:_grade_answer_points stackSave:stackSave stackRestore:stackRestore
               stackAlloc:stackAlloc asyncify_start_unwind:_asyncify_start_unwind
               asyncify_stop_unwind:_asyncify_stop_unwind asyncify_start_rewind:_asyncify_start_rewind
               asyncify_stop_rewind:_asyncify_stop_rewind)
  string(REPLACE ":" ";" export "${export}")
  list(GET export 0 key)
  list(GET export 1 function)
  name(${key} "Module\\[\"${function}\"\\]=Module\\[\"asm\"\\]\\[\"([A-Za-z0-9_$]+)\"\\]")
endforeach()

if(program MATCHES "names\\.[A-Za-z0-9_$]+")
  message(FATAL_ERROR "${PROGRAM}: no name known for ${CMAKE_MATCH_0}")
endif()
file(WRITE ${OUTPUT} "${program}")
