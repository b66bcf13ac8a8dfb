# Tests of the tools: the referee against the fake engines, and complete
# games of Tarvex against Stockfish. Both are skipped (status 77) when
# stockfish is not installed.
set(TOOLS_DIR ${CMAKE_CURRENT_LIST_DIR})

add_test(NAME referee_fakes COMMAND ${Python3_EXECUTABLE} ${TOOLS_DIR}/games/test_referee.py)
# It times the fakes' answers, so it stays out of the sanitizer run.
set_tests_properties(referee_fakes PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS "tools;timing"
                     RUN_SERIAL TRUE)

# A few short games at 2 s + 0.05 s against stockfish at its lowest skill,
# with and without pondering: about half a minute each, run alone so that
# no other test takes their time. -DTARVEX_GAMES_TEST=OFF leaves them out.
option(TARVEX_GAMES_TEST "Play games against stockfish in the tests" ON)
find_program(STOCKFISH_PROGRAM stockfish PATHS /usr/games)
if(NOT STOCKFISH_PROGRAM)
  set(STOCKFISH_PROGRAM stockfish)  # the referee then skips, naming what is missing
endif()
add_test(NAME games_vs_stockfish
         COMMAND ${Python3_EXECUTABLE} ${TOOLS_DIR}/games/referee.py
                 --engine-a $<TARGET_FILE:tarvex> --engine-b ${STOCKFISH_PROGRAM} --skill 0
                 --games 4 --jobs 4 --tc 2+0.05 --random-plies 4 --max-plies 300)
add_test(NAME games_ponder_vs_stockfish
         COMMAND ${Python3_EXECUTABLE} ${TOOLS_DIR}/games/referee.py
                 --engine-a $<TARGET_FILE:tarvex> --engine-b ${STOCKFISH_PROGRAM} --skill 0 --ponder
                 --games 4 --jobs 4 --tc 2+0.05 --random-plies 4 --max-plies 300 --seed 7)
foreach(games games_vs_stockfish games_ponder_vs_stockfish)
  set_tests_properties(${games} PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 180 LABELS "tools;timing" RUN_SERIAL TRUE)
  if(NOT TARVEX_GAMES_TEST)
    set_tests_properties(${games} PROPERTIES DISABLED TRUE)
  endif()
endforeach()

# The shared Syzygy tables: their digests, and in a build with Fathom a
# short tb_check (every root move keeps the table's result, judged by
# Debian's fathom) and play-outs of won endings to mate. Skipped (77)
# without the tables or the fathom tool.
set(SYZYGY_DIR ${CMAKE_SOURCE_DIR}/../shared/data/syzygy)
add_test(NAME syzygy_checksums COMMAND sh ${TOOLS_DIR}/reference/tb_verify.sh ${SYZYGY_DIR})
set_tests_properties(syzygy_checksums PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS tools)
if(TARVEX_WITH_TABLEBASES)
  add_test(NAME tb_check_positions
           COMMAND ${Python3_EXECUTABLE} ${TOOLS_DIR}/reference/tb_check.py --engine $<TARGET_FILE:tarvex>
                   --tables ${SYZYGY_DIR} --positions 100 --jobs 2 --seed 11)
  add_test(NAME tb_playout_endings
           COMMAND ${Python3_EXECUTABLE} ${TOOLS_DIR}/reference/tb_playout.py --engine $<TARGET_FILE:tarvex>
                   --tables ${SYZYGY_DIR} --games 2 --movetime 50 --jobs 2 --seed 11)
  set_tests_properties(tb_check_positions tb_playout_endings PROPERTIES
                       SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS tools)
endif()

# Chess960 move generation against stockfish, both with UCI_Chess960 on: a
# fixed sample of positions from random games from random starts and of the
# Chess960 castling families (tools/reference/crafted.py), a couple of seconds.
add_test(NAME chess960_movegen_vs_stockfish
         COMMAND ${Python3_EXECUTABLE} ${TOOLS_DIR}/reference/diff_movegen.py --engine $<TARGET_FILE:tarvex>
                 --chess960 --random 50 --crafted 250 --jobs 2 --seed 5 --no-record)
set_tests_properties(chess960_movegen_vs_stockfish PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                     LABELS tools)

# The differential cases are test parameters read at discovery time: a new
# line in the file rebuilds the perft tests, so CTest's list follows it.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/tests/perft_test.cpp APPEND PROPERTY
             OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/tests/data/differential.epd
                            ${CMAKE_SOURCE_DIR}/tests/data/differential960.epd
                            ${CMAKE_SOURCE_DIR}/tests/data/perft960.epd)

