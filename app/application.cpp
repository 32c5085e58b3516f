#include "app/application.h"

#include "app/artwork.h"
#include "app/widgets/design.h"
#include "platform/ui/qt/qt_translations.h"

#include <QFont>
#include <QToolTip>
#include <exception>

SnimoraApplication::SnimoraApplication(int& argc, char** argv)
    : DisplayGuard(), QApplication(argc, argv) {
    DisplayGuard::release();
}

bool SnimoraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (ukazChybu)
            ukazChybu(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        if (ukazChybu)
            ukazChybu(QString());
    }
    return false;
}

void nastavVzhled(QApplication& aplikace) {
    // The windows are laid out in pixels for a small sans-serif face;
    // Liberation Sans keeps Arial's widths, so the designed texts fit.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    aplikace.setFont(font);
    aplikace.setStyle(QStringLiteral("Fusion"));
    // Message boxes, the open-file dialog and tips in the windows' own look.
    aplikace.setPalette(design::lightPalette());
    QToolTip::setPalette(design::lightPalette());
    aplikace.setWindowIcon(artwork::applicationIcon());
    platform::installQtCzechTranslations(aplikace);
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("snimora-nahravac"));
}
