#!/usr/bin/env bash
# Pictures of every view, taken from the real program under Xvfb: its windows
# and HTTP client against the local service, driven by a scripted user.
#   scripts/screenshots.sh [OUTPUT_FOLDER]   (default: screenshots/)
# Three runs: on a plain desktop at scale 1 (OUTPUT_FOLDER), at scale 2 as on a
# HiDPI screen (OUTPUT_FOLDER/2x, pictures of twice the pixels), and on a KDE
# desktop with the Breeze Dark colour scheme (OUTPUT_FOLDER/dark, with a little
# of the desktop around each window).
# Views the real run reaches go into the folder; views it cannot reach yet are
# filled in by hand and go into FOLDER/staged/, with a banner saying so.
# Dialogs that pop up unasked are kept in FOLDER/unexpected/.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-screenshots}
build_dir=${BUILD_DIR:-build}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" --target snimora-screenshots snimora-local-service
tour="$build_dir/tools/screenshots/snimora-screenshots"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
for folder in "$out" "$out/2x" "$out/dark"; do
  rm -rf "$folder/staged" "$folder/unexpected"
  mkdir -p "$folder"
done
xvfb-run -a -s "-screen 0 1280x800x24" "$tour" "$out"
QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 2560x1600x24" "$tour" "$out/2x"
xvfb-run -a -s "-screen 0 1280x800x24" "$tour" "$out/dark" \
  --desktop-colours tools/screenshots/breeze-dark.kdeglobals
