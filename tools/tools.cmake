# Tests of the tools: the referee against the fake engines, and complete
# games of Tarvex against Stockfish. Both are skipped (status 77) when
# stockfish is not installed.
set(TOOLS_DIR ${CMAKE_CURRENT_LIST_DIR})

add_test(NAME referee_fakes COMMAND ${Python3_EXECUTABLE} ${TOOLS_DIR}/test_referee.py)
# It times the fakes' answers, so it stays out of the sanitizer run.
set_tests_properties(referee_fakes PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS timing)

# A few short games at 2 s + 0.05 s, about a minute. Off until the engine
# answers "go"; -DTARVEX_GAMES_TEST=OFF leaves them out.
option(TARVEX_GAMES_TEST "Run the games against stockfish" ON)
add_test(NAME games_vs_stockfish
         COMMAND ${Python3_EXECUTABLE} ${TOOLS_DIR}/referee.py
                 --engine-a $<TARGET_FILE:tarvex> --engine-b stockfish --skill 0
                 --games 4 --jobs 4 --tc 2+0.05 --random-plies 4 --max-plies 300)
set_tests_properties(games_vs_stockfish PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 180 LABELS timing)
if(NOT TARVEX_GAMES_TEST)
  set_tests_properties(games_vs_stockfish PROPERTIES DISABLED TRUE)
endif()

# The differential cases are test parameters read at discovery time: a new
# line in the file rebuilds the perft tests, so CTest's list follows it.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/tests/perft_test.cpp APPEND PROPERTY
             OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/tests/data/differential.epd)
