// The desktop's message bus: each piece against a bus the test starts and a
// small fake of the service it talks to, and each silent without its service.
#include "platform/desktop_bus/application_service.h"
#include "platform/desktop_bus/desktop_notifications.h"
#include "platform/desktop_bus/launcher_entry.h"
#include "platform/desktop_bus/network_watch.h"
#include "platform/desktop_bus/sleep_inhibitor.h"
#include "tests/support/fake_inhibit_portal.h"
#include "tests/support/fake_logind.h"
#include "tests/support/fake_network_manager.h"
#include "tests/support/fake_notification_server.h"
#include "tests/support/launcher_listener.h"
#include "tests/support/private_bus.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using platform::DesktopBus;
using platform::SleepInhibitor;
using testing_support::PrivateBus;

// Registers the holder enum with Qt's meta-type system, so QTest::addColumn and QFETCH can carry
// it as a data column in the portal test.
Q_DECLARE_METATYPE(SleepInhibitor::Holder)

namespace {

// Passed to every inhibitor and notifier. Logind's request and the portal's reason option are
// compared against these exact strings, so the letters outside ASCII must cross the bus unchanged.
const QString kWho = QStringLiteral("Snimora nahrávač");
const QString kWhy = QStringLiteral("Nahrávají se fotky");
// The well-known name that every ApplicationService test tries to own; activateAndForeignUris also
// checks the object path derived from it.
const QString kBusName = QStringLiteral("cz.snimora.nahravac");

// A place no file is at, for a machine outside a sandbox.
const QString kNoSandbox = QStringLiteral("/nonexistent/.flatpak-info");

// Packs the five inhibitor inputs in the order Parts takes them: system bus, session bus, who,
// why, then the sandbox marker path. A default-constructed DesktopBus, written {}, is what the
// tests use for "no bus".
SleepInhibitor::Parts inhibitorParts(const DesktopBus& system, const DesktopBus& session,
                                     const QString& sandboxMarker = kNoSandbox) {
    return {system, session, kWho, kWhy, sandboxMarker};
}

// Lets the bus carry what is on its way: a call, its answer, a signal.
void letTheBusWork() {
    // Twenty waits of 5 ms keep the event loop running for about 100 ms, so queued calls, replies
    // and signals get delivered. It is used where a test checks that something did not happen,
    // which a QTRY poll cannot show.
    for (int i = 0; i < 20; ++i)
        QTest::qWait(5);
}

} // namespace

// Each slot starts its own PrivateBus and fake services and destroys them on return, so no test
// depends on the machine's own buses or on what an earlier slot left behind.
class DesktopBusTest : public QObject {
    Q_OBJECT

private slots:
    // --- Keeping the machine awake ---------------------------------------------

    void logindHoldsTheLockUntilItIsReleased() {
        // The private bus plays the system bus. The fake logind has a connection of its own, apart
        // from the "program" connection the inhibitor uses, so the Inhibit call travels over the
        // bus as it would to a real service.
        PrivateBus system;
        QVERIFY2(system.isRunning(), qPrintable(system.failure()));
        testing_support::FakeLogind logind(system.connection(QStringLiteral("logind")));
        QVERIFY(logind.isRegistered());

        SleepInhibitor inhibitor(inhibitorParts(system.desktopBus(QStringLiteral("program")), {}));
        inhibitor.hold();
        // hold() returns before logind answers, so the holder is polled until the reply has been
        // handled.
        QTRY_COMPARE(inhibitor.holder(), SleepInhibitor::Holder::Logind);
        QCOMPARE(logind.locksHeld(), 1);
        QCOMPARE(logind.requests().size(), 1);
        const auto& request = logind.requests().first();
        // These are the four arguments of logind's Inhibit call: what to block, who asks, why, and
        // the mode.
        QCOMPARE(request.what, QStringLiteral("sleep:idle"));
        QCOMPARE(request.who, kWho);
        QCOMPARE(request.why, kWhy);
        QCOMPARE(request.mode, QStringLiteral("block"));

        // A second hold while holding asks for nothing more.
        inhibitor.hold();
        // There is no change to poll for here, so the test waits a fixed time and then checks that
        // the request count is still one.
        letTheBusWork();
        QCOMPARE(logind.requests().size(), 1);

        inhibitor.release();
        // Checked without polling: release takes effect at once on the program's side, and the
        // fake already counts the lock as gone when the call returns.
        QCOMPARE(inhibitor.holder(), SleepInhibitor::Holder::None);
        QCOMPARE(logind.locksHeld(), 0);

        // And a new run takes a new lock.
        inhibitor.hold();
        // After a release the inhibitor can hold again. A fresh Inhibit request is sent rather
        // than reusing the ended lock.
        QTRY_COMPARE(inhibitor.holder(), SleepInhibitor::Holder::Logind);
        QCOMPARE(logind.locksHeld(), 1);
    }

