# The fuzz harnesses. Every build has fuzz_replay, which runs the seed corpus
# and the minimised findings through them (the test fuzz_corpus_replay).
# -DTARVEX_FUZZ=ON with clang++ also builds the libFuzzer targets
# fuzz_commands, fuzz_fen and fuzz_fen_tables (the FEN target with the
# shared tables and helper threads); tools/stress/fuzz.sh configures and runs them.
set(FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
option(TARVEX_FUZZ "Build the libFuzzer targets (needs clang++)" OFF)

add_library(fuzz_harness STATIC
  ${FUZZ_DIR}/setup.cpp ${FUZZ_DIR}/command_harness.cpp ${FUZZ_DIR}/fen_harness.cpp)
target_link_libraries(fuzz_harness PUBLIC tarvex_core)
find_package(Threads REQUIRED)
target_link_libraries(fuzz_harness PUBLIC Threads::Threads)

if(TARVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TARVEX_FUZZ needs clang++ (CMAKE_CXX_COMPILER=clang++)")
  endif()
  set(FUZZ_SANITIZERS address,undefined)
  foreach(lib tarvex_core fuzz_harness)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link,${FUZZ_SANITIZERS}
                           -fno-sanitize-recover=all -fno-omit-frame-pointer)
  endforeach()
  foreach(target fuzz_commands fuzz_fen fuzz_fen_tables)
    add_executable(${target} ${FUZZ_DIR}/${target}.cpp)
    target_link_libraries(${target} PRIVATE fuzz_harness)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer,${FUZZ_SANITIZERS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,${FUZZ_SANITIZERS})
  endforeach()
  target_compile_definitions(fuzz_fen_tables PRIVATE
    TARVEX_SYZYGY_DIR="${CMAKE_SOURCE_DIR}/../shared/data/syzygy")
else()
  add_executable(fuzz_replay ${FUZZ_DIR}/replay.cpp)
  target_link_libraries(fuzz_replay PRIVATE fuzz_harness)
  if(BUILD_TESTING)
    add_test(NAME fuzz_corpus_replay
             COMMAND fuzz_replay --commands ${FUZZ_DIR}/corpus/commands
                                 ${FUZZ_DIR}/regressions/commands
                                 --fen ${FUZZ_DIR}/corpus/fen ${FUZZ_DIR}/regressions/fen)
    set_tests_properties(fuzz_corpus_replay PROPERTIES TIMEOUT 300)
  endif()
endif()
