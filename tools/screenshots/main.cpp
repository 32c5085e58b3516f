// Shows each wizard step and each dialog as a user would see it, in a real
// window, and writes one PNG per view into the folder given as argument.
//
//   snimora-screenshots OUTPUT_FOLDER
#include "accounts/ui/nastaveni.h"
#include "albums/ui/novealbum.h"
#include "app/aplikace.h"
#include "app/okna.h"
#include "app/shell/instalace.h"
#include "platform/store/memory_settings_store.h"
#include "service/ui/prihlaseni.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/scripted_seams.h"
#include "tools/screenshots/sample_content.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

namespace {

void settle() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

bool save(QWidget* window, const QDir& folder, const QString& name) {
    window->show();
    window->raise();
    window->activateWindow();
    settle();
    // Grab what the display shows, not what Qt would paint: the real window.
    QPixmap picture = window->screen()->grabWindow(0, window->x(), window->y(), window->width(),
                                                   window->height());
    if (picture.isNull())
        picture = window->grab();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    const bool ok = picture.save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << Qt::endl;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication aplikace(argc, argv);
    nastavVzhled(aplikace);
    if (argc < 2) {
        QTextStream(stderr) << "usage: snimora-screenshots OUTPUT_FOLDER" << Qt::endl;
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("."));

    testing_support::ScriptedSeams seams;
    platform::MemorySettingsStore nastaveni;
    testing_support::FakeHttpClientFactory http;
    Okna okna = vytvorOkna({seams.seams(), nastaveni, http});
    THlavniForm& hlavni = *okna.HlavniForm;
    hlavni.move(40, 40);
    hlavni.show();
    hlavni.FormActivate();

    bool ok = true;
    ok &= save(&hlavni, folder, QStringLiteral("01-vyber-fotek-prazdny"));

    sample::logIn(hlavni, QStringLiteral("jirka"));
    QTemporaryDir photos;
    sample::fillChooseStep(hlavni, photos.path());
    hlavni.resize(760, 480);
    ok &= save(&hlavni, folder, QStringLiteral("02-vyber-fotek"));

    sample::fillDescribeStep(hlavni);
    hlavni.ZobrazKrok(hlavni.KrokPopsaniFotek);
    ok &= save(&hlavni, folder, QStringLiteral("03-popsani-fotek"));

    sample::fillUploadStep(hlavni);
    hlavni.ZobrazKrok(hlavni.KrokUploadFotek);
    ok &= save(&hlavni, folder, QStringLiteral("04-upload-fotek"));

    hlavni.ZobrazKrok(hlavni.KrokHotovo);
    hlavni.FormResize();
    ok &= save(&hlavni, folder, QStringLiteral("05-hotovo"));

    const std::pair<QDialog*, QString> dialogy[] = {
        {okna.PrihlaseniForm, QStringLiteral("10-prihlaseni")},
        {okna.NastaveniForm, QStringLiteral("11-nastaveni")},
        {okna.NoveAlbumForm, QStringLiteral("12-nove-album")},
        {okna.InstalaceForm, QStringLiteral("13-instalace")},
    };
    for (const auto& [dialog, name] : dialogy) {
        ok &= save(dialog, folder, name);
        dialog->hide();
    }
    return ok ? 0 : 1;
}
