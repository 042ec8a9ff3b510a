# cmake -DPROGRAM=<program> -DPICTURE=<ImageN> [-DEMULATOR=<command>] -P expect_refusal.cmake
# Runs the program without a display and expects it to end by itself at once with status 1
# and exactly one line on stderr, "torvane: <ImageN>: <reason>", and nothing on stdout.
# EMULATOR runs a cross-built program; Wine first starts its server, which takes seconds.
if(EMULATOR)
  set(time_limit 60)
else()
  set(time_limit 10)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${EMULATOR} "${PROGRAM}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT ${time_limit})

# A signal or a time-out comes back as text, never as the number 1.
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "expected exit status 1, got \"${status}\"; stderr:\n${err}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "expected nothing on stdout, got:\n${out}")
endif()
if(NOT err MATCHES "^torvane: ${PICTURE}: [^\n]+\n$")
  message(FATAL_ERROR "expected one line \"torvane: ${PICTURE}: <reason>\" on stderr, got:\n${err}")
endif()
message(STATUS "refused as expected: ${err}")
