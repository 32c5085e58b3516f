// Pictures of the program as a person meets it: the real program (its
// windows, its Qt dialogs, its HTTP client) against the local service started
// as a process, driven through a tour of every view by a scripted user. A view
// the real run cannot reach yet is filled in by hand and written to staged/,
// labelled as such. Run it on a display (scripts/screenshots.sh uses Xvfb).
//
//   snimora-screenshots OUTPUT_FOLDER [--desktop-colours KDEGLOBALS]
//
// With --desktop-colours the program runs on a KDE desktop with that colour
// scheme (Qt's KDE theme reads it), and each picture shows a little of the
// desktop around the window, in the scheme's own window colour. The desktop's
// scale comes from the environment (QT_SCALE_FACTOR) as for any Qt program.
#include "app/application.h"
#include "app/hlavni.h"
#include "platform/http/curl_http_client.h"
#include "platform/store/qsettings_store.h"
#include "platform/ui/qt/qt_seams.h"
#include "service/service_hosts.h"
#include "tests/server/service_process.h"
#include "tools/screenshots/camera.h"
#include "tools/screenshots/scripted_user.h"
#include "tools/screenshots/staging.h"
#include "tools/screenshots/tour.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdlib>
#include <memory>

namespace {

// The photos reach the program by drop and by the dialog, not by arguments.
class TourApplication final : public platform::Application {
public:
    QStringList arguments() const override { return {}; }
    QString executablePath() const override { return real_.executablePath(); }
    platform::FileVersion fileVersion() const override { return real_.fileVersion(); }
    void requestQuit() override { real_.requestQuit(); }
    bool quitRequested() const override { return real_.quitRequested(); }

private:
    platform::QtApplication real_;
};

// No browser opens during the tour; what would open is reported.
class ReportingBrowser final : public platform::Browser {
public:
    bool open(const QString& address) override {
        QTextStream(stdout) << "The program would open " << address << Qt::endl;
        return true;
    }
};

// Settings, shortcuts and caches of the run go to a home of its own.
void useHome(const QString& home) {
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toLocal8Bit());
}

// A KDE desktop with the colour scheme of `kdeglobals`, as the program
// finds it in the user's configuration folder.
bool useKdeColours(const QString& kdeglobals, const QString& home) {
    const QString target = home + QStringLiteral("/.config/kdeglobals");
    QDir().mkpath(home + QStringLiteral("/.config"));
    if (!QFile::copy(kdeglobals, target))
        return false;
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    qputenv("KDE_SESSION_VERSION", "5");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    return true;
}

// The desktop behind the window: the whole screen in its window colour.
class Backdrop final : public QWidget {
public:
    explicit Backdrop(const QColor& colour)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint) {
        QPalette palette;
        palette.setColor(QPalette::Window, colour);
        setPalette(palette);
        setAutoFillBackground(true);
    }
};

void answerUnexpected(Camera& camera, QWidget* dialog) {
    static int count = 0;
    const QString name = QStringLiteral("%1-%2").arg(++count).arg(
        dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                       : dialog->objectName());
    camera.unexpected(dialog, name);
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        QTextStream(stdout) << "Message \"" << box->windowTitle() << "\": " << box->text()
                            << Qt::endl;
        QAbstractButton* answer = box->escapeButton();
        if (!answer)
            answer = box->button(QMessageBox::No);
        if (!answer)
            answer = box->button(QMessageBox::Ok);
        if (answer) {
            answer->click();
            return;
        }
    }
    if (auto* modal = qobject_cast<QDialog*>(dialog))
        modal->reject();
    else
        dialog->close();
}

} // namespace

int main(int argc, char** argv) {
    const bool desktopColours =
        argc == 4 && QByteArray(argv[2]) == QByteArrayLiteral("--desktop-colours");
    if (argc != 2 && !desktopColours) {
        QTextStream(stderr)
            << "usage: snimora-screenshots OUTPUT_FOLDER [--desktop-colours KDEGLOBALS]"
            << Qt::endl;
        return 2;
    }
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("jirka"));
    const QString photoFolder = home + QStringLiteral("/Obrázky/Dovolená");
    QDir().mkpath(photoFolder);
    useHome(home);
    if (desktopColours && !useKdeColours(QString::fromLocal8Bit(argv[3]), home)) {
        QTextStream(stderr) << "Cannot read " << argv[3] << Qt::endl;
        return 2;
    }

    SnimoraApplication aplikace(argc, argv);
    // The desktop's own colour, before the program sets its look.
    const QColor desktop = QGuiApplication::palette().color(QPalette::Window);
    nastavVzhled(aplikace);
    std::unique_ptr<Backdrop> backdrop;
    if (desktopColours) {
        backdrop = std::make_unique<Backdrop>(desktop);
        backdrop->setGeometry(aplikace.primaryScreen()->geometry());
        backdrop->show();
    }
    aplikace.setApplicationName(kNazevAplikace);
    // Absolute: the tour changes the current folder for the file dialog.
    const QDir output(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());

    QTemporaryDir data;
    ServiceProcess service;
    if (!service.start(data.path())) {
        QTextStream(stderr) << "The local service did not start: " << service.errorText()
                            << Qt::endl;
        return 1;
    }
    const QByteArray address = "127.0.0.1:" + QByteArray::number(service.port());
    for (const HostSetting& host : kHostSettings)
        qputenv(host.environmentVariable, address);

    const QStringList photos = staging::writeSamplePhotos(photoFolder);

    // The program's own pieces, as app/main.cpp puts them together.
    ReportingBrowser prohlizec;
    TourApplication program;
    platform::QtSeamSet okenni(program, &prohlizec);
    const platform::Seams seams = okenni.seams();
    platform::QSettingsStore nastaveni;
    platform::CurlHttpClientFactory http(seams.pump);
    aplikace.ukazChybu = [&seams](const QString& chyba) {
        showEscapedError(seams.messages, chyba);
    };

    Camera camera(output, desktopColours ? 24 : 0);
    ScriptedUser user;
    user.onUnexpectedModal = [&camera](QWidget* dialog) { answerUnexpected(camera, dialog); };
    {
        THlavniForm hlavni({seams, nastaveni, http});
        okenni.setOwner(&hlavni);
        Tour(hlavni, user, camera, photoFolder, photos).run();
        user.forgetPending();
        hlavni.hide();
    }

    QTextStream out(stdout);
    out << "\nPictures in " << output.absolutePath() << ":" << Qt::endl;
    for (const QString& line : camera.log())
        out << "  " << line << Qt::endl;
    return camera.writeFailed() ? 1 : 0;
}
