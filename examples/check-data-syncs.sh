#!/bin/bash
# Counts, under strace, what the program does to its files: the run that
# creates the data file and stores the example's records syncs the file and
# its folder, never the whole file system; the run after it, which only finds
# the records, neither writes nor syncs the data file or the library (nor
# their journals).
# Usage: check-data-syncs.sh <zemra> <makeexample> <work folder>
set -u
zemra=$1 make=$2 work=$3
command -v strace > /dev/null || { echo "strace is not installed (tools/setup installs it)"; exit 1; }
rm -rf "$work" && mkdir -p "$work" || exit 1
# The program's settings are the user's: here a folder of the test's own.
export XDG_CONFIG_HOME="$work/config"
# Without a display: on one the example's window would wait for the user.
unset DISPLAY
export SDL_VIDEODRIVER=offscreen
"$make" "$work/example.lbs" "$work/example.df" || { echo "makeexample failed"; exit 1; }

# Runs the program under strace; the calls that write or sync a file, with
# the paths of their descriptors, go to the trace file given.
traced() {
  strace -f -y -qq -o "$1" -e trace=fsync,fdatasync,syncfs,sync,sync_file_range,write,pwrite64,pwritev,pwritev2,ftruncate \
    "$zemra" "$work/example.lbs" > "$work/out.txt" 2>&1
}

traced "$work/first.trace" || { echo "first run failed: $(cat "$work/out.txt")"; exit 1; }
grep -q "stored 3 records" "$work/out.txt" || { echo "first run printed: $(cat "$work/out.txt")"; exit 1; }
# (strace -f starts each line with the process number)
if grep -q -E '^[0-9]+ +(syncfs|sync)\(' "$work/first.trace"; then
  echo "the first run synced the whole file system:"; grep -E '^[0-9]+ +(syncfs|sync)\(' "$work/first.trace"; exit 1
fi
grep -q -E 'fsync\([0-9]+<[^>]*example\.df>' "$work/first.trace" || { echo "the first run never synced the data file"; exit 1; }

traced "$work/second.trace" || { echo "second run failed: $(cat "$work/out.txt")"; exit 1; }
grep -q "records found" "$work/out.txt" || { echo "second run printed: $(cat "$work/out.txt")"; exit 1; }
# Any write, sync or truncation through a descriptor of the data file, the
# library or a journal of either.
ownfiles='\([0-9]+<[^>]*example\.(df|lbs)(-journal)?>'
touched=$(grep -c -E "$ownfiles" "$work/second.trace")
if [ "$touched" != 0 ]; then
  echo "the read-only run wrote or synced its data file or library $touched times:"
  grep -E "$ownfiles" "$work/second.trace"
  exit 1
fi
echo "data file syncs: first run $(grep -c -E 'sync\([0-9]+<[^>]*example\.df' "$work/first.trace"), read-only run 0"
