#!/usr/bin/env bash
# Installs what is missing, builds when needed and starts the game; arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" --preset default >/dev/null
cmake --build "$root/build/default" --target blockrun
exec "$root/build/default/src/app/blockrun" "$@"
