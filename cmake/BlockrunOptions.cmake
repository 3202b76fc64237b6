# blockrun_options: the compile and link options every target of the project takes (warnings,
# warnings as errors in CI, floating-point contraction off, the sanitizers, GLM's settings).
add_library(blockrun_options INTERFACE)
target_compile_options(blockrun_options INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wpedantic)
# The same seed must play the same game from every compiler and CPU: no fused multiply-adds, which
# GCC forms from a*b+c by default where the target has them (AArch64, x86-64-v3) and which round
# differently from the separate multiply and add.
target_compile_options(blockrun_options INTERFACE -ffp-contract=off)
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