    void theLockEndsWithTheProgram() {
        PrivateBus system;
        QVERIFY2(system.isRunning(), qPrintable(system.failure()));
        testing_support::FakeLogind logind(system.connection(QStringLiteral("logind")));
        {
            // Destroyed while holding, the inhibitor gives the lock back, so the count is zero
            // once the scope closes.
            SleepInhibitor inhibitor(
                inhibitorParts(system.desktopBus(QStringLiteral("program")), {}));
            inhibitor.hold();
            QTRY_COMPARE(logind.locksHeld(), 1);
        }
        QCOMPARE(logind.locksHeld(), 0);

        // Killed, the program releases nothing itself: the descriptor does it.
        QProcess holder;
        // Forwarding stderr puts the helper's diagnostics in the test log, while stdout stays
        // captured so the test can read "held".
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // SLEEP_LOCK_HOLDER is a string macro that names the helper program. The helper gets the
        // private bus address as its only argument.
        holder.start(QStringLiteral(SLEEP_LOCK_HOLDER), {system.address()});
        QVERIFY(holder.waitForStarted());
        QByteArray said;
        // Output is collected into said, because each readAllStandardOutput drains only what has
        // arrived and "held" may come in pieces. The 20-second limit allows for process start-up.
        QTRY_VERIFY_WITH_TIMEOUT((said += holder.readAllStandardOutput()).contains("held"), 20000);
        QCOMPARE(logind.locksHeld(), 1);
        // kill() gives the helper no chance to call release or run destructors. The count can drop
        // only because the process's descriptors close with it.
        holder.kill();
        QVERIFY(holder.waitForFinished());
        QTRY_COMPARE(logind.locksHeld(), 0);
    }

    // A logind that answers late never holds up the program, and a lock that
    // arrives after the run ended is given back at once.
    void aLateLockIsGivenBack() {
        PrivateBus system;
        QVERIFY2(system.isRunning(), qPrintable(system.failure()));
        testing_support::FakeLogind logind(system.connection(QStringLiteral("logind")));
        // With holdAnswers set, the fake keeps each Inhibit reply back until answerHeld is called.
        logind.holdAnswers = true;

        SleepInhibitor inhibitor(inhibitorParts(system.desktopBus(QStringLiteral("program")), {}));
        inhibitor.hold();
        // Asking, right after hold(), shows that hold does not wait for logind's reply.
        QCOMPARE(inhibitor.holder(), SleepInhibitor::Holder::Asking);
        QTRY_COMPARE(logind.requests().size(), 1);
        inhibitor.release();
        // The reply now brings a lock to a run that has already ended.
        logind.answerHeld();
        letTheBusWork();
        // Both stay at zero: the inhibitor closed the late lock as soon as it arrived instead of
        // taking it up.
        QCOMPARE(inhibitor.holder(), SleepInhibitor::Holder::None);
        QCOMPARE(logind.locksHeld(), 0);
    }

