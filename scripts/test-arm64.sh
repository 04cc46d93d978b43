#!/usr/bin/env bash
# Cross-builds the game and its tests for 64-bit ARM Linux and runs the whole CTest suite
# under qemu-aarch64: unit tests, headless scenarios and offscreen pictures (Mesa's llvmpipe
# gives a GLES 3 context under emulation too). Not part of CI: it takes several minutes.
#
#   SQUAD_JOBS=5 ./scripts/test-arm64.sh          # build folder build-arm64
#   SQUAD_ARM64_BUILD=/tmp/b ./scripts/test-arm64.sh -R scenario   # extra args go to ctest
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/arm64-deps.sh

jobs=${SQUAD_JOBS:-$(nproc)}
dir=${SQUAD_ARM64_BUILD:-build-arm64}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

start=$(date +%s)
cmake -S . -B "$dir" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSQUAD_BENCH=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-aarch64-linux-gnu.cmake" >/dev/null
cmake --build "$dir" -j "$jobs"
built=$(date +%s)

# Emulation is several times slower than the machine: the timeout is generous on purpose.
status=0
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 1800 "$@" || status=$?
end=$(date +%s)
echo "arm64: build $((built - start)) s, tests under qemu-aarch64 $((end - built)) s"
exit $status
