#!/usr/bin/env bash
# scripts/check-layers.sh over small trees of one file each: what it refuses
# and what it lets through; then over the repository itself, which keeps the
# rules.
#
#   tst_layer_check.sh REPOSITORY
set -euo pipefail
repo=$1
check="$repo/scripts/check-layers.sh"
# Asked once, not by every case: starting qtpaths is slow on a loaded machine.
export SNIMORA_QT_HEADERS=${SNIMORA_QT_HEADERS:-$(qtpaths6 --query QT_INSTALL_HEADERS)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# case NAME PATH EXPECTED CONTENT: EXPECTED is "ok" or a piece of the reason.
case_() {
  local name=$1 path=$2 expected=$3 content=$4
  local tree="$work/$name"
  mkdir -p "$tree/$(dirname "$path")"
  printf '%s\n' "$content" >"$tree/$path"
  local out rc=0
  out=$(bash "$check" "$tree" 2>&1) || rc=$?
  if [ "$expected" = ok ]; then
    if [ $rc -ne 0 ]; then
      echo "FAIL $name: refused what is allowed:" >&2
      sed 's/^/  | /' <<<"$out" >&2
      failures=$((failures + 1))
    fi
  elif [ $rc -ne 1 ] || ! grep -qF "$expected" <<<"$out" || ! grep -qF "$path:" <<<"$out"; then
    echo "FAIL $name: expected a refusal of $path for \"$expected\", got (exit $rc):" >&2
    sed 's/^/  | /' <<<"$out" >&2
    failures=$((failures + 1))
  fi
}

up="includes the windows"
widgets="includes Qt Widgets"
bare="a bare connect()"
support="includes test support"
dbus="includes QtDBus"

# A library below the windows includes them.
case_ accounts-includes-main-window accounts/nastaveni.cpp "$up" '#include "app/hlavni.h"'
case_ service-includes-widget-helper service/x.h "$up" '  #  include "app/widgets/design.h"'
case_ server-includes-windows server/routes.cpp "$up" '#include "app/command_line.h"'
case_ journal-includes-windows journal/journal.cpp "$up" '#include "app/hlavni.h"'
# Widgets below the windows, by class header and by module header.
case_ upload-includes-a-button upload/upload_run.cpp "$widgets" '#include <QPushButton>'
case_ albums-includes-a-dialog albums/list_loading.h "$widgets" '#include <QDialog>'
case_ core-includes-the-module core/x.h "$widgets" '#include <QtWidgets>'
case_ photos-includes-module-path photos/x.cpp "$widgets" '#include <QtWidgets/QWidget>'
case_ journal-includes-a-box journal/x.cpp "$widgets" '#include <QMessageBox>'
case_ platform-includes-application platform/store/x.cpp "$widgets" '#include <QApplication>'
# A bare connect in the windows, however it is spelled.
case_ window-connects-bare app/hlavni_x.cpp "$bare" \
  '    connect(tlacitko, &QPushButton::clicked, this, &THlavniForm::Klik);'
case_ dialog-connects-qualified app/dialogs/x.cpp "$bare" \
  '    QObject::connect(a, &A::b, this, [this] { c(); });'
case_ connect-with-space app/x.cpp "$bare" '    connect (a, &A::b, this, &C::d);'
# Test support in the program, from the windows or from below them.
case_ window-includes-support app/hlavni_x.cpp "$support" '#include "tests/support/scripted_seams.h"'
case_ dialog-includes-support app/dialogs/x.cpp "$support" '  # include <tests/support/fake_http.h>'
case_ journal-includes-support journal/x.cpp "$support" '#include "tests/support/temp_files.h"'
case_ server-includes-support server/x.cpp "$support" '#include "tests/support/x.h"'
# The message bus outside its own folder.
case_ upload-talks-dbus upload/x.cpp "$dbus" '#include <QDBusConnection>'
case_ window-talks-dbus app/x.cpp "$dbus" '#include <QtDBus/QDBusMessage>'
case_ platform-ui-talks-dbus platform/ui/qt/x.cpp "$dbus" '#include <QtDBus>'

# What stays allowed.
case_ gui-in-photos photos/x.cpp ok '#include <QImage>
#include <QPainter>'
case_ core-in-service service/x.cpp ok '#include <QObject>
#include "core/run_state.h"'
case_ qt-seams-use-widgets platform/ui/qt/qt_seams.cpp ok '#include <QMessageBox>'
case_ windows-use-widgets app/dialogs/x.cpp ok '#include <QDialog>
#include "app/widgets/design.h"'
case_ tests-include-windows tests/app/tst_x.cpp ok '#include "app/hlavni.h"
#include <QPushButton>
    QObject::connect(a, &A::b, c, d);'
case_ tools-include-windows tools/screenshots/x.cpp ok '#include "app/hlavni.h"'
case_ tests-include-support tests/app/tst_x.cpp ok '#include "tests/support/scripted_seams.h"'
case_ tools-include-support tools/screenshots/x.cpp ok '#include "tests/support/window_on_service.h"'
case_ bench-includes-support bench/x.cpp ok '#include "tests/support/fake_upload_window.h"'
case_ journal-in-service service/x.cpp ok '#include "journal/journal.h"'
case_ a-tests-word-in-a-string photos/x.cpp ok '    const char* p = "tests/support/x.h";'
case_ guarded-connects app/x.cpp ok '    pripoj(a, &A::b, &THlavniForm::c);
    pripojObsluhu(a, &A::b, this, [this] { c(); }, ukaz);
    disconnect(a, nullptr, this, nullptr);
    // never with a bare connect(a, ...)'
case_ the-wrapper-itself app/widgets/guarded_handler.h ok '    return QObject::connect(odesilatel, signal, kontext, obsluha);'
case_ the-bus-folder platform/desktop_bus/x.cpp ok '#include <QDBusConnection>'
case_ tests-talk-dbus tests/support/x.cpp ok '#include <QDBusContext>'
case_ an-app-word-in-a-string service/x.cpp ok '    const char* p = "app/hlavni.h";'

# The repository as it is keeps every rule.
if ! out=$(bash "$check" 2>&1); then
  echo "FAIL: the repository breaks its own layering:" >&2
  sed 's/^/  | /' <<<"$out" >&2
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "layer check: all cases as expected"
exit $((failures > 0))
