#!/usr/bin/env bash
# Starts scripts/start.sh several times on a virtual display, as a user would
# from a folder of photos with relative paths, and checks each time that the
# window opens, that the program got the photos' full paths, that it made no
# launchers, and that SIGTERM ends the script, the program and the service.
# Also: without a display the script says so and fails.
#
#   tst_start_script.sh REPOSITORY BUILD_DIR [STARTS]
set -euo pipefail
repo=$1
build_dir=$2
starts=${3:-3}

# Needs its own X server; the program must not fall back to offscreen.
if [ -z "${SNIMORA_TEST_ON_XVFB:-}" ]; then
  for tool in xvfb-run xwininfo; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is missing (scripts/install-deps.sh installs it)" >&2
      [ "${CI:-}" = true ] && exit 1
      exit 77
    fi
  done
  SNIMORA_TEST_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi
unset QT_QPA_PLATFORM
export BUILD_DIR=$build_dir

work=$(mktemp -d)
log="$work/start.log"
cleanup() {
  [ -n "${start_pid:-}" ] && kill -TERM "$start_pid" 2>/dev/null && wait "$start_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$log" ] && sed 's/^/  | /' "$log" >&2
  exit 1
}

# True while the process runs (an ended child that is not yet reaped does not count).
running() {
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# The process id of the child of $1 whose program file is named $2.
child_named() {
  local dir
  for dir in /proc/[0-9]*; do
    [ "$(basename "$(readlink "$dir/exe" 2>/dev/null)")" = "$2" ] || continue
    [ "$(sed 's/.*) //' "$dir/stat" 2>/dev/null | cut -d' ' -f2)" = "$1" ] || continue
    basename "$dir"
    return 0
  done
  return 1
}

# The id of a visible window whose caption begins with $1.
viewable_window() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | grep -F "\"$1" | awk '{print $1}'); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

photos="$work/fotky"
mkdir -p "$photos/podzim"
base64 -d >"$photos/mala.png" <<'EOF'
iVBORw0KGgoAAAANSUhEUgAAAAQAAAADCAIAAAA7ljmRAAAAFElEQVQI12M0aDjAAANMDEgAhQMANTwBdr5/P+8AAAAASUVORK5CYII=
EOF
cp "$photos/mala.png" "$photos/podzim/list 2.png"

# A development build run through the script leaves no launchers in the
# user's desktop or menu, and leaves the first start to an installed program.
desktop_launcher="$HOME/Desktop/snimora-nahravac.desktop"
applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
icons="${XDG_DATA_HOME:-$HOME/.local/share}/icons"
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Kestrava/Zorvik.conf"
mkdir -p "$HOME/Desktop"
rm -rf "$desktop_launcher" "$applications" "$icons" "$settings"

for start in $(seq 1 "$starts"); do
  (cd "$photos" && exec bash "$repo/scripts/start.sh" mala.png "podzim/list 2.png") >"$log" 2>&1 &
  start_pid=$!

  window=""
  for _ in $(seq 1 1200); do
    window=$(viewable_window "Snimora nahrávač ver. ") && break
    running "$start_pid" || fail "start $start: the script ended before the window opened"
    sleep 0.1
  done
  [ -n "$window" ] || fail "start $start: no window within two minutes"

  program=$(child_named "$start_pid" snimora-nahravac) || fail "start $start: no program process"
  service=$(child_named "$start_pid" snimora-local-service) || fail "start $start: no service process"
  mapfile -d '' arguments <"/proc/$program/cmdline"
  [ "${arguments[1]:-}" = "$photos/mala.png" ] && [ "${arguments[2]:-}" = "$photos/podzim/list 2.png" ] ||
    fail "start $start: the program got ${arguments[*]:1}, not the photos' full paths"

  # The home has no account: the start-up asks for one with the login dialog,
  # after the step where a first start would make its launchers.
  for _ in $(seq 1 300); do
    viewable_window "Přihlášení do služby Snimora" >/dev/null && break
    running "$start_pid" || fail "start $start: the script ended before the login dialog opened"
    sleep 0.1
  done
  viewable_window "Přihlášení do služby Snimora" >/dev/null ||
    fail "start $start: no login dialog within 30 seconds"
  [ -e "$desktop_launcher" ] && fail "start $start: a launcher on the desktop: $desktop_launcher"
  [ -e "$applications" ] && fail "start $start: menu entries in $applications: $(ls "$applications")"
  [ -e "$icons" ] && fail "start $start: icons copied into $icons"
  if grep -q '^Default=' "$settings" 2>/dev/null; then
    fail "start $start: the development build marked the first start done"
  fi

  kill -TERM "$start_pid"
  for _ in $(seq 1 200); do
    running "$start_pid" || break
    sleep 0.1
  done
  running "$start_pid" && fail "start $start: SIGTERM did not end the script"
  status=0
  wait "$start_pid" || status=$?
  start_pid=""
  [ "$status" -eq 143 ] || fail "start $start: the script ended with $status after SIGTERM, not 143"
  running "$program" && fail "start $start: the program still runs after SIGTERM"
  running "$service" && fail "start $start: the service still runs after SIGTERM"
  echo "start $start: window $window opened; SIGTERM ended the program and the service"
done

status=0
env -u DISPLAY -u WAYLAND_DISPLAY bash "$repo/scripts/start.sh" >"$log" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "without a display the script succeeded"
grep -q "needs a graphical session" "$log" || fail "without a display the script did not say why"
echo "without a display: exit $status with a sentence that says why"
