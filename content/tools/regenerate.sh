#!/usr/bin/env bash
# Builds the art generators and rewrites content/textures, content/resources and content/sounds
# from them.
# The output is deterministic, so a run without code changes leaves git clean.
set -euo pipefail

tools="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
content="$(dirname "$tools")"
build="${ART_BUILD_DIR:-$content/../build/content-tools}"

cmake -S "$tools" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" -j"${JOBS:-5}" make_textures make_sounds

echo "textures:"
"$build/make_textures" "$content/textures" "$content/resources"
echo "sounds:"
"$build/make_sounds" "$content/sounds"
