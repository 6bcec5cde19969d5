# The GBK table generator refuses a wrong command line with its usage and
# exit status 2, and an output it cannot write with the reason and status 1,
# so that a build step using it cannot take a missing table for success.
execute_process(COMMAND ${GENERATOR} RESULT_VARIABLE result
                ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT result EQUAL 2 OR NOT err MATCHES "^usage: .* OUTPUT\\.cpp\n$")
  message(FATAL_ERROR "no arguments: status ${result}, '${err}'")
endif()
execute_process(COMMAND ${GENERATOR} a.cpp b.cpp RESULT_VARIABLE result
                ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT result EQUAL 2 OR NOT err MATCHES "^usage: ")
  message(FATAL_ERROR "two arguments: status ${result}, '${err}'")
endif()
set(missing "${SCRATCH}/no-such-directory/gbk_table.cpp")
file(REMOVE_RECURSE "${SCRATCH}/no-such-directory")
execute_process(COMMAND ${GENERATOR} ${missing} RESULT_VARIABLE result
                ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT result EQUAL 1 OR
   NOT err STREQUAL "error: cannot write ${missing}: No such file or directory\n")
  message(FATAL_ERROR "unwritable output: status ${result}, '${err}'")
endif()
if(EXISTS "${missing}")
  message(FATAL_ERROR "the unwritable output exists")
endif()
