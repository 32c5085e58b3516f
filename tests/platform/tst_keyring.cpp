// The desktop keyring as a place for the sealing key: reached on a thread of
// its own and given up when it does not answer in time, so that a hanging
// desktop service never holds up the program. The tests never touch a real
// keyring: there is no session bus here, or one that never answers.
#include "platform/secrets/key_file_source.h"
#include "platform/secrets/keyring_key_source.h"
#include "platform/secrets/user_sealer.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;
using platform::KeyLookup;
using platform::KeyringKeySource;
using platform::KeyringReply;

namespace {

// Restores the session bus variable when the test ends.
class BusAddress {
public:
    explicit BusAddress(const QByteArray& value)
        : saved_(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
          had_(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
        if (value.isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", value);
    }
    ~BusAddress() {
        if (had_)
            qputenv("DBUS_SESSION_BUS_ADDRESS", saved_);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

private:
    QByteArray saved_;
    bool had_;
};

} // namespace

class KeyringTest : public QObject {
    Q_OBJECT

private slots:
    void theRequestRunsOnAThreadOfItsOwn() {
        QThread* ranOn = nullptr;
        const std::optional<KeyringReply> reply =
            platform::askWithin(10s, [&](std::function<void(KeyringReply)> answer) {
                ranOn = QThread::currentThread();
                answer({KeyringReply::Outcome::Done, "abc", {}});
            });
        QVERIFY(reply);
        QCOMPARE(reply->data, QByteArray("abc"));
        QVERIFY(ranOn && ranOn != QThread::currentThread());
    }

    // A keyring that does not answer in time counts as not there; its late
    // answer, when it comes, changes nothing and breaks nothing.
    void aKeyringThatDoesNotAnswerIsGivenUp() {
        QElapsedTimer clock;
        clock.start();
        const std::optional<KeyringReply> reply =
            platform::askWithin(200ms, [](std::function<void(KeyringReply)> answer) {
                QTimer::singleShot(800, [answer] {
                    answer({KeyringReply::Outcome::Done, "late", {}});
                });
            });
        QVERIFY(!reply);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QTest::qWait(1500); // the late answer arrives and its thread goes
    }

    void withoutASessionBusThereIsNoKeyring() {
        const BusAddress none{QByteArray()};
        KeyringKeySource keyring(2s);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(keyring.find().state, KeyLookup::State::Unavailable);
        QCOMPARE(keyring.create().state, KeyLookup::State::Unavailable);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    }

    // A bus that takes the connection (into its backlog) and never says a word.
    void aSilentSessionBusHoldsNothingUp() {
        QTemporaryDir dir;
        const QByteArray path = dir.filePath(QStringLiteral("bus")).toLocal8Bit();
        const int bus = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(bus >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(std::size_t(path.size()) < sizeof(address.sun_path));
        std::copy(path.cbegin(), path.cend(), address.sun_path);
        QCOMPARE(::bind(bus, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        QCOMPARE(::listen(bus, 8), 0);
        const BusAddress silent{"unix:path=" + path};
        KeyringKeySource keyring(1s);
        QElapsedTimer clock;
        clock.start();
        const KeyLookup lookup = keyring.find();
        QCOMPARE(lookup.state, KeyLookup::State::Unavailable);
        QVERIFY(!lookup.error.isEmpty());
        // The time limit and a little more, never a bus timeout of 25 s.
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        ::close(bus);
    }

    void theKeyStoreSettingChoosesThePlaces_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("keyringFirst");
        QTest::newRow("not set: the keyring, then the key file") << QString() << true;
        QTest::newRow("keyring") << QStringLiteral("keyring") << true;
        QTest::newRow("file: the key file only") << QStringLiteral("file") << false;
    }
    void theKeyStoreSettingChoosesThePlaces() {
        QFETCH(QString, setting);
        QFETCH(bool, keyringFirst);
        QProcessEnvironment environment;
        if (!setting.isNull())
            environment.insert(QStringLiteral("SNIMORA_KEY_STORE"), setting);
        const auto places = platform::userKeyPlaces(environment);
        QCOMPARE(places.size(), keyringFirst ? std::size_t(2) : std::size_t(1));
        QCOMPARE(dynamic_cast<KeyringKeySource*>(places.front().get()) != nullptr, keyringFirst);
        QVERIFY(dynamic_cast<platform::KeyFileSource*>(places.back().get()));
    }
};

QTEST_GUILESS_MAIN(KeyringTest)
#include "tst_keyring.moc"
