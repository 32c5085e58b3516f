#!/usr/bin/env bash
# Builds the project and starts the uploader against the local Snimora service.
#
#   scripts/start.sh [PHOTO ...]      service on a free port, then the program with the photos
#   scripts/start.sh --service-only   just the service, until Ctrl+C
#
# The service keeps its data in ${XDG_DATA_HOME:-~/.local/share}/snimora-local-service and
# writes its request log to service.log there. Development account: demo / demo.
set -euo pipefail
cd "$(dirname "$0")/.."

service_only=0
if [ "${1:-}" = "--service-only" ]; then
  service_only=1
  shift
fi

build_dir=${BUILD_DIR:-build}
bash scripts/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --target snimora-local-service

program="$build_dir/app/snimora-nahravac"
if [ "$service_only" -eq 0 ]; then
  if ! ninja -C "$build_dir" -t targets all 2>/dev/null | grep -q '^snimora-nahravac:'; then
    echo "The program snimora-nahravac does not exist yet; starting only the service." >&2
    service_only=1
  elif ! cmake --build "$build_dir" --target snimora-nahravac; then
    echo "The program snimora-nahravac could not be built (see above); starting only the service." >&2
    service_only=1
  fi
fi

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/snimora-local-service"
mkdir -p "$data_dir"
chmod 700 "$data_dir"

service_output=$(mktemp)
service_pid=""
stop_service() {
  if [ -n "$service_pid" ] && kill -0 "$service_pid" 2>/dev/null; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  rm -f "$service_output"
}
trap stop_service EXIT
trap 'exit 130' INT TERM

"$build_dir/server/snimora-local-service" --data-dir "$data_dir" >"$service_output" 2>>"$data_dir/service.log" &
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

if [ "$service_only" -eq 1 ]; then
  echo "Press Ctrl+C to stop it."
  wait "$service_pid"
  exit $?
fi

SNIMORA_LOGIN_HOST="$address" \
SNIMORA_SERVICE_HOST="$address" \
SNIMORA_UPLOAD_HOST="$address" \
SNIMORA_PUBLIC_HOST="$address" \
  "$program" "$@"
