# Test helpers. Every test binary is a GoogleTest program run under CTest.
include(GoogleTest)

# Where tests write screenshots and other artefacts that CI keeps.
set(QUORBIT_TEST_OUTPUT ${CMAKE_BINARY_DIR}/test-output)
file(MAKE_DIRECTORY ${QUORBIT_TEST_OUTPUT})

#   quorbit_test(NAME name SOURCES ... LIBS ... [LABEL unit|e2e|reliability] [TIMEOUT s]
#                [SERIAL])
# LABEL defaults to unit. Reliability and e2e tests live in binaries of their own. SERIAL
# runs each test of the binary with no other test beside it (timed load tests).
function(quorbit_test)
  cmake_parse_arguments(Q "SERIAL" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT Q_LABEL)
    set(Q_LABEL unit)
  endif()
  if(NOT Q_TIMEOUT)
    set(Q_TIMEOUT 300)
  endif()
  add_executable(${Q_NAME} ${Q_SOURCES})
  quorbit_warnings(${Q_NAME})
  target_link_libraries(${Q_NAME} PRIVATE ${Q_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${Q_NAME} PRIVATE
    QUORBIT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUORBIT_BINARY_DIR="${CMAKE_BINARY_DIR}"
    QUORBIT_DATA_OUT="${QUORBIT_DATA_OUT}"
    QUORBIT_TEST_OUTPUT="${QUORBIT_TEST_OUTPUT}")
  gtest_discover_tests(${Q_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${Q_LABEL} TIMEOUT ${Q_TIMEOUT} RUN_SERIAL ${Q_SERIAL}
               ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
    TEST_LIST ${Q_NAME}_TESTS)
endfunction()
