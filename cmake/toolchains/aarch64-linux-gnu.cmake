# Cross build for 64-bit ARM Linux (aarch64) on an x86-64 Debian machine, with Debian's cross
# compiler (g++-aarch64-linux-gnu) and the arm64 libraries installed multiarch beside the amd64
# ones (libfoo-dev:arm64 puts them under /usr/lib/aarch64-linux-gnu). scripts/cross-arm64.sh
# installs both.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries and CMake package files are looked for in the arm64 multiarch folders; with this set,
# find_package and find_library pass over the amd64 ones in /usr/lib/x86_64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# pkg-config reads the arm64 .pc files only (plus the architecture-free ones in /usr/share), so
# the flags and libraries it gives are the arm64 builds'.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_EXECUTABLE pkg-config CACHE FILEPATH "pkg-config")

# ctest and add_test run every test executable through the user-mode emulator.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)

