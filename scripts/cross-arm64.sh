#!/usr/bin/env bash
# ARM64 (aarch64) cross build on an x86-64 Debian 12 machine: installs the cross compiler, the
# arm64 libraries and qemu, builds with the "arm64" preset, runs the test suite under
# qemu-aarch64-static (all but two executables, named at the test step below), then plays the
# determinism seeds on build/default and build/arm64 and compares their reports, state hashes
# included.
#
# Usage: scripts/cross-arm64.sh [all|install|build|test|determinism]     (default: all)
#   install      the packages below, when any is missing (needs root or sudo)
#   build        configure and build build/arm64
#   test         ctest --preset arm64, each test executable through qemu
#   determinism  scripts/determinism.sh build/default build/arm64 (build/default must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
step=${1:-all}
case "$step" in all | install | build | test | determinism) ;; *)
  echo "usage: scripts/cross-arm64.sh [all|install|build|test|determinism]" >&2
  exit 2
  ;;
esac

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

# The arm64 builds of the libraries scripts/install-deps.sh installs for amd64. Headers-only
# packages that are "Architecture: all" (glm, nlohmann-json, CLI11, the fonts) serve both and are
# not named here. libjack-dev is named because SDL2_mixer's dependencies can be met by JACK 1 or
# JACK 2, and apt gives up choosing between them for a foreign architecture.
# libgl1-mesa-dri is Mesa's software rasteriser, which the offscreen render tests draw with.
arm64_packages=(
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libjack-dev
  libgles-dev libegl-dev libgl1-mesa-dri
  libstb-dev nettle-dev libsqlite3-dev libicu-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libfontconfig-dev
)
host_packages=(g++-aarch64-linux-gnu qemu-user-static binfmt-support)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

install_packages() {
  local missing=() p
  for p in "${host_packages[@]}"; do installed "$p" || missing+=("$p"); done
  for p in "${arm64_packages[@]}"; do installed "$p:arm64" || missing+=("$p:arm64"); done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "cross-arm64: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
      $sudo dpkg --add-architecture arm64
    fi
    $sudo apt-get update -q
    # The arm64 libraries must be the very versions of their amd64 twins (they share files), so
    # apt raises those amd64 packages to the archive's current point release where they lag.
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# Tests that start the program (app, faults, window walk) exec an arm64 binary: the kernel runs
# it through qemu only when binfmt_misc is mounted and qemu's entry is enabled.
enable_binfmt() {
  if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
    $sudo mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  fi
  if [ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then
    $sudo update-binfmts --enable qemu-aarch64
  fi
  # No QEMU_LD_PREFIX: the loader under /usr/aarch64-linux-gnu (the cross compiler's libc) does not
  # match libc6:arm64 in /usr/lib/aarch64-linux-gnu, and with it every thread start hangs.
  unset QEMU_LD_PREFIX
}

# Seconds since the start of the step, for the closing line of each.
took() {
  echo "cross-arm64: $1 took $((SECONDS - $2)) s"
}

if [ "$step" = all ] || [ "$step" = install ]; then
  t=$SECONDS
  install_packages
  took install "$t"
fi

if [ "$step" = all ] || [ "$step" = build ]; then
  t=$SECONDS
  cmake --preset arm64 -DBLOCKRUN_WERROR=ON >/dev/null
  cmake --build --preset arm64
  took build "$t"
fi

if [ "$step" = all ] || [ "$step" = test ]; then
  t=$SECONDS
  enable_binfmt
  # Left out under emulation, by their ctest labels:
  #   long_render  run_view_tests draws thousands of frames through Mesa's software rasteriser,
  #                which qemu runs some tens of times slower: one of its four seeds alone took
  #                about 8 minutes on 15 cores, so the test meets its time-out long before the end.
  #   wall_clock   window_walk_tests drives a real window on Xvfb with fixed waits of 200-300 ms
  #                for each panel and wants more than 10 frames a second; under qemu the window
  #                drew 5 to 7 a second (median frame 120-180 ms), so panels were captured
  #                before they opened and the frame counts fell short.
  # Every other test executable runs, the offscreen render and screen tests included.
  # At most one emulated test executable per core: on a 2-core machine the preset's 8 at once
  # slowed the program's own window start (90 frames in a window, 42 s under qemu alone) past
  # its test's two-minute limit.
  jobs=$(nproc)
  [ "$jobs" -le 8 ] || jobs=8
  ctest --preset arm64 -j "$jobs" --label-exclude '^(long_render|wall_clock)$'
  took test "$t"
fi

if [ "$step" = all ] || [ "$step" = determinism ]; then
  t=$SECONDS
  # The arm64 program runs through qemu; SDL catches SIGTERM, so a hung run is ended with KILL.
  # A headless 120 s run takes 3 to 4 s under qemu, so the seeds play as long as natively.
  DET_RUNNER_B="timeout -s KILL 600 qemu-aarch64-static" scripts/determinism.sh build/default build/arm64
  took determinism "$t"
fi
