#!/usr/bin/env bash
# Fails when a source file breaks the layering that ARCHITECTURE.md draws:
#   - nothing below the windows includes a header of app/ (the windows);
#   - only the windows (app/) and the Qt seams (platform/ui/qt/) include a
#     Qt Widgets header: the other libraries of the program are Qt Core/Gui;
#   - the windows connect a signal only through pripoj/pripojObsluhu, which
#     run the handler inside a catch, never with a bare connect();
#   - no file of the program (app/ and every library below it, the local
#     service included) includes anything under tests/: test support stays
#     out of the product;
#   - only platform/desktop_bus/ includes QtDBus: the rest of the program
#     reaches the desktop's message bus through it.
#
#   usage: scripts/check-layers.sh [TREE]   (default: this checkout)
#
# Tests, tools, benchmarks and fuzz targets stand above the windows and may
# include anything.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

headers=${SNIMORA_QT_HEADERS:-$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || true)}
if [ ! -d "$headers/QtWidgets" ]; then
  echo "check-layers: Qt's headers not found (set SNIMORA_QT_HEADERS to Qt's include folder)" >&2
  exit 2
fi
# Every class header of Qt Widgets (<QPushButton>, <QDialog> ...) and the
# module's own (<QtWidgets>, <QtWidgets/...>).
widgets=$(find "$headers/QtWidgets" -maxdepth 1 -type f -name 'Q*' ! -name '*.h' -printf '%f\n' |
  sort | paste -sd '|')
widget_include="^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets(/[^>]*)?|${widgets})>"
app_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"app/'
tests_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]tests/'
dbus_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtDBus|QDBus)'

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
    while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(find . -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%P\n' | sort)
fi

below=() below_plain=() windows=() program=() not_bus=()
for f in "${files[@]}"; do
  case "$f" in
  core/* | platform/* | photos/* | service/* | accounts/* | albums/* | upload/* | journal/* | \
    server/*)
    below+=("$f")
    program+=("$f")
    case "$f" in platform/ui/qt/*) ;; *) below_plain+=("$f") ;; esac
    case "$f" in platform/desktop_bus/*) ;; *) not_bus+=("$f") ;; esac
    ;;
  app/*)
    program+=("$f")
    not_bus+=("$f")
    # guarded_handler.h is the one place that connects, inside the catch.
    [ "$f" = app/widgets/guarded_handler.h ] || windows+=("$f")
    ;;
  esac
done

# One grep per rule over all its files: a grep per file is slow on a loaded machine.
failed=0
report() { # reason; reads "file:number:line" hits
  local hit
  while IFS= read -r hit; do
    echo "$hit" >&2
    echo "    $1" >&2
    failed=1
  done
}
hits() { # pattern files...
  local pattern=$1
  shift
  [ $# -eq 0 ] || grep -HnE "$pattern" -- "$@" || true
}
report "includes the windows (app/): a library below them must not reach up" \
  < <(hits "$app_include" "${below[@]}")
report "includes Qt Widgets: only app/ and platform/ui/qt/ use widgets" \
  < <(hits "$widget_include" "${below_plain[@]}")
report "includes test support (tests/): the program never builds on it" \
  < <(hits "$tests_include" "${program[@]}")
report "includes QtDBus: only platform/desktop_bus/ talks to the message bus" \
  < <(hits "$dbus_include" "${not_bus[@]}")
# What follows // is a comment; a word before connect( (disconnect, pripoj)
# is another function.
report "a bare connect(): connect handlers with pripoj or pripojObsluhu" < <(
  [ ${#windows[@]} -eq 0 ] || awk '{ line = $0; sub(/\/\/.*/, "", line)
    if (line ~ /(^|[^[:alnum:]_])connect[[:space:]]*\(/) print FILENAME ":" FNR ":" $0 }' \
    "${windows[@]}")

[ $failed -eq 0 ] || echo "check-layers: see ARCHITECTURE.md, \"Layers\"" >&2
exit $failed
