# The review script's smallest run: the first dozen moves of one game at
# 20,000 nodes a position, its mistakes checked by stockfish at depth 8.
# Skipped (77) without node or stockfish.
find_program(REVIEW_NODE node)
if(REVIEW_NODE)
  add_test(NAME review_agreement_smoke
           COMMAND ${REVIEW_NODE} ${CMAKE_CURRENT_LIST_DIR}/review.mjs --engine $<TARGET_FILE:tarvex>
                   --stockfish ${STOCKFISH_PROGRAM} --games 1 --plies 12 --nodes 20000 --depth 8 --jobs 2)
else()
  add_test(NAME review_agreement_smoke COMMAND sh -c "echo 'SKIPPED: node not found (apt-get install nodejs)'; exit 77")
endif()
set_tests_properties(review_agreement_smoke PROPERTIES LABELS tools SKIP_RETURN_CODE 77 TIMEOUT 120)
