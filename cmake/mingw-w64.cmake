# Cross-building for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64):
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake ...
# TORVANE_THIRD_PARTY names the folder the libraries built for Windows are installed in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)

# The posix thread model: GoogleTest's std::mutex needs it, and the program's imports are the
# same with either once everything is linked statically.
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${TORVANE_THIRD_PARTY})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(TORVANE_THIRD_PARTY)
  set(ENV{PKG_CONFIG_LIBDIR} "${TORVANE_THIRD_PARTY}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
# Variables a try_compile project needs too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TORVANE_THIRD_PARTY)

# Every program self-contained: the C and C++ runtimes and winpthread linked in, so that it
# imports only Windows' own DLLs (and Wine finds every DLL a test program needs).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests run under Wine, headless, in a Wine prefix of the build folder's own (booted by the
# tests before their first run; see tests/CMakeLists.txt).
include("${CMAKE_CURRENT_LIST_DIR}/wine.cmake")
set(TORVANE_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
set(CMAKE_CROSSCOMPILING_EMULATOR
  "${CMAKE_COMMAND};-E;env;--unset=DISPLAY;--unset=WAYLAND_DISPLAY;WINEPREFIX=${TORVANE_WINE_PREFIX};${TORVANE_WINE_ENVIRONMENT};wine")
