#!/bin/bash
# The program's command line, run as a user runs it (main.cpp has no other
# test): a library named by a path longer than a path holds is refused with
# the reason, not only as a file that is not there, and the program ends
# with status 1. $1: the zemra program.
set -u
zemra=$1
top=$(mktemp -d "${TMPDIR:-/tmp}/zemra-cmdline-XXXXXX")
trap 'rm -rf "$top"' EXIT
# A folder deep enough that a short name inside it makes a 300-character path.
dir=$top
while [ ${#dir} -lt 290 ]; do dir=$dir/$(printf 'd%.0s' $(seq 1 40)); done
mkdir -p "$dir"
: > "$dir/x.lbs"
fail=0
check() {  # what, status, stderr, expected status, expected text
  if [ "$2" != "$4" ] || ! grep -qF -- "$5" <<< "$3"; then
    echo "FAIL $1: status $2 (wanted $4), stderr: $3"
    fail=1
  fi
}
err=$( "$zemra" "$dir/x.lbs" 2>&1 >/dev/null ); rc=$?
check "absolute" "$rc" "$err" 1 "more than the 255 a path holds"
err=$( cd "$dir" && "$zemra" x.lbs 2>&1 >/dev/null ); rc=$?
check "relative" "$rc" "$err" 1 "more than the 255 a path holds"
exit $fail
