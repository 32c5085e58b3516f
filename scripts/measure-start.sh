#!/usr/bin/env bash
# How long the program takes from its start until its window shows, while the
# start-up version check asks the service: with the local service up, with no
# service on the port, with a service host that swallows every connection
# attempt (a black-holed host), and with a server that accepts but never
# answers. Runs on a virtual display; prints the median of a few starts each.
#
#   scripts/measure-start.sh [BUILD_DIR] [STARTS]
#
# The black hole is emulated on 127.0.0.1: a listening socket whose accept
# queue is full, so the kernel drops further connection attempts without an
# answer, as a host behind a dropping firewall does. SNIMORA_BLACKHOLE_HOST
# names a real one instead (for example 10.255.255.1 where it is not routed).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(readlink -f "${1:-build}")
starts=${2:-3}
program="$build_dir/app/snimora-nahravac"
service="$build_dir/server/snimora-local-service"
for tool in "$program" "$service"; do
  [ -x "$tool" ] || { echo "$tool is missing: build first" >&2; exit 1; }
done
if [ -z "${SNIMORA_MEASURE_ON_XVFB:-}" ]; then
  SNIMORA_MEASURE_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash "$0" "$@"
fi
unset QT_QPA_PLATFORM

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

window_shown() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | grep -F '"Snimora nahrávač ver. ' | awk '{print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}

# Seconds from the start of the program to its window, for a service at $1.
one_start() {
  local home="$work/home" begin end pid status
  rm -rf "$home"
  mkdir -p "$home/.config/Kestrava"
  # Not a first start, and the version is not announced: only the request counts.
  printf '[General]\nDefault=Snimora nahr\303\241va\304\215\n' >"$home/.config/Kestrava/Zorvik.conf"
  begin=$(date +%s%N)
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    SNIMORA_SERVICE_HOST=$1 SNIMORA_LOGIN_HOST=$1 SNIMORA_UPLOAD_HOST=$1 SNIMORA_PUBLIC_HOST=$1 \
    "$program" >"$work/program.log" 2>&1 &
  pid=$!
  until window_shown; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" && status=0 || status=$?
      echo "the program ended (exit $status) before its window showed, service $1:" >&2
      sed "s/^/      /" "$work/program.log" >&2
      return 1
    fi
    sleep 0.02
  done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v ns=$((end - begin)) 'BEGIN { printf "%.2f\n", ns / 1e9 }'
}

median_of_starts() {
  local times=()
  for _ in $(seq 1 "$starts"); do times+=("$(one_start "$1")"); done
  echo "    $1: ${times[*]}" >&2
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((starts + 1) / 2))p"
}

listen_port() { # prints the port a helper started with "$@" reports on its first line
  local out="$work/port.$RANDOM"
  "$@" >"$out" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 1 100); do
    [ -s "$out" ] && { head -n 1 "$out" | grep -o '[0-9]*$'; return 0; }
    sleep 0.05
  done
  echo "a helper did not start" >&2
  return 1
}

version=$("$program" --version | awk '{print $NF}')
service_port=$(listen_port "$service" --data-dir "$work/service" --newest-version "$version")
closed_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
blackhole_port=$(listen_port python3 -u -c '
import socket, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(0)
fill = [socket.socket() for _ in range(4)]
for c in fill:
    c.setblocking(False)
    try: c.connect(s.getsockname())
    except BlockingIOError: pass
time.sleep(0.3); print(s.getsockname()[1]); time.sleep(3600)')
silent_port=$(listen_port python3 -u -c '
import socket, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(16); print(s.getsockname()[1])
held = []
while True: held.append(s.accept())')

echo "Start to window, median of $starts starts, in seconds:"
printf '  %-40s %s\n' "local service up" "$(median_of_starts "127.0.0.1:$service_port")"
printf '  %-40s %s\n' "nothing listening (refused)" "$(median_of_starts "127.0.0.1:$closed_port")"
printf '  %-40s %s\n' "black-holed host" \
  "$(median_of_starts "${SNIMORA_BLACKHOLE_HOST:-127.0.0.1:$blackhole_port}")"
printf '  %-40s %s\n' "server accepts, never answers" "$(median_of_starts "127.0.0.1:$silent_port")"
