# The Windows build, cross-built with cmake/mingw-w64-x86_64.cmake. Tests run under Wine in
# the build's own prefix; the host's paths are Wine's drive Z:.
enable_language(RC)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh
                                  ${CMAKE_BINARY_DIR}/wineprefix)
set(AUTORUN_HOST_PATH_PREFIX "Z:")
# Google Benchmark is not built for Windows; the benchmarks are the Linux build's.
set(AUTORUN_BENCH OFF CACHE BOOL "" FORCE)

# GoogleTest from Debian's source package, built with the cross compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# autorun_windows_resources(TARGET NAME DESCRIPTION): the program's icon, version information
# and manifest (per-monitor DPI awareness, no elevation).
function(autorun_windows_resources target name description)
  set(AUTORUN_RC_NAME ${name})
  set(AUTORUN_RC_DESCRIPTION ${description})
  set(AUTORUN_RC_ICON ${CMAKE_SOURCE_DIR}/src/app/MAINICON.ico)
  set(AUTORUN_RC_MANIFEST ${CMAKE_SOURCE_DIR}/src/platform/win32/resources/program.manifest)
  set(AUTORUN_RC_VERSION ${PROJECT_VERSION})
  set(AUTORUN_RC_VERSION_COMMAS
      ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
  configure_file(${CMAKE_SOURCE_DIR}/src/platform/win32/resources/program.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}.rc PROPERTIES OBJECT_DEPENDS
    "${AUTORUN_RC_ICON};${AUTORUN_RC_MANIFEST}")
endfunction()

# The release programs ship without their symbol tables.
string(APPEND CMAKE_EXE_LINKER_FLAGS_RELEASE " -s")
