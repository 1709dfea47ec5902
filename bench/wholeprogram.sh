#!/bin/bash
# The program as a whole process beside the peer a user would pick for the
# same small job, each pair run turn about on one CPU (the side that goes
# first changing every round), so that both see the same machine speed:
#   startup  zemra opening a library whose start-up method shows one message
#            ("started"), then ending; beside lua5.4 running a chunk that
#            prints one line. Both load their runtime and print one line.
#   example  the README's example library run again on its data file (it
#            finds the three records in the amount index and shows them,
#            then prints its report to a PDF file and to the screen device
#            and opens its window, which without a display it cannot show;
#            the data file is made once, untimed); beside lua5.4 reading a
#            file of the same three records, ordering them by amount and
#            printing the same line. Both only read; ours does more.
#   find     the like-for-like half of that pair: a start-up method that
#            opens the example's data file, reads its three records in the
#            order of the amount index and shows them in one line, nothing
#            else; beside the same Lua chunk.
#   inserts  a start-up method that creates a data file and inserts 10,000
#            records (a name and an amount, both indexed), one "save
#            records" each, after "do not flush data"; beside the sqlite3
#            shell creating a database with the same table and two indexes
#            and running 10,000 INSERT statements, each its own transaction,
#            with synchronous=OFF (neither syncs; both keep their journal).
#            Every round starts without the file, on both sides.
# The whole script runs pinned to one CPU, so both sides start from the
# same shell the same way. Each side's wall time (ms) is taken by the shell
# around the command itself (fork, exec and run, as a user starting it from
# a shell pays); its CPU time (ms) and peak resident memory (kB) come from
# /usr/bin/time -v over a second run of the same command, so that the
# helper programs' own start-up is never counted in the times compared.
# The ratio is ours over the peer's, of the summed wall times and of the
# median round.
# Usage: bench/wholeprogram.sh <build dir> [rounds] [cpu]
set -eu
build=$(cd "$1" && pwd) rounds=${2:-10} cpu=${3:-0}
if [[ -z ${WHOLEPROGRAM_PINNED:-} ]]; then
  WHOLEPROGRAM_PINNED=1 exec taskset -c "$cpu" bash "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
zemra=$build/zemra make=$build/examples/makeexample
source "$(dirname "$0")/wholeprogram-find.sh"
for tool in lua5.4 sqlite3 /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "wholeprogram.sh: $tool is missing (tools/setup installs it)" >&2; exit 1; }
done

