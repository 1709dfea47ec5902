#!/bin/bash
# Runs the program on a fresh copy of the example library twice: the first
# run creates the data file and stores the records, the second finds them
# in the file without storing again; both end cleanly.
# Usage: check-example.sh <zemra> <makeexample> <work folder>
source "$(dirname "$0")/programrun.sh"
"$make" "$work/example.lbs" "$work/example.df" || { echo "makeexample failed"; exit 1; }
# The report then goes to fruit.pdf beside the library, and to the screen.
want_found='zemra: records found: apple=3 pear=5 plum=7'$'\n''zemra: printed the fruit report to fruit.pdf'
want_stored="zemra: stored 3 records in the data file"

first=$("$zemra" "$work/example.lbs" 2>&1); rc=$?
[ $rc -eq 0 ] || { echo "first run exited $rc: $first"; exit 1; }
[ "$first" = "$want_stored"$'\n'"$want_found" ] || { echo "first run printed: $first"; exit 1; }
report=$(pdftotext "$work/fruit.pdf" - 2>/dev/null)
[[ "$report" == *"Fruit in the data file"*"apple"*"Total"*"15"* ]] || { echo "the PDF report holds: $report"; exit 1; }

second=$("$zemra" "$work/example.lbs" 2>&1); rc=$?
[ $rc -eq 0 ] || { echo "second run exited $rc: $second"; exit 1; }
[ "$second" = "$want_found" ] || { echo "second run printed: $second"; exit 1; }
# A copy of the library in another folder uses a data file beside the
# copy, never the one it was made with.
mkdir -p "$work/elsewhere" && cp "$work/example.lbs" "$work/elsewhere/" && cp "$work/example.df" "$work/before.df" || exit 1
moved=$("$zemra" "$work/elsewhere/example.lbs" 2>&1); rc=$?
[ $rc -eq 0 ] && [ "$moved" = "$want_stored"$'\n'"$want_found" ] || { echo "a copy elsewhere: exited $rc: $moved"; exit 1; }
[ -f "$work/elsewhere/example.df" ] && cmp -s "$work/before.df" "$work/example.df" ||
  { echo "a copy elsewhere used the data file beside the original"; exit 1; }
# The settings live in the user's settings folder, not beside the program.
[ -f "$XDG_CONFIG_HOME/zemra/zemra.cfg" ] || { echo "no settings in the user's folder"; exit 1; }
# A run that changes no class writes nothing to its library: not a byte of
# it changes (it used to write the data file's name again on every run).
cp "$work/example.lbs" "$work/before.lbs" || exit 1
third=$("$zemra" "$work/example.lbs" 2>&1); rc=$?
[ $rc -eq 0 ] && [ "$third" = "$want_found" ] || { echo "third run exited $rc: $third"; exit 1; }
cmp -s "$work/before.lbs" "$work/example.lbs" || { echo "a run that changed nothing wrote its library"; exit 1; }

# A library whose path holds a character beyond ASCII opens by that path.
cp "$work/example.lbs" "$work/café.lbs" || exit 1
accented=$("$zemra" "$work/café.lbs" 2>&1); rc=$?
[ $rc -eq 0 ] || { echo "accented path: exited $rc: $accented"; exit 1; }
[ "$accented" = "$want_found" ] || { echo "accented path printed: $accented"; exit 1; }

# Method text beyond ASCII keeps its characters on the way in and out.
"$make" --method "$work/text.lbs" 'show message {[upper("café")] [len("é")] 中}' ||
  { echo "makeexample --method failed"; exit 1; }
text=$("$zemra" "$work/text.lbs" 2>&1); rc=$?
[ $rc -eq 0 ] || { echo "text beyond ASCII: exited $rc: $text"; exit 1; }
[ "$text" = "zemra: CAFÉ 1 ?" ] || { echo "text beyond ASCII printed: $text"; exit 1; }

