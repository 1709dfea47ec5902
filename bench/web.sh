#!/bin/bash
# The web server under wrk on loopback, beside nginx: requests a second and
# latency (50th and 99th percentiles) at 1 and at 50 connections for
#  - a static reply: the description of the example service (a GET of
#    /shop/shop.wsdl), beside nginx serving a file of the same bytes;
#  - a remote task method that builds a small list: a SOAP post of
#    rtShop.$items(n=5), answered with the text of the list's lines.
# zemra answers each request on a connection of its own and closes it
# ("Connection: close"); nginx is set to do the same (keepalive_timeout 0),
# so that both sides pay for a connection a request. Both servers and wrk
# run on cores of their own: both servers on cores 0 and 1, wrk on cores 2
# and 3 (taskset), so that the load generator takes nothing from either
# server, under the shared measurement lock.
# zemra runs once with its method threads (the start-up task starts them)
# and once serving on its main thread alone.
# Usage: bench/web.sh <release build dir> [seconds] [server cores] [wrk cores]
set -eu
build=$(cd "$1" && pwd) secs=${2:-10} cores=${3:-0,1} wrkcores=${4:-2,3}
lock=${WEB_BENCH_LOCK:-/tmp/h/quiet.lock}
# Without the lock's folder every wrk run would fail and the script end
# after its first line, saying nothing.
[ -d "$(dirname "$lock")" ] || { echo "web.sh: no folder for the measurement lock $lock (set WEB_BENCH_LOCK)" >&2; exit 1; }
work=$(mktemp -d)
chmod 755 "$work"  # nginx workers may run as another user
# The program's and the maker's settings are the run's own, never the user's.
export XDG_CONFIG_HOME="$work/config"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

freeport() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
waitport() {  # port
  for _ in $(seq 200); do
    if (exec 3<> "/dev/tcp/127.0.0.1/$1") 2> /dev/null; then return 0; fi
    sleep 0.05
  done
  echo "nothing listens on port $1" >&2
  exit 1
}

# The library and its program, in a folder of their own per mode.
startzemra() {  # folder, port, extra arguments of makeexample
  local dir=$1 port=$2
  shift 2
  mkdir -p "$dir"
  cp "$build/zemra" "$dir/zemra"
  "$build/examples/makeexample" --server "$dir/shop.lbs" "$dir" "1017=127.0.0.1:$port" "$@" > /dev/null
  (cd "$dir" && exec taskset -c "$cores" ./zemra shop.lbs > out.txt 2>&1) &
  pids+=($!)
  waitport "$port"
  # The library opens after the listener: wait for its service to answer.
  for _ in $(seq 200); do
    if curl -s -H 'SOAPAction: x' "http://127.0.0.1:$port/shop/shop.wsdl" | grep -q '<definitions'; then return 0; fi
    sleep 0.05
  done
  echo "the example service does not answer" >&2
  exit 1
}

body='<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><items><n>5</n></items></soap:Body></soap:Envelope>'
cat > "$work/post.lua" << EOF
wrk.method = "POST"
wrk.body = '$body'
wrk.headers["Content-Type"] = "text/xml"
wrk.headers["SOAPAction"] = '"urn:shop#items"'
EOF
cat > "$work/get.lua" << 'EOF'
wrk.headers["SOAPAction"] = '"x"'
EOF

# One wrk run: label, connections, script, address. Prints the label, the
# requests a second, the 50th and 99th percentile latencies and the errors.
measure() {
  local label=$1 conns=$2 script=$3 url=$4 threads=1
  [ "$conns" -gt 1 ] && threads=2
  local out
  out=$(flock "$lock" taskset -c "$wrkcores" wrk -t"$threads" -c"$conns" -d"${secs}s" --latency -s "$script" "$url")
  local rps p50 p99 errs
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<< "$out")
  p50=$(awk '$1 == "50%" {print $2}' <<< "$out")
  p99=$(awk '$1 == "99%" {print $2}' <<< "$out")
  errs=$(awk '/Non-2xx|Socket errors/ {sub(/^ +/, ""); printf "%s; ", $0}' <<< "$out")
  printf '%-34s %4d conns  %10s req/s  p50 %8s  p99 %8s  %s\n' "$label" "$conns" "$rps" "$p50" "$p99" "${errs:-no errors}"
}

# nginx: one server serving the description's bytes as a file.
zport=$(freeport)
startzemra "$work/threads" "$zport" --threads
curl -s -H 'SOAPAction: x' "http://127.0.0.1:$zport/shop/shop.wsdl" > "$work/shop.wsdl"
items=$(curl -s -X POST -H 'Content-Type: text/xml' -H 'SOAPAction: "urn:shop#items"' --data-binary "$body" \
  "http://127.0.0.1:$zport/shop/shop")
grep -q 'item1=1;item2=2;item3=3;item4=4;item5=5;' <<< "$items" || { echo "unexpected answer: $items" >&2; exit 1; }
nport=$(freeport)
mkdir -p "$work/nginx/logs" "$work/www"
cp "$work/shop.wsdl" "$work/www/shop.wsdl"
cat > "$work/nginx/nginx.conf" << EOF
worker_processes 2;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  keepalive_timeout 0;
  default_type text/xml;
  server {
    listen 127.0.0.1:$nport;
    root $work/www;
  }
}
EOF
taskset -c "$cores" nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
pids+=($!)
waitport "$nport"

echo "static reply: $(wc -c < "$work/shop.wsdl") bytes; SOAP answer of \$items: ${#items} bytes"
for c in 1 50; do
  measure "nginx static file" "$c" "$work/get.lua" "http://127.0.0.1:$nport/shop.wsdl"
  measure "zemra static reply (threads)" "$c" "$work/get.lua" "http://127.0.0.1:$zport/shop/shop.wsdl"
  measure "zemra \$items SOAP (threads)" "$c" "$work/post.lua" "http://127.0.0.1:$zport/shop/shop"
done
kill "${pids[0]}"
wait "${pids[0]}" 2> /dev/null || true

zport=$(freeport)
startzemra "$work/main" "$zport"
for c in 1 50; do
  measure "zemra static reply (main thread)" "$c" "$work/get.lua" "http://127.0.0.1:$zport/shop/shop.wsdl"
  measure "zemra \$items SOAP (main thread)" "$c" "$work/post.lua" "http://127.0.0.1:$zport/shop/shop"
done
