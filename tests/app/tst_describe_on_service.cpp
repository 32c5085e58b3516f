// The describe step as a user meets it: the real window (offscreen), the real
// libcurl client and the local service started as a process. The service's
// demo account "demo" (password "demo") has the albums Dovolená and Rodina and
// eight categories.
#include "app/dialogs/novealbum.h"
#include "app/hlavni.h"
#include "core/windows1250.h"
#include "tests/support/new_album_answer.h"
#include "tests/support/window_controls.h"
#include "tests/support/window_on_service.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using testing_support::ui;

namespace {

// Gathers every item text of a combo box in order, so a whole list can be compared at once.
QStringList polozky(const QComboBox* box) {
    QStringList texty;
    for (int i = 0; i < box->count(); ++i)
        texty.append(box->itemText(i));
    return texty;
}

// Fixture on the real service, with HTTP limits of 10 seconds each; the window is started only
// when the service came up, and each test checks service.ok() itself.
struct PopisSeSluzbou : testing_support::WindowOnService {
    // The account "demo" with its password remembered; the window started, so
    // the start-up has logged in.
    PopisSeSluzbou()
        : WindowOnService({.limits = platform::HttpLimits{std::chrono::seconds(10),
                                                          std::chrono::seconds(10)}}) {
        if (ok())
            start();
    }

    void pridejFotku() {
        // Writes a real 64×48 JPEG into the fixture's folder and adds it through the window, so
        // Next has one photo to go on with.
        const QString cesta = folder.filePath(QStringLiteral("fotka.jpg"));
        QImage obrazek(64, 48, QImage::Format_RGB32);
        obrazek.fill(Qt::darkGreen);
        QVERIFY(obrazek.save(cesta, "JPG"));
        okno().PridejFotku(cesta);
        QCOMPARE(ui(okno()).VyberFotekSeznam->count(), 1);
    }

    // Creates an album through the dialog, filled in as a person does.
    void zalozAlbum(const QString& nazev, const QString& popis, int prava, const QString& heslo) {
        // The answer must be queued before the click, because the click opens the dialog and the
        // seam plays the next queued answer on it.
        seams.dialogs.answers.enqueue(testing_support::fillNewAlbum(nazev, popis, prava, heslo));
        QTest::mouseClick(ui(okno()).PopsaniFotekAlbumPridat, Qt::LeftButton);
    }
};

// What the category box should show: the window's own no-category entry first, then the demo
// account's eight categories in the service's order.
const QStringList kKategorie{"-- žádná kategorie --",
                             "Příroda",
                             "Lidé",
                             "Zvířata",
                             "Města a architektura",
                             "Cestování",
                             "Sport",
                             "Auta a doprava",
                             "Umění"};

} // namespace

