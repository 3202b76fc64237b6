# Common compile options for every target of the project.
add_library(blockrun_options INTERFACE)
target_compile_options(blockrun_options INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wpedantic)
if(BLOCKRUN_WERROR)
  target_compile_options(blockrun_options INTERFACE -Werror)
endif()
if(BLOCKRUN_SANITIZE)
  target_compile_options(blockrun_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(blockrun_options INTERFACE -fsanitize=address,undefined)
endif()
# GLM: degrees never implied, quaternions with experimental helpers available.
target_compile_definitions(blockrun_options INTERFACE GLM_FORCE_CXX17 GLM_ENABLE_EXPERIMENTAL)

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
