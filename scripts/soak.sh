#!/usr/bin/env bash
# Soak: plays a level headless with random touches, drags and keys (the game's --random-input,
# which loads the level again every five minutes) for a given wall-clock time, samples the
# process's resident memory while it runs, and reports the first and last samples and the
# slope of a least-squares line through the samples after the first tenth of the run.
#
#   scripts/soak.sh [--scene Test] [--minutes 60 | --seconds S] [--pictures] [--size 960x540]
#                   [--interval 5] [--seed 1] [--out DIR] [--game build/app/squadsniper]
#
# The samples go to DIR/rss.csv (wall milliseconds, KiB), the game's output to DIR/game.log.
set -euo pipefail
cd "$(dirname "$0")/.."

scene=Test minutes=10 seconds= pictures=0 size=1920x1080 interval=5 seed=1 out=build/soak game=./build/app/squadsniper
while [ $# -gt 0 ]; do
  case "$1" in
    --scene) scene=$2; shift 2 ;;
    --minutes) minutes=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --pictures) pictures=1; shift ;;
    --size) size=$2; shift 2 ;;
    --interval) interval=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    *) echo "soak.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -n "$seconds" ] || seconds=$((minutes * 60))
[ -x "$game" ] || cmake --build build --target squadsniper -j "${SQUAD_JOBS:-5}"
mkdir -p "$out"

mode=--headless
[ "$pictures" = 1 ] && mode=--pictures
# Far more game time than the wall clock allows: the run is stopped when the time is up.
ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "$game" $mode --scene "$scene" --size "$size" --seed "$seed" \
  --random-input --seconds 1000000000 --data-dir "$out/data" > "$out/game.log" 2>&1 &
pid=$!
start=$(date +%s%N)
end=$((start + seconds * 1000000000))
: > "$out/rss.csv"
while kill -0 "$pid" 2>/dev/null; do
  now=$(date +%s%N)
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$(( (now - start) / 1000000 )),$rss" >> "$out/rss.csv"
  [ "$now" -ge "$end" ] && break
  sleep "$interval"
done
code=0
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  wait "$pid" 2>/dev/null || true
else
  wait "$pid" || code=$? # it ended by itself: a crash or a quit
fi

python3 - "$out/rss.csv" "$code" "$mode" "$scene" "$size" <<'PY'
import sys
rows = [(float(a) / 1000, float(b)) for a, b in (l.split(",") for l in open(sys.argv[1]) if l.strip())]
code, mode, scene, size = int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
if len(rows) < 3:
    print(f"soak: too few samples ({len(rows)}); the game ended with {code}"); sys.exit(1)
kept = rows[len(rows) // 10:]
n = len(kept); mx = sum(t for t, _ in kept) / n; my = sum(r for _, r in kept) / n
sxx = sum((t - mx) ** 2 for t, _ in kept) or 1
slope = sum((t - mx) * (r - my) for t, r in kept) / sxx  # KiB per second
mib = lambda k: k / 1024
print(f"soak {scene} {mode} {size}: {rows[-1][0] / 60:.1f} min, {len(rows)} samples"
      + ("" if code == 0 else f", the game ended early with {code}"))
print(f"  RSS first {mib(rows[0][1]):.1f} MiB, after warm-up {mib(kept[0][1]):.1f} MiB, last {mib(rows[-1][1]):.1f} MiB,"
      f" peak {mib(max(r for _, r in rows)):.1f} MiB")
print(f"  slope {slope * 60:.1f} KiB per minute after warm-up")
PY
exit "$code"
