# blockrun_options: the compile and link options every target of the project takes (warnings,
# warnings as errors in CI, the sanitizers, GLM's settings).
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
# GLM: the C++17 language level taken as given rather than detected, and the experimental (gtx)
# extensions allowed.
target_compile_definitions(blockrun_options INTERFACE GLM_FORCE_CXX17 GLM_ENABLE_EXPERIMENTAL)
