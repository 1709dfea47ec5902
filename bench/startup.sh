#!/bin/bash
# The program as a whole process: start-up, opening a library and running
# the first (and only) line of its start-up method, then the clean end;
# beside it the program started with no library (start-up and end alone),
# and, when Xvfb is there, a run with a display (an X server started once
# before the runs, so that its start is not counted: the program opens the
# display and its event queue on top of the rest). With a display the
# program stays open after its start-up method, as an application does,
# and a message waits to be acknowledged: that run's library quits at the
# end of its start-up method instead of showing the message. The
# sides run the same binary on the same CPU, alternately, several times; /usr/bin/time -v gives the peak memory and the CPU times, the
# script the wall time in milliseconds (time -v rounds it to 10 ms).
# Usage: bench/startup.sh <build dir> [runs] [cpu]
# (bench/wholeprogram.sh runs the program beside Lua and SQLite.)
set -eu
build=$1 runs=${2:-20} cpu=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/examples/makeexample" --minimal "$work/minimal.lbs"
"$build/examples/makeexample" --method "$work/quits.lbs" "quit program (without asking)" > /dev/null
display=""
if command -v Xvfb > /dev/null; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
fi
if [ -n "$display" ]; then
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 & xpid=$!
  trap 'kill $xpid 2>/dev/null; rm -rf "$work"' EXIT
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
fi
unset SDL_VIDEODRIVER
# Settings of the measurement's own: the user's could start a server that
# keeps the program running.
export XDG_CONFIG_HOME="$work/config"
measure() {  # label, then the command
  local label=$1; shift
  local start end rss user sys
  start=$(date +%s%N)
  /usr/bin/time -v taskset -c "$cpu" "$@" 2> "$work/time.txt" > /dev/null || true
  end=$(date +%s%N)
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  user=$(sed -n 's/.*User time (seconds): //p' "$work/time.txt")
  sys=$(sed -n 's/.*System time (seconds): //p' "$work/time.txt")
  echo "$label $(( (end - start) / 1000 )) $rss $user $sys"
}
for ((i = 0; i < runs; i++)); do
  measure library "$build/zemra" "$work/minimal.lbs"
  measure none "$build/zemra"
  if [ -n "$display" ]; then measure display env -u SDL_VIDEODRIVER DISPLAY="$display" "$build/zemra" "$work/quits.lbs"; fi
done | awk '{ n[$1]++; s = $2 / 1000; sum[$1] += s; cpu[$1] += ($4 + $5) * 1000;
              if (!($1 in lo) || s < lo[$1]) lo[$1] = s; if (s > hi[$1]) hi[$1] = s; rss[$1] = $3 }
            END { for (k in n) printf "%-8s runs %d  wall ms: min %.1f mean %.1f max %.1f  cpu ms mean %.1f  peak RSS %s kB\n",
                                       k, n[k], lo[k], sum[k] / n[k], hi[k], cpu[k] / n[k], rss[k] }'
