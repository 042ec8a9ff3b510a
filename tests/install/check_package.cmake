# cmake -D<facts> -DSCRATCH=<dir> -P check_package.cmake
# Builds the Debian package into SCRATCH with the build's CPack configuration and checks
# its control data, that it carries exactly what `cmake --install` lays out under /usr, and
# that hardening-check and lintian find nothing to remark in it.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

file(REMOVE_RECURSE "${SCRATCH}")
run(ignored ${CMAKE_CPACK_COMMAND} --config "${BUILD_DIR}/CPackConfig.cmake" -B "${SCRATCH}")
run(arch dpkg --print-architecture)
string(STRIP "${arch}" arch)
set(deb "${SCRATCH}/${PROGRAM}_${VERSION}_${arch}.deb")
if(NOT EXISTS "${deb}")
  file(GLOB made "${SCRATCH}/*.deb")
  message(FATAL_ERROR "expected ${deb}, got: ${made}")
endif()

function(field out name)
  run(value dpkg-deb -f "${deb}" ${name})
  string(STRIP "${value}" value)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
field(package Package)
field(version Version)
field(architecture Architecture)
field(section Section)
field(maintainer Maintainer)
field(description Description)
field(depends Depends)
if(NOT package STREQUAL PROGRAM OR NOT version STREQUAL VERSION OR NOT architecture STREQUAL arch)
  message(FATAL_ERROR "expected ${PROGRAM} ${VERSION} ${arch}, got ${package} ${version} ${architecture}")
endif()
if(section STREQUAL "" OR NOT maintainer MATCHES "^[^<]+ <[^@>]+@[^>]+>$")
  message(FATAL_ERROR "Section \"${section}\", Maintainer \"${maintainer}\"")
endif()
# A synopsis, then an extended description of at least one line.
if(NOT description MATCHES "^[^\n]+\n [^\n]+")
  message(FATAL_ERROR "Description lacks a synopsis or an extended part:\n${description}")
endif()

# dpkg-shlibdeps' work: the C library with its version, the runtime libraries of SDL and
# TurboJPEG, and no development package.
string(REPLACE ", " ";" dependencies "${depends}")
foreach(needed "libc6 (>= " "libsdl2-2.0-0" "libturbojpeg0")
  string(FIND "${depends}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Depends lacks ${needed}: ${depends}")
  endif()
endforeach()
foreach(dependency IN LISTS dependencies)
  if(dependency MATCHES "-dev( |$)")
    message(FATAL_ERROR "Depends names a development package: ${depends}")
  endif()
endforeach()

run(listing dpkg-deb -c "${deb}")
string(REGEX MATCHALL "\n-[^\n]* \\./[^\n]+" entries "\n${listing}")
set(packaged "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ".* \\./" "" path "${entry}")
  list(APPEND packaged "${path}")
endforeach()
list(SORT packaged)
install_tree(root /usr)
files_under(installed "${root}")
expect_equal_lists("files in ${deb}" "${installed}" "${packaged}")

# The packaged program is hardened as Debian's are, every line of hardening-check passing.
file(REMOVE_RECURSE "${SCRATCH}/unpacked")
run(ignored dpkg-deb -x "${deb}" "${SCRATCH}/unpacked")
execute_process(COMMAND hardening-check "${SCRATCH}/unpacked/usr/bin/${PROGRAM}"
  RESULT_VARIABLE status OUTPUT_VARIABLE hardening ERROR_VARIABLE hardening)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "hardening-check (${status}):\n${hardening}")
endif()

# Not even an informational or pedantic remark; an override in the package says why for the one
# lintian cannot help making.
execute_process(COMMAND lintian --display-info --pedantic --fail-on error,warning,info,pedantic "${deb}"
  RESULT_VARIABLE status OUTPUT_VARIABLE remarks ERROR_VARIABLE ignored)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lintian (${status}):\n${remarks}")
endif()
message(STATUS "${deb}\nDepends: ${depends}\n${hardening}lintian:\n${remarks}")
