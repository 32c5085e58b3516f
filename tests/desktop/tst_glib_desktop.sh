#!/usr/bin/env bash
# What a GLib desktop (GNOME, Xfce, Cinnamon, MATE) makes of the program's
# menu entries, asked through GLib's own tools: `gio mime image/jpeg` lists
# what "Open with" offers for a JPEG, `gio open` starts the application that
# GLib picks for a photo, `gio launch` starts an entry as the menu does.
#
# The program is installed with cmake --install into a folder that is not on
# PATH and whose name the entry's Exec line must quote and escape. Two homes, each with data folders of its own:
#   1. a desktop without the installed entry: the first start's own menu entry
#      must be offered at once;
#   2. a desktop with the installed entry and the MIME cache the install wrote:
#      it is offered before the first start, and the first start must not
#      hide it behind a copy of the user's.
# Each time the real program runs its first start (offscreen, no account: it
# stops at the login dialog), and the program GLib then starts must get the
# chosen photos.
#
#   tst_glib_desktop.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)

for tool in gio update-desktop-database desktop-file-validate; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  }
done

work=$(mktemp -d)
# Characters that an Exec line must quote or escape. (Not %: GLib 2.74 takes
# the %% of such a path literally when it looks for the program, and hides
# the entry.)
prefix="$work/my apps/\$HOME's \"x\"/usr"
program="$prefix/bin/snimora-nahravac"

# Every program process of this test runs the binary of its own prefix.
our_programs() {
  local dir
  for dir in /proc/[0-9]*; do
    [ "$(readlink "$dir/exe" 2>/dev/null)" = "$program" ] && basename "$dir"
  done
  return 0
}
end_program() {
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 1 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
}
cleanup() {
  local pid
  for pid in $(our_programs); do end_program "$pid"; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }
installed_entry="$prefix/share/applications/snimora-nahravac.desktop"
echo "installed entry: $(grep -E '^(Try)?Exec=' "$installed_entry" | tr '\n' ' ')"
desktop-file-validate "$installed_entry" || fail "the installed entry is not valid"

photos="$work/fotky"
mkdir -p "$photos"
base64 -d >"$photos/léto.jpg" <<'JPEG'
/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAYEBQYFBAYGBQYHBwYIChAKCgkJChQODwwQFxQYGBcUFhYaHSUfGhsjHBYWICwgIyYnKSopGR8tMC0oMCUoKSj/2wBDAQcHBwoIChMKChMoGhYaKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCj/wAARCAADAAQDASIAAhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAf/xAAUEAEAAAAAAAAAAAAAAAAAAAAA/8QAFQEBAQAAAAAAAAAAAAAAAAAABgj/xAAUEQEAAAAAAAAAAAAAAAAAAAAA/9oADAMBAAIRAxEAPwCdABykX//Z
JPEG
base64 -d >"$photos/-list 2.png" <<'PNG'
iVBORw0KGgoAAAANSUhEUgAAAAQAAAADCAIAAAA7ljmRAAAAFElEQVQI12M0aDjAAANMDEgAhQMANTwBdr5/P+8AAAAASUVORK5CYII=
PNG

# The desktop's MIME database, without the system's application entries.
mkdir -p "$work/mime-only"
ln -s /usr/share/mime "$work/mime-only/mime"

# A home and data folders of the case's own; the service hosts lead nowhere,
# so the program's version question fails at once.
use_home() {
  export HOME="$work/$1"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
  export XDG_CACHE_HOME="$HOME/.cache" XDG_CONFIG_DIRS="$work/etc-xdg"
  export XDG_DATA_DIRS=$2
  mkdir -p "$HOME/Desktop" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
}
export QT_QPA_PLATFORM=offscreen SNIMORA_KEY_STORE=file XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export SNIMORA_LOGIN_HOST=127.0.0.1:1 SNIMORA_SERVICE_HOST=127.0.0.1:1
export SNIMORA_UPLOAD_HOST=127.0.0.1:1 SNIMORA_PUBLIC_HOST=127.0.0.1:1
unset SNIMORA_FIRST_RUN

gio_mime() {
  gio mime image/jpeg 2>&1
}

# Runs the program's first start: done once the marker is in the settings
# (the launchers come before it); the program then waits at the login.
first_start() {
  local settings="$XDG_CONFIG_HOME/Kestrava/Zorvik.conf" pid
  "$program" >"$work/program.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 600); do
    grep -q '^Default=' "$settings" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/program.log" >&2; fail "the first start ended early"; }
    sleep 0.1
  done
  grep -q '^Default=' "$settings" 2>/dev/null || fail "no first start within a minute"
  end_program "$pid"
  wait "$pid" 2>/dev/null || true
}

# Waits for a program process that GLib started and checks its arguments.
expect_started_with() {
  local pid="" expected actual
  expected=$(printf '%s\n' "$@")
  for _ in $(seq 1 300); do
    pid=$(our_programs | head -n 1)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || fail "GLib started no program"
  sleep 0.2
  actual=$(tr '\0' '\n' <"/proc/$pid/cmdline" | tail -n +2)
  end_program "$pid"
  [ "$actual" = "$expected" ] || fail "the program got [$actual], not [$expected]"
  echo "  started with: $(tr '\n' ' ' <<<"$actual")"
}

expect_offered() {
  local output
  output=$(gio_mime)
  echo "  $1, gio mime image/jpeg: $(tr '\n\t' '  ' <<<"$output")"
  grep -qx 'Default application for .image/jpeg.: snimora-nahravac\.desktop' <<<"$output" &&
    grep -qxP '\tsnimora-nahravac.desktop' <<<"$output" ||
    fail "$1: GLib does not offer the program for JPEG photos"
}

photo_args=("$photos/léto.jpg" "$photos/-list 2.png")

echo "1. a desktop without the installed entry"
use_home home-1 "$work/mime-only"
output=$(gio_mime)
echo "  before the first start, gio mime image/jpeg: $(tr '\n\t' '  ' <<<"$output")"
grep -q '^No default applications for .image/jpeg.$' <<<"$output" ||
  fail "a fresh desktop offers something already"
first_start
user_entry="$XDG_DATA_HOME/applications/snimora-nahravac.desktop"
[ -f "$user_entry" ] || fail "the first start made no menu entry"
[ -x "$HOME/Desktop/snimora-nahravac.desktop" ] || fail "the first start made no desktop launcher"
expect_offered "after the first start"
gio open "$photos/léto.jpg"
expect_started_with "$photos/léto.jpg"
gio launch "$user_entry" "${photo_args[@]}"
expect_started_with "${photo_args[@]}"

echo "2. a desktop with the installed entry and its cache"
use_home home-2 "$prefix/share:$work/mime-only"
[ -f "$prefix/share/applications/mimeinfo.cache" ] || fail "the install wrote no MIME cache"
expect_offered "before the first start"
first_start
[ -e "$XDG_DATA_HOME/applications" ] &&
  fail "the first start hid the installed entry: $(ls -A "$XDG_DATA_HOME/applications")"
[ -x "$HOME/Desktop/snimora-nahravac.desktop" ] || fail "the first start made no desktop launcher"
expect_offered "after the first start"
gio open "$photos/léto.jpg"
expect_started_with "$photos/léto.jpg"
gio launch "$installed_entry" "${photo_args[@]}"
expect_started_with "${photo_args[@]}"
gio launch "$HOME/Desktop/snimora-nahravac.desktop" "${photo_args[@]}"
expect_started_with "${photo_args[@]}"
echo "GLib offers and starts the program in both cases"
