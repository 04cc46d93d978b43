#!/usr/bin/env bash
# Builds everything and runs every test. On CI (CI=true) the suite runs a second time under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

# SQUAD_JOBS caps the parallel jobs on a machine that others share; ccache is used when present,
# except on CI, whose builds start from nothing and must not depend on a cache left behind.
jobs=${SQUAD_JOBS:-$(nproc)}
launcher=()
if command -v ccache >/dev/null 2>&1 && [ "${CI:-}" != "true" ]; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
build() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
run_tests() {
  ctest --test-dir "$1" --output-on-failure -j "$jobs" --timeout 600
}

build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_tests build

# Each loader's fuzz target, briefly (about a minute in all); scripts/fuzz.sh runs them longer.
if command -v clang++ >/dev/null 2>&1 && [ "${SQUAD_FUZZ:-1}" != "0" ]; then
  FUZZ_RUNS=${FUZZ_RUNS:-20000} FUZZ_SEED=${FUZZ_SEED:-1} bash scripts/fuzz.sh "${SQUAD_FUZZ_SECONDS:-7}"
fi

if [ "${CI:-}" = "true" ] || [ "${SQUAD_SANITIZE:-}" = "1" ]; then
  build build-asan -DCMAKE_BUILD_TYPE=Debug -DSQUAD_SANITIZE=ON -DSQUAD_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-asan
fi