    // Inside a sandbox the portal comes first; outside it stands in for a
    // logind that is missing or refuses.
    void thePortalHoldsWhereLogindDoesNot_data() {
        QTest::addColumn<bool>("sandboxed");
        QTest::addColumn<bool>("logindThere");
        QTest::addColumn<bool>("logindRefuses");
        QTest::addColumn<SleepInhibitor::Holder>("holder");

        // Rows: outside a sandbox logind wins whenever it grants, and the portal is used when
        // logind is absent or refuses. Inside a sandbox the portal is chosen even though logind
        // would grant.
        QTest::newRow("outside, logind")
            << false << true << false << SleepInhibitor::Holder::Logind;
        QTest::newRow("outside, no logind")
            << false << false << false << SleepInhibitor::Holder::Portal;
        QTest::newRow("outside, logind refuses")
            << false << true << true << SleepInhibitor::Holder::Portal;
        QTest::newRow("sandbox, both") << true << true << false << SleepInhibitor::Holder::Portal;
    }

    void thePortalHoldsWhereLogindDoesNot() {
        QFETCH(bool, sandboxed);
        QFETCH(bool, logindThere);
        QFETCH(bool, logindRefuses);
        QFETCH(SleepInhibitor::Holder, holder);

        PrivateBus system;
        PrivateBus session;
        QVERIFY2(system.isRunning() && session.isRunning(), qPrintable(system.failure()));
        // Kept optional so the "no logind" row leaves the system bus with nobody answering
        // logind's calls.
        std::optional<testing_support::FakeLogind> logind;
        if (logindThere) {
            logind.emplace(system.connection(QStringLiteral("logind")));
            // refuse makes the fake answer Inhibit with an error instead of a lock.
            logind->refuse = logindRefuses;
        }
        // The portal is present in every row, so each row shows which service the inhibitor
        // picked, not merely which one existed.
        testing_support::FakeInhibitPortal portal(session.connection(QStringLiteral("portal")));
        QVERIFY(portal.isRegistered());

        QTemporaryDir sandbox;
        // The marker path is passed in every row, but the file exists only for sandboxed rows. An
        // empty file is enough, since nothing is written into it.
        const QString marker = sandbox.filePath(QStringLiteral(".flatpak-info"));
        if (sandboxed) {
            QFile file(marker);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        SleepInhibitor inhibitor(inhibitorParts(system.desktopBus(QStringLiteral("program")),
                                                session.desktopBus(QStringLiteral("program")),
                                                marker));
        inhibitor.hold();
        QTRY_COMPARE(inhibitor.holder(), holder);
        if (holder == SleepInhibitor::Holder::Portal) {
            // active counts the portal inhibitions currently open; exactly one is expected.
            QCOMPARE(portal.active(), 1);
            QCOMPARE(portal.flags().first(), uint(4 | 8)); // suspend and idle
            QCOMPARE(portal.options().first().value(QStringLiteral("reason")).toString(), kWhy);
            // In a sandbox logind is never asked at all, not just outranked by the portal.
            if (sandboxed)
                QCOMPARE(logind->requests().size(), 0);
            inhibitor.release();
            // Unlike logind's lock, the portal's inhibition ends through a bus call, so the count
            // is polled.
            QTRY_COMPARE(portal.active(), 0);
        } else {
            // When logind holds, the portal is not asked as well.
            QCOMPARE(portal.active(), 0);
            QCOMPARE(logind->locksHeld(), 1);
        }
    }

    void withoutAServiceNothingHappens() {
        PrivateBus system;
        QVERIFY2(system.isRunning(), qPrintable(system.failure()));
        // A bus where nobody answers ...
        SleepInhibitor nobody(inhibitorParts(system.desktopBus(QStringLiteral("program")), {}));
        nobody.hold();
        // With a bus but nobody answering, the failure comes back over the bus, so the holder is
        // polled until it settles at None.
        QTRY_COMPARE(nobody.holder(), SleepInhibitor::Holder::None);
        // ... and no bus at all.
        SleepInhibitor noBus(inhibitorParts({}, {}));
        noBus.hold();
        // With no bus no call can be made, so None holds at once, without polling.
        QCOMPARE(noBus.holder(), SleepInhibitor::Holder::None);
        // Releasing an inhibitor that never held must not fail.
        noBus.release();
    }

    // --- Notifications --------------------------------------------------------

    void aNoticeReachesTheServer_data() {
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("sent");

        // The text has <, > and &, which a markup-reading server needs escaped, and non-ASCII
        // quotes, which pass through unchanged.
        const QString album = QStringLiteral("Do alba „Léto <2024> & moře“.");
        QTest::newRow("server reads markup")
            << true << album << QStringLiteral("Do alba „Léto &lt;2024&gt; &amp; moře“.");
        // A server without body-markup gets the text exactly as given.
        QTest::newRow("plain server") << false << album << album;
    }

    void aNoticeReachesTheServer() {
        QFETCH(bool, markup);
        QFETCH(QString, body);
        QFETCH(QString, sent);

        PrivateBus session;
        QVERIFY2(session.isRunning(), qPrintable(session.failure()));
        testing_support::FakeNotificationServer server(
            session.connection(QStringLiteral("server")));
        QVERIFY(server.isRegistered());
        // Removing body-markup from the advertised capabilities turns the fake into a plain-text
        // server.
        if (!markup)
            server.capabilities.removeAll(QStringLiteral("body-markup"));

        // Parts: the bus, the application name, the icon, and the value of the desktop-entry hint.
        platform::DesktopNotifications notifications({session.desktopBus(QStringLiteral("program")),
                                                      kWho, QStringLiteral("snimora-nahravac"),
                                                      QStringLiteral("snimora-nahravac")});
        letTheBusWork(); // the server's capabilities
        notifications.show(
            {QStringLiteral("Fotky jsou nahrané"),
             body,
             {{QStringLiteral("prohlednout"), QStringLiteral("Prohlédnout fotky")}}});
        QTRY_COMPARE(server.notices().size(), 1);
        const auto& notice = server.notices().first();
        QCOMPARE(notice.applicationName, kWho);
        QCOMPARE(notice.icon, QStringLiteral("snimora-nahravac"));
        QCOMPARE(notice.summary, QStringLiteral("Fotky jsou nahrané"));
        QCOMPARE(notice.body, sent);
        // Actions are sent flattened, each key followed by its label.
        QCOMPARE(notice.actions,
                 (QStringList{QStringLiteral("prohlednout"), QStringLiteral("Prohlédnout fotky")}));
        QCOMPARE(notice.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("snimora-nahravac"));
        // The first notice replaces nothing, so replacesId is zero.
        QCOMPARE(notice.replacesId, uint(0));
    }

    // One notice at a time; only the buttons of this program's notice count.
    void aButtonOfTheNoticeComesBack() {
        PrivateBus session;
        QVERIFY2(session.isRunning(), qPrintable(session.failure()));
        testing_support::FakeNotificationServer server(
            session.connection(QStringLiteral("server")));
        platform::DesktopNotifications notifications(
            {session.desktopBus(QStringLiteral("program")), kWho, {}, {}});
        QSignalSpy pressed(&notifications, &platform::DesktopNotifications::actionInvoked);

        notifications.show({QStringLiteral("první"), {}, {}});
        QTRY_COMPARE(server.notices().size(), 1);
        letTheBusWork(); // the id comes back
        notifications.show({QStringLiteral("druhá"), {}, {}});
        QTRY_COMPARE(server.notices().size(), 2);
        const uint id = server.notices().first().id;
        // The second show names the first notice's id as the one to replace, which keeps a single
        // notice on screen.
        QCOMPARE(server.notices().last().replacesId, id);
        letTheBusWork();

        // An action for an id this program never got back is ignored. Only the following call is
        // counted.
        server.invokeAction(id + 100, QStringLiteral("prohlednout"));
        server.invokeAction(id, QStringLiteral("prohlednout"), QStringLiteral("token-1"));
        QTRY_COMPARE(pressed.size(), 1);
        QCOMPARE(pressed.first().at(0).toString(), QStringLiteral("prohlednout"));
        // The activation token comes through as the signal's second argument.
        QCOMPARE(pressed.first().at(1).toString(), QStringLiteral("token-1"));

        // Once the server closed it, the notice has no buttons any more.
        server.closeNotice(id);
        letTheBusWork();
        // The same id after the close notice no longer counts, so the spy stays at one.
        server.invokeAction(id, QStringLiteral("prohlednout"));
        letTheBusWork();
        QCOMPARE(pressed.size(), 1);
    }

    // Neither notifier has a server to reach. The test passes if show() returns without blocking
    // or crashing, as there is nothing to compare.
    void withoutANotificationServerNothingIsShown() {
        PrivateBus session;
        QVERIFY2(session.isRunning(), qPrintable(session.failure()));
        platform::DesktopNotifications onEmptyBus(
            {session.desktopBus(QStringLiteral("program")), kWho, {}, {}});
        onEmptyBus.show({QStringLiteral("nikdo"), {}, {}});
        platform::DesktopNotifications noBus({{}, kWho, {}, {}});
        noBus.show({QStringLiteral("nikdo"), {}, {}});
        letTheBusWork();
    }

    // --- Progress on the taskbar button --------------------------------------

    void theButtonShowsProgressByWholePercents() {
        PrivateBus session;
        QVERIFY2(session.isRunning(), qPrintable(session.failure()));
        testing_support::LauncherListener dock(session.connection(QStringLiteral("dock")));
        QVERIFY(dock.isListening());
        {
            platform::LauncherEntry entry(session.desktopBus(QStringLiteral("program")),
                                          QStringLiteral("snimora-nahravac.desktop"));
            // 220/660 is exactly one third, or 33 %, which gives the first update.
            entry.showProgress(220, 660);
            // 221/660 is about 33.5 %, still 33 whole percent, so no update is sent.
            entry.showProgress(221, 660); // still 33 %
            // 440/660 is 66 %, the second update.
            entry.showProgress(440, 660);
            QTRY_COMPARE(dock.updates().size(), 2);
            const auto& first = dock.updates().first();
            QCOMPARE(first.applicationUri,
                     QStringLiteral("application://snimora-nahravac.desktop"));
            QCOMPARE(first.properties.value(QStringLiteral("progress-visible")).toBool(), true);
            // The value sent is the exact ratio 1/3, not 0.33: whole percents only decide whether
            // an update is sent.
            QVERIFY(qAbs(first.properties.value(QStringLiteral("progress")).toDouble() - 1.0 / 3) <
                    1e-9);
            entry.clear();
            // The second clear finds nothing shown and sends nothing, so the total reaches three,
            // not four.
            entry.clear();
            QTRY_COMPARE(dock.updates().size(), 3);
            QCOMPARE(dock.updates().last().properties.value(QStringLiteral("progress-visible")),
                     QVariant(false));
            // 660/660 sends a fourth update and leaves progress showing when the entry is
            // destroyed.
            entry.showProgress(660, 660);
        }
        // A progress still shown goes with the entry.
        QTRY_COMPARE(dock.updates().size(), 5);
        QCOMPARE(dock.updates().last().properties.value(QStringLiteral("progress-visible")),
                 QVariant(false));

        // Without a bus, every call must do nothing.
        platform::LauncherEntry noBus({}, QStringLiteral("snimora-nahravac.desktop"));
        noBus.showProgress(1, 2);
        noBus.clear();
    }

    // --- The link coming back ----------------------------------------------------

    void backOnlineWhenTheStateRisesIntoAConnectedOne_data() {
        QTest::addColumn<QList<uint>>("states");
        QTest::addColumn<int>("backOnline");

        // Expected counts: 70, 20, 40, 70 rises into a connected state twice; 20, 50, 70 counts
        // both 50 and 70; a repeated 70 counts once; the states 10, 20 and 40 never count.
        QTest::newRow("dropped and back") << QList<uint>{70, 20, 40, 70} << 2;
        QTest::newRow("still connecting") << QList<uint>{20, 40} << 0;
        QTest::newRow("local, then the internet") << QList<uint>{20, 50, 70} << 2;
        QTest::newRow("said twice") << QList<uint>{20, 70, 70} << 1;
        QTest::newRow("asleep") << QList<uint>{10, 20} << 0;
    }

    void backOnlineWhenTheStateRisesIntoAConnectedOne() {
        QFETCH(QList<uint>, states);
        QFETCH(int, backOnline);

        PrivateBus system;
        QVERIFY2(system.isRunning(), qPrintable(system.failure()));
        testing_support::FakeNetworkManager manager(system.connection(QStringLiteral("nm")));
        QVERIFY(manager.isRegistered());
        platform::NetworkWatch watch(system.desktopBus(QStringLiteral("program")));
        QSignalSpy online(&watch, &platform::NetworkWatch::backOnline);
        // Lets the watch subscribe before the first state change, which would otherwise be missed.
        letTheBusWork();
        for (uint state : states)
            manager.changeState(state);
        letTheBusWork();
        // For rows that expect zero the comparison passes at once. The wait before it is what
        // gives a stray signal time to arrive.
        QTRY_COMPARE(online.size(), backOnline);
    }

    // Another program saying the same on the bus is no NetworkManager.
    void onlyNetworkManagerIsHeard() {
        PrivateBus system;
        QVERIFY2(system.isRunning(), qPrintable(system.failure()));
        testing_support::FakeNetworkManager manager(system.connection(QStringLiteral("nm")));
        platform::NetworkWatch watch(system.desktopBus(QStringLiteral("program")));
        QSignalSpy online(&watch, &platform::NetworkWatch::backOnline);
        letTheBusWork();
        // Same path, interface, member and argument as the fake's signal, but sent from another
        // connection.
        QDBusMessage impostor = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/NetworkManager"),
            QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("StateChanged"));
        impostor << uint(70);
        system.connection(QStringLiteral("impostor")).send(impostor);
        letTheBusWork();
        // The watch counts only signals from the connection that is NetworkManager on the bus, so
        // the copy is ignored.
        QCOMPARE(online.size(), 0);
        manager.changeState(70);
        QTRY_COMPARE(online.size(), 1);
    }

