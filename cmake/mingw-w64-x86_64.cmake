# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads, which std::thread
# needs); the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DYELIST_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DYELIST_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DYELIST_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DYELIST_MINGW_PREFIX}-windres)

# Programs come from the build machine; libraries, headers and packages only from the target's.
set(CMAKE_FIND_ROOT_PATH /usr/${DYELIST_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's wine64 package puts its loader outside PATH.
find_program(DYELIST_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(DYELIST_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DYELIST_WINE})
endif()
