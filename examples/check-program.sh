#!/bin/bash
# Runs the program as a user would, on libraries of its own, for what the
# terminal shows and the status it ends with: a method's output on the
# standard output and the program's messages on the error stream, a
# settings file that cannot be made said once, the status of a run whose
# method handled a library that did not start, a run that serves saying
# where and a second copy that cannot serve on the same port running its
# own library, an interrupt ending a method at once with the shell's status,
# the maker leaving nothing half made, method errors naming their place,
# and a run without a display (none named, or an empty one) loading none of
# the drawing libraries and saying nothing of theirs.
# Usage: check-program.sh <zemra> <makeexample> <work folder>
source "$(dirname "$0")/programrun.sh"
fault() { echo "$*"; exit 1; }

# A method's output goes to the standard output, errors to the error stream.
"$make" --method "$work/hello.lbs" 'show message {hello}' || fault "makeexample failed"
out=$("$zemra" "$work/hello.lbs" 2>"$work/err"); rc=$?
[ $rc -eq 0 ] && [ "$out" = "zemra: hello" ] && [ ! -s "$work/err" ] ||
  fault "show message: exited $rc, printed '$out' and on the error stream '$(cat "$work/err")'"
# An empty DISPLAY (as "DISPLAY= zemra" gives it) names no display either:
# nothing tries one, and nothing of the display libraries' own is said.
out=$(env -u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY= "$zemra" "$work/hello.lbs" 2>"$work/err"); rc=$?
[ $rc -eq 0 ] && [ "$out" = "zemra: hello" ] && [ ! -s "$work/err" ] ||
  fault "an empty DISPLAY: exited $rc, printed '$out' and on the error stream '$(cat "$work/err")'"
"$make" --method "$work/nomethod.lbs" $'show message {before}\ndo $cinst.$nosuch()' || fault "makeexample failed"
out=$("$zemra" "$work/nomethod.lbs" 2>"$work/err"); rc=$?
[ $rc -eq 1 ] && [ "$out" = "zemra: before" ] || fault "a failing method: exited $rc, printed '$out'"
# The run-time error names the method it could not call.
grep -q 'nomethod.Startup_Task/$construct line 2' "$work/err" && grep -q 'method not found: $nosuch' "$work/err" ||
  fault "the error does not name the method: $(cat "$work/err")"

# Without a display a run that draws, prints and calls nothing loads none
# of the window, drawing, text, font, printing or session-bus libraries;
# once an earlier start has described the movie and spelling components,
# a start does not load their bundles either (they load on first call).
# The loader names each library it opens.
loaded=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u DBUS_SESSION_BUS_ADDRESS LD_DEBUG=files \
         "$zemra" "$work/hello.lbs" 2>&1 >/dev/null | grep -o 'file=[^ ]*' | sort -u)
grep -q 'libc\.so' <<<"$loaded" || fault "the loader's list of libraries is empty: $loaded"
! grep -qE 'moviecomp|zspell' <<<"$loaded" ||
  fault "a later start loaded the movie or spelling component: $loaded"
for lib in libSDL2 libcairo libpango libfontconfig libcups libgio libgstreamer libhunspell; do
  ! grep -q "$lib" <<<"$loaded" || fault "a run that draws nothing loaded $lib"
done

# A settings file that cannot be made is said once.
touch "$work/notafolder"
err=$(XDG_CONFIG_HOME="$work/notafolder" "$zemra" "$work/hello.lbs" 2>&1 >/dev/null); rc=$?
[ $rc -eq 1 ] || fault "settings that cannot be made: exited $rc"
[ "$(grep -o 'cannot be created' <<<"$err" | wc -l)" -eq 1 ] || fault "settings that cannot be made: $err"

# A library a method opens and whose start-up fails is the method's to
# handle; the same library on the command line is the run's failure.
"$make" --startup "$work/nostart.lbs" NoTask || fault "makeexample failed"
"$make" --method "$work/opener.lbs" "open library (keep others open) {$work/nostart.lbs}"$'\nshow message {flag [#F]}' ||
  fault "makeexample failed"
