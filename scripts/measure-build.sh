#!/usr/bin/env bash
# What a newcomer's first build costs: a fresh clone of one revision, a fresh
# build folder, no compiler cache and no compiler launcher. Builds first what
# scripts/start.sh builds (the program and the local service), then the rest,
# which is what scripts/test.sh adds, and prints the processor time (user +
# system, of every compiler and linker the build ran) and the wall time of
# each, with the machine's load before and after.
#
#   scripts/measure-build.sh [REVISION] [-- CMAKE-OPTION ...]
#
# REVISION defaults to HEAD of this checkout; only committed work is measured.
# MEASURE_STEPS (default 15) is how many of the longest build steps to list;
# MEASURE_NINJA_LOG=FILE keeps a copy of the build's .ninja_log there.
# Processor time barely depends on what else the machine is doing; wall time
# does, so compare wall times only at a similar load.
set -euo pipefail
cd "$(dirname "$0")/.."

revision=HEAD
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
  revision=$1
  shift
fi
[ "${1:-}" = "--" ] && shift
commit=$(git rev-parse --verify "$revision^{commit}")

work=$(mktemp -d "${TMPDIR:-/tmp}/snimora-measure-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone --quiet --no-checkout "$(git rev-parse --git-common-dir)" "$work/src"
git -C "$work/src" checkout --quiet "$commit"

export CCACHE_DISABLE=1
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER

# One step: its user, system and wall seconds appended to $work/times.
step() {
  local name=$1
  shift
  /usr/bin/time -f "$name %U %S %e" -a -o "$work/times" "$@" >"$work/$name.log" 2>&1 || {
    echo "$name failed; its output:" >&2
    tail -n 50 "$work/$name.log" >&2
    exit 1
  }
}

echo "revision $(git log -1 --format='%h %s' "$commit")"
echo "load before: $(uptime)"
step configure cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
step start cmake --build "$work/build" --target snimora-local-service snimora-nahravac
step rest cmake --build "$work/build"
echo "load after:  $(uptime)"
echo "build steps: $(grep -c '^\[' "$work/start.log") for the start, $(grep -c '^\[' "$work/rest.log") more for everything"

awk '
  { user[$1] = $2; sys[$1] = $3; wall[$1] = $4 }
  function line(label, u, s, w) {
    printf "%-34s %7.1f CPU-min (user %.0f s + sys %.0f s)  %6.1f min wall\n", label, (u + s) / 60, u, s, w / 60
  }
  END {
    line("configure", user["configure"], sys["configure"], wall["configure"])
    line("start build (configure + start)", user["configure"] + user["start"], sys["configure"] + sys["start"],
         wall["configure"] + wall["start"])
    line("full build (configure + all)", user["configure"] + user["start"] + user["rest"],
         sys["configure"] + sys["start"] + sys["rest"], wall["configure"] + wall["start"] + wall["rest"])
  }' "$work/times"

# Where the time went: the longest steps (wall time of each, so only their
# order means much on a busy machine). .ninja_log lists a step by its output.
echo "longest steps:"
awk -F '\t' '!/^#/ { printf "%8.1f s  %s\n", ($2 - $1) / 1000, $4 }' "$work/build/.ninja_log" |
  sort -rn | head -n "${MEASURE_STEPS:-15}"
if [ -n "${MEASURE_NINJA_LOG:-}" ]; then
  cp "$work/build/.ninja_log" "$MEASURE_NINJA_LOG"
fi
