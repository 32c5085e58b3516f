#!/usr/bin/env bash
# The program on Wayland, under Weston's headless compositor (no screen, no
# seat), with Qt's Wayland plugin:
#   1. the program itself starts, and its start-up runs although the
#      compositor gives the window no focus: the first start's launchers and
#      marker appear;
#   2. the real windows, Qt dialogs and HTTP client go the whole road against
#      the local service started as a process, driven by the scripted user of
#      snimora-screenshots: login, photos dropped, the open-file dialog, the
#      describe step, a new album, the upload, the done step.
#
#   tst_wayland.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
program="$build_dir/app/snimora-nahravac"
tour="$build_dir/tools/screenshots/snimora-screenshots"

plugin=$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' 2>/dev/null | head -n 1)
if ! command -v weston >/dev/null || [ -z "$plugin" ]; then
  echo "weston or qt6-wayland is missing (scripts/install-deps.sh installs them)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

work=$(mktemp -d)
weston_pid=""
program_pid=""
stop() {
  [ -n "$1" ] || return 0
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 1 100); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  stop "$program_pid"
  stop "$weston_pid"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 30 "$log" >&2; }
  done
  exit 1
}

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="snimora-$$"
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --no-config \
  --log="$work/weston.log" &
weston_pid=$!
for _ in $(seq 1 300); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston did not start"
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston opened no socket within 30 seconds"

unset DISPLAY
export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland SNIMORA_KEY_STORE=file
# Qt's Wayland text input expects a seat, which a headless compositor lacks:
# typed keys would reach a missing keyboard. X11's compose input context
# stands in; a desktop session has a seat.
export QT_IM_MODULE=compose

# --- 1. The program starts and runs its start-up --------------------------------
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME/Desktop"
settings="$XDG_CONFIG_HOME/Kestrava/Zorvik.conf"
SNIMORA_LOGIN_HOST=127.0.0.1:1 SNIMORA_SERVICE_HOST=127.0.0.1:1 SNIMORA_UPLOAD_HOST=127.0.0.1:1 \
  SNIMORA_PUBLIC_HOST=127.0.0.1:1 "$program" >"$work/program.log" 2>&1 &
program_pid=$!
for _ in $(seq 1 600); do
  grep -q '^Default=' "$settings" 2>/dev/null && break
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended on Wayland"
  sleep 0.1
done
grep -q '^Default=' "$settings" 2>/dev/null || fail "the program's start-up did not run within a minute"
[ -x "$HOME/Desktop/snimora-nahravac.desktop" ] || fail "the start-up made no desktop launcher"
sleep 1
kill -0 "$program_pid" 2>/dev/null || fail "the program ended after its start-up"
stop "$program_pid"
program_pid=""
echo "the program started on Wayland and ran its start-up (it waits at the login)"

# --- 2. Start and upload ------------------------------------------------------------
timeout 600 "$tour" "$work/pictures" >"$work/tour.log" 2>&1 || fail "the run failed"
sed 's/^/  | /' "$work/tour.log" | grep -v '^  | \(GET\|POST\) '
grep -qx 'Logged in as demo.' "$work/tour.log" || fail "the run did not log in"
grep -q 'not activated' "$work/tour.log" && fail "the window's start-up did not run by itself"
grep -qx '  real       05-hotovo' "$work/tour.log" ||
  fail "the upload did not reach the done step"
if grep -q 'staged ' "$work/tour.log"; then
  fail "some views were not reached"
fi
echo "start and upload on Wayland: done"
