#!/bin/bash
# Writes the list of the functions a start without a display runs, in the
# order they were first seen, for the Release link of the program
# (cmake/startorder.txt): it puts them side by side at the front of the
# program's code, so that a start maps a megabyte or so of it where its
# functions, spread over all of it, made it map most. The starts taken: a
# library whose start-up method shows one message, first with settings of
# its own (the component folder scanned, its bundles loaded) and again
# with them kept, and a start-up method that reads the example's data
# file (wholeprogram.sh's "startup" and "find"). Run it again on a Release
# build when the start's code has changed much; a name the program no
# longer has is passed over by the link.
# Usage: bench/startorder.sh <release build dir> [output file]
set -eu
build=$(cd "$1" && pwd)
out=${2:-$(cd "$(dirname "$0")/.." && pwd)/cmake/startorder.txt}
command -v valgrind > /dev/null || { echo "startorder.sh: valgrind is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
zemra=$build/zemra make=$build/examples/makeexample
source "$(dirname "$0")/wholeprogram-find.sh"

"$make" --minimal "$work/minimal.lbs"
"$make" "$work/example.lbs" "$work/example.df"
make_find_library "$make" "$work/find.lbs" "$work/example.df"

# One start under callgrind: the names (mangled) of the functions it ran,
# as first seen.
names() {  # run number, library
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER valgrind --tool=callgrind --demangle=no \
    --callgrind-out-file="$work/run$1.cg" "$zemra" "$2" > /dev/null 2>&1 || true
  # "fn=(12) name" names a function the first time, "fn=(12)" after.
  sed -n -E 's/^c?fn=\([0-9]+\) (.+)$/\1/p' "$work/run$1.cg" | sed -E "s/'[0-9]+$//"
}
{
  names 1 "$work/minimal.lbs"
  names 2 "$work/minimal.lbs"
  names 3 "$work/find.lbs"
} | awk '!seen[$0]++' > "$work/seen.txt"
# Only the program's own functions: those of the C library and the others
# the program loads are theirs to order.
nm --defined-only "$zemra" | awk '$2 ~ /^[tTwW]$/ {print $3}' | sort -u > "$work/defined.txt"
awk 'NR == FNR {defined[$0] = 1; next} $0 in defined' "$work/defined.txt" "$work/seen.txt" > "$work/order.txt"
[ -s "$work/order.txt" ] || { echo "startorder.sh: no function names came out of the runs" >&2; exit 1; }
{
  echo "# The functions a start without a display runs, for the program's Release link"
  echo "# (made by bench/startorder.sh; a name the program no longer has is passed over)."
  grep -v '^#' "$work/order.txt"
} > "$out"
echo "startorder.sh: $(grep -vc '^#' "$out") functions written to $out"
