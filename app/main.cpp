#include "app/application.h"
#include "app/command_line.h"
#include "app/desktop/desktop_integration.h"
#include "app/hlavni.h"
#include "app/startup_checks.h"
#include "photos/upload_preparation.h"
#include "platform/desktop_bus/application_service.h"
#include "platform/http/curl_http_client.h"
#include "platform/secrets/user_sealer.h"
#include "platform/shell/desktop_places.h"
#include "platform/store/qsettings_store.h"
#include "platform/ui/qt/qt_seams.h"

#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

int spust(int argc, char** argv) {
    QStringList argumenty;
    for (int i = 1; i < argc; ++i)
        argumenty.append(QFile::decodeName(argv[i]));
    const CommandLine prikazy = parseCommandLine(argumenty);
    // Read before the toolkit starts: Qt takes the X11 one out of the environment.
    const platform::ActivationToken tokenPlochy = platform::ActivationToken::fromEnvironment();
    platform::QtApplication program(prikazy.photos);
    // Answered before anything needs a display.
    if (prikazy.request == CommandLine::Request::Help) {
        QTextStream(stdout) << helpText(QFile::decodeName(argv[0]));
        return 0;
    }
    if (prikazy.request == CommandLine::Request::Version) {
        QTextStream(stdout) << versionText(program.fileVersion());
        return 0;
    }

    // The toolkit sees only the program's name: it would take photo names
    // such as "-style" for options of its own.
    int argcToolkitu = 1;
    SnimoraApplication aplikace(argcToolkitu, argv);
    nastavVzhled(aplikace);
    aplikace.setApplicationName(kNazevAplikace);
    aplikace.setDesktopFileName(kDesktopName);

    // One program per session: a later start hands its photos to the one that
    // runs and ends, without a window and without logging in. Without a session
    // bus, or when that program does not answer, this start goes on alone.
    const platform::DesktopBus relace = platform::DesktopBus::session();
    platform::ApplicationService sluzba(relace, kProgramBusName);
    if (sluzba.claim() == platform::ApplicationService::Claim::Taken &&
        sluzba.handOver(absolutePhotoPaths(prikazy.photos), tokenPlochy, std::chrono::seconds(10)))
        return 0;

    platform::QtSeamSet okenni(program);
    const platform::Seams seams = okenni.seams();
    platform::QSettingsStore nastaveni;
    platform::CurlHttpClientFactory http(seams.pump);
    const std::unique_ptr<platform::SecretSealer> tajemstvi = platform::makeUserSealer();

    aplikace.ukazChybu = [&seams](const QString& chyba) {
        showEscapedError(seams.messages, chyba);
    };

    if (!lzeSpustit(seams.messages))
        return 1;

    try {
        // Made before the window, whose message boxes it watches.
        DesktopIntegration plocha({relace, platform::DesktopBus::system()}, seams, &sluzba);
        // The main window makes its four dialogs after itself.
        THlavniForm hlavni(
            {plocha.seams(), nastaveni, http, tajemstvi.get(), platform::programStateFolder()});
        okenni.setOwner(&hlavni);
        plocha.attach(hlavni);
        // The user chose to download a new version: the window is not shown.
        if (program.quitRequested())
            return 0;
        hlavni.umistiPriOtevreni();
        // Shown, the window runs the start-up. It asks for the focus too,
        // where no window manager hands it out.
        hlavni.show();
        hlavni.activateWindow();
        return aplikace.exec();
    } catch (const std::exception& e) {
        aplikace.ukazChybu(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        aplikace.ukazChybu(QString());
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const int kod = spust(argc, argv);
    // A photo the upload run gave up may still be decoding on its worker (a
    // hostile file can take long); the program ends at once, without the
    // clean-up of statics that the worker may still be using.
    if (photos::UploadPreparation::workersAlive() > 0) {
        std::fflush(nullptr);
        std::_Exit(kod);
    }
    return kod;
}
