#!/usr/bin/env bash
# Builds the game and starts it: in a window when a display is present, otherwise headless
# with pictures. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target squadsniper
exec ./build/app/squadsniper "$@"