# A path through a link and ".." names the file the system finds there, as
# for every other program, not the one the name would give with the link's
# name and the ".." taken away; "." parts name the folder they stand in.
mkdir -p "$work/real/deep" "$work/top" || exit 1
cp "$work/example.lbs" "$work/real/linked.lbs" && cp "$work/example.df" "$work/real/example.df" || exit 1
ln -s ../real/deep "$work/top/link" || exit 1
linked=$(cd "$work/top" && "$zemra" link/../linked.lbs 2>&1); rc=$?
[ $rc -eq 0 ] || { echo "path through a link: exited $rc: $linked"; exit 1; }
[ "$linked" = "$want_found" ] || { echo "path through a link printed: $linked"; exit 1; }
dotted=$(cd "$work/real" && "$zemra" ././/linked.lbs 2>&1); rc=$?
[ $rc -eq 0 ] || { echo "path with dots: exited $rc: $dotted"; exit 1; }
[ "$dotted" = "$want_found" ] || { echo "path with dots printed: $dotted"; exit 1; }
# A closing slash or "." makes the name one of a folder, which a library
# is not.
for closing in "$work/real/linked.lbs/" "$work/real/linked.lbs/."; do
  slashed=$("$zemra" "$closing" 2>&1); rc=$?
  [ $rc -eq 1 ] || { echo "closing slash: exited $rc: $slashed"; exit 1; }
  case "$slashed" in
    *"$want_found"*) echo "closing slash: the library ran: $slashed"; exit 1 ;;
  esac
done

# A library that does not exist is reported, the others still run, and the
# program ends with a failing status.
missing=$("$zemra" "$work/none.lbs" "$work/example.lbs" 2>&1); rc=$?
[ $rc -eq 1 ] || { echo "missing library: exited $rc"; exit 1; }
case "$missing" in
  *"$want_found"*) ;;
  *) echo "missing library: the other did not run: $missing"; exit 1 ;;
esac
[ -n "$missing" ] || { echo "missing library: nothing reported"; exit 1; }
# Of several libraries, the message names the one that did not open.
case "$missing" in
  *"$work/none.lbs: "*) ;;
  *) echo "missing library: not named: $missing"; exit 1 ;;
esac
# A path the program cannot name (a letter outside its 8-bit character
# set, more than 255 characters, links that lead round and round) is
# reported as a library that is not there, with its code; a name too long
# for the system (130 accented letters take 260 bytes) is refused as a name
# too long is anywhere. The libraries named after it still open and run,
# and the status says one did not.
ln -s loop2 "$work/loop1" && ln -s loop1 "$work/loop2" || exit 1
long="$work/$(printf 'x%.0s' $(seq 1 260)).lbs"
accented="$work/$(printf 'é%.0s' $(seq 1 130)).lbs"
# A path longer than 255 characters also says so, since the file may well
# be there: named in full, or by a short name inside a folder that deep.
deep="$work/$(printf 'd%.0s' $(seq 1 200))/$(printf 'e%.0s' $(seq 1 60))"
mkdir -p "$deep" && : > "$deep/x.lbs" || exit 1
toolong() { echo "file not found (1201): its full path has $1 characters, more than the 255 a path holds"; }
for unnamed in "$work/中文.lbs" "$long" "$accented" "$work/loop1" "$deep/x.lbs" x.lbs; do
  reason="file not found (1201)"
  case "$unnamed" in
    "$long" | "$deep/x.lbs") reason=$(toolong ${#unnamed}) ;;
    x.lbs) reason=$(toolong $((${#deep} + 6))) ;;
    "$accented") reason="not a valid name (longer than 255 characters or than the 255 bytes the system keeps of a file's name, or holding characters a name may not hold) (1546)" ;;
  esac
  shown=$(cd "$deep" && "$zemra" "$unnamed" "$work/example.lbs" 2>&1); rc=$?
  [ $rc -eq 1 ] || { echo "unnamed path $unnamed: exited $rc: $shown"; exit 1; }
  [ "$shown" = "zemra: $unnamed: $reason"$'\n'"$want_found" ] ||
    { echo "unnamed path $unnamed printed: $shown"; exit 1; }
done
# An empty argument names no file: it is reported as one, with a failing
# status, never an abort.
empty=$("$zemra" "" 2>&1); rc=$?
[ $rc -eq 1 ] || { echo "empty argument: exited $rc: $empty"; exit 1; }
case "$empty" in
  "zemra: : "*) ;;
  *) echo "empty argument: printed: $empty"; exit 1 ;;
esac
# An error that stops the start-up method is shown with its text, the
# lines after it do not run, and the program ends with a failing status.
"$make" --failing "$work/failing.lbs" || { echo "makeexample --failing failed"; exit 1; }
failing=$("$zemra" "$work/failing.lbs" 2>&1); rc=$?
[ $rc -eq 1 ] || { echo "failing start-up: exited $rc: $failing"; exit 1; }
case "$failing" in
  "zemra: started"$'\n'"zemra: error in method failing.Startup_Task/\$construct line 2"$'\n'"method not found: method nosuchmethod") ;;
  *) echo "failing start-up: printed: $failing"; exit 1 ;;
