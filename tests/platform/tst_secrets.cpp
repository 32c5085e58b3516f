/*
 * Tests SodiumSealer, which seals byte strings with a key it gets from an ordered list of
 * SealingKeySource places. Most tests build a sealer over a KeyFileSource in a temporary directory
 * and seal values. They check the sealed layout: one version byte, 24 nonce bytes, 16 more bytes,
 * then one byte per input byte. They also check that unsealing gives the input back, and that
 * damaged or foreign input unseals to nothing. Other tests check what the key file must look like
 * on disk, and how the sealer moves on to the next place when one cannot answer.
 */
#include "platform/secrets/key_file_source.h"
#include "platform/secrets/memory_key_source.h"
#include "platform/secrets/sodium_sealer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using platform::KeyFileSource;
using platform::KeyLookup;
using platform::SodiumSealer;

namespace {

// Builds a sealer whose only key place is the file at path. Two calls on the same path share the
// key stored there, which the tests use to act as a later run of the program.
std::unique_ptr<SodiumSealer> sealerWithKeyFile(const QString& path) {
    std::vector<std::unique_ptr<platform::SealingKeySource>> places;
    places.push_back(std::make_unique<KeyFileSource>(path));
    return std::make_unique<SodiumSealer>(std::move(places));
}

// Uses lstat, so a link reports its own mode rather than its target's. The mask drops the type
// bits: a regular file with mode 0100600 gives 0600. If lstat fails, info stays zeroed and 0 is
// returned.
mode_t modeOf(const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// A place that never answers, as a desktop without a keyring.
class AbsentKeyring final : public platform::SealingKeySource {
public:
    // Counts every call so a test can check how often the sealer asked this place.
    KeyLookup find() override {
        ++asked;
        return KeyLookup::unavailable(QStringLiteral("no keyring"));
    }
    KeyLookup create() override { return KeyLookup::unavailable(QStringLiteral("no keyring")); }
    int asked = 0;
};

} // namespace

class SecretsTest : public QObject {
    Q_OBJECT

    // One key for the rows of a table, made on first use.
    QTemporaryDir keyDir_;
    // Made lazily by sealer(), so all rows of a data-driven table, and its data function, share
    // one key file in keyDir_.
    std::unique_ptr<SodiumSealer> sealer_;
    SodiumSealer& sealer() {
        if (!sealer_)
            sealer_ = sealerWithKeyFile(keyDir_.filePath(QStringLiteral("klic")));
        return *sealer_;
    }

private slots:
    void sealedBytesOpenAgainAndCarryVersionAndNonce() {
        QTemporaryDir dir;
        const QString keyFile = dir.filePath(QStringLiteral("data/klic"));
        auto sealer = sealerWithKeyFile(keyFile);

        const QByteArray password("tajn\xe9 heslo");
        const platform::SealResult first = sealer->seal(password);
        QVERIFY2(first.ok(), qPrintable(first.error));
        // With this 11-byte password the sealed value is 1 + 24 + 16 + 11 = 52 bytes.
        QCOMPARE(first.sealed.size(), 1 + 24 + 16 + password.size());
        QCOMPARE(static_cast<unsigned char>(first.sealed.at(0)), SodiumSealer::kFormVersion);
        QVERIFY(!first.sealed.contains(password));
        // A fresh nonce every time: the same password never looks the same twice.
        const platform::SealResult second = sealer->seal(password);
        // Bytes 1 to 24 are the nonce, so two seals must differ there.
        QVERIFY(first.sealed.mid(1, 24) != second.sealed.mid(1, 24));

        QCOMPARE(sealer->unseal(first.sealed), password);
        QCOMPARE(sealer->unseal(second.sealed), password);
        // Another run of the program finds the same key in the file.
        QCOMPARE(sealerWithKeyFile(keyFile)->unseal(first.sealed), password);
        // An empty value must round-trip to an empty array, not to nullopt.
        QCOMPARE(sealer->unseal(sealer->seal({}).sealed), QByteArray());
    }

