# autorun_library(NAME SOURCES... [DEPS libs...])
function(autorun_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# autorun_test(NAME SOURCES... [DEPS libs...]): one GoogleTest binary, one ctest entry.
function(autorun_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main
                        GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "AUTORUN_TEST_DATA=${AUTORUN_HOST_PATH_PREFIX}${CMAKE_SOURCE_DIR}/tests/data;AUTORUN_BIN=${AUTORUN_HOST_PATH_PREFIX}${CMAKE_BINARY_DIR}/bin;FONTCONFIG_FILE=${CMAKE_SOURCE_DIR}/tests/fonts/fonts.conf;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
  # AUTORUN_TEST_FILTER_<name>: tests of the binary left out in this build.
  if(DEFINED AUTORUN_TEST_FILTER_${name})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
                 "GTEST_FILTER=${AUTORUN_TEST_FILTER_${name}}")
  endif()
endfunction()

# autorun_bench(NAME SOURCES... [DEPS libs...]): built, never run by the tests.
function(autorun_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
