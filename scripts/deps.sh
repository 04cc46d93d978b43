#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need. Idempotent: when everything is
# present it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev librecast-dev
  libsdl2-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libgbm1
  libopenal-dev libvorbis-dev
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei fonts-dejavu-core
  libstb-dev nlohmann-json3-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3
  xdg-utils
  openjdk-17-jdk-headless
)
# Every lib* package above is a library: scripts/arm64-deps.sh installs its :arm64 twin for
# the ARM cross build (and the JDK's), so a new library goes here and nowhere else.

# Sourced for the list alone: stop before installing anything.
if [[ "${BASH_SOURCE[0]}" != "$0" ]]; then return 0; fi

# The fuzz targets' compiler and libFuzzer: host tools only, never wanted for another architecture.
FUZZ_TOOLS=(clang libclang-rt-14-dev)

missing=()
for p in "${PACKAGES[@]}" "${FUZZ_TOOLS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