    // The umask is set to 0 before the key is made, so the 0600 checked later must come from the
    // source itself and not from a strict umask. The missing folders a/b must also be created on
    // the way.
    void theKeyFileIsTheUsersAlone() {
        QTemporaryDir dir;
        const QString keyFile = dir.filePath(QStringLiteral("a/b/klic"));
        ::umask(0);
        QVERIFY(sealerWithKeyFile(keyFile)->seal("x").ok());
        ::umask(022);
        QCOMPARE(modeOf(keyFile), mode_t(0600));
        // The key is stored as 32 raw bytes.
        QCOMPARE(QFileInfo(keyFile).size(), 32);
        // Only the key file itself may be left in its folder.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("a/b"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("klic")});
    }

    // Every damaged row is derived from one good value, so each row differs from a valid seal in
    // one way only. For "abc" that value is 1 + 24 + 16 + 3 = 44 bytes long.
    void whatCannotBeUnsealedIsNoSecret_data() {
        QTest::addColumn<QByteArray>("sealed");
        const QByteArray good = sealer().seal("abc").sealed;
        QCOMPARE(sealer().unseal(good), QByteArray("abc"));
        QByteArray flipped = good;
        flipped[flipped.size() - 1] = char(flipped.at(flipped.size() - 1) ^ 1);
        QByteArray nonceChanged = good;
        // Byte 5 lies inside the nonce, which spans bytes 1 to 24.
        nonceChanged[5] = char(nonceChanged.at(5) ^ 0x40);
        QByteArray otherVersion = good;
        otherVersion[0] = 2;
        QTemporaryDir elsewhere;
        const QByteArray otherKey =
            sealerWithKeyFile(elsewhere.filePath(QStringLiteral("klic")))->seal("abc").sealed;

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("version only") << QByteArray(1, '\x01');
        QTest::newRow("cut short") << good.left(good.size() - 1);
        // 25 bytes are the version byte and the nonce with nothing after them.
        QTest::newRow("header without box") << good.left(25);
        QTest::newRow("one bit of the box changed") << flipped;
        QTest::newRow("nonce changed") << nonceChanged;
        QTest::newRow("unknown version") << otherVersion;
        QTest::newRow("sealed with another key") << otherKey;
        QTest::newRow("old hex text") << QByteArray("616263");
    }
    void whatCannotBeUnsealedIsNoSecret() {
        QFETCH(QByteArray, sealed);
        // unseal returns an optional; every row must give nullopt rather than wrong bytes.
        QCOMPARE(sealer().unseal(sealed), std::nullopt);
    }