esac
case "$failing" in
  *"not reached"*) echo "failing start-up: ran on: $failing"; exit 1 ;;
esac
# A library opened by a method line whose start-up fails: its error is
# shown once, and the line that opened it did what it was told, so the
# method that opened it goes on.
"$make" --method "$work/opener.lbs" "open library (keep others open) {$work/failing.lbs}"$'\nshow message {after}' ||
  { echo "makeexample --method failed"; exit 1; }
opener=$("$zemra" "$work/opener.lbs" 2>&1); rc=$?
[ $rc -eq 1 ] || { echo "failing start-up opened by a line: exited $rc: $opener"; exit 1; }
[ "$opener" = "zemra: started"$'\n'"zemra: error in method failing.Startup_Task/\$construct line 2"$'\n'"method not found: method nosuchmethod"$'\n'"zemra: after" ] ||
  { echo "failing start-up opened by a line printed: $opener"; exit 1; }
# A user name given to a library that holds no password logs its master
# on: the library opens and its start-up runs (it used to close, asking for
# a password with no window to ask in).
"$make" --method "$work/named.lbs" "open library (keep others open) {$work/text.lbs,OPEN2,someone}"$'\nshow message {after [#F] [$root.$libs.OPEN2.$name]}' ||
  { echo "makeexample --method failed"; exit 1; }
named=$("$zemra" "$work/named.lbs" 2>&1); rc=$?
[ $rc -eq 0 ] && [ "$named" = "zemra: CAFÉ 1 ?"$'\n'"zemra: after 1 OPEN2" ] ||
  { echo "a user name on a library without passwords: exited $rc: $named"; exit 1; }
# A line that needs a data file while none is open asks for one; asked
# with nobody to answer, the method stops there and says why, and the
# status says so (it used to end without a word, with status 0).
"$make" --method "$work/nodata.lbs" $'show message {one}\nuse main file {nofile}\nshow message {two}' ||
  { echo "makeexample --method failed"; exit 1; }
nodata=$("$zemra" "$work/nodata.lbs" 2>&1); rc=$?
[ $rc -eq 1 ] || { echo "no data file: exited $rc: $nodata"; exit 1; }
case "$nodata" in
  "zemra: one"$'\n'*$'\n'"zemra: error in method nodata.Startup_Task/\$construct line 2"$'\n'"no data file is open") ;;
  *) echo "no data file printed: $nodata"; exit 1 ;;
esac
# A calculation that ends on an operator is refused when the method is
# built, with the error's text, not when it runs.
if unfinished=$("$make" --method "$work/unfinished.lbs" 'set #S1 to 1+' 2>&1); then
  echo "an unfinished calculation was built"; exit 1
fi
case "$unfinished" in
  *"an operator or an operand is missing: set #S1 to 1+"*) ;;
  *) echo "unfinished calculation: printed: $unfinished"; exit 1 ;;