class DescribeOnServiceTest : public QObject {
    Q_OBJECT

private slots:
    void continueFillsTheListsAndAnAlbumWithAPasswordIsCreated() {
        PopisSeSluzbou f;
        QVERIFY2(f.service.ok(), qPrintable(f.service.errorText()));
        // A non-empty session id shows that the start-up login with the remembered password
        // worked.
        QVERIFY(!f.okno().stav().Sessid.isEmpty());
        f.pridejFotku();

        QTest::mouseClick(ui(f.okno()).VyberFotekTlacitkoNext, Qt::LeftButton);
        QVERIFY(ui(f.okno()).KrokPopsaniFotek->isVisible());
        QCOMPARE(polozky(ui(f.okno()).PopsaniFotekAlbum), QStringList({"Dovolená", "Rodina"}));
        // The first album is selected; albumId looks the name up as the service stores it, in
        // Windows-1250 bytes, hence the escaped literal.
        QCOMPARE(f.okno().vybraneIdAlba(),
                 std::optional<qint32>(f.service.albumId("demo", "Dovolen\xE1")));
        QCOMPARE(polozky(ui(f.okno()).PopsaniFotekKategorie), kKategorie);
        // The no-category entry is selected first and reads as id 0.
        QCOMPARE(f.okno().vybraneIdKategorie(), 0);

        const QString nazev = QStringLiteral("Léto u Žďáru & spol");
        // Choice 1 is the album with a password; the name with & and Czech letters and the
        // two-line description carry the encoding through to the service.
        f.zalozAlbum(nazev, QStringLiteral("první řádek\ndruhý"), 1, QStringLiteral("tajné heslo"));

        QCOMPARE(f.seams.messages.texts(), QStringList());
        QCOMPARE(ui(f.okno()).PopsaniFotekAlbum->currentText(), nazev);
        // The service stores names in Windows-1250, so the lookup converts the name the same way.
        const qint64 id = f.service.albumId("demo", toWindows1250(nazev));
        QVERIFY(id > 0);
        QCOMPARE(f.okno().vybraneIdAlba(), std::optional<qint32>(id));
        // Three albums now, the demo account's two and the new one, which is selected and leaves
        // the window ready.
        QCOMPARE(ui(f.okno()).PopsaniFotekAlbum->count(), 3);
        QCOMPARE(f.okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);

        // The service keeps only a hash of the password, and a visitor who knows it gets in.
        const QByteArray hash = f.service.storedAlbumPasswordHash(id);
        // The stored value is an argon2id hash, and no piece of the typed password appears in it.
        QVERIFY2(hash.startsWith("$argon2id$"), hash.constData());
        QVERIFY(!hash.contains("tajn"));
        const QByteArray stranka = "/demo?aid=" + QByteArray::number(id);
        const auto vstup = [&](const QByteArray& heslo) {
            return f.service.client()
                .post(stranka, "heslo=" + heslo, "application/x-www-form-urlencoded")
                .status;
        };
        // The right password, UTF-8 form-encoded, gets a 303 redirect into the album page; the
        // same words without the accented letter get 403.
        QCOMPARE(vstup("tajn%C3%A9+heslo"), 303L);
        QCOMPARE(vstup("tajne+heslo"), 403L);
    }

    void choicesSurviveTheWayBackAndAPublicAlbumIsFoundByName() {
        PopisSeSluzbou f;
        QVERIFY2(f.service.ok(), qPrintable(f.service.errorText()));
        f.pridejFotku();
        QTest::mouseClick(ui(f.okno()).VyberFotekTlacitkoNext, Qt::LeftButton);
        QVERIFY(ui(f.okno()).KrokPopsaniFotek->isVisible());

        // Choice 0 makes the album public, so the service keeps no password hash for it.
        f.zalozAlbum(QStringLiteral("Tom & Jerry"), QString(), 0, QString());
        QCOMPARE(f.seams.messages.texts(), QStringList());
        QCOMPARE(ui(f.okno()).PopsaniFotekAlbum->currentText(), QStringLiteral("Tom & Jerry"));
        const std::optional<qint32> tomAJerry = f.okno().vybraneIdAlba();
        QCOMPARE(tomAJerry, std::optional<qint32>(f.service.albumId("demo", "Tom & Jerry")));
        QVERIFY(f.service.storedAlbumPasswordHash(*tomAJerry).isEmpty());
        // Index 2 is Lidé, checked later by its text after the round trip.
        ui(f.okno()).PopsaniFotekKategorie->setCurrentIndex(2);

        // Back to the photos and on again: both lists come afresh, the choices stay.
        QTest::mouseClick(ui(f.okno()).PopsaniFotekTlacitkoBack, Qt::LeftButton);
        QVERIFY(ui(f.okno()).KrokVyberFotek->isVisible());
        QTest::mouseClick(ui(f.okno()).VyberFotekTlacitkoNext, Qt::LeftButton);
        QVERIFY(ui(f.okno()).KrokPopsaniFotek->isVisible());
        // The reloaded list shows the new album after the demo account's two.
        QCOMPARE(polozky(ui(f.okno()).PopsaniFotekAlbum),
                 QStringList({"Dovolená", "Rodina", "Tom & Jerry"}));
        // Both choices survive the reload: the same album id, and the category Lidé with a
        // positive id.
        QCOMPARE(f.okno().vybraneIdAlba(), tomAJerry);
        QCOMPARE(ui(f.okno()).PopsaniFotekKategorie->currentText(), QStringLiteral("Lidé"));
        QVERIFY(f.okno().vybraneIdKategorie() > 0);
        QCOMPARE(f.seams.messages.texts(), QStringList());
    }
};

QTEST_MAIN(DescribeOnServiceTest)
#include "tst_describe_on_service.moc"
