# What a Windows program carries besides its code: the icon in every size the shell draws,
# version information and the manifest (see torvane.rc.in). torvane_windows_program(NAME)
# gives them to the program NAME and makes it a GUI program, which opens no console.
find_program(TORVANE_ICOTOOL icotool REQUIRED)  # icoutils

set(TORVANE_WINDOWS_ICON_ID 1)  # the shell shows a program's first icon resource
set(windows_dir "${CMAKE_CURRENT_LIST_DIR}")
set(windows_out "${CMAKE_CURRENT_BINARY_DIR}/windows")

# One .ico from the committed pictures; the largest is kept as PNG, as Windows expects.
set(icon_pictures "")
set(icon_arguments "")
foreach(size IN LISTS TORVANE_ICON_SIZES)
  set(picture "${TORVANE_ICONS_DIR}/torvane-${size}.png")
  list(APPEND icon_pictures "${picture}")
  if(size EQUAL 256)
    list(APPEND icon_arguments -r "${picture}")
  else()
    list(APPEND icon_arguments "${picture}")
  endif()
endforeach()
add_custom_command(OUTPUT "${windows_out}/torvane.ico"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${windows_out}"
  COMMAND "${TORVANE_ICOTOOL}" -c -o "${windows_out}/torvane.ico" ${icon_arguments}
  DEPENDS ${icon_pictures}
  VERBATIM)
add_custom_target(torvane_windows_icon DEPENDS "${windows_out}/torvane.ico")
set(TORVANE_WINDOWS_ICON "${windows_out}/torvane.ico" CACHE INTERNAL "the program's .ico, for the installer")

# The copyright line of the licence, as the version information's.
file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" TORVANE_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set(TORVANE_WINDOWS_MANIFEST "${windows_out}/torvane.manifest" CACHE INTERNAL "the program's manifest")
configure_file("${windows_dir}/torvane.manifest.in" "${TORVANE_WINDOWS_MANIFEST}" @ONLY)
set(TORVANE_WINDOWS_RC "${windows_out}/torvane.rc" CACHE INTERNAL "the program's resources")
configure_file("${windows_dir}/torvane.rc.in" "${TORVANE_WINDOWS_RC}" @ONLY)

function(torvane_windows_program name)
  target_sources(${name} PRIVATE "${TORVANE_WINDOWS_RC}")
  # windres reads the .rc, but not what it names: the icon and the manifest.
  add_dependencies(${name} torvane_windows_icon)
  set_source_files_properties("${TORVANE_WINDOWS_RC}" TARGET_DIRECTORY ${name} PROPERTIES
    OBJECT_DEPENDS "${TORVANE_WINDOWS_ICON};${TORVANE_WINDOWS_MANIFEST}")
  set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
  # The Windows it needs, in its header; the linker's default, 5.2, claims Windows XP.
  target_link_options(${name} PRIVATE
    -Wl,--major-os-version,${TORVANE_WINDOWS_MAJOR},--minor-os-version,0
    -Wl,--major-subsystem-version,${TORVANE_WINDOWS_MAJOR},--minor-subsystem-version,0)
  # What is shipped carries no symbols: a third of its size.
  target_link_options(${name} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
endfunction()
