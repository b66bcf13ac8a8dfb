# One CTest test per tests/e2e/NAME.in: e2e_NAME runs the engine on it and
# compares its output with NAME.out. Cases named timing_* carry the label
# "timing" (they measure the clock, run one at a time and are left out of
# sanitizer runs).
set(E2E_DIR ${CMAKE_CURRENT_LIST_DIR})
set(E2E_TIMEOUT 120)
# A build with Fathom announces the two tablebase options.
set(E2E_TABLEBASES "")
if(TARVEX_WITH_TABLEBASES)
  set(E2E_TABLEBASES --tablebases)
endif()

add_test(NAME e2e_runner_self_test
         COMMAND ${Python3_EXECUTABLE} ${E2E_DIR}/run_e2e.py --self-test)
set_tests_properties(e2e_runner_self_test PROPERTIES TIMEOUT 30)

# The engine's signature, the node counts of bench and of the signature
# case: read by the two tests below and by .ci/run. In update mode
# (TARVEX_E2E_UPDATE=1) both tests write the file, so they never run at once.
set(SIGNATURE_FILE ${E2E_DIR}/signature.txt)

# The signature case: every bench position searched to depth 7. Its input
# is made from the bench positions' file; its output is search_signature.out
# here, and its summaries' nodes add up to the file's depth7 count.
set(signature_input "")
foreach(fen ${BENCH_POSITIONS})
  string(APPEND signature_input "position fen ${fen}\ngo depth 7\n#wait bestmove\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/e2e/search_signature.in
     CONTENT "${signature_input}quit\n")
add_test(NAME e2e_search_signature
         COMMAND ${Python3_EXECUTABLE} ${E2E_DIR}/run_e2e.py
                 --engine $<TARGET_FILE:tarvex> --case ${CMAKE_BINARY_DIR}/e2e/search_signature
                 --expected ${E2E_DIR}/search_signature.out --signature ${SIGNATURE_FILE}
                 --version "${TARVEX_VERSION_TEXT}" --timeout ${E2E_TIMEOUT}
                 ${E2E_TABLEBASES})
set_tests_properties(e2e_search_signature PROPERTIES TIMEOUT 150 RESOURCE_LOCK signature_file)

file(GLOB E2E_INPUTS CONFIGURE_DEPENDS ${E2E_DIR}/*.in)
foreach(input ${E2E_INPUTS})
  get_filename_component(name ${input} NAME_WLE)
  add_test(NAME e2e_${name}
           COMMAND ${Python3_EXECUTABLE} ${E2E_DIR}/run_e2e.py
                   --engine $<TARGET_FILE:tarvex> --case ${E2E_DIR}/${name}
                   --version "${TARVEX_VERSION_TEXT}" --timeout ${E2E_TIMEOUT}
                   ${E2E_TABLEBASES})
  # The runner kills a hung engine first; CTest's limit is the backstop.
  set_tests_properties(e2e_${name} PROPERTIES TIMEOUT 150)
  # Clock-bound cases run alone, so a busy machine does not make them late.
  if(name MATCHES "^timing_")
    set_tests_properties(e2e_${name} PROPERTIES LABELS timing RUN_SERIAL TRUE)
  endif()
endforeach()

# The sanitizers reserve more address space than the limit this case sets.
if(NOT TARVEX_SANITIZE)
  add_test(NAME e2e_hash_allocation_failure
           COMMAND sh ${E2E_DIR}/hash_allocation_failure.sh $<TARGET_FILE:tarvex>
                   "${TARVEX_VERSION_TEXT}")
  set_tests_properties(e2e_hash_allocation_failure PROPERTIES TIMEOUT 30)
endif()
include(${CMAKE_SOURCE_DIR}/tools/tools.cmake)

# Commands piped in, then the end of input: each search answered, status 0.
add_test(NAME e2e_pipe_end_of_input
         COMMAND ${Python3_EXECUTABLE} ${E2E_DIR}/pipe_end_of_input.py $<TARGET_FILE:tarvex>)
set_tests_properties(e2e_pipe_end_of_input PROPERTIES TIMEOUT 120 LABELS timing RUN_SERIAL TRUE)

# Searches of every kind in a row: none leaves anything to the next.
add_test(NAME e2e_search_sequences
         COMMAND ${Python3_EXECUTABLE} ${E2E_DIR}/search_sequences.py $<TARGET_FILE:tarvex>
                 ${CMAKE_SOURCE_DIR}/../shared/data/syzygy)
set_tests_properties(e2e_search_sequences PROPERTIES TIMEOUT 300)

# "tarvex bench" and its node count, the signature at depth 9.
add_test(NAME e2e_bench_argument
         COMMAND sh ${E2E_DIR}/bench_argument.sh $<TARGET_FILE:tarvex> ${SIGNATURE_FILE})
set_tests_properties(e2e_bench_argument PROPERTIES TIMEOUT 120 RESOURCE_LOCK signature_file)

# A fresh engine's level is the announced "UCI_Elo" default.
add_test(NAME e2e_level_defaults COMMAND sh ${E2E_DIR}/level_defaults.sh $<TARGET_FILE:tarvex>)
set_tests_properties(e2e_level_defaults PROPERTIES TIMEOUT 60)
