#!/usr/bin/env bash
# Starts a local service in a fresh data folder and runs the load and attack program against
# it. Usage: scripts/bench-service.sh [SERVICE-PROGRAM] [--seconds S] [scenario ...]
# Compare two builds in the same session: absolute figures depend on the machine's load.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
program=${1:-$build_dir/server/snimora-local-service}
shift || true
data=$(mktemp -d)
out=$(mktemp)
"$program" --data-dir "$data" --data-limit 2147483647 >"$out" 2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$data" "$out"' EXIT
for _ in $(seq 50); do
  grep -q '^listening on' "$out" && break
  sleep 0.2
done
port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out")
"$build_dir/tools/service_load/snimora-service-load" --port "$port" --pid "$pid" "$@"
