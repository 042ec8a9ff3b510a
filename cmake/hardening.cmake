# The hardening Debian builds its packages with: the flags of `dpkg-buildflags` with
# hardening=+all (format security, fortify, strong stack protector, RELRO, bind-now; PIE is
# the compiler's default), for native Linux builds. Sanitizer and fuzz builds bring their own
# instrumentation, and cross builds their own toolchain's rules, so they go without.
if(TORVANE_SANITIZE OR TORVANE_FUZZ OR CMAKE_CROSSCOMPILING OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

find_program(TORVANE_DPKG_BUILDFLAGS dpkg-buildflags)
torvane_have(have_buildflags "the hardening flags" "${TORVANE_DPKG_BUILDFLAGS}" dpkg-dev)
if(NOT have_buildflags)
  return()
endif()

# torvane_buildflags(OUT NAME): dpkg-buildflags' NAME (CFLAGS, LDFLAGS, ...) as a list, run in
# the source folder so that its file-prefix map names that folder.
function(torvane_buildflags out name)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${TORVANE_DPKG_BUILDFLAGS} --get ${name}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # The optimisation and debug information stay the build type's: Debian's -O2 in place of
  # Release's -O3 would move the benchmark figures, and the package is stripped anyway.
  list(FILTER flags EXCLUDE REGEX "^-(O.*|g)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

torvane_buildflags(cppflags CPPFLAGS)
torvane_buildflags(cflags CFLAGS)
torvane_buildflags(cxxflags CXXFLAGS)
torvane_buildflags(ldflags LDFLAGS)

# Later dpkg releases add these two to hardening=+all ("stackclash" and "branch"); the one in
# Debian 12 does not know them yet, though its compiler and hardening-check do.
set(extra "")
if(NOT "-fstack-clash-protection" IN_LIST cflags)
  list(APPEND extra -fstack-clash-protection)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|i.86|AMD64)$" AND NOT "-fcf-protection" IN_LIST cflags)
  list(APPEND extra -fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$" AND NOT "-mbranch-protection=standard" IN_LIST cflags)
  list(APPEND extra -mbranch-protection=standard)
endif()
list(APPEND cflags ${extra})
list(APPEND cxxflags ${extra})

string(JOIN " " shown ${cppflags} ${cxxflags} ${ldflags})
message(STATUS "Hardening: ${shown}")
# glibc's fortified functions need the optimiser; without it (Debug) the define only warns.
list(TRANSFORM cppflags REPLACE "^(-D_FORTIFY_SOURCE=.*)$" "$<$<NOT:$<CONFIG:Debug>>:\\1>")

add_compile_options(
  "$<$<COMPILE_LANGUAGE:C>:${cppflags};${cflags}>"
  "$<$<COMPILE_LANGUAGE:CXX>:${cppflags};${cxxflags}>")
add_link_options(${ldflags})

# The linker marks the program as built for the processor's control-flow checks (IBT, shadow
# stack) only if every object is. Debian 12's own startup objects (Scrt1.o, crti.o, crtn.o of
# libc6-dev) lack the mark, though all of the program's own code has it, so the linker is told
# to mark the program anyway; Debian 12's C library and kernel enforce neither check.
if("-fcf-protection" IN_LIST cxxflags)
  add_link_options(-Wl,-z,ibt,-z,shstk)
endif()
