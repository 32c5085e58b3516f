/*
 * Tests AccountStore and AccountChoice against an in-memory settings store and a sealer whose key
 * lives only for the run. Each test fills the store with "name=value" lines, acts through load,
 * choose, add, removeChosen or the password calls, and compares the store's values, the nick list
 * and the chosen slot. The rows document the stored format's edge cases: bad counts and choices,
 * slots shifting on removal, and remembered passwords in sealed and hex forms.
 */
#include "accounts/account_choice.h"
#include "platform/secrets/sodium_sealer.h"
#include "platform/secrets/user_sealer.h"
#include "platform/store/memory_settings_store.h"

#include <QTest>

using platform::SettingsStore;

namespace {

// A store with a sealing key for the run, and a view of the accounts' values
// as "name=value" lines (sealed passwords as "pN=<sealed:password>").
struct Fixture {
    platform::MemorySettingsStore store;
    // Each Fixture makes its own run-only key, so a value sealed by one Fixture does not open in
    // another.
    std::unique_ptr<platform::SecretSealer> sealer = platform::makeRunOnlySealer();
    AccountStore accounts{store, *sealer};
    AccountChoice choice{accounts};

    // "n=2", "u0=A", "p0=hex:616263", "p1=sealed:abc", "vychozi=1"
    void fill(const QStringList& values) {
        // The line "n" is stored under the key's unnamed value. A "sealed:" line goes through
        // rememberPassword with the slot taken from the name, so "p2" seals into slot 2. A "hex:"
        // line is stored as plain text with the prefix stripped.
        for (const QString& line : values) {
            const QString name = line.section(u'=', 0, 0);
            const QString value = line.section(u'=', 1);
            const QString stored = name == u"n" ? QString() : name;
            if (value.startsWith(u"sealed:"))
                QVERIFY(accounts.rememberPassword(name.mid(1).toInt(), value.mid(7)).isEmpty());
            else
                store.writeText(AccountStore::kKey, stored,
                                value.startsWith(u"hex:") ? value.mid(4) : value);
        }
    }

    // Only slots 0 to 3 are listed, in a fixed order, and missing values are left out, so whole
    // lists can be compared. A binary value that does not unseal shows as "sealed:?".
    QStringList values() {
        QStringList lines;
        auto add = [&](const QString& shown, const QString& name) {
            const SettingsStore::Value value = store.read(AccountStore::kKey, name);
            if (const auto* text = std::get_if<QString>(&value))
                lines.append(shown + u'=' + *text);
            else if (const auto* sealed = std::get_if<QByteArray>(&value))
                lines.append(shown + QStringLiteral("=sealed:") +
                             QString::fromLatin1(sealer->unseal(*sealed).value_or("?")));
        };
        add(QStringLiteral("n"), QString());
        for (int slot = 0; slot < 4; ++slot) {
            add(QStringLiteral("u%1").arg(slot), QStringLiteral("u%1").arg(slot));
            add(QStringLiteral("p%1").arg(slot), QStringLiteral("p%1").arg(slot));
        }
        add(QStringLiteral("vychozi"), QStringLiteral("vychozi"));
        return lines;
    }
};

} // namespace

