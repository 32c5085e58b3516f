/*
 * Starts a private Xvfb and points DISPLAY and the xcb platform at it before QApplication is
 * built, so Qt connects there. Then it runs the test's slots.
 */
#include "tests/app/keyboard_fixture.h"

#include "app/application.h"
#include "tests/app/own_xvfb.h"

#include <cstdio>

namespace keyboard_fixture {

int runUnderXvfb(QObject& test, int argc, char** argv) {
    OwnXvfb xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "Xvfb did not start (scripts/install-deps.sh installs it)\n");
        return 1;
    }
    qputenv("DISPLAY", xvfb.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Locals are destroyed in reverse order, so the application goes before the server is
    // terminated.
    QApplication aplikace(argc, argv);
    nastavVzhled(aplikace);
    return QTest::qExec(&test, argc, argv);
}

} // namespace keyboard_fixture
