// The account as a user meets it: the real window (offscreen), the real
// libcurl client, passwords sealed under a key file of the test's own, and the
// local service started as a process. The service's demo account is "demo"
// with the password "demo".
#include "app/dialogs/prihlaseni.h"
#include "app/hlavni.h"
#include "app/widgets/click_label.h"
#include "platform/http/curl_http_client.h"
#include "platform/secrets/key_file_source.h"
#include "platform/secrets/sodium_sealer.h"
#include "platform/store/memory_settings_store.h"
#include "tests/server/service_fixture.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/service_hosts_environment.h"
#include "tests/support/window_controls.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using testing_support::ui;

namespace {

const QString kOdmitnuto = QStringLiteral("Přihlášení se nezdařilo.");
const QString kPrihlasteSe =
    QStringLiteral("Pro odesílání fotek na server\nse musíte nejprve přihlásit.");

QString popisekLimitu(qint64 preneseno, qint64 limit) {
    return QStringLiteral(
               "V těchto 15 dnech bylo přeneseno %1 MB z datového limitu, který je %2 MB.")
        .arg(QString::number(preneseno / 1048576.0, 'f', 2),
             QString::number(limit / 1048576.0, 'f', 2));
}

// What the login dialog looked like when it came up.
struct UkazanyDialog {
    QString jmeno;
    bool jmenoPevne = false;
    bool hesloPrazdne = false;
};

struct UcetSeSluzbou {
    ServiceFixture sluzba;
    testing_support::ScriptedSeams seams;
    platform::MemorySettingsStore nastaveni;
    QTemporaryDir slozka;
    std::unique_ptr<platform::SecretSealer> tajemstvi;
    platform::CurlHttpClientFactory http{
        seams.pump, platform::HttpLimits{std::chrono::seconds(10), std::chrono::seconds(10)}};
    std::unique_ptr<THlavniForm> hlavni;
    QList<UkazanyDialog> dialogy;

    // The stored account "demo" with the given remembered password (none when
    // empty); the windows are made but the start-up has not run yet.
    explicit UcetSeSluzbou(const QString& heslo, const QStringList& argumentySluzby = {})
        // The service names the running version as the newest: no question
        // at start.
        : sluzba(QStringList{QStringLiteral("--newest-version"),
                             testing_support::FakeApplication().version.text()} +
                 argumentySluzby) {
        if (!sluzba.ok())
            return;
        seams.pump.alsoRunQtEvents = true;
        const QByteArray adresa = "127.0.0.1:" + QByteArray::number(sluzba.port());
        testing_support::pointServiceHostsAt(adresa);
        std::vector<std::unique_ptr<platform::SealingKeySource>> mista;
        mista.push_back(
            std::make_unique<platform::KeyFileSource>(slozka.filePath(QStringLiteral("klic"))));
        tajemstvi = std::make_unique<platform::SodiumSealer>(std::move(mista));
        nastaveni.writeText(QStringLiteral("Uzivatele"), QString(), QStringLiteral("1"));
        nastaveni.writeText(QStringLiteral("Uzivatele"), QStringLiteral("u0"),
                            QStringLiteral("demo"));
        hlavni = std::make_unique<THlavniForm>(
            HlavniFormZavislosti{seams.seams(), nastaveni, http, tajemstvi.get()});
        if (!heslo.isEmpty())
            okno().Ucty.rememberPassword(0, heslo);
    }
    THlavniForm& okno() { return *hlavni; }

    // The user answers the login dialog with this password (and nick, where
    // the field takes one), noting how the dialog came up.
    void odpovezDialogu(const QString& jmeno, const QString& heslo) {
        seams.dialogs.answers.enqueue([=, this](QDialog& dialog) {
            auto& d = static_cast<TPrihlaseniForm&>(dialog);
            d.show();
            dialogy.append(
                {ui(d).Jmeno->text(), ui(d).Jmeno->isReadOnly(), ui(d).Heslo->text().isEmpty()});
            if (!ui(d).Jmeno->isReadOnly())
                QTest::keyClicks(ui(d).Jmeno, jmeno);
            QTest::keyClicks(ui(d).Heslo, heslo);
            QTest::mouseClick(ui(d).TlacitkoOK, Qt::LeftButton);
            return d.result();
        });
    }

    void pridejFotku() {
        const QString fotka = slozka.filePath(QStringLiteral("fotka.jpg"));
        QImage obrazek(64, 48, QImage::Format_RGB32);
        obrazek.fill(Qt::darkGreen);
        QVERIFY(obrazek.save(fotka, "JPG"));
        okno().PridejFotku(fotka);
        QCOMPARE(okno().pocetFotek(), 1);
    }

    void spust() {
        okno().show();
        okno().FormActivate();
    }

    // The figures the service itself gives for the session.
    QString popisekSluzby() {
        const QPair<qint64, qint64> cisla = sluzba.dataLimit(okno().Stav.Sessid.toLatin1());
        return popisekLimitu(cisla.first, cisla.second);
    }

