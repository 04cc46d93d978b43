#!/usr/bin/env bash
# Installs what the 64-bit ARM cross build and its emulated test run need on Debian 12: the
# cross compiler, user-mode qemu, and the :arm64 (multiarch) build of every library in
# scripts/deps.sh. Idempotent: when everything is present it only checks and returns.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/deps.sh" # host tools (cmake, ninja, pkg-config) and the host's own libraries
source "$here/deps.sh"

TOOLS=(g++-aarch64-linux-gnu qemu-user-static)
LIBS=()
for p in "${PACKAGES[@]}"; do
  # Libraries, and the JDK whose libjvm the JNI host's tests link and run under emulation.
  [[ $p == lib* || $p == openjdk-* ]] && LIBS+=("$p:arm64")
done

installed() { # pkg or pkg:arm64; an arch-independent package counts as present for arm64
  { dpkg-query -W -f='${Status} ${Architecture}\n' "$1" "${1%:arm64}" 2>/dev/null || true; } |
    grep -Eq "install ok installed (${2:-amd64|arm64}|all)$"
}

missing=()
for p in "${TOOLS[@]}"; do installed "$p" || missing+=("$p"); done
for p in "${LIBS[@]}"; do installed "$p" arm64 || missing+=("$p"); done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing for arm64: ${missing[*]}"
SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
fi
$SUDO apt-get update -qq
# --no-remove: the ARM libraries must sit beside the host's, never replace them.
$SUDO apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}"
