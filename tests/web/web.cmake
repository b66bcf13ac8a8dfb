# The browser edition's tests. web_build builds it with emscripten into
# build/web (web/build.sh); the others use that build: web_node runs the
# engine under node (its bench against this build's native one), the
# others drive the page in Debian's chromium. Each is skipped, saying why,
# when emscripten, node, the npm modules or chromium are missing. The
# screenshots go to build/web/test-artefacts.
set(WEB_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
set(WEB_BUILD_DIR ${CMAKE_BINARY_DIR}/web)
set(WEB_FEATURES tree pgn_round_trip multi_game reload play_controls premove analysis_arrows keys layout_shift look opening_name)
find_program(NODE_EXECUTABLE node)
if(NOT NODE_EXECUTABLE)
  add_test(NAME web_tests COMMAND sh -c "echo 'SKIPPED: node not found (apt-get install nodejs npm)'; exit 77")
  set_tests_properties(web_tests PROPERTIES SKIP_RETURN_CODE 77)
  return()
endif()

add_test(NAME web_build COMMAND sh ${CMAKE_SOURCE_DIR}/web/build.sh ${WEB_BUILD_DIR})
set_tests_properties(web_build PROPERTIES FIXTURES_SETUP web_page SKIP_RETURN_CODE 77
  TIMEOUT 1200 ENVIRONMENT "JOBS=4" LABELS web)

add_test(NAME web_node COMMAND ${NODE_EXECUTABLE} ${WEB_TEST_DIR}/node.mjs --native $<TARGET_FILE:tarvex>)
set(web_tests web_node)
foreach(name game analysis)
  add_test(NAME web_${name} COMMAND ${NODE_EXECUTABLE} ${WEB_TEST_DIR}/${name}.mjs)
  list(APPEND web_tests web_${name})
endforeach()
add_test(NAME web_analysis_single COMMAND ${NODE_EXECUTABLE} ${WEB_TEST_DIR}/analysis.mjs --single)
list(APPEND web_tests web_analysis_single)
set_tests_properties(${web_tests} PROPERTIES FIXTURES_REQUIRED web_page SKIP_RETURN_CODE 77
  TIMEOUT 600 ENVIRONMENT "TARVEX_WEB_DIR=${WEB_BUILD_DIR}" LABELS web RESOURCE_LOCK web_browser)

# The page's faults and features, one case each (tests/web/faults.mjs,
# tests/web/features.mjs): each case a browser page of its own, the cases
# of one file in one browser.
set(web_cases)
foreach(name flag_against_bare_king illegal_fen console_go lines_at_game_end move_from_earlier_position
             undo_in_analyse opened_from_file pgn_kept step_buttons_stay eval_bar bad_settings
             clock_kept_over_analysis fen_error_words smaller phone_layout
             click_during_move_animation)
  add_test(NAME web_fault_${name} COMMAND ${NODE_EXECUTABLE} ${WEB_TEST_DIR}/faults.mjs ${name})
  list(APPEND web_cases web_fault_${name})
endforeach()
foreach(name ${WEB_FEATURES})
  add_test(NAME web_feature_${name} COMMAND ${NODE_EXECUTABLE} ${WEB_TEST_DIR}/features.mjs ${name})
  list(APPEND web_cases web_feature_${name})
endforeach()
# The game review and the levels (tests/web/review.mjs), one case each.
foreach(name review_game review_after_resign review_cancel first_choice_read_back foreign_pgn forced_reply review_chess960 levels)
  add_test(NAME web_review_${name} COMMAND ${NODE_EXECUTABLE} ${WEB_TEST_DIR}/review.mjs ${name})
  list(APPEND web_cases web_review_${name})
endforeach()
# Chess960 on the page (tests/web/chess960.mjs).
foreach(name start_by_number castle_by_drag pgn_round_trip)
  add_test(NAME web_chess960_${name} COMMAND ${NODE_EXECUTABLE} ${WEB_TEST_DIR}/chess960.mjs ${name})
  list(APPEND web_cases web_chess960_${name})
endforeach()
# Each counts as two processors (the browser and the engine's thread), so
# that a wide "ctest -j" does not crowd the browsers.
set_tests_properties(${web_cases} PROPERTIES FIXTURES_REQUIRED web_page SKIP_RETURN_CODE 77
  TIMEOUT 300 PROCESSORS 2 ENVIRONMENT "TARVEX_WEB_DIR=${WEB_BUILD_DIR}" LABELS web)
# They time the answer to "stop": one at a time, as the timing cases.
set_tests_properties(web_analysis web_analysis_single web_node PROPERTIES LABELS "web;timing")