    // --- One program per session -----------------------------------------------

    void aSecondStartHandsItsFilesToTheFirst() {
        PrivateBus session;
        QVERIFY2(session.isRunning(), qPrintable(session.failure()));
        platform::ApplicationService first(session.desktopBus(QStringLiteral("first")), kBusName);
        // The first instance on an empty bus gets the name.
        QCOMPARE(first.claim(), platform::ApplicationService::Claim::Ours);
        QSignalSpy opened(&first, &platform::ApplicationService::filesOpened);
        QSignalSpy activated(&first, &platform::ApplicationService::activated);

        platform::ApplicationService second(session.desktopBus(QStringLiteral("second")), kBusName);
        // The name is already owned, so this instance must hand over instead of running.
        QCOMPARE(second.claim(), platform::ApplicationService::Claim::Taken);
        // Names a URI must escape, and letters outside ASCII.
        const QStringList files{QStringLiteral("/home/u/Dovolená 2024/moře #1.jpg"),
                                QStringLiteral("/tmp/100% ?.png")};
        bool answered = false;
        // The call waits for the first program, which answers from this very
        // event loop: the second start runs on a thread of its own here.
        QThread* caller = QThread::create([&] {
            // handOver sends the paths and the two-part activation token, then waits up to 10
            // seconds; it returns true once the first instance has answered.
            answered = second.handOver(
                files, {QStringLiteral("wl-token"), QStringLiteral("x11-id_TIME42")},
                std::chrono::seconds(10));
        });
        caller->start();
        // QTRY keeps this thread's event loop running while it polls, so the first instance can
        // answer. Blocking on caller->wait() would stop that loop, and the call could only time
        // out.
        QTRY_VERIFY(caller->isFinished());
        delete caller;
        QVERIFY(answered);
        QCOMPARE(opened.size(), 1);
        // The paths come back exactly as given, even though their blanks, #, % and ? must be
        // escaped on the way.
        QCOMPARE(opened.first().at(0).toStringList(), files);
        const auto token = opened.first().at(1).value<platform::ActivationToken>();
        QCOMPARE(token.wayland, QStringLiteral("wl-token"));
        QCOMPARE(token.x11, QStringLiteral("x11-id_TIME42"));
        // Opening files does not also emit activated.
        QCOMPARE(activated.size(), 0);
    }

