#!/usr/bin/env bash
# Builds the loaders' fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer with
# float-cast-overflow) and runs each for a while on the seeds made from the real files.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 300 s, every target)
#
# FUZZ_RUNS=N stops each target after N inputs and FUZZ_SEED=N fixes the random seed, so a
# short run (scripts/test.sh) tries the same inputs every time.
# New inputs are kept in build-fuzz/fuzz/corpus/TARGET, crashes in build-fuzz/fuzz/crashes/TARGET.
# Prints executions and crashes per target; exits non-zero when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_scene fuzz_template fuzz_build_list fuzz_scenario fuzz_options fuzz_settings fuzz_clip fuzz_config fuzz_sound fuzz_navmesh fuzz_mesh)
jobs=${SQUAD_JOBS:-$(nproc)}
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DSQUAD_FUZZ=ON -DSQUAD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_targets

bin=build-fuzz/fuzz
failed=0
# Targets that need files make them under TMPDIR: keep those in the build folder.
export TMPDIR=$PWD/$bin/tmp
mkdir -p "$TMPDIR"
printf "%-18s %12s %8s\n" target executions crashes
for t in "${targets[@]}"; do
  corpus=$bin/corpus/$t crashes=$bin/crashes/$t
  mkdir -p "$corpus" "$crashes"
  log=$bin/$t.log
  # One process per target; a crash stops it, so what it found is the crash file and the log.
  set +e
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$bin/$t" -max_total_time="$seconds" -runs="${FUZZ_RUNS:--1}" -seed="${FUZZ_SEED:-0}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$corpus" "$bin/seeds/$t" >"$log" 2>&1
  code=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find "$crashes" -type f | wc -l)
  printf "%-18s %12s %8s\n" "$t" "${runs:-?}" "$found"
  if [ $code -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    echo "  $t failed (exit $code): see $log and $crashes" >&2
    grep -m 5 -E "ERROR|runtime error|terminate|uncaught" "$log" >&2 || true
  fi
done
exit $failed
