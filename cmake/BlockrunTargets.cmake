# The project's target helpers: one static library per subsystem folder, one GoogleTest
# executable per subsystem. Both take blockrun_options (cmake/BlockrunOptions.cmake).

# blockrun_library(NAME SOURCES... [DEPS ...]): one static library per subsystem folder.
function(blockrun_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC blockrun_options ${ARG_DEPS})
endfunction()

# blockrun_test(NAME SOURCES... DEPS ...): one GoogleTest executable per subsystem, with a time-out.
function(blockrun_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE blockrun_options ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()