esac
# Outside a window the window a method runs in is no object: called, it
# gives the empty item, whose name is empty (not the name of a value).
"$make" --method "$work/nowindow.lbs" $'set #S1 to $cwind().$name\nshow message {<[#S1]>}' ||
  { echo "makeexample --method failed"; exit 1; }
nowindow=$("$zemra" "$work/nowindow.lbs" 2>&1); rc=$?
[ $rc -eq 0 ] && [ "$nowindow" = "zemra: <>" ] || { echo "no window: exited $rc: $nowindow"; exit 1; }
# A timer method the start-up sets keeps the program running until it has
# run and stopped itself; then the program ends by itself.
"$make" --method "$work/timer.lbs" $'if #S1=\'ran\'\nshow message {tick}\nstop timer method\nelse\nset #S1 to \'ran\'\nuse timer method 0 $construct\nshow message {set}\nend if' ||
  { echo "makeexample --method failed"; exit 1; }
timer=$(timeout 60 "$zemra" "$work/timer.lbs" 2>&1); rc=$?
[ $rc -eq 0 ] && [ "$timer" = "zemra: set"$'\n'"zemra: tick" ] || { echo "timer method: exited $rc: $timer"; exit 1; }
# The program takes no options but its usage: asked for help it shows it
# and ends well; any other option is named and the usage shown, with a
# failing status; neither is looked for as a library.
for help in --help -h; do
  usage=$("$zemra" "$help" 2>/dev/null); rc=$?
  [ $rc -eq 0 ] || { echo "$help: exited $rc"; exit 1; }
  case "$usage" in
    "usage: zemra "*"--help"*) ;;
    *) echo "$help printed: $usage"; exit 1 ;;
  esac
done
# Asked for its version, it shows it and ends well, opening nothing.
version=$("$zemra" --version 2>&1); rc=$?
[ $rc -eq 0 ] && case "$version" in "zemra "[0-9]*) true ;; *) false ;; esac ||
  { echo "--version: exited $rc: $version"; exit 1; }
# The status is the usage's own: 1, the program's one status of failure.
for opt in --nosuch -; do
  unknown=$("$zemra" "$opt" 2>&1); rc=$?
  [ $rc -eq 1 ] || { echo "unknown option $opt: exited $rc: $unknown"; exit 1; }
  case "$unknown" in
    *"Exit status 0, or 1 when an option is not known"*) ;;
    *) echo "unknown option $opt: the usage does not give its status: $unknown"; exit 1 ;;
  esac
done
unknown=$("$zemra" --nosuch "$work/example.lbs" 2>&1); rc=$?
[ $rc -eq 1 ] || { echo "unknown option: exited $rc: $unknown"; exit 1; }
case "$unknown" in
  "zemra: unknown option: --nosuch"$'\n'"usage: zemra "*) ;;
  *) echo "unknown option printed: $unknown"; exit 1 ;;
esac
# "--" ends the options: a library named after it is opened even when its
# name begins with "-", and "--" itself is no library.
cp "$work/example.lbs" "$work/-dash.lbs" || { echo "copy failed"; exit 1; }
dashed=$(cd "$work" && "$zemra" -- -dash.lbs 2>&1); rc=$?
[ $rc -eq 0 ] && [ "$dashed" = "$want_found" ] || { echo "after --: exited $rc: $dashed"; exit 1; }
# A folder named as the library is said to be a folder, not a missing file.
folder=$("$zemra" "$work/real" 2>&1); rc=$?
[ $rc -eq 1 ] || { echo "folder: exited $rc: $folder"; exit 1; }
[ "$folder" = "zemra: $work/real: a folder, a pipe or a device, not a plain file (1223)" ] || { echo "folder printed: $folder"; exit 1; }
# So is a pipe, at once (it is not opened, so nothing waits for a writer).
rm -f "$work/pipe.lbs" && mkfifo "$work/pipe.lbs"
piped=$("$zemra" "$work/pipe.lbs" 2>&1); rc=$?
rm -f "$work/pipe.lbs"
[ $rc -eq 1 ] && [ "$piped" = "zemra: $work/pipe.lbs: a folder, a pipe or a device, not a plain file (1223)" ] ||
  { echo "pipe: exited $rc: $piped"; exit 1; }