    // A start with no files, a launcher's or the desktop's own Activate,
    // brings the window forward; URIs that are no local files are left out.
    void activateAndForeignUris() {
        PrivateBus session;
        QVERIFY2(session.isRunning(), qPrintable(session.failure()));
        platform::ApplicationService first(session.desktopBus(QStringLiteral("first")), kBusName);
        QCOMPARE(first.claim(), platform::ApplicationService::Claim::Ours);
        QSignalSpy opened(&first, &platform::ApplicationService::filesOpened);
        QSignalSpy activated(&first, &platform::ApplicationService::activated);
        QDBusConnection desktop = session.connection(QStringLiteral("desktop"));
        // The path is the bus name with each dot turned into a slash and a leading slash added.
        const QString path = platform::ApplicationService::objectPath(kBusName);
        QCOMPARE(path, QStringLiteral("/cz/snimora/nahravac"));

        QDBusMessage activate = QDBusMessage::createMethodCall(
            kBusName, path, QStringLiteral("org.freedesktop.Application"),
            QStringLiteral("Activate"));
        // The desktop-startup-id entry of the platform data becomes the token's X11 part.
        activate << QVariantMap{{QStringLiteral("desktop-startup-id"), QStringLiteral("id1")}};
        // The call is asynchronous because the answer comes from this thread's own event loop.
        desktop.asyncCall(activate);
        QTRY_COMPARE(activated.size(), 1);
        QCOMPARE(activated.first().at(0).value<platform::ActivationToken>().x11,
                 QStringLiteral("id1"));

        QDBusMessage open = QDBusMessage::createMethodCall(
            kBusName, path, QStringLiteral("org.freedesktop.Application"), QStringLiteral("Open"));
        // Only the file URI survives, turned into a plain local path. The web URI and the string
        // that is not a URI are dropped.
        open << QStringList{QStringLiteral("https://example.com/a.jpg"),
                            QStringLiteral("file:///tmp/b.jpg"), QStringLiteral("not a uri")}
             << QVariantMap{};
        desktop.asyncCall(open);
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened.first().at(0).toStringList(), QStringList{QStringLiteral("/tmp/b.jpg")});

