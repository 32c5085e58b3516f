#!/usr/bin/env bash
# Fails when a source file breaks the layering that ARCHITECTURE.md draws:
#   - nothing below the windows includes a header of app/ (the windows);
#   - only the windows (app/) and the Qt seams (platform/ui/qt/) include a
#     Qt Widgets header: the other libraries of the program are Qt Core/Gui;
#   - the windows connect a signal only through pripoj/pripojObsluhu, which
#     run the handler inside a catch, never with a bare connect().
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

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
    while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(find . -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%P\n' | sort)
fi

failed=0
refuse() { # file number:line reason
  echo "$1:$2" >&2
  echo "    $3" >&2
  failed=1
}

for f in "${files[@]}"; do
  case "$f" in
  core/* | platform/* | photos/* | service/* | accounts/* | albums/* | upload/* | server/*)
    while IFS= read -r hit; do
      refuse "$f" "$hit" "includes the windows (app/): a library below them must not reach up"
    done < <(grep -nE "$app_include" "$f" || true)
    case "$f" in
    platform/ui/qt/*) ;;
    *)
      while IFS= read -r hit; do
        refuse "$f" "$hit" "includes Qt Widgets: only app/ and platform/ui/qt/ use widgets"
      done < <(grep -nE "$widget_include" "$f" || true)
      ;;
    esac
    ;;
  app/widgets/obsluha.h) ;; # the one place that connects, inside the catch
  app/*)
    # What follows // is a comment; a word before connect( (disconnect,
    # pripoj) is another function.
    while IFS= read -r hit; do
      refuse "$f" "$hit" "a bare connect(): connect handlers with pripoj or pripojObsluhu"
    done < <(sed -e 's#//.*##' "$f" | grep -nE '(^|[^[:alnum:]_])connect[[:space:]]*\(' || true)
    ;;
  esac
done

[ $failed -eq 0 ] || echo "check-layers: see ARCHITECTURE.md, \"Layers\"" >&2
exit $failed