# A first library that closes itself at once does not keep the next one
# named from opening and running.
"$make" --closing "$work/closing.lbs" || { echo "makeexample --closing failed"; exit 1; }
closing=$("$zemra" "$work/closing.lbs" "$work/example.lbs" 2>&1); rc=$?
[ $rc -eq 0 ] || { echo "closing first library: exited $rc: $closing"; exit 1; }
[ "$closing" = "zemra: closing"$'\n'"$want_found" ] || { echo "closing first library printed: $closing"; exit 1; }
# A start-up that opens its own library again replaces the library while
# its run goes on, and its library's file is no data file while it is open
# here: the program still ends, at once and cleanly.
"$make" --reopening "$work/reopening.lbs" || { echo "makeexample --reopening failed"; exit 1; }
reopening=$(timeout 60 "$zemra" "$work/reopening.lbs" 2>&1); rc=$?
[ $rc -eq 0 ] || { echo "reopening start-up: exited $rc: $reopening"; exit 1; }
[ "$reopening" = "zemra: run 1"$'\n'"zemra: run 2"$'\n'"zemra: as a data file: 0 1227" ] ||
  { echo "reopening start-up printed: $reopening"; exit 1; }
# A start-up that opens its own library again on every run nests one run
# inside the other until methods call each other too deeply: that is an
# error shown once, and the status says so, never a silent stop with
# success.
"$make" --method "$work/again.lbs" $'set #S1 to #S1+1\nshow message {run [#S1]}\nopen library {LIB}' ||
  { echo "makeexample --method failed"; exit 1; }
again=$(timeout 60 "$zemra" "$work/again.lbs" 2>&1); rc=$?
[ $rc -eq 1 ] || { echo "reopening on every run: exited $rc: $again"; exit 1; }
want_again=$(for n in $(seq 1 30); do echo "zemra: run $n"; done; echo "zemra: error in method again.Startup_Task/\$construct line 3"$'\n'"custom attributes call each other too deeply")
[ "$again" = "$want_again" ] || { echo "reopening on every run printed: $again"; exit 1; }
# Started with its standard streams closed, the program writes its
# messages nowhere, not into the files it opens: the library still opens
# and its start-up still finds the records.
"$zemra" "$work/example.lbs" 0<&- 1>&- 2>&-; rc=$?
[ $rc -eq 0 ] || { echo "closed streams: exited $rc"; exit 1; }
closed=$("$zemra" "$work/example.lbs" 2>&1); rc=$?
[ $rc -eq 0 ] || { echo "after closed streams: exited $rc: $closed"; exit 1; }
[ "$closed" = "$want_found" ] || { echo "after closed streams printed: $closed"; exit 1; }
"$zemra" "$work/example.lbs" 2>&-; rc=$?
[ $rc -eq 0 ] || { echo "closed error stream: exited $rc"; exit 1; }
closed=$("$zemra" "$work/example.lbs" 2>&1); rc=$?
[ "$closed" = "$want_found" ] || { echo "after a closed error stream printed: $closed"; exit 1; }
# A method sends its printed text to a text file it names and closes; the
# file holds the text, lines ended as asked. Setting the port's options
# while no port is open stops the method with the error's text.
"$make" --method "$work/printed.lbs" "output to text file"$'\n'"open text file {$work/printed.txt}"$'\nsend text to file (line end) one\nsend text to file two\nclose text file\nshow message {printed [#F]}\nset port options {9600}\nshow message {not reached}' ||
  { echo "makeexample --method failed"; exit 1; }
