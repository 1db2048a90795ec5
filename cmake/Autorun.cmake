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
  # AUTORUN_TEST_SKIP_<name>: the tests of the binary left out in this build (names, or
  # patterns with *). A second entry fails when one of them names no test of the binary.
  if(DEFINED AUTORUN_TEST_SKIP_${name})
    list(JOIN AUTORUN_TEST_SKIP_${name} ":" filter)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-${filter}")
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "|" emulator)
    list(JOIN AUTORUN_TEST_SKIP_${name} "|" skipped)
    add_test(NAME ${name}_skipped_names_exist
             COMMAND ${CMAKE_COMMAND} "-DRUN=${emulator}|$<TARGET_FILE:${name}>"
                     "-DSKIPPED=${skipped}" -P ${CMAKE_SOURCE_DIR}/cmake/CheckTestFilter.cmake)
  endif()
endfunction()

# autorun_bench(NAME SOURCES... [DEPS libs...]): built, never run by the tests.
function(autorun_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