# --- the files of each pair, made untimed ---
"$make" --minimal "$work/minimal.lbs"
"$make" "$work/example.lbs" "$work/example.df"
"$zemra" "$work/example.lbs" > /dev/null 2>&1  # stores the records once
printf 'apple 3\nplum 7\npear 5\n' > "$work/fruit.txt"
cat > "$work/example.lua" << EOF
local rows = {}
for line in io.lines("$work/fruit.txt") do
  local name, amount = line:match("(%S+) (%d+)")
  rows[#rows + 1] = {name = name, amount = tonumber(amount)}
end
table.sort(rows, function(a, b) return a.amount < b.amount end)
local found = ""
for _, r in ipairs(rows) do found = found .. " " .. r.name .. "=" .. r.amount end
io.stderr:write("lua: records found:" .. found .. "\n")
EOF
make_find_library "$make" "$work/find.lbs" "$work/example.df"
"$make" --method "$work/inserts.lbs" "create data file {$work/inserts.df,fruit}
use main file {fruit}
do not flush data
for #1 from 1 to 10000 step 1
begin insert
set fr_name to concat('n',#1)
set fr_amount to #1
save records
end for"
{
  echo "PRAGMA synchronous=OFF;"
  echo "CREATE TABLE fruit(fr_name TEXT, fr_amount REAL);"
  echo "CREATE INDEX fruit_name ON fruit(fr_name);"
  echo "CREATE INDEX fruit_amount ON fruit(fr_amount);"
  for ((i = 1; i <= 10000; i++)); do echo "INSERT INTO fruit VALUES('n$i', $i);"; done
} > "$work/inserts.sql"

# What each pair starts from before every run of a side: the inserts
# begin without their file.
reset() {
  case $1 in
    inserts) rm -f "$work/inserts.df" "$work/inserts.db" ;;
  esac
}

# One timed run: pair, side, then the command. Prints
# "pair side wall_us cpu_ms peak_kb".
measure() {
  local pair=$1 side=$2; shift 2
  local start end
  reset "$pair"
  times > "$work/before.txt"
  start=${EPOCHREALTIME/./}
  "$@" > /dev/null 2>&1 || true
  end=${EPOCHREALTIME/./}
  times > "$work/after.txt"
  reset "$pair"
  /usr/bin/time -v -o "$work/time.txt" "$@" > /dev/null 2>&1 || true
  # The shell's times: its own line, then its children's (user and system,
  # as 0m0.012s); the command's CPU time is the change in the second.
  awk -v l="$pair" -v s="$side" -v w=$((end - start)) '
    function secs(t,   m) { m = t; sub(/m.*/, "", m); sub(/^[0-9]+m/, "", t); sub(/s$/, "", t); return m * 60 + t }
    FILENAME ~ /before/ && FNR == 2 { c0 = secs($1) + secs($2) }
    FILENAME ~ /after/ && FNR == 2 { c1 = secs($1) + secs($2) }
    /Maximum resident/ { m = $NF }
    END { printf "%s %s %.2f %.2f %s\n", l, s, w / 1000, (c1 - c0) * 1000, m }' \
    "$work/before.txt" "$work/after.txt" "$work/time.txt"
}
ours() {
  case $1 in
    startup) measure startup ours "$zemra" "$work/minimal.lbs" ;;
    example) measure example ours "$zemra" "$work/example.lbs" ;;
    find) measure find ours "$zemra" "$work/find.lbs" ;;
    inserts) measure inserts ours "$zemra" "$work/inserts.lbs" ;;
  esac
}
peer() {
  case $1 in
    startup) measure startup peer lua5.4 -e 'io.stderr:write("started\n")' ;;
    example) measure example peer lua5.4 "$work/example.lua" ;;
    find) measure find peer lua5.4 "$work/example.lua" ;;
    inserts) measure inserts peer sqlite3 "$work/inserts.db" ".read $work/inserts.sql" ;;
  esac
}
for pair in startup example find inserts; do
  # Once each, untimed, so that both start warm.
  ours $pair > /dev/null; peer $pair > /dev/null
  for ((r = 0; r < rounds; r++)); do
    if ((r % 2 == 0)); then ours $pair; peer $pair; else peer $pair; ours $pair; fi
  done
done | awk '
  { k = $1 SUBSEP $2; n[k]++; wall[k] += $3; cpu[k] += $4; if ($5 > peak[k]) peak[k] = $5
    w[k, n[k]] = $3 }
  function median(a, m,   i, j, t, v) {
    for (i = 1; i <= m; i++) v[i] = a[i]
    for (i = 2; i <= m; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2 }
  END {
    split("startup example find inserts", order, " ")
    for (x = 1; x <= 4; x++) {
      p = order[x]; o = p SUBSEP "ours"; q = p SUBSEP "peer"; m = n[o]
      for (i = 1; i <= m; i++) r[i] = w[o, i] / w[q, i]
      printf "%-8s rounds %d  wall ms ours %.2f peer %.2f  ratio %.2f (median round %.2f)  cpu ms ours %.2f peer %.2f  peak kB ours %d peer %d\n",
             p, m, wall[o] / m, wall[q] / m, wall[o] / wall[q], median(r, m), cpu[o] / m, cpu[q] / m, peak[o], peak[q]
    }
  }'