class AccountStoreTest : public QObject {
    Q_OBJECT

private slots:
    // The rows show that a count that is not a number or is negative loads no accounts and chooses
    // -1. A choice of -1, or one past the list, falls to the last entry. A missing or non-numeric
    // choice reads as 0, and nicks missing under a valid count load as empty strings.
    void loadingTheList_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("nicks");
        QTest::addColumn<int>("chosen");
        const QStringList abc{"n=3", "u0=A", "u1=B", "u2=C"};
        QTest::newRow("empty store") << QStringList() << QStringList() << -1;
        QTest::newRow("chosen entry")
            << abc + QStringList{"vychozi=1"} << QStringList{"A", "B", "C"} << 1;
        QTest::newRow("no choice stored reads as 0") << abc << QStringList{"A", "B", "C"} << 0;
        QTest::newRow("choice -1 keeps the last")
            << abc + QStringList{"vychozi=-1"} << QStringList{"A", "B", "C"} << 2;
        QTest::newRow("choice past the list keeps the last")
            << abc + QStringList{"vychozi=3"} << QStringList{"A", "B", "C"} << 2;
        QTest::newRow("choice not a number reads as 0")
            << abc + QStringList{"vychozi=druhy"} << QStringList{"A", "B", "C"} << 0;
        QTest::newRow("count larger than the nicks")
            << QStringList{"n=3", "u0=A", "vychozi=2"} << QStringList{"A", "", ""} << 2;
        QTest::newRow("nicks beyond the count are no accounts")
            << QStringList{"n=1", "u0=A", "u1=B"} << QStringList{"A"} << 0;
        QTest::newRow("count not a number") << QStringList{"n=dva", "u0=A"} << QStringList() << -1;
        QTest::newRow("negative count") << QStringList{"n=-2", "u0=A"} << QStringList() << -1;
        QTest::newRow("count with blanks around")
            << QStringList{"n= 1 ", "u0=A"} << QStringList{"A"} << 0;
    }
    void loadingTheList() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, nicks);
        QFETCH(int, chosen);
        Fixture f;
        f.fill(stored);
        f.choice.load();
        QCOMPARE(f.choice.nicks(), nicks);
        QCOMPARE(f.choice.chosen(), chosen);
        QCOMPARE(f.choice.isEmpty(), nicks.isEmpty());
    }

    // A count of 2147483647 must load no more than kMostAccounts entries rather than try to
    // allocate that many.
    void aHugeCountLoadsABoundedList() {
        Fixture f;
        f.fill({"n=2147483647", "u0=A"});
        f.choice.load();
        QCOMPARE(f.choice.nicks().size(), AccountStore::kMostAccounts);
    }

    // A choice of 5 is outside the two entries, so both the choice and the stored value must stay
    // as they were.
    void choosingWritesTheChoice() {
        Fixture f;
        f.fill({"n=2", "u0=A", "u1=B", "vychozi=0"});
        f.choice.load();
        f.choice.choose(1);
        QCOMPARE(f.choice.chosen(), 1);
        QVERIFY(f.values().contains("vychozi=1"));
        f.choice.choose(5); // not an entry: nothing changes
        QCOMPARE(f.choice.chosen(), 1);
        QVERIFY(f.values().contains("vychozi=1"));
    }

    // The slot offered to the login is always the current count: 0 for an empty store, 2 after two
    // accounts.
    void addingAnAccount_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("askedSlot");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("to an empty store")
            << QStringList() << true << 0 << QStringList{"n=1", "u0=Nový", "vychozi=0"};
        QTest::newRow("after two") << QStringList{"n=2", "u0=A", "u1=B", "vychozi=0"} << true << 2
                                   << QStringList{"n=3", "u0=A", "u1=B", "u2=Nový", "vychozi=2"};
        QTest::newRow("login refused or cancelled")
            << QStringList{"n=1", "u0=A", "vychozi=0"} << false << 1
            << QStringList{"n=1", "u0=A", "vychozi=0"};
    }
    // The callback stands in for the login. Returning a nick writes the count, the nick and the
    // choice of the new slot, while nullopt must leave the store and the choice untouched.
    void addingAnAccount() {
        QFETCH(QStringList, stored);
        QFETCH(bool, loggedIn);
        QFETCH(int, askedSlot);
        QFETCH(QStringList, after);
        Fixture f;
        f.fill(stored);
        f.choice.load();
        const QStringList nicksBefore = f.choice.nicks();
        const int chosenBefore = f.choice.chosen();
        int asked = -1;
        const bool added = f.choice.add([&](int slot) -> std::optional<QString> {
            asked = slot;
            if (!loggedIn)
                return std::nullopt;
            return QStringLiteral("Nový");
        });
        QCOMPARE(added, loggedIn);
        QCOMPARE(asked, askedSlot);
        QCOMPARE(f.values(), after);
        if (loggedIn) {
            QCOMPARE(f.choice.nicks(), nicksBefore + QStringList{"Nový"});
            QCOMPARE(f.choice.chosen(), askedSlot);
        } else {
            QCOMPARE(f.choice.nicks(), nicksBefore);
            QCOMPARE(f.choice.chosen(), chosenBefore);
        }
    }

    // Later slots move down one place, with their passwords in whatever form they have. A hex
    // value moves as the same plain text, and the removed account's password is not left behind in
    // its slot. The choice moves to the entry before the removed one, stays 0 when the first was
    // removed, and becomes -1 with "n=0" when none is left.
    void removingAnAccount_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("nicks");
        QTest::addColumn<int>("chosen");
        QTest::newRow("first of three")
            << QStringList{"n=3", "u0=A", "u1=B", "u2=C", "p2=hex:616263", "vychozi=0"}
            << QStringList{"n=2", "u0=B", "u1=C", "p1=616263", "vychozi=0"} << QStringList{"B", "C"}
            << 0;
        QTest::newRow("the first takes its password, the next has none")
            << QStringList{"n=2", "u0=A", "p0=sealed:heslo", "u1=B", "vychozi=0"}
            << QStringList{"n=1", "u0=B", "vychozi=0"} << QStringList{"B"} << 0;
        QTest::newRow("sealed passwords move unchanged")
            << QStringList{"n=3", "u0=A", "u1=B", "p1=sealed:b", "u2=C", "p2=sealed:c", "vychozi=0"}
            << QStringList{"n=2", "u0=B", "p0=sealed:b", "u1=C", "p1=sealed:c", "vychozi=0"}
            << QStringList{"B", "C"} << 0;
        QTest::newRow("middle of three")
            << QStringList{"n=3", "u0=A", "u1=B", "u2=C", "vychozi=1"}
            << QStringList{"n=2", "u0=A", "u1=C", "vychozi=0"} << QStringList{"A", "C"} << 0;
        QTest::newRow("last of three")
            << QStringList{"n=3", "u0=A", "u1=B", "u2=C", "p2=hex:41", "vychozi=2"}
            << QStringList{"n=2", "u0=A", "u1=B", "vychozi=1"} << QStringList{"A", "B"} << 1;
        QTest::newRow("the only one") << QStringList{"n=1", "u0=A", "p0=sealed:abc", "vychozi=0"}
                                      << QStringList{"n=0", "vychozi=-1"} << QStringList() << -1;
    }
    void removingAnAccount() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, after);
        QFETCH(QStringList, nicks);
        QFETCH(int, chosen);
        Fixture f;
        f.fill(stored);
        f.choice.load();
        f.choice.removeChosen();
        QCOMPARE(f.values(), after);
        QCOMPARE(f.choice.nicks(), nicks);
        QCOMPARE(f.choice.chosen(), chosen);
    }

    // With an empty store nothing is chosen, and removal must write nothing, not even a count of
    // 0.
    void removingWithNothingChosenDoesNothing() {
        Fixture f;
        f.choice.load();
        f.choice.removeChosen();
        QCOMPARE(f.values(), QStringList());
    }

    // Hex text is read as bytes in Windows-1250, in either letter case. Odd-length hex, non-hex
    // text, empty text and a missing value all read as an empty password.
    void readingTheRememberedPassword_data() {
        QTest::addColumn<QString>("stored"); // "p0=…"
        QTest::addColumn<QString>("password");
        QTest::newRow("sealed") << "p0=sealed:tajne"
                                << "tajne";
        QTest::newRow("older hex form") << "p0=hex:616263"
                                        << "abc";
        QTest::newRow("hex in lower case") << "p0=hex:6a69f8ed" << QStringLiteral("jiří");
        QTest::newRow("hex of Windows-1250 bytes") << "p0=hex:4A69F8ED" << QStringLiteral("Jiří");
        QTest::newRow("odd-length hex") << "p0=hex:61626"
                                        << "";
        QTest::newRow("not hex") << "p0=hex:heslo1"
                                 << "";
        QTest::newRow("empty text") << "p0=hex:"
                                    << "";
        QTest::newRow("none") << ""
                              << "";
    }
    void readingTheRememberedPassword() {
        QFETCH(QString, stored);
        QFETCH(QString, password);
        Fixture f;
        if (!stored.isEmpty())
            f.fill({stored});
        QCOMPARE(f.accounts.password(0), password);
    }

    void aSealedValueThatDoesNotOpenIsNoPassword() {
        // Sixteen bytes that were never sealed must read as no password rather than fail.
        Fixture f;
        f.store.writeBinary(AccountStore::kKey, "p0", QByteArray("\x01not sealed here", 16));
        QCOMPARE(f.accounts.password(0), QString());
        // Sealed under a key of another machine.
        Fixture elsewhere;
        elsewhere.fill({"p0=sealed:abc"});
        f.store.writeBinary(AccountStore::kKey, "p0",
                            std::get<QByteArray>(elsewhere.store.read(AccountStore::kKey, "p0")));
        QCOMPARE(f.accounts.password(0), QString());
    }

    // The password must be stored as a binary value in which the plain text does not appear, and
    // must still read back unchanged.
    void aPasswordIsStoredSealedOnly() {
        Fixture f;
        QVERIFY(f.accounts.rememberPassword(1, QStringLiteral("Jiří 1+1")).isEmpty());
        const SettingsStore::Value value = f.store.read(AccountStore::kKey, "p1");
        QVERIFY(std::holds_alternative<QByteArray>(value));
        QVERIFY(!std::get<QByteArray>(value).contains("1+1"));
        QCOMPARE(f.accounts.password(1), QStringLiteral("Jiří 1+1"));
    }

    // When rememberPassword reports a failure, the old hex value of slot 0 must be removed instead
    // of staying as the remembered password.
    void aPasswordThatCannotBeSealedLeavesNoStaleOne() {
        platform::MemorySettingsStore store;
        platform::SodiumSealer noKey({});
        AccountStore accounts(store, noKey);
        store.writeText(AccountStore::kKey, "p0", "616263");
        QVERIFY(!accounts.rememberPassword(0, QStringLiteral("nove")).isEmpty());
        QVERIFY(
            std::holds_alternative<SettingsStore::Missing>(store.read(AccountStore::kKey, "p0")));
    }
};

// The tests need no window system; the moc include is required because AccountStoreTest, a
// Q_OBJECT class, is declared in this file.
QTEST_GUILESS_MAIN(AccountStoreTest)
#include "tst_account_store.moc"
