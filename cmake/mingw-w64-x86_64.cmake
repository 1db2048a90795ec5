# Cross build for 64-bit Windows with Debian's mingw-w64 (the POSIX thread model, which the
# C++ thread library needs). The runtime is linked in statically, so an .exe needs no DLL but
# the system's; tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(AUTORUN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${AUTORUN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${AUTORUN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${AUTORUN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${AUTORUN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
