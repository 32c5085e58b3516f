#pragma once

#include "app/display_guard.h"

#include <QApplication>
#include <functional>

// The application object. An error that escapes an event handler is shown to
// the user with its text, and work goes on. Without a display it ends the
// program with a sentence that says so (DisplayGuard).
class SnimoraApplication : private DisplayGuard, public QApplication {
public:
    SnimoraApplication(int& argc, char** argv);

    std::function<void(const QString& chyba)> ukazChybu;

    bool notify(QObject* receiver, QEvent* event) override;
};

// Font, look, icon and the language of Qt's own dialogs, shared by the program
// and its screenshot tool.
void nastavVzhled(QApplication& aplikace);