        // Nothing to open at all is a plain activation.
        open.setArguments(
            {QStringList{QStringLiteral("https://example.com/a.jpg")}, QVariantMap{}});
        // Here the only URI is a web one, so nothing is left to open and the call counts as an
        // activation.
        desktop.asyncCall(open);
        QTRY_COMPARE(activated.size(), 2);
        QCOMPARE(opened.size(), 1);
    }

    void theNameIsFreeOnceTheFirstHasGone() {
        PrivateBus session;
        QVERIFY2(session.isRunning(), qPrintable(session.failure()));
        {
            platform::ApplicationService first(session.desktopBus(QStringLiteral("first")),
                                               kBusName);
            // The first instance is destroyed at the end of this scope, which lets its name go.
            QCOMPARE(first.claim(), platform::ApplicationService::Claim::Ours);
        }
        platform::ApplicationService next(session.desktopBus(QStringLiteral("next")), kBusName);
        // The name is free again, so a new instance owns it.
        QCOMPARE(next.claim(), platform::ApplicationService::Claim::Ours);
    }

    // Without a session bus every start is a program of its own.
    void withoutASessionBusEveryStartIsItsOwn() {
        platform::ApplicationService alone({}, kBusName);
        // A default-constructed bus reports NoBus instead of Ours or Taken.
        QCOMPARE(alone.claim(), platform::ApplicationService::Claim::NoBus);
        // With no bus, handOver fails at once instead of waiting out the timeout.
        QVERIFY(!alone.handOver({QStringLiteral("/tmp/a.jpg")}, {}, std::chrono::seconds(1)));
    }

    // The session bus is joined only where the session has one: never one the
    // D-Bus library would start for the X display.
    void theSessionBusIsOnlyTheSessionsOwn() {
        QTemporaryDir runtime;
        // No session address is set, the runtime folder is empty, and an X display is named: the
        // case where the library could start a bus for the display.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("DISPLAY", ":97");
        QVERIFY(!DesktopBus::session().isConnected());

        PrivateBus session;
        QVERIFY2(session.isRunning(), qPrintable(session.failure()));
        // With an address of a running bus in the environment, session() connects.
        qputenv("DBUS_SESSION_BUS_ADDRESS", session.address().toUtf8());
        QVERIFY(DesktopBus::session().isConnected());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(DesktopBusTest)
#include "tst_desktop_bus.moc"
