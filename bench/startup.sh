#!/bin/bash
# The program as a whole process: start-up, opening a library and running
# the first (and only) line of its start-up method, then the clean end;
# beside it the program started with no library (start-up and end alone).
# Both sides run the same binary on the same CPU, alternately, several
# times; /usr/bin/time -v gives the wall time and the peak memory.
# Usage: bench/startup.sh <build dir> [runs] [cpu]
set -eu
build=$1 runs=${2:-20} cpu=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/examples/makeexample" --minimal "$work/minimal.lbs"
measure() {  # label, then the command
  local label=$1; shift
  /usr/bin/time -v taskset -c "$cpu" "$@" 2> "$work/time.txt" > /dev/null || true
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  echo "$label $wall $rss"
}
for ((i = 0; i < runs; i++)); do
  measure library "$build/zemra" "$work/minimal.lbs"
  measure none "$build/zemra"
done | awk '{ n[$1]++; split($2, t, ":"); s = t[1] * 60 + t[2]; sum[$1] += s;
              if (!($1 in lo) || s < lo[$1]) lo[$1] = s; if (s > hi[$1]) hi[$1] = s; rss[$1] = $3 }
            END { for (k in n) printf "%-8s runs %d  wall s: min %.3f mean %.3f max %.3f  peak RSS %s kB\n",
                                       k, n[k], lo[k], sum[k] / n[k], hi[k], rss[k] }'