    // kind picks how the key path is spoiled; reason is a fragment that the error text must
    // contain.
    void anUnsafeKeyFileIsNotUsed_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("readable by the group") << "0640"
                                               << "jiní uživatelé";
        QTest::newRow("readable by all") << "0604"
                                         << "jiní uživatelé";
        QTest::newRow("writable by the group") << "0620"
                                               << "jiní uživatelé";
        QTest::newRow("too short") << "short"
                                   << "poškozený";
        QTest::newRow("a link to a key") << "link"
                                         << "odkaz";
        QTest::newRow("a folder") << "folder"
                                  << "obyčejný soubor";
        QTest::newRow("a pipe") << "fifo"
                                << "obyčejný soubor";
    }
    void anUnsafeKeyFileIsNotUsed() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString keyFile = dir.filePath(QStringLiteral("klic"));
        const QByteArray local = QFile::encodeName(keyFile);
        QByteArray sealedBefore;
        // Kinds starting with '0' are octal modes. A good key is made and used first, then its
        // mode is loosened. For example, "0640" becomes 0640 octal, which lets the group read the
        // file.
        if (kind.startsWith(u'0')) {
            auto sealer = sealerWithKeyFile(keyFile);
            sealedBefore = sealer->seal("abc").sealed;
            QCOMPARE(::chmod(local.constData(), kind.toUInt(nullptr, 8)), 0);
        } else if (kind == u"short") {
            QFile file(keyFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Ten bytes, fewer than the 32 a key has, and with safe owner-only permissions.
            file.write("0123456789");
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        } else if (kind == u"link") {
            const QString real = dir.filePath(QStringLiteral("skutecny"));
            sealedBefore = sealerWithKeyFile(real)->seal("abc").sealed;
            // keyFile becomes a link to a valid key, so the refusal can only come from it being a
            // link.
            QVERIFY(QFile::link(real, keyFile));
        } else if (kind == u"folder") {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("klic")));
        } else if (kind == u"fifo") {
            QCOMPARE(::mkfifo(local.constData(), 0600), 0);
        }

        // A new sealer, so no key from the setup above is already held.
        auto sealer = sealerWithKeyFile(keyFile);
        const platform::SealResult result = sealer->seal("abc");
        QVERIFY(!result.ok());
        QVERIFY(result.sealed.isEmpty());
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
        QVERIFY2(result.error.contains(keyFile), qPrintable(result.error));
        // Values sealed while the file was still good must not open either, so the key left in the
        // spoiled file is not used.
        if (!sealedBefore.isEmpty())
            QCOMPARE(sealer->unseal(sealedBefore), std::nullopt);
    }

    void aPlaceThatDoesNotAnswerIsAskedOnceAndTheNextTakesOver() {
        QTemporaryDir dir;
        const QString keyFile = dir.filePath(QStringLiteral("klic"));
        // Ownership of keyring passes to places at the next line, so the raw pointer stays valid
        // for as long as sealer lives.
        auto* keyring = new AbsentKeyring;
        std::vector<std::unique_ptr<platform::SealingKeySource>> places;
        places.emplace_back(keyring);
        places.push_back(std::make_unique<KeyFileSource>(keyFile));
        SodiumSealer sealer(std::move(places));

        const QByteArray sealed = sealer.seal("abc").sealed;
        QCOMPARE(sealer.unseal(sealed), QByteArray("abc"));
        // Across one seal and one unseal, the first place was asked only once, and the file place
        // took over.
        QCOMPARE(keyring->asked, 1);
        QVERIFY(QFileInfo::exists(keyFile));
    }

    void aValueSealedByTheFallbackOpensOnceTheKeyringIsBack() {
        QTemporaryDir dir;
        const QString keyFile = dir.filePath(QStringLiteral("klic"));
        const QByteArray sealedWithFile = sealerWithKeyFile(keyFile)->seal("abc").sealed;

        std::vector<std::unique_ptr<platform::SealingKeySource>> places;
        places.push_back(std::make_unique<platform::MemoryKeySource>()); // the keyring, now back
        places.push_back(std::make_unique<KeyFileSource>(keyFile));
        SodiumSealer sealer(std::move(places));
        const QByteArray sealedWithKeyring = sealer.seal("xyz").sealed;

        // The file key still opens values sealed while the file was the only place, even though
        // the first place now answers.
        QCOMPARE(sealer.unseal(sealedWithFile), QByteArray("abc"));
        QCOMPARE(sealer.unseal(sealedWithKeyring), QByteArray("xyz"));
        // A file-only sealer cannot open the new value, so it was sealed with the first place's
        // key and not the file's.
        QCOMPARE(sealerWithKeyFile(keyFile)->unseal(sealedWithKeyring), std::nullopt);
    }

    void withoutAnyPlaceNothingIsSealed() {
        // With an empty list of places, sealing fails and gives no bytes.
        SodiumSealer sealer({});
        const platform::SealResult result = sealer.seal("abc");
        QVERIFY(!result.ok());
        QVERIFY(result.sealed.isEmpty());
    }
};

QTEST_GUILESS_MAIN(SecretsTest)
#include "tst_secrets.moc"
