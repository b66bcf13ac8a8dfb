# The browser edition: the engine compiled with emscripten to WebAssembly,
# configured by web/build.sh (emcmake cmake ... -DTARVEX_WEB_THREADS=ON|OFF).
# ON: tarvex.js, with threads (shared memory; the page needs cross-origin
# isolation, node always has it); main runs on a thread of its own, so the
# host's thread stays free to pass lines in. OFF: tarvex-single.js, one
# thread, waiting for input by giving the host's thread back (ASYNCIFY).
option(TARVEX_WEB_THREADS "Browser edition with threads (else single-threaded)" ON)

set(web_link_options
  -sALLOW_MEMORY_GROWTH=1
  # 4 GiB less 64 MiB: a table's size in bytes, rounded up to whole 2 MiB,
  # stays below 2^32 on this 32-bit target.
  -sMAXIMUM_MEMORY=4032MB
  -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=1
  -sENVIRONMENT=web,worker,node
  -sEXPORTED_FUNCTIONS=_main,_tarvex_input,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=stringToUTF8,lengthBytesUTF8
  # The Threads option's refusal is caught where the thread is started.
  -sDISABLE_EXCEPTION_CATCHING=0
  --pre-js ${CMAKE_CURRENT_LIST_DIR}/engine-pre.js)

if(TARVEX_WEB_THREADS)
  target_compile_options(tarvex_core PUBLIC -pthread)
  list(APPEND web_link_options -pthread -sPROXY_TO_PTHREAD=1 -sDEFAULT_PTHREAD_STACK_SIZE=4MB)
  set(web_output tarvex)
else()
  list(APPEND web_link_options -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=1048576 -sTOTAL_STACK=4MB)
  set(web_output tarvex-single)
endif()
target_compile_options(tarvex_core PUBLIC -sDISABLE_EXCEPTION_CATCHING=0)
target_link_options(tarvex PRIVATE ${web_link_options})
set_target_properties(tarvex PROPERTIES OUTPUT_NAME ${web_output} SUFFIX .js
  LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/engine-pre.js)
message(STATUS "Browser edition: ${web_output}.js")