    void overPrihlaseni() {
        QVERIFY(!okno().Stav.Sessid.isEmpty());
        QCOMPARE(okno().Stav.Prezdivka, QStringLiteral("demo"));
        QVERIFY(okno().InfoPrihlaseniNe->isHidden());
        QVERIFY(!okno().InfoPrihlaseniAnoHodnota->isHidden());
        QCOMPARE(okno().InfoPrihlaseniAnoHodnota->text(), QStringLiteral("demo"));
        QVERIFY(!okno().InfoDatovyLimit->isHidden());
        QCOMPARE(okno().InfoDatovyLimit->text(), popisekSluzby());
        QVERIFY(!okno().LinkDatovyLimit->isHidden());
        QCOMPARE(okno().LinkDatovyLimit->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(okno().Tag, 2);
        QVERIFY(!seams.cursor.hourglass);
    }
};

} // namespace

class UcetSeSluzbouTest : public QObject {
    Q_OBJECT

private slots:
    void startUpWithTheRememberedPasswordLogsInWithoutADialog() {
        UcetSeSluzbou f(QStringLiteral("demo"));
        QVERIFY2(f.sluzba.ok(), qPrintable(f.sluzba.errorText()));

        f.spust();

        QCOMPARE(f.seams.dialogs.calls, 0);
        QCOMPARE(f.seams.messages.texts(), QStringList());
        f.overPrihlaseni();
        // The password was stored sealed, and nothing of it in the clear.
        const platform::SettingsStore::Value hodnota =
            f.nastaveni.read(QStringLiteral("Uzivatele"), QStringLiteral("p0"));
        QVERIFY(std::holds_alternative<QByteArray>(hodnota));
        const QByteArray ulozeno = std::get<QByteArray>(hodnota);
        QVERIFY(!ulozeno.isEmpty());
        QVERIFY(!ulozeno.contains("demo"));
    }

    void aWrongRememberedPasswordIsRefusedAndTheDialogComesWithTheNickFixed() {
        UcetSeSluzbou f(QStringLiteral("spatne"));
        QVERIFY2(f.sluzba.ok(), qPrintable(f.sluzba.errorText()));
        f.odpovezDialogu(QString(), QStringLiteral("demo"));

        f.spust();

        QCOMPARE(f.seams.messages.texts(), QStringList{kOdmitnuto});
        QCOMPARE(f.seams.messages.shown.first().caption, QStringLiteral("Chyba"));
        QCOMPARE(f.dialogy.size(), 1);
        QCOMPARE(f.dialogy.first().jmeno, QStringLiteral("demo"));
        QVERIFY(f.dialogy.first().jmenoPevne);
        QVERIFY(f.dialogy.first().hesloPrazdne);
        f.overPrihlaseni();
        // Not ticked: the wrong password stays stored, as the user left it.
        QCOMPARE(f.okno().Ucty.password(0), QStringLiteral("spatne"));
    }

    // The service ends a session after two idle seconds here; the next step
    // that acts for the user logs in again with the remembered password.
    void aSessionTheServiceEndedIsRenewed_data() {
        QTest::addColumn<bool>("pokracovat"); // else the header's logo
        QTest::newRow("before a page opens") << false;
        QTest::newRow("when the figures are fetched for \"Pokračovat >\"") << true;
    }
    void aSessionTheServiceEndedIsRenewed() {
        QFETCH(bool, pokracovat);
        UcetSeSluzbou f(QStringLiteral("demo"),
                        {QStringLiteral("--session-lifetime"), QStringLiteral("2")});
        QVERIFY2(f.sluzba.ok(), qPrintable(f.sluzba.errorText()));
        f.spust();
        const QString stara = f.okno().Stav.Sessid;
        QVERIFY(!stara.isEmpty());
        if (pokracovat)
            f.pridejFotku();

        QThread::msleep(3500);
        QCOMPARE(f.sluzba.dataLimit(stara.toLatin1()), (QPair<qint64, qint64>(-1, -1)));
        QTest::mouseClick(pokracovat ? static_cast<QWidget*>(f.okno().VyberFotekTlacitkoNext)
                                     : f.okno().Hlavicka1,
                          Qt::LeftButton);

        const QString nova = f.okno().Stav.Sessid;
        QVERIFY(!nova.isEmpty());
        QVERIFY(nova != stara);
        QCOMPARE(f.seams.dialogs.calls, 0); // the remembered password logged in again
        QCOMPARE(f.seams.messages.texts(), QStringList());
        const QStringList otevreno{
            QStringLiteral("http://127.0.0.1:%1/%2/unewest.php").arg(f.sluzba.port()).arg(nova)};
        QCOMPARE(f.seams.browser.opened, pokracovat ? QStringList() : otevreno);
        f.overPrihlaseni();
    }

    void continueLogsInAndChecksTheLimit() {
        UcetSeSluzbou f{QString()}; // no remembered password
        QVERIFY2(f.sluzba.ok(), qPrintable(f.sluzba.errorText()));
        f.spust(); // the user cancels the start-up's login dialog
        QVERIFY(f.okno().Stav.Sessid.isEmpty());
        QVERIFY(!f.okno().InfoPrihlaseniNe->isHidden());
        QVERIFY(f.okno().InfoDatovyLimit->isHidden());
        f.pridejFotku();
        f.odpovezDialogu(QString(), QStringLiteral("demo"));

        QTest::mouseClick(f.okno().VyberFotekTlacitkoNext, Qt::LeftButton);

        QCOMPARE(f.seams.messages.texts(), QStringList{kPrihlasteSe});
        QCOMPARE(f.seams.dialogs.calls, 2);
        f.overPrihlaseni();
        QVERIFY(f.okno().Stav.DatovyLimitPreneseno < f.okno().Stav.DatovyLimitCelkem);
    }
};

QTEST_MAIN(UcetSeSluzbouTest)
#include "tst_ucet_se_sluzbou.moc"
