# How Windows programs run under Wine here, for the cross-build's tests and the end-to-end kit:
# quietly (no debug channels), with no Mono or Gecko install prompts, and without
# winemenubuilder, which would write menu entries into the user's own desktop folders.
set(TORVANE_WINE_ENVIRONMENT WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=")

# torvane_wine_prefix(TARGET DIR): TARGET boots a Wine prefix in DIR once, with the build and
# with no display, so that no two runs start making it at once and none pays the seconds it takes.
function(torvane_wine_prefix target dir)
  add_custom_command(OUTPUT "${dir}/system.reg"
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY "WINEPREFIX=${dir}"
            ${TORVANE_WINE_ENVIRONMENT} wine wineboot -i
    # The registry is on disk once Wine's server for the prefix has ended.
    COMMAND ${CMAKE_COMMAND} -E env "WINEPREFIX=${dir}" wineserver -w
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${dir}/system.reg")
endfunction()
