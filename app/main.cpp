#include "app/aplikace.h"
#include "app/okna.h"
#include "app/spusteni.h"
#include "platform/http/curl_http_client.h"
#include "platform/secrets/user_sealer.h"
#include "platform/store/qsettings_store.h"
#include "platform/ui/qt/qt_seams.h"

#include <QPointer>
#include <QScreen>
#include <exception>

int main(int argc, char** argv) {
    SnimoraAplikace aplikace(argc, argv);
    nastavVzhled(aplikace);
    aplikace.setApplicationName(kNazevAplikace);

    QPointer<QWidget> vlastnik;
    platform::QtMessageBoxes zpravy([&vlastnik] { return vlastnik.data(); });
    platform::QtFileDialogs souborovyDialog([&vlastnik] { return vlastnik.data(); });
    platform::QtEventPump pumpa;
    platform::QtCursor kurzor;
    platform::SystemClock hodiny;
    platform::DesktopBrowser prohlizec;
    platform::QtApplication program;
    platform::QtDialogs dialogy;
    platform::QSettingsStore nastaveni;
    platform::CurlHttpClientFactory http(pumpa);
    const std::unique_ptr<platform::SecretSealer> tajemstvi = platform::makeUserSealer();
    const platform::Seams seams{zpravy, souborovyDialog, pumpa,   kurzor,
                                hodiny, prohlizec,       program, dialogy};

    aplikace.ukazChybu = [&zpravy](const QString& chyba) {
        zpravy.show(
            {chyba, kNazevAplikace, platform::MessageIcon::None, platform::MessageButtons::Ok});
    };

    if (!lzeSpustit(zpravy))
        return 1;

    try {
        Okna okna = vytvorOkna({seams, nastaveni, http, tajemstvi.get()});
        vlastnik = okna.HlavniForm.get();
        THlavniForm& hlavni = *okna.HlavniForm;
        const QRect plocha = hlavni.screen()->availableGeometry();
        hlavni.move(plocha.center() - QPoint(hlavni.width() / 2, hlavni.height() / 2));
        hlavni.show();
        // The first activation runs the start-up; ask for it even where no
        // window manager hands it out.
        hlavni.activateWindow();
        return aplikace.exec();
    } catch (const std::exception& e) {
        aplikace.ukazChybu(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        aplikace.ukazChybu(QString());
    }
    return 1;
}
