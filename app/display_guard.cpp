/*
 * Replaces Qt's message handler while the application object is made: messages of Qt's
 * platform-plugin category are held back, and a fatal message becomes a short explanation on
 * stderr and exit code 1. The state lives in file-scope variables. The constructor allocates the
 * held list, switches watching on and installs watchMessages, keeping the handler it replaces.
 * release puts that handler back, prints what was held and frees the list; a second call does
 * nothing.
 */
#include "app/display_guard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler previousHandler = nullptr;
// Gates every special case, so after release messages go straight to the earlier handler.
bool watching = false;
// Qt's own warnings while it looks for a display; shown only when the
// reason is not the missing display.
QList<QByteArray>* heldMessages = nullptr;

// Text for the message naming the display variables that are set; with only DISPLAY=:1 it reads
// "DISPLAY=:1".
QByteArray displayState() {
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty() && wayland.isEmpty())
        return "proměnné DISPLAY ani WAYLAND_DISPLAY nejsou nastaveny";
    QByteArray state;
    if (!display.isEmpty())
        state += "DISPLAY=" + display;
    if (!wayland.isEmpty())
        state += (state.isEmpty() ? "" : ", ") + QByteArray("WAYLAND_DISPLAY=") + wayland;
    return state;
}

[[noreturn]] void endWithoutWindow(const QString& fatal) {
    // The display counts as missing when neither variable is set or when a held message says the
    // connection failed.
    bool noDisplay =
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    for (const QByteArray& held : *heldMessages)
        noDisplay = noDisplay || held.contains("could not connect to display");
    QByteArray text;
    if (noDisplay) {
        text =
            "Snimora nahrávač potřebuje grafické prostředí, ale nepodařilo se otevřít displej (" +
            displayState() +
            "). Spusťte jej v přihlášené grafické relaci, nebo pod virtuálním displejem: "
            "xvfb-run -a snimora-nahravac\n";
    } else {
        text = "Snimora nahrávač nemohl otevřít své okno. Qt hlásí:\n";
        for (const QByteArray& held : *heldMessages)
            text += "  " + held + '\n';
        text += "  " + fatal.toLocal8Bit() + '\n';
    }
    std::fputs(text.constData(), stderr);
    std::fflush(stderr);
    // _Exit ends without running atexit handlers or static destructors, so nothing of the
    // half-made application is torn down.
    std::_Exit(1);
}

void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (watching && type == QtFatalMsg)
        endWithoutWindow(message);
    // While watching, messages whose category starts with "qt.qpa" are held instead of printed;
    // all others pass on.
    if (watching && context.category && qstrncmp(context.category, "qt.qpa", 6) == 0) {
        heldMessages->append(message.toLocal8Bit());
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

DisplayGuard::DisplayGuard() {
    heldMessages = new QList<QByteArray>;
    watching = true;
    // qInstallMessageHandler returns the handler it replaces, which release reinstalls.
    previousHandler = qInstallMessageHandler(watchMessages);
}

void DisplayGuard::release() {
    if (!watching)
        return;
    watching = false;
    qInstallMessageHandler(previousHandler);
    // Messages held during a start that succeeded are printed after all.
    for (const QByteArray& held : *heldMessages)
        std::fprintf(stderr, "%s\n", held.constData());
    delete heldMessages;
    heldMessages = nullptr;
}
