# The Windows build, cross-built with cmake/mingw-w64-x86_64.cmake: the layers ported so far
# and their tests, which ctest runs under Wine in the build's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh
                                  ${CMAKE_BINARY_DIR}/wineprefix)
# Wine shows the host's file system as drive Z:.
set(AUTORUN_HOST_PATH_PREFIX "Z:")

# GoogleTest from Debian's source package, built with the cross compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(AUTORUN_WINDOWS_LAYERS base)
foreach(layer IN LISTS AUTORUN_WINDOWS_LAYERS)
  add_subdirectory(src/${layer})
endforeach()

enable_testing()
foreach(layer IN LISTS AUTORUN_WINDOWS_LAYERS)
  add_subdirectory(tests/${layer})
endforeach()
