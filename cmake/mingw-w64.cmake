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

# Tests run under Wine (WINEPREFIX etc. come from the environment).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
