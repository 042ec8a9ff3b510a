# Helpers of the install and package checks (cmake -P scripts). They expect BUILD_DIR,
# PROGRAM, VERSION, RELEASE_DATE, APP_ID, ICON_SIZES (comma-separated) and SCRATCH.
string(REPLACE "," ";" ICON_SIZES "${ICON_SIZES}")

# run(OUT COMMAND...): runs COMMAND and sets OUT to what it printed (stdout then stderr);
# a failure ends the check with that output.
function(run out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "\"${command}\" failed (${status}):\n${stdout}${stderr}")
  endif()
  set(${out} "${stdout}${stderr}" PARENT_SCOPE)
endfunction()

# install_tree(OUT PREFIX): a fresh `cmake --install` of the build under PREFIX with
# SCRATCH/root as DESTDIR; OUT is set to SCRATCH/root.
function(install_tree out prefix)
  file(REMOVE_RECURSE "${SCRATCH}/root")
  run(ignored ${CMAKE_COMMAND} -E env "DESTDIR=${SCRATCH}/root"
      ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
  set(${out} "${SCRATCH}/root" PARENT_SCOPE)
endfunction()

# files_under(OUT DIR): every file and link under DIR, relative to it, sorted.
function(files_under out dir)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${dir}" "${dir}/*")
  list(SORT files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# expect_equal_lists(WHAT EXPECTED ACTUAL): fails naming what is missing and what is extra.
function(expect_equal_lists what expected actual)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${actual})
  set(extra ${actual})
  list(REMOVE_ITEM extra ${expected})
  if(missing OR extra)
    list(JOIN missing "\n  " missing)
    list(JOIN extra "\n  " extra)
    message(FATAL_ERROR "${what}: missing\n  ${missing}\nunexpected\n  ${extra}")
  endif()
endfunction()
