#!/bin/sh
# Time from the start of the windowed game to its first presented frame (the figure the game logs
# as "first frame presented after N ms"), over RUNS cold starts in one virtual display at
# 1280x720, each from a fresh saved state; prints min, median and max, the median last.
#   bench_first_frame.sh GAME [RUNS] [-- GAME OPTIONS...]     e.g. build/release/app/siren-city 5
set -eu
[ $# -ge 1 ] || { echo "usage: bench_first_frame.sh GAME [RUNS] [-- GAME OPTIONS...]" >&2; exit 2; }
game=$1
shift
runs=5
if [ $# -ge 1 ] && [ "$1" != "--" ]; then runs=$1; shift; fi
[ $# -ge 1 ] && [ "$1" = "--" ] && shift
work=$(mktemp -d /tmp/siren-first-frame.XXXXXX)
trap 'rm -rf "$work"' EXIT
# One display for every run, so each start pays only for the game's own window and context.
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" sh -c '
  game=$1; runs=$2; work=$3; shift 3
  i=0
  while [ $i -lt $runs ]; do
    i=$((i + 1))
    "$game" --seconds 1 --data-dir "$work/data$i" "$@" >"$work/run$i.log" 2>&1 || true
    sed -n "s/.*first frame presented after \([0-9]*\) ms.*/\1/p" "$work/run$i.log" | head -n 1 >>"$work/ms"
  done' sh "$game" "$runs" "$work" "$@"
n=$(wc -l <"$work/ms")
[ "$n" -eq "$runs" ] || { echo "only $n of $runs runs logged a first frame; last log:" >&2; cat "$work/run$runs.log" >&2; exit 1; }
sort -n "$work/ms" | awk '{ v[NR] = $1 } END {
  printf "first frame over %d runs: min %d ms, median %d ms, max %d ms (sorted: ", NR, v[1], v[int((NR + 1) / 2)], v[NR]
  for (i = 1; i <= NR; ++i) printf "%s%d", (i > 1 ? " " : ""), v[i]
  printf ")\nfirst_frame_median: %d ms\n", v[int((NR + 1) / 2)]
}'
