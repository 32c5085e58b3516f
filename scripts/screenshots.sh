#!/usr/bin/env bash
# Pictures of every view, taken from the real program under Xvfb: its windows
# and HTTP client against the local service, driven by a scripted user.
#   scripts/screenshots.sh [OUTPUT_FOLDER]   (default: screenshots/)
# Views the real run reaches go into the folder; views it cannot reach yet are
# filled in by hand and go into OUTPUT_FOLDER/staged/, with a banner saying so.
# Dialogs that pop up unasked are kept in OUTPUT_FOLDER/unexpected/.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-screenshots}
build_dir=${BUILD_DIR:-build}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" --target snimora-screenshots snimora-local-service
rm -rf "$out/staged" "$out/unexpected"
mkdir -p "$out"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x800x24" "$build_dir/tools/screenshots/snimora-screenshots" "$out"