printed=$("$zemra" "$work/printed.lbs" 2>&1); rc=$?
[ $rc -eq 1 ] || { echo "printing to a text file: exited $rc: $printed"; exit 1; }
[ "$printed" = "zemra: printed 1"$'\n'"zemra: error in method printed.Startup_Task/\$construct line 7"$'\n'"the port is not open" ] ||
  { echo "printing to a text file printed: $printed"; exit 1; }
[ "$(cat "$work/printed.txt")" = $'one\ntwo' ] || { echo "the text file holds: $(od -c "$work/printed.txt")"; exit 1; }
# A message longer than 255 characters is shown whole where no window
# cuts it.
long=$(printf 'y%.0s' $(seq 1 300))
"$make" --method "$work/longmsg.lbs" "show message {$long}" || { echo "makeexample --method failed"; exit 1; }
shown=$("$zemra" "$work/longmsg.lbs" 2>&1); rc=$?
[ $rc -eq 0 ] && [ "$shown" = "zemra: $long" ] || { echo "a long message: exited $rc: ${#shown} characters: $shown"; exit 1; }
# A piped standard output takes the text of a text file destination, each
# line ended with a line feed.
"$make" --method "$work/piped.lbs" $'output to text file\nopen text file {/dev/stdout}\nsend text to file (line end) hello\nsend text to file (line end) world\nclose text file' ||
  { echo "makeexample --method failed"; exit 1; }
piped=$("$zemra" "$work/piped.lbs" 2>"$work/piped.err" | od -An -c | tr -s ' ')
[ "$piped" = " h e l l o \n w o r l d \n" ] || { echo "text to a pipe: $piped: $(cat "$work/piped.err")"; exit 1; }
# A start-up task the library names but has not, or a class that is no
# task class: said so, nothing runs, and the status says so (it used to
# run nothing and end with status 0).
for task in Nosuch_Task fruit; do
  "$make" --startup "$work/startup.lbs" "$task" || { echo "makeexample --startup failed"; exit 1; }
  startup=$("$zemra" "$work/startup.lbs" 2>&1); rc=$?
  [ $rc -eq 1 ] || { echo "start-up task $task: exited $rc: $startup"; exit 1; }
  case "$startup" in
    "zemra: startup: the start-up task $task is not a"*"nothing was started") ;;
    *) echo "start-up task $task printed: $startup"; exit 1 ;;
  esac
done
# A do line runs the method of any item as a calculation does: a list's
# methods, with its result into the field after "into"; a method the list
# does not have stops the method with its error.
"$make" --method "$work/dolist.lbs" $'do #L1.$define(#S1)\ndo #L1.$add(8)\ndo #L1.$add(9) into #2\nshow message {lines [#L1.$linecount] [#2]}\ndo #L1.$nosuch(1)\nshow message {not reached}' ||
  { echo "makeexample --method failed"; exit 1; }
dolist=$("$zemra" "$work/dolist.lbs" 2>&1); rc=$?
[ $rc -eq 1 ] && [ "$dolist" = "zemra: lines 2 1"$'\n'"zemra: error in method dolist.Startup_Task/\$construct line 5"$'\n'"method not found: #L1.\$nosuch" ] ||
  { echo "do a list's methods: exited $rc: $dolist"; exit 1; }
# A method whose blocks do not close, or close with another block's
# closer, is refused when it is built, with the structure error and the
# line (for a block left open, the line that opened it) with its number,
# and never runs.
while IFS='|' read -r text want; do
  if refused=$("$make" --method "$work/blocks.lbs" "$(printf '%b' "$text")" 2>&1); then
    echo "a method with open blocks was built: $text"; exit 1
  fi
  case "$refused" in
    *"$want"*) ;;
    *) echo "open blocks ($text): printed: $refused"; exit 1 ;;
  esac
