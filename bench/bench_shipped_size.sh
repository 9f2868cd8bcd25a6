#!/bin/sh
# The size of what the game ships: assets/ and scenes/ as `cmake --install` lays them out under
# share/siren-city, installed from BUILD_DIR into a scratch prefix. Exits 1 when they reach
# LIMIT_MB (decimal megabytes), so CTest can hold the line.
#   bench_shipped_size.sh BUILD_DIR [LIMIT_MB]
set -eu
[ $# -ge 1 ] || { echo "usage: bench_shipped_size.sh BUILD_DIR [LIMIT_MB]" >&2; exit 2; }
build=$1
limit=${2:-40}
prefix=$(mktemp -d /tmp/siren-city-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
data="$prefix/share/siren-city"
[ -d "$data/assets" ] && [ -d "$data/scenes" ] || { echo "no share/siren-city/{assets,scenes} in the installed tree" >&2; exit 1; }
for part in assets scenes; do
  echo "$part: $(du -sb "$data/$part" | cut -f1) bytes"
done
bytes=$(du -scb "$data/assets" "$data/scenes" | tail -n 1 | cut -f1)
awk -v b="$bytes" -v l="$limit" 'BEGIN {
  printf "shipped_assets: %.2f MB\n", b / 1e6
  if (b >= l * 1e6) { printf "over the %s MB limit\n", l; exit 1 }
}'
