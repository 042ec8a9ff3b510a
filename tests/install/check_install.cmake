# cmake -D<facts> -DPREFIX=<prefix> -DSCRATCH=<dir> -P check_install.cmake
# Installs the build under PREFIX into a scratch DESTDIR and checks the tree: exactly the
# files a desktop and a user look for, a desktop entry and AppStream metadata that their
# validators pass without a remark and that name what was installed, and each icon at its size.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

install_tree(root "${PREFIX}")
string(REGEX REPLACE "^/" "" prefix "${PREFIX}")
set(desktop_id "${APP_ID}.desktop")
set(expected
  ${prefix}/bin/${PROGRAM}
  ${prefix}/share/applications/${desktop_id}
  ${prefix}/share/metainfo/${APP_ID}.metainfo.xml
  ${prefix}/share/man/man1/${PROGRAM}.1.gz
  ${prefix}/share/doc/${PROGRAM}/copyright
  ${prefix}/share/doc/${PROGRAM}/changelog.gz
  ${prefix}/share/lintian/overrides/${PROGRAM}
  ${prefix}/share/icons/hicolor/scalable/apps/${APP_ID}.svg)
foreach(size IN LISTS ICON_SIZES)
  list(APPEND expected ${prefix}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
files_under(installed "${root}")
expect_equal_lists("installed files under ${PREFIX}" "${expected}" "${installed}")
set(root "${root}/${prefix}")

run(ignored test -x "${root}/bin/${PROGRAM}")

# Each PNG's header (signature, then IHDR's width and height) must give its folder's size.
foreach(size IN LISTS ICON_SIZES)
  set(png "${root}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
  file(READ "${png}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "${png}: expected a ${size} x ${size} PNG, got signature ${signature}, ${width} x ${height}")
  endif()
endforeach()
file(READ "${root}/share/icons/hicolor/scalable/apps/${APP_ID}.svg" svg LIMIT 1000)
if(NOT svg MATCHES "<svg [^>]*viewBox=\"0 0 ([0-9.]+) ([0-9.]+)\"" OR NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
  message(FATAL_ERROR "the scalable icon is not a square SVG picture:\n${svg}")
endif()

# The validators pass them without an error, a warning or a hint.
set(desktop "${root}/share/applications/${desktop_id}")
run(remarks desktop-file-validate "${desktop}")
if(NOT remarks STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${remarks}")
endif()
set(metainfo "${root}/share/metainfo/${APP_ID}.metainfo.xml")
run(remarks appstreamcli validate --no-net --pedantic "${metainfo}")
if(NOT remarks MATCHES "^[^\n]*Validation was successful[^\n]*\n?$")
  message(FATAL_ERROR "appstreamcli validate: ${remarks}")
endif()

# The entry starts the installed program and shows the installed icon; the metadata
# launches the installed entry and carries this version.
file(STRINGS "${desktop}" exec REGEX "^Exec=")
file(STRINGS "${desktop}" icon REGEX "^Icon=")
if(NOT exec STREQUAL "Exec=${PROGRAM}" OR NOT icon STREQUAL "Icon=${APP_ID}")
  message(FATAL_ERROR "the desktop entry names \"${exec}\" and \"${icon}\"")
endif()
file(READ "${metainfo}" xml)
foreach(fragment
    "<launchable type=\"desktop-id\">${desktop_id}</launchable>"
    "<binary>${PROGRAM}</binary>"
    "<release version=\"${VERSION}\" date=\"${RELEASE_DATE}\"/>")
  string(FIND "${xml}" "${fragment}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the AppStream metadata lacks ${fragment}")
  endif()
endforeach()
message(STATUS "${PREFIX}: ${installed}")
