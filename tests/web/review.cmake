# The game review's arithmetic (web/js/review-core.js) under node's own
# test runner: no browser and no engine, so it also runs in the sanitizer
# build. Skipped when node is missing.
find_program(REVIEW_NODE node)
if(REVIEW_NODE)
  add_test(NAME review_core COMMAND ${REVIEW_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/review_core.test.mjs)
else()
  add_test(NAME review_core COMMAND sh -c "echo 'SKIPPED: node not found (apt-get install nodejs)'; exit 77")
endif()
set_tests_properties(review_core PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)

# The opening table's moves, with chess.js from the web build when there is one.
if(REVIEW_NODE)
  add_test(NAME openings_table COMMAND ${REVIEW_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/openings.test.mjs)
  set_tests_properties(openings_table PROPERTIES TIMEOUT 60
    ENVIRONMENT "OPENINGS_NODE_MODULES=${CMAKE_BINARY_DIR}/web/npm/node_modules")
endif()
