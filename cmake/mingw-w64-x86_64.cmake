# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers. The posix-threads variant is
# required: the win32-threads one has no std::thread.
# GAMELIB_WINDOWS_PREFIX names the folder the dependencies were built into (scripts/build-windows.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-gcc-ar-posix)
set(CMAKE_RANLIB ${triple}-gcc-ranlib-posix)

if(NOT GAMELIB_WINDOWS_PREFIX AND DEFINED ENV{GAMELIB_WINDOWS_PREFIX})
  set(GAMELIB_WINDOWS_PREFIX $ENV{GAMELIB_WINDOWS_PREFIX} CACHE PATH "the Windows dependencies")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GAMELIB_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${GAMELIB_WINDOWS_PREFIX})
set(CMAKE_PREFIX_PATH ${GAMELIB_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the cross prefix's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "${GAMELIB_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Tests and tools run under Wine on the build machine.
find_program(GAMELIB_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(GAMELIB_WINE64)
  # The programs find the dependencies' DLLs in the prefix; Wine's own chatter stays off.
  set(CMAKE_CROSSCOMPILING_EMULATOR
      /usr/bin/env WINEPATH=${GAMELIB_WINDOWS_PREFIX}/bin WINEDEBUG=-all ${GAMELIB_WINE64})
endif()
