# tavrin_add_gtest(NAME
#     SOURCES file...
#     [LIBRARIES target...]           linked besides GoogleTest and
#                                     tests/support
#     [DEFINITIONS NAME=value...]     compile definitions (data paths)
#     [WORKING_DIRECTORY dir]         default: this directory of the build
#     [PROPERTIES name value...]      for every test of the executable
#     [WHOLE]                         one CTest entry for the whole
#                                     executable instead of one per test
#     [ENTRIES name=filter...])       instead, one CTest entry per name that
#                                     runs the tests --gtest_filter selects
# One test executable on GoogleTest and GoogleMock with the project's
# warnings, its tests registered with CTest.
function(tavrin_add_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WHOLE" "WORKING_DIRECTORY"
                        "SOURCES;LIBRARIES;DEFINITIONS;PROPERTIES;ENTRIES")
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "tavrin_add_gtest(${name}): no SOURCES")
  endif()
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} tavrin_test_support
                        GTest::gmock_main)
  target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  tavrin_target_options(${name})
  if(arg_WHOLE)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        WORKING_DIRECTORY ${arg_WORKING_DIRECTORY} ${arg_PROPERTIES})
  elseif(arg_ENTRIES)
    foreach(entry IN LISTS arg_ENTRIES)
      string(FIND "${entry}" "=" eq)
      if(eq LESS 1)
        message(FATAL_ERROR "tavrin_add_gtest(${name}): ENTRIES wants name=filter, got '${entry}'")
      endif()
      string(SUBSTRING "${entry}" 0 ${eq} test_name)
      math(EXPR eq "${eq} + 1")
      string(SUBSTRING "${entry}" ${eq} -1 filter)
      add_test(NAME ${test_name} COMMAND ${name} --gtest_filter=${filter})
      set_tests_properties(${test_name} PROPERTIES
          WORKING_DIRECTORY ${arg_WORKING_DIRECTORY} ${arg_PROPERTIES})
    endforeach()
  else()
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${arg_WORKING_DIRECTORY}
        PROPERTIES ${arg_PROPERTIES}
        DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