done <<'CASES'
if 1\nshow message {in}|line 1: block not closed: if 1
set #1 to 0\nwhile #1<2\nset #1 to #1+1|line 2: while loop not closed: while #1<2
while #1<2\nset #1 to #1+1\nend if|else or end if without an if: end if
if 1\nshow message {in}\nend while|end while without its while: end while
CASES
# A call of a method its class does not have says so, naming the method,
# not that the class is not there; output sent to a window field that is
# not there says so.
for c in 'call Startup_Task/$nosuch|no method to call: Startup_Task/$nosuch' 'call Nosuch/$m|class not found: Nosuch/$m' \
         'output to window field|no such window field for output'; do
  "$make" --method "$work/calls.lbs" "${c%%|*}" || { echo "makeexample --method failed"; exit 1; }
  said=$("$zemra" "$work/calls.lbs" 2>&1); rc=$?
  [ $rc -eq 1 ] && [ "$said" = "zemra: error in method calls.Startup_Task/\$construct line 1"$'\n'"${c#*|}" ] ||
    { echo "${c%%|*}: exited $rc: $said"; exit 1; }
done
# A run that uses all the memory it may have stops with the fatal error,
# closes its libraries and ends with status 1 (it used to crash on the
# way out). Not in a sanitizer build: its checker maps more memory than
# the limit leaves.
if ! ldd "$zemra" "$(dirname "$zemra")/libzemra.so" 2>/dev/null | grep -q 'lib[at]san'; then
"$make" --method "$work/memory.lbs" $'do #L1.$define(#S1)\nset #S1 to \'x\'\nwhile 1\nset #S1 to concat(#S1,#S1)\ndo #L1.$add(#S1)\nend while' ||
  { echo "makeexample --method failed"; exit 1; }
memory=$(ulimit -v 300000; timeout 120 "$zemra" "$work/memory.lbs" 2>&1); rc=$?
[ $rc -eq 1 ] && [ "$memory" = "zemra: fatal error: not enough memory" ] ||
  { echo "out of memory: exited $rc: $memory"; exit 1; }
fi
# A data file name made by a method with a line end or another control
# character in it is refused as a bad name (the flag false, the error's
# code kept); no such file is made.
"$make" --method "$work/badname.lbs" "set #S1 to concat('$work/bad',kLf,'name.df')"$'\ncreate data file {[#S1],bad}\nshow message {[#F] [#ERRCODE]}' ||
  { echo "makeexample --method failed"; exit 1; }
badname=$("$zemra" "$work/badname.lbs" 2>&1); rc=$?
[ $rc -eq 0 ] && [ "$badname" = "zemra: 0 1546" ] &&
  [ -z "$(find "$work" -maxdepth 1 -name 'bad*name.df')" ] || { echo "a bad data file name: exited $rc: $badname"; exit 1; }
# Ctrl-C in the terminal breaks off a method in an endless loop and ends
# the program as a quit would (status 130): the data file it made opens
# again, and a second run interrupted so leaves its library as it was.
"$make" --method "$work/endless.lbs" "create data file {$work/intr.df,intr}"$'\nwhile 1\nend while' ||
  { echo "makeexample --method failed"; exit 1; }
interrupt() {
  "$zemra" "$work/endless.lbs" & local pid=$!
  sleep 1.5
  kill -INT $pid
  local waited=0
  while kill -0 $pid 2>/dev/null && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
  kill -0 $pid 2>/dev/null && { kill -KILL $pid; return 9; }
  wait $pid
}
interrupt; rc=$?
[ $rc -eq 130 ] || { echo "an interrupted run exited $rc"; exit 1; }
"$make" --method "$work/reopen.lbs" "open data file {$work/intr.df,intr}"$'\nshow message {[#F]}' ||
  { echo "makeexample --method failed"; exit 1; }
reopened=$("$zemra" "$work/reopen.lbs" 2>&1); rc=$?
[ $rc -eq 0 ] && [ "$reopened" = "zemra: 1" ] || { echo "the interrupted run's data file: exited $rc: $reopened"; exit 1; }
cp "$work/endless.lbs" "$work/before.lbs" || exit 1
interrupt; rc=$?
[ $rc -eq 130 ] && cmp -s "$work/before.lbs" "$work/endless.lbs" || { echo "a second interrupted run: exited $rc, or its library changed"; exit 1; }
echo ok
