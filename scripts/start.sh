#!/usr/bin/env bash
# Builds the project and starts the uploader against the local Snimora service.
#
#   scripts/start.sh [PHOTO ...]      service on a free port, then the program with the photos
#   scripts/start.sh --service-only   just the service, until Ctrl+C
#
# Photo paths are read from the folder you start it in. Ctrl+C or SIGTERM ends
# the program and the service. The service keeps its data in
# ${XDG_DATA_HOME:-~/.local/share}/snimora-local-service and writes its request
# log to service.log there. Development account: demo / demo.
set -euo pipefail

usage() {
  cat <<'EOF'
Usage: scripts/start.sh [--service-only] [--newest-version VERSION]
                        [--upload-rate KIB] [--latency MS] [--] [PHOTO ...]

Builds Snimora nahrávač if needed, starts the local Snimora service on a free
port of 127.0.0.1 and opens the uploader against it with the photos given.
Photo paths are taken relative to the current folder. Ctrl+C ends both.

  --service-only   start only the service and print its address
  --newest-version VERSION
                   the service announces VERSION as the newest one, so the
                   program asks at start whether to download it
  --upload-rate KIB
                   the service reads photos at no more than KIB KiB/s, as a
                   slow uplink would carry them
  --latency MS     the service holds each answer MS milliseconds
  --               everything after it is a photo path
  -h, --help       show this text
EOF
}

service_only=0
service_options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --service-only) service_only=1 ;;
    --newest-version | --upload-rate | --latency)
      [ $# -ge 2 ] || {
        echo "$1 needs a value; see scripts/start.sh --help" >&2
        exit 2
      }
      service_options+=("$1" "$2")
      shift
      ;;
    -h | --help)
      usage
      exit 0
      ;;
    --)
      shift
      break
      ;;
    -*)
      echo "Unknown option $1; see scripts/start.sh --help" >&2
      exit 2
      ;;
    *) break ;;
  esac
  shift
done

# The program is started from the repository, so paths are made absolute
# against the folder of the caller first.
photos=()
for photo in "$@"; do
  case "$photo" in
    /*) photos+=("$photo") ;;
    *) photos+=("$PWD/$photo") ;;
  esac
done

if [ "$service_only" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
  [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'EOF'
Snimora nahrávač is a desktop program and needs a graphical session, but no
display is set (DISPLAY and WAYLAND_DISPLAY are empty). Start it from your
desktop, or under a virtual display:  xvfb-run -a scripts/start.sh [PHOTO ...]
To run only the local service:       scripts/start.sh --service-only
EOF
  exit 1
fi

cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
bash scripts/install-deps.sh
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  echo "First build in $build_dir: a few minutes; later starts only rebuild what changed."
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=(snimora-local-service)
if [ "$service_only" -eq 0 ]; then
  targets+=(snimora-nahravac)
fi
cmake --build "$build_dir" --target "${targets[@]}"

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/snimora-local-service"
mkdir -p "$data_dir"
chmod 700 "$data_dir"

service_output=$(mktemp)
service_pid=""
program_pid=""

# Ends one child: SIGTERM, and SIGKILL if it is still there after five seconds.
stop_child() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || true
  (
    sleep 5
    kill -KILL "$pid"
  ) >/dev/null 2>&1 &
  local watchdog=$!
  wait "$pid" 2>/dev/null || true
  kill "$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true
}

stop_all() {
  stop_child "$program_pid"
  stop_child "$service_pid"
  rm -f "$service_output"
}
trap stop_all EXIT
# Children run in the background and the script waits for them with `wait`,
# which a signal interrupts at once (a foreground child would hold the trap
# back until it ended by itself).
trap 'exit 130' INT
trap 'exit 143' TERM

"$build_dir/server/snimora-local-service" --data-dir "$data_dir" "${service_options[@]}" >"$service_output" 2>>"$data_dir/service.log" &
service_pid=$!

port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$service_output")
  [ -n "$port" ] && break
  if ! kill -0 "$service_pid" 2>/dev/null; then
    echo "The local service did not start; see $data_dir/service.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "The local service did not report its port; see $data_dir/service.log" >&2
  exit 1
fi

address="127.0.0.1:$port"
echo "Local Snimora service: http://$address/  (account demo, password demo; data in $data_dir)"

status=0
if [ "$service_only" -eq 1 ]; then
  echo "Press Ctrl+C to stop it."
  wait "$service_pid" || status=$?
  service_pid=""
  exit "$status"
fi

# A development build makes no launchers: they would point into the build
# folder and, in the user's own menu folder, hide an installed program's entry.
SNIMORA_FIRST_RUN=done \
  SNIMORA_LOGIN_HOST="$address" \
  SNIMORA_SERVICE_HOST="$address" \
  SNIMORA_UPLOAD_HOST="$address" \
  SNIMORA_PUBLIC_HOST="$address" \
  "$build_dir/app/snimora-nahravac" "${photos[@]}" &
program_pid=$!
wait "$program_pid" || status=$?
program_pid=""
exit "$status"