# The dialogues of a GUI and of an analysis script (analysis then a clocked
# move, MultiPV, pondering, every option, piped commands, movetime with a
# Move Overhead), every engine line checked against the UCI grammar and
# every move for legality. Some ten seconds of clocked searches: run alone.
add_test(NAME uci_client_dialogues
         COMMAND ${Python3_EXECUTABLE} ${TOOLS_DIR}/games/uci_client_test.py
                 --engine $<TARGET_FILE:tarvex>)
set_tests_properties(uci_client_dialogues PROPERTIES TIMEOUT 180 LABELS "tools;timing"
                     RUN_SERIAL TRUE)

# The win/draw/loss fit of UCI_ShowWDL: its reader and optimiser on a small
# fixture of two games.
add_test(NAME wdl_fit COMMAND ${Python3_EXECUTABLE} ${TOOLS_DIR}/games/test_wdl_fit.py)
set_tests_properties(wdl_fit PROPERTIES TIMEOUT 60 LABELS tools)

# Smoke runs: every tool in its smallest mode (its --help where the smallest
# real run takes minutes), so that a tool that no longer works fails here
# rather than when someone needs it. A second or two each, labelled "tools"
# (`ctest -L tools` runs every test of this file); those that play under a
# clock are "timing" too. A tool without what it needs (stockfish, fastchess,
# fathom, the tables) skips with status 77.
set(TOOLS_OUT ${CMAKE_BINARY_DIR}/tools-smoke)
file(MAKE_DIRECTORY ${TOOLS_OUT})
function(tool_smoke name script)
  add_test(NAME tool_${name} COMMAND ${Python3_EXECUTABLE} ${TOOLS_DIR}/${script} ${ARGN})
  set_tests_properties(tool_${name} PROPERTIES LABELS tools SKIP_RETURN_CODE 77 TIMEOUT 90)
endfunction()

tool_smoke(chess960 lib/chess960.py fen 518)
set_tests_properties(tool_chess960 PROPERTIES
  PASS_REGULAR_EXPRESSION "^rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1\n$")
tool_smoke(speed speed/speed.py --no-build --build-dir $<TARGET_FILE_DIR:tarvex>
           --runs 1 --depth 3 --only search --only eval --no-gauge)
tool_smoke(smp_bench speed/smp_bench.py --engine $<TARGET_FILE:tarvex> --threads 1,2
           --movetime 20 --depth 3 --depth-threads 1,2 --runs 1)
tool_smoke(pv_lengths speed/pv_lengths.py --engine $<TARGET_FILE:tarvex> --threads 1,2 --movetime 20)
tool_smoke(threaded_searches stress/threaded_searches.py --engine $<TARGET_FILE:tarvex> --depth 3
           --tables ${SYZYGY_DIR})
tool_smoke(random_client_help stress/random_client.py --help)
tool_smoke(diff_movegen reference/diff_movegen.py --engine $<TARGET_FILE:tarvex>
           --random 20 --crafted 20 --jobs 1 --no-record)
tool_smoke(perft_vs_stockfish reference/perft_vs_stockfish.py --engine $<TARGET_FILE:tarvex>
           --positions 4 --depth 2 --jobs 1)
tool_smoke(endgame_book reference/endgame_book.py --tables ${SYZYGY_DIR}
           --out ${TOOLS_OUT}/endings.epd --count 2)
tool_smoke(time_use games/time_use.py --engine $<TARGET_FILE:tarvex> --tc 10+0.1 --moves 3)
tool_smoke(wdl_fit_cli games/wdl_fit.py --pgn ${TOOLS_DIR}/games/data/wdl_games.pgn)
tool_smoke(wdl_games games/wdl_games.py --engine $<TARGET_FILE:tarvex> --games 2 --nodes 500
           --check-nodes 500 --concurrency 2 --out ${TOOLS_OUT}/wdl_games)
tool_smoke(levels games/levels.py --engine $<TARGET_FILE:tarvex> --ladder --skill 0 1
           --games 2 --concurrency 1 --out ${TOOLS_OUT}/levels)
set_tests_properties(tool_levels PROPERTIES LABELS "tools;timing")
tool_smoke(match games/match.py --engine $<TARGET_FILE:tarvex> --tc 1+0.01 --games 2
           --concurrency 2 --out ${TOOLS_OUT}/match)
set_tests_properties(tool_match PROPERTIES LABELS "tools;timing")
# The shell tools build for minutes (.ci/run runs fuzz.sh and tsan.sh):
# here only their syntax.
file(GLOB TOOL_SCRIPTS ${TOOLS_DIR}/*/*.sh)
add_test(NAME tool_shell_syntax COMMAND sh -c "for s in \"$@\"; do bash -n \"$s\" || exit 1; done"
         sh ${TOOL_SCRIPTS})
set_tests_properties(tool_shell_syntax PROPERTIES LABELS tools TIMEOUT 30)

# The game review against stockfish: its smallest run.
include(${TOOLS_DIR}/review/review.cmake)
