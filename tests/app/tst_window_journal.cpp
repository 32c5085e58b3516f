// The window keeps the journal of its work: what it says when it cannot, what
// a run leaves in it when it stops, closes or is refused, and the history of
// sends. The window over fake HTTP clients with a state folder of its own;
// the kills and the restores against the local service are tst_list_restore's.
#include "app/hlavni.h"
#include "journal/journal.h"
#include "platform/secrets/user_sealer.h"
#include "platform/store/memory_settings_store.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/main_window_access.h"
#include "tests/support/quadrants.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/service_hosts_environment.h"
#include "tests/support/stored_settings.h"
#include "tests/support/window_controls.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using testing_support::FakeAnswer;
using testing_support::FakeHttpClient;
using testing_support::ui;

const QString kNelzeUkladat = QStringLiteral("Seznam fotek nelze průběžně ukládat (");

// The program's windows over fake clients and scripted seams, with its journal
// in `stateFolder`, started as a user with one stored account whose login the
// start-up asks for (nobody answers); then logged in as that account with
// plenty of the data limit left.
struct KeptWindow {
    explicit KeptWindow(const QString& stateFolder,
                        const QStringList& ucty = {QStringLiteral("jirka")}) {
        nastaveni.writeText(QString(), QString(), kNazevAplikace);
        testing_support::storeAccounts(nastaveni, ucty, 0);
        okno = std::make_unique<THlavniForm>(
            MainWindowParts{seams.seams(), nastaveni, http, tajemstvi.get(), stateFolder});
        okno->show();
        okno->FormActivate();
        RunState& stav = testing_support::stav(*okno);
        stav.Sessid = QStringLiteral("0123abcd");
        stav.DatovyLimitPreneseno = 0;
        stav.DatovyLimitCelkem = 100 << 20;
    }

    FakeHttpClient& klient(std::unique_ptr<platform::HttpClient> ServiceClients::*k) {
        return static_cast<FakeHttpClient&>(*(okno->klienti().*k));
    }

    testing_support::ScriptedSeams seams;
    std::unique_ptr<platform::SecretSealer> tajemstvi = platform::makeRunOnlySealer();
    platform::MemorySettingsStore nastaveni;
    testing_support::FakeHttpClientFactory http;
    std::unique_ptr<THlavniForm> okno;
};

} // namespace

class WindowJournalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::forgetServiceHostsInEnvironment(); }

    // Two copies at once would write over each other's list: the second
    // keeps none, leaves the first one's alone, and says so once.
    void aSecondRunningCopySaysItKeepsNoJournal() {
        QTemporaryDir dir;
        KeptWindow prvni(dir.path());
        QVERIFY2(prvni.seams.messages.shown.isEmpty(),
                 qPrintable(prvni.seams.messages.texts().join('|')));
        const QString fotka = dir.filePath(QStringLiteral("a.png"));
        QVERIFY(testing_support::quadrants(300, 200).save(fotka));
        prvni.okno->PridejFotku(fotka);
        QCoreApplication::processEvents();
        const QByteArray denikPrvni = [&] {
            QFile f(journal::Journal(dir.path()).path());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!denikPrvni.isEmpty());

        KeptWindow druha(dir.path());
        QCOMPARE(druha.seams.messages.shown.size(), 1);
        QVERIFY2(druha.seams.messages.shown[0].text.startsWith(
                     kNelzeUkladat + QStringLiteral("program už běží v jiném okně")),
                 qPrintable(druha.seams.messages.shown[0].text));
        QVERIFY(!druha.seams.messages.shown[0].text.contains(QLatin1Char('\n')));
        druha.okno->PridejFotku(fotka);
        druha.okno->OdeberFotku(0);
        QCoreApplication::processEvents();
        QCOMPARE(druha.seams.messages.shown.size(), 1);
        QFile f(journal::Journal(dir.path()).path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), denikPrvni);
    }
};

QTEST_MAIN(WindowJournalTest)
#include "tst_window_journal.moc"
