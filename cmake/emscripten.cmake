# Building for WebAssembly with Debian's emscripten:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake ...
# TORVANE_THIRD_PARTY names the folder the libraries built for the browser are installed in.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Ahead of the sysroot, whose SDL2 package is Emscripten's download-at-build-time port.
list(PREPEND CMAKE_FIND_ROOT_PATH ${TORVANE_THIRD_PARTY})
if(TORVANE_THIRD_PARTY)
  set(ENV{PKG_CONFIG_LIBDIR} "${TORVANE_THIRD_PARTY}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TORVANE_THIRD_PARTY)

# Checks and tests run under node. Emscripten's default flag for it makes node 20 exit 9, which
# CMake's checks would read as a type size; node 18 and up must not fetch the .wasm as a URL.
find_program(TORVANE_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${TORVANE_NODE};--no-experimental-fetch")

# Emscripten 3.1.6 runs its optimisers at link time with node, and a node newer than Debian's
# looks for their modules only where NODE_PATH says.
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
