# The unit tests need GoogleTest, the end-to-end cases python3. Without them
# the engine still builds, and the test command fails with one test that
# names the packages to install, so tests are never missing silently.
find_package(GTest QUIET)
find_package(Python3 QUIET COMPONENTS Interpreter)
set(missing_packages "")

if(GTest_FOUND)
  file(GLOB UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(unit_tests ${UNIT_TEST_SOURCES})
  target_link_libraries(unit_tests PRIVATE tarvex_core GTest::gtest GTest::gtest_main)
  target_compile_definitions(unit_tests PRIVATE
    TARVEX_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/data"
    TARVEX_SYZYGY_DIR="${CMAKE_SOURCE_DIR}/../shared/data/syzygy")
  include(GoogleTest)
  # Names without the parameters' bytes, the same in every build.
  gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 120)
else()
  list(APPEND missing_packages libgtest-dev)
endif()

if(Python3_Interpreter_FOUND)
  include(${CMAKE_CURRENT_LIST_DIR}/e2e/e2e.cmake)
else()
  list(APPEND missing_packages python3)
endif()

# The browser edition (emscripten, node, chromium; skipped without them).
include(${CMAKE_CURRENT_LIST_DIR}/web/web.cmake)
# The game review's arithmetic under node (no browser).
include(${CMAKE_CURRENT_LIST_DIR}/web/review.cmake)

if(missing_packages)
  list(JOIN missing_packages " " missing)
  message(STATUS "Tests not built: install ${missing} (apt-get install ${missing}), then configure again")
  add_test(NAME missing_test_tools
           COMMAND ${CMAKE_COMMAND} "-DPACKAGES=${missing}"
                   -P ${CMAKE_CURRENT_LIST_DIR}/missing_test_tools.cmake)
  set_tests_properties(missing_test_tools PROPERTIES TIMEOUT 10)
endif()
