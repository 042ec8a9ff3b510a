# torvane_have_x11_kit(OUT PART [FOUND PACKAGE]...): torvane_have for PART, a user of the X11 test
# kit (tests/kit), with what the kit needs beyond the program's own libraries added to PART's
# own FOUND/PACKAGE pairs.
function(torvane_have_x11_kit out part)
  find_package(X11 QUIET)
  find_package(PNG QUIET)
  pkg_check_modules(TORVANE_WAYLAND_CLIENT QUIET IMPORTED_TARGET wayland-client)
  # Quoted, so that an empty FOUND keeps its place in the pairs.
  set(pairs "${ARGN}")
  list(APPEND pairs
    "${X11_XTest_FOUND}" libxtst-dev
    "${X11_Xdamage_FOUND}" libxdamage-dev
    "${X11_Xext_FOUND}" libxext-dev
    "${PNG_FOUND}" libpng-dev
    "${TORVANE_WAYLAND_CLIENT_FOUND}" libwayland-dev)
  torvane_have(have "${part}" "${pairs}")
  set(${out} ${have} PARENT_SCOPE)
endfunction()
