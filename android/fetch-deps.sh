#!/usr/bin/env bash
# Fetches the sources of the libraries the Android build compiles, at pinned versions, into
# android/third_party/ (not in git). cmake/SquadDepsAndroid.cmake builds them; the Gradle
# project also takes SDL's Java classes from there. Run again after a version changes here.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p third_party

# name  repository  version (tag or commit)
DEPS=(
  "SDL               https://github.com/libsdl-org/SDL.git              release-2.26.5"
  "bullet3           https://github.com/bulletphysics/bullet3.git       3.24"
  "recastnavigation  https://github.com/recastnavigation/recastnavigation.git  e75adf8"
  "openal-soft       https://github.com/kcat/openal-soft.git            1.23.1"
  "ogg               https://github.com/xiph/ogg.git                    v1.3.5"
  "vorbis            https://github.com/xiph/vorbis.git                 v1.3.7"
  "freetype          https://github.com/freetype/freetype.git           VER-2-12-1"
  "stb               https://github.com/nothings/stb.git                8b5f1f3"
  "json              https://github.com/nlohmann/json.git               v3.11.2"
  "glm               https://github.com/g-truc/glm.git                  0.9.9.8"
)

for line in "${DEPS[@]}"; do
  read -r name url version <<<"$line"
  dir=third_party/$name
  if [ ! -d "$dir/.git" ]; then
    echo "fetching $name $version"
    git clone --quiet "$url" "$dir"
  fi
  if [ "$(git -C "$dir" rev-parse HEAD)" != "$(git -C "$dir" rev-parse "$version^{commit}" 2>/dev/null || true)" ]; then
    git -C "$dir" fetch --quiet --tags origin
    git -C "$dir" -c advice.detachedHead=false checkout --quiet "$version"
  fi
  echo "$name at $version ($(git -C "$dir" rev-parse --short HEAD))"
done
