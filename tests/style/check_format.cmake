# cmake -DCLANG_FORMAT=... -DROOT=... -P check_format.cmake
# Fails, naming each file, where a C++ file of src/, tests/, bench/ or tools/ is not laid out as
# ROOT's .clang-format says. `clang-format -i FILE...` lays them out so.
set(globs "")
foreach(folder src tests bench tools)
  list(APPEND globs "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
endforeach()
file(GLOB_RECURSE files LIST_DIRECTORIES false ${globs})
list(SORT files)
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror --style=file ${files}
  RESULT_VARIABLE result ERROR_VARIABLE report)
if(result EQUAL 0)
  return()
endif()
# Only up to "error:": the rest holds a "[", which would stop CMake splitting the list.
string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: error:" complaints "${report}")
set(names "")
foreach(complaint IN LISTS complaints)
  string(REGEX REPLACE ":[0-9]+:[0-9]+: error:$" "" name "${complaint}")
  file(RELATIVE_PATH name "${ROOT}" "${name}")
  list(APPEND names "${name}")
endforeach()
list(REMOVE_DUPLICATES names)
list(JOIN names "\n  " names)
message(FATAL_ERROR "${report}\nNot laid out as .clang-format says (clang-format -i lays them out):\n  ${names}")