out=$("$zemra" "$work/opener.lbs" 2>/dev/null); rc=$?
[ $rc -eq 0 ] && [ "$out" = "zemra: flag 1" ] || fault "a method's library that did not start: exited $rc: $out"
"$zemra" "$work/nostart.lbs" 2>/dev/null; rc=$?
[ $rc -eq 1 ] || fault "a library on the command line that did not start: exited $rc"

# A run whose settings give a port says where it serves; a second copy
# that cannot have the port says so and runs its own library to the end.
port=$((20000 + $$ % 20000))
"$make" --server "$work/server.lbs" "$XDG_CONFIG_HOME/zemra" 1017=$port || fault "makeexample --server failed"
"$zemra" "$work/server.lbs" >"$work/server.out" 2>"$work/server.err" &
server=$!
for _ in $(seq 100); do grep -q serving "$work/server.err" 2>/dev/null && break; sleep 0.05; done
grep -q "zemra: serving web clients on 127.0.0.1:$port" "$work/server.err" ||
  { kill $server; fault "the server did not say where it serves: $(cat "$work/server.err")"; }
out=$(timeout 20 "$zemra" "$work/hello.lbs" 2>"$work/err"); rc=$?
kill -TERM $server; wait $server; src=$?
[ $rc -eq 0 ] && [ "$out" = "zemra: hello" ] || fault "a second copy: exited $rc, printed '$out': $(cat "$work/err")"
grep -q "zemra: the web server could not listen on $port" "$work/err" || fault "a second copy: $(cat "$work/err")"
[ $src -eq 143 ] && grep -q "zemra: the run was interrupted (SIGTERM)" "$work/server.err" ||
  fault "the server ended by SIGTERM: exited $src: $(cat "$work/server.err")"
rm -rf "$XDG_CONFIG_HOME"

# Ctrl-C (and SIGTERM) stop a method in an endless loop at once.
"$make" --method "$work/loop.lbs" $'show message {looping}\nwhile 1\nend while\nshow message {after}' ||
  fault "makeexample failed"
for sig in INT TERM; do
  "$zemra" "$work/loop.lbs" >"$work/loop.out" 2>"$work/loop.err" &
  pid=$!
  for _ in $(seq 100); do grep -q looping "$work/loop.out" 2>/dev/null && break; sleep 0.05; done
  kill -$sig $pid
  for _ in $(seq 40); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
  kill -0 $pid 2>/dev/null && { kill -KILL $pid; fault "SIG$sig did not stop the run"; }
  wait $pid; rc=$?
  want=$([ $sig = INT ] && echo 130 || echo 143)
  [ $rc -eq "$want" ] || fault "SIG$sig: exited $rc"
  grep -q "zemra: the run was interrupted (SIG$sig)" "$work/loop.err" || fault "SIG$sig: $(cat "$work/loop.err")"
  grep -q after "$work/loop.out" && fault "SIG$sig: the method went on"
done

# A method that does not build leaves no library, or the earlier one as it
# was, and its error names the library, class, method, line and name.
cp "$work/hello.lbs" "$work/before.lbs"
"$make" --method "$work/hello.lbs" $'show message {a}\nset #S1 to zork(1)' 2>"$work/err" && fault "a bad method built"
cmp -s "$work/hello.lbs" "$work/before.lbs" || fault "a bad method changed the library made before"
grep -q 'hello.lbs, class Startup_Task, method $construct, line 2: name not found: set #S1 to zork(1) (at "zork")' \
  "$work/err" || fault "the build error: $(cat "$work/err")"
"$make" --method "$work/fresh.lbs" $'set #S1 to 1\nif #S1=1\nwhile #S1<3\nset #S1 to #S1+1\nend while' \
  2>"$work/err" && fault "an open block built"
grep -q 'line 2: block not closed: if #S1=1' "$work/err" || fault "the block error: $(cat "$work/err")"
[ -z "$(ls -A "$work" | grep -e fresh -e making)" ] || fault "a bad method left: $(ls -A "$work")"
exit 0
