// The account as a user meets it: the real window (offscreen), the real
// libcurl client, passwords sealed under a key file of the test's own, and the
// local service started as a process. The service's demo account is "demo"
// with the password "demo".
#include "app/dialogs/prihlaseni.h"
#include "app/hlavni.h"
#include "app/widgets/click_label.h"
#include "tests/support/stored_settings.h"
#include "tests/support/window_controls.h"
#include "tests/support/window_on_service.h"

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

struct UcetSeSluzbou : testing_support::WindowOnService {
    QList<UkazanyDialog> dialogy;

    // The stored account "demo" with the given remembered password (none when
    // empty), sealed under a key file; the windows are made but the start-up
    // has not run yet.
    explicit UcetSeSluzbou(const QString& heslo, const QStringList& argumentySluzby = {})
        : WindowOnService({.rememberedPassword = heslo,
                           .serviceArguments = argumentySluzby,
                           .keys = KeySource::KeyFile,
                           .limits = platform::HttpLimits{std::chrono::seconds(10),
                                                          std::chrono::seconds(10)}}) {}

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
        const QString fotka = folder.filePath(QStringLiteral("fotka.jpg"));
        QImage obrazek(64, 48, QImage::Format_RGB32);
        obrazek.fill(Qt::darkGreen);
        QVERIFY(obrazek.save(fotka, "JPG"));
        okno().PridejFotku(fotka);
        QCOMPARE(okno().pocetFotek(), 1);
    }

    void spust() { start(); }

    // The figures the service itself gives for the session.
    QString popisekSluzby() {
        const QPair<qint64, qint64> cisla = service.dataLimit(okno().stav().Sessid.toLatin1());
        return popisekLimitu(cisla.first, cisla.second);
    }

    void overPrihlaseni() {
        QVERIFY(!okno().stav().Sessid.isEmpty());
        QCOMPARE(okno().stav().Prezdivka, QStringLiteral("demo"));
        QVERIFY(ui(okno()).InfoPrihlaseniNe->isHidden());
        QVERIFY(!ui(okno()).InfoPrihlaseniAnoHodnota->isHidden());
        QCOMPARE(ui(okno()).InfoPrihlaseniAnoHodnota->text(), QStringLiteral("demo"));
        QVERIFY(!ui(okno()).InfoDatovyLimit->isHidden());
        QCOMPARE(ui(okno()).InfoDatovyLimit->text(), popisekSluzby());
        QVERIFY(!ui(okno()).LinkDatovyLimit->isHidden());
        QCOMPARE(ui(okno()).LinkDatovyLimit->palette().color(QPalette::WindowText),
                 QColor(0, 0, 255));
        QCOMPARE(okno().pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        QVERIFY(!seams.cursor.hourglass);
    }
};

} // namespace

class AccountOnServiceTest : public QObject {
    Q_OBJECT

private slots:
    void startUpWithTheRememberedPasswordLogsInWithoutADialog() {
        UcetSeSluzbou f(QStringLiteral("demo"));
        QVERIFY2(f.service.ok(), qPrintable(f.service.errorText()));

        f.spust();

        QCOMPARE(f.seams.dialogs.calls, 0);
        QCOMPARE(f.seams.messages.texts(), QStringList());
        f.overPrihlaseni();
        // The password was stored sealed, and nothing of it in the clear.
        const platform::SettingsStore::Value hodnota =
            testing_support::storedAccountValue(f.settings, QStringLiteral("p0"));
        QVERIFY(std::holds_alternative<QByteArray>(hodnota));
        const QByteArray ulozeno = std::get<QByteArray>(hodnota);
        QVERIFY(!ulozeno.isEmpty());
        QVERIFY(!ulozeno.contains("demo"));
    }

    void aWrongRememberedPasswordIsRefusedAndTheDialogComesWithTheNickFixed() {
        UcetSeSluzbou f(QStringLiteral("spatne"));
        QVERIFY2(f.service.ok(), qPrintable(f.service.errorText()));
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
        QCOMPARE(f.okno().ucty().password(0), QStringLiteral("spatne"));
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
        QVERIFY2(f.service.ok(), qPrintable(f.service.errorText()));
        f.spust();
        const QString stara = f.okno().stav().Sessid;
        QVERIFY(!stara.isEmpty());
        if (pokracovat)
            f.pridejFotku();

        QThread::msleep(3500);
        QCOMPARE(f.service.dataLimit(stara.toLatin1()), (QPair<qint64, qint64>(-1, -1)));
        QTest::mouseClick(pokracovat ? static_cast<QWidget*>(ui(f.okno()).VyberFotekTlacitkoNext)
                                     : ui(f.okno()).Hlavicka1,
                          Qt::LeftButton);

        const QString nova = f.okno().stav().Sessid;
        QVERIFY(!nova.isEmpty());
        QVERIFY(nova != stara);
        QCOMPARE(f.seams.dialogs.calls, 0); // the remembered password logged in again
        QCOMPARE(f.seams.messages.texts(), QStringList());
        const QStringList otevreno{
            QStringLiteral("http://127.0.0.1:%1/%2/unewest.php").arg(f.service.port()).arg(nova)};
        QCOMPARE(f.seams.browser.opened, pokracovat ? QStringList() : otevreno);
        f.overPrihlaseni();
    }

    void continueLogsInAndChecksTheLimit() {
        UcetSeSluzbou f{QString()}; // no remembered password
        QVERIFY2(f.service.ok(), qPrintable(f.service.errorText()));
        f.spust(); // the user cancels the start-up's login dialog
        QVERIFY(f.okno().stav().Sessid.isEmpty());
        QVERIFY(!ui(f.okno()).InfoPrihlaseniNe->isHidden());
        QVERIFY(ui(f.okno()).InfoDatovyLimit->isHidden());
        f.pridejFotku();
        f.odpovezDialogu(QString(), QStringLiteral("demo"));

        QTest::mouseClick(ui(f.okno()).VyberFotekTlacitkoNext, Qt::LeftButton);

        QCOMPARE(f.seams.messages.texts(), QStringList{kPrihlasteSe});
        QCOMPARE(f.seams.dialogs.calls, 2);
        f.overPrihlaseni();
        QVERIFY(f.okno().stav().DatovyLimitPreneseno < f.okno().stav().DatovyLimitCelkem);
    }
};

QTEST_MAIN(AccountOnServiceTest)
#include "tst_account_on_service.moc"
