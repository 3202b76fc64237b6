#!/usr/bin/env bash
# Regenerates the screenshots of the game's screens with the program's headless run, each from a
# fresh data directory: at 540 x 960 in docs/screenshots/, and the same screens on a taller phone
# (540 x 1200, in tall/) and on a 3:4 tablet (768 x 1024, in tablet/).
#   scripts/screenshots.sh BUILD [OUT]     e.g. scripts/screenshots.sh build/default
# BUILD is a build directory holding src/app/blockrun; OUT defaults to docs/screenshots.
# tests/render/ScreensTest.cpp runs the same screens and checks each picture; it reads the `shot`
# lines below (one line each) and fails when they differ from its own list.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 BUILD [OUT]" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
blockrun="$(cd "$1" && pwd)/src/app/blockrun"
out="${2:-$root/docs/screenshots}"
if [[ ! -x "$blockrun" ]]; then
  echo "$0: no program at $blockrun (build it first)" >&2
  exit 1
fi
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The software rasteriser's thread count does not change the picture; keep it modest.
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

# The screen sizes and the folder under OUT (with its slash) each one's pictures go to.
sizes=("540x960 " "540x1200 tall/" "768x1024 tablet/")

# shot NAME FRAME [PREF=VALUE ...] -- OPTIONS...: the picture of frame FRAME as NAME.png, at each
# of the sizes.
shot() {
  local name="$1" frame="$2"
  shift 2
  local prefs=()
  while [[ $# -gt 0 && "$1" != "--" ]]; do
    prefs+=("$1")
    shift
  done
  shift
  local entry size dir data png
  for entry in "${sizes[@]}"; do
    read -r size dir <<<"$entry"
    data="$work/$name-$size"
    png="$out/$dir$name.png"
    mkdir -p "$data" "$out/$dir"
    for pref in "${prefs[@]}"; do
      "$blockrun" prefs set-int "${pref%%=*}" "${pref#*=}" --data-dir "$data" >/dev/null
    done
    if ! "$blockrun" --headless --size "$size" --data-dir "$data" --frames "$frame" \
      --screenshot "$png" "$@" >"$work/$name.log" 2>&1; then
      cat "$work/$name.log" >&2
      echo "$0: $png failed" >&2
      exit 1
    fi
    echo "$png"
  done
}

now=2026-06-01T12:00:00
shot menu 30 -- --scene menu --now "$now"
shot shop 30 -- --scene menu --now "$now" --press isMenuOn@10 --press rRow@15
shot missions 30 -- --scene menu --now "$now" --press MissionsOn@10
shot store 30 -- --scene menu --now "$now" --press Shop@10
# The bend of the world drifts at the runner's speed as read when the run began, still 0 on the
# first run of a process: a restart from the pause panel gives a bending track. At frame 900 of
# seed 1 the bot flies with the power-up's timer up and coins ahead.
# The run's screens are of a player who has done the first-run hints (HintsDone=15), but for
# the one of a hint.
shot run 900 HintsDone=15 -- --scene main --seed 1 --autoplay --press isPause@2 --press isRestart@3
# At frame 780 of seed 1 a low barrier, a hanging board, a wall and lava are all close ahead.
shot obstacles 780 HintsDone=15 -- --scene main --seed 1 --autoplay
# Each power-up a moment after the bot has picked it up: the flight on seed 6, the plane on
# seed 7, the magnet on seed 3, the jump boots on seed 1 and double coins on seed 2.
shot flight 420 HintsDone=15 -- --scene main --seed 6 --autoplay
shot plane 620 HintsDone=15 -- --scene main --seed 7 --autoplay
shot magnet 640 HintsDone=15 -- --scene main --seed 3 --autoplay
shot boots 520 HintsDone=15 -- --scene main --seed 1 --autoplay
shot double 520 HintsDone=15 -- --scene main --seed 2 --autoplay
shot pause 310 HintsDone=15 -- --scene main --seed 1 --autoplay --press isPause@300
# Without the bot the runner dies at the first obstacle (frame 314 of seed 1): with a life the
# revive offer shows for two seconds, without one the game is over at once.
shot revive 345 HintsDone=15 Potatos=1 -- --scene main --seed 1
shot gameover 425 HintsDone=15 -- --scene main --seed 1
# On fresh saved data the first obstacle of seed 1 brings up its hint.
shot hint 300 -- --scene main --seed 1
