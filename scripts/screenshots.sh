#!/usr/bin/env bash
# Pictures of every view of the program, taken in a real window under Xvfb.
#   scripts/screenshots.sh [OUTPUT_FOLDER]   (default: screenshots/)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-screenshots}
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir" --target snimora-screenshots
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x800x24" "$build_dir/tools/screenshots/snimora-screenshots" "$out"
