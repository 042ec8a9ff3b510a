# The link check's own test: on the fixture, a small tree whose Markdown has links of every
# kind that resolve and some that do not, it must report exactly the broken ones, by file and
# line, and fail.
#   cmake -DCHECK=check_links.cmake -DFIXTURE=fixture -P check_links_test.cmake
cmake_minimum_required(VERSION 3.25)

set(expected
  "README.md:19: missing.md: no such file or folder"
  "README.md:19: docs/page.md#no-such-heading: no heading in docs/page.md has the anchor \"no-such-heading\""
  "README.md:20: #missing-here: no heading in README.md has the anchor \"missing-here\""
  "README.md:20: ../outside: leads out of the repository"
  "README.md:20: : an empty link"
  "README.md:20: docs/page.md#Repeated: no heading in docs/page.md has the anchor \"Repeated\""
  "README.md:21: missing.png: no such file or folder"
  "README.md:23: missing-reference.md: no such file or folder"
  "docs/page.md:14: ../README.md#nowhere: no heading in README.md has the anchor \"nowhere\"")
list(JOIN expected "\n" expected)

execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${FIXTURE}" -P "${CHECK}"
  RESULT_VARIABLE status ERROR_VARIABLE output OUTPUT_VARIABLE output)
# The reported lines alone, without CMake's closing error.
string(REGEX MATCHALL "[^\n]+\\.md:[0-9]+: [^\n]*" reported "${output}")
list(JOIN reported "\n" reported)

# Plain messages, which CMake prints as they are, one report line a line.
if(status EQUAL 0)
  message("${output}")
  message(FATAL_ERROR "the link check passed a tree with broken links")
endif()
if(NOT reported STREQUAL expected)
  message("expected these broken links:\n${expected}\ngot:\n${reported}")
  message(FATAL_ERROR "the link check did not report exactly the fixture's broken links")
endif()
