#!/bin/sh
# Installs the game into a scratch prefix, moves the installed tree to another folder and plays
# a scenario there, with the build's source folder ruled out as a place to find data: the tree
# `cmake --install` makes must run on its own, wherever it is put.
# Usage: installed-tree.sh BUILD_DIR SCENARIO [EMULATOR...]
set -eu
build=$1
scenario=$2
shift 2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/siren-city-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" || {
  cat "$scratch/install.log" >&2
  exit 1
}
mv "$scratch/prefix" "$scratch/moved"
for f in bin/siren-city share/siren-city/scenes/Mainmenu.json share/siren-city/assets/game.json \
         share/siren-city/assets/fonts/DejaVuSans.ttf share/siren-city/assets/fonts/LICENSE-DejaVu.txt; do
  [ -f "$scratch/moved/$f" ] || { echo "installed tree lacks $f" >&2; exit 1; }
done

# Played from a folder that holds no data, with the developer fallback off: headless, then (on
# the build machine's own CPU) in an offscreen window, which draws the texts in the shipped font.
cp "$scenario" "$scratch/run.scn"
cd "$scratch"
play() {
  label=$1
  shift
  status=0
  SIREN_CITY_SOURCE_DATA=0 SDL_AUDIODRIVER=dummy "$@" --quiet --scene Mainmenu --data-dir "$scratch/data-$label" \
    --scenario "$scratch/run.scn" >"$scratch/out.log" 2>"$scratch/err.log" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "the installed game ($label) exited $status" >&2
    cat "$scratch/out.log" "$scratch/err.log" >&2
    exit 1
  fi
  # Every file the run wanted was found: no data read failed on the way.
  if grep -E "could not be read|cannot read|cannot use|no such file|placeholder" "$scratch/err.log" >&2; then
    echo "the installed game ($label) could not read some of its data" >&2
    exit 1
  fi
}
play headless "$@" "$scratch/moved/bin/siren-city" --headless
if [ $# -eq 0 ]; then
  SDL_VIDEODRIVER=offscreen play windowed "$scratch/moved/bin/siren-city"
fi
echo "installed tree ran from $scratch/moved"
