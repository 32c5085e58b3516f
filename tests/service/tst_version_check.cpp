/*
 * Tests the start-up version check end to end against fakes. Each Start builds a scripted HTTP
 * client and scripted seams, queues one service answer and possibly one button press, then calls
 * version_check::run with a fixed clock and Czech short dates. The tests first pin down how
 * splitAnswer cuts the service's text into tokens. They then check which answers lead to a
 * question at all, what that question says, and what Yes, No and Cancel leave in the settings
 * store. Several Starts can share one MemorySettingsStore, which is how the later tests replay a
 * second program start and check when the same version is asked about again.
 */
#include "platform/store/memory_settings_store.h"
#include "service/version_check.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/scripted_seams.h"

#include <QTest>

using platform::MessageAnswer;
using testing_support::FakeAnswer;

// Registered as meta types so that QTest data columns can carry scripted answers and button
// presses.
Q_DECLARE_METATYPE(FakeAnswer)
Q_DECLARE_METATYPE(MessageAnswer)

namespace {

const QString kRunning = QStringLiteral("1.0.1.5");
// Fixed day on the scripted clock, and the silence dates below are counted from it: Cancel gives
// 14.12.2024 and No gives 13.12.2025.
const QDate kToday(2024, 12, 13);

// One start of the program as far as the check sees it: a service, the
// store that outlives the start, a person who answers, and a fixed day.
struct Start {
    testing_support::FakeHttpClient client;
    testing_support::ScriptedSeams seams;
    // A reference, so that several Starts can share one store the way successive program starts
    // share their settings.
    platform::SettingsStore& store;

    // Czech short dates are the form in which the check writes and reads version_date, and in
    // which the tests build their expected values.
    static platform::ShortDateForm kDates() { return platform::ShortDateForm(QLocale("cs_CZ")); }

    // The whole check runs inside the constructor, so the browser result, the clock (08:30 of the
    // given day), the single queued answer and the optional button must all be set before run is
    // called. With no person given, no button is queued.
    Start(platform::SettingsStore& store, QDate today, const FakeAnswer& answer,
          std::optional<MessageAnswer> person = std::nullopt, bool browserOpens = true)
        : store(store) {
        seams.browser.opens = browserOpens;
        seams.clock.current = QDateTime(today, QTime(8, 30));
        client.answerWith({answer});
        if (person)
            seams.messages.answers.enqueue(*person);
        const platform::Seams all = seams.seams();
        const version_check::Context context{client, store, all, kDates()};
        version_check::run(context, kRunning);
    }

    // True when any message was shown, which also counts an error message shown after the
    // question.
    bool asked() const { return !seams.messages.shown.isEmpty(); }
};

// A well-formed announcement: the version, a blank, a web address and a line break.
FakeAnswer announcing(const QByteArray& version) {
    return FakeAnswer::ok(version + " http://www.snimora.cz/download/\r\n");
}

// Reads a value under the empty group. Anything that is not text, including an absent value, comes
// back as (missing), so one comparison covers both cases.
QString stored(const platform::SettingsStore& store, const QString& name) {
    const auto value = store.read(QString(), name);
    return std::holds_alternative<QString>(value) ? std::get<QString>(value)
                                                  : QStringLiteral("(missing)");
}

} // namespace

class VersionCheckTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pins one splitting rule. Blanks and control characters separate tokens, but 0x7f
    // does not and becomes a token of its own. A quoted token may hold blanks, and a doubled quote
    // stands for one quote. A quoted token ends at its closing quote even without a separator, so
    // "a"b c gives a, b, c.
    void answersSplitIntoTokens_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("blank and line break") << "1.0.2.0 http://x/\r\n"
                                              << QStringList{"1.0.2.0", "http://x/"};
        QTest::newRow("line break between")
            << "1.0.2.0\nhttp://x/" << QStringList{"1.0.2.0", "http://x/"};
        QTest::newRow("runs of control characters")
            << QString("\t\x01 1.0.2.0\x1f\x0b http://x/ \x7f")
            << QStringList{"1.0.2.0", "http://x/", "\x7f"};
        QTest::newRow("quoted, with blanks and a doubled quote")
            << "\"2.0 \"\"beta\"\"\" http://x/" << QStringList{"2.0 \"beta\"", "http://x/"};
        QTest::newRow("a quoted token ends at its quote")
            << "\"a\"b c" << QStringList{"a", "b", "c"};
        QTest::newRow("unterminated quote runs to the end") << "1 \"a b" << QStringList{"1", "a b"};
        QTest::newRow("empty quotes") << "\"\" x" << QStringList{"", "x"};
        QTest::newRow("a quote inside a token is plain") << "a\"b c" << QStringList{"a\"b", "c"};
        // The explicit length of 19 keeps the NUL and the text after it inside the QString, so the
        // row really tests that splitting stops at the NUL.
        QTest::newRow("the text ends at NUL")
            << QString::fromUtf8("1.0 http://x/\0 more", 19) << QStringList{"1.0", "http://x/"};
        // Empty or all-separator input yields no tokens rather than one empty token. Contrast the
        // empty quotes row, which does yield an empty token.
        QTest::newRow("nothing") << "" << QStringList{};
        QTest::newRow("white space only") << " \r\n\t" << QStringList{};
    }
    void answersSplitIntoTokens() {
        QFETCH(QString, answer);
        QFETCH(QStringList, tokens);
        QCOMPARE(version_check::splitAnswer(answer), tokens);
    }

    // The service's answer alone decides whether there is anything to ask.
    void onlyAnotherVersionWithAWebAddressIsAskedAbout_data() {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("asked");
        QTest::newRow("the running version") << FakeAnswer::ok("1.0.1.5 http://x/ \r\n") << false;
        QTest::newRow("another version") << announcing("1.0.2.0") << true;
        QTest::newRow("separated by a line break") << FakeAnswer::ok("1.0.2.0\nhttp://x/") << true;
        QTest::newRow("an older version too") << announcing("1.0.0.9") << true;
        QTest::newRow("exact text: a leading zero differs") << announcing("1.0.1.05") << true;
        QTest::newRow("one token") << FakeAnswer::ok("1.0.2.0") << false;
        QTest::newRow("three tokens") << FakeAnswer::ok("1.0.2.0 http://x/ now") << false;
        QTest::newRow("nothing") << FakeAnswer::ok() << false;
        // A 500 fails in the fake even though its body would qualify, so the body of an error page
        // is not read as an announcement.
        QTest::newRow("an error page") << FakeAnswer::withStatus(500, "2.0 http://x/") << false;
        QTest::newRow("no connection") << FakeAnswer::noResponse() << false;
        // Start sets no onRedirect on the fake, so a 3xx answer comes back as a failed request and
        // nothing is asked.
        QTest::newRow("a redirect") << FakeAnswer::redirect("http://elsewhere/") << false;
        QTest::newRow("a local file") << FakeAnswer::ok("2.0 file:///etc/passwd") << false;
        QTest::newRow("a script") << FakeAnswer::ok("2.0 javascript:alert(1)") << false;
        QTest::newRow("a bare path") << FakeAnswer::ok("2.0 /usr/bin/xterm") << false;
        QTest::newRow("https") << FakeAnswer::ok("2.0 https://www.snimora.cz/") << true;
    }
    void onlyAnotherVersionWithAWebAddressIsAskedAbout() {
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, asked);
        platform::MemorySettingsStore store;
        Start start(store, kToday, answer);
        QCOMPARE(start.asked(), asked);
        // One plain GET: this check follows none of the other requests' rules.
        QCOMPARE(start.client.log, QStringList{"GET /uploader/newestversion.php"});
        // A check that asks nothing must also write nothing, so an unusable answer never starts a
        // silence.
        if (!asked)
            QCOMPARE(store.valueCount(), 0);
    }

    void theQuestionNamesTheVersionAndTheAddress() {
        platform::MemorySettingsStore store;
        // The version is quoted so that it keeps its blank, and the address follows a CRLF. Both
        // appear verbatim in the question text below.
        Start start(store, kToday, FakeAnswer::ok("\"2.0 beta\"\r\nhttp://www.snimora.cz/a?b=1"));
        QCOMPARE(start.seams.messages.shown.size(), 1);
        const platform::Message& question = start.seams.messages.shown.first();
        QCOMPARE(question.text, QStringLiteral("Nová verze programu (2.0 beta)\n"
                                               "je dostupná ke stažení na adrese\n"
                                               "http://www.snimora.cz/a?b=1\n\n"
                                               "Stáhnout nyní?"));
        QCOMPARE(question.caption, QStringLiteral("Nová verze"));
        QCOMPARE(question.icon, platform::MessageIcon::Warning);
        QCOMPARE(question.buttons, platform::MessageButtons::YesNoCancel);
    }

    void yesOpensTheAddressForgetsAndEnds_data() {
        QTest::addColumn<bool>("browserOpens");
        QTest::newRow("the browser opens it") << true;
        // Then the user gets the address to copy before the program ends.
        QTest::newRow("no browser can be started") << false;
    }
    void yesOpensTheAddressForgetsAndEnds() {
        QFETCH(bool, browserOpens);
        platform::MemorySettingsStore store;
        // Values as an earlier No or Cancel would leave them, plus a value under the empty name
        // that Yes must leave in place.
        store.writeText(QString(), "version_check", "1.0.2.0");
        store.writeText(QString(), "version_date", "01.01.2020");
        store.writeText(QString(), QString(), "Snimora nahrávač");
        Start start(store, kToday, announcing("1.0.2.0"), MessageAnswer::Yes, browserOpens);
        QVERIFY(start.asked());
        QCOMPARE(start.seams.browser.opened, QStringList{"http://www.snimora.cz/download/"});
        // When no browser can be started, a second message captioned Chyba shows the address so
        // that it can be copied. The quit is requested in either case.
        QCOMPARE(start.seams.messages.shown.size(), browserOpens ? 1 : 2);
        if (!browserOpens) {
            const platform::Message& m = start.seams.messages.shown.last();
            QCOMPARE(m.caption, QStringLiteral("Chyba"));
            QVERIFY(m.text.endsWith(QStringLiteral("\n\nhttp://www.snimora.cz/download/")));
        }
        QCOMPARE(stored(store, "version_check"), QStringLiteral("(missing)"));
        QCOMPARE(stored(store, "version_date"), QStringLiteral("(missing)"));
        QCOMPARE(stored(store, QString()), QStringLiteral("Snimora nahrávač"));
        QCOMPARE(start.seams.application.quitRequests, 1);
    }

    void noAndCancelStoreTheVersionAndTheLastSilentDay_data() {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("lastSilentDay");
        // Cancel keeps quiet until tomorrow and No for 365 days: 13.12.2024 + 1 = 14.12.2024, and
        // 13.12.2024 + 365 = 13.12.2025. Across a leap day, 10.01.2028 + 365 = 09.01.2029, so the
        // span is counted in days, not as a calendar year.
        QTest::newRow("Cancel") << MessageAnswer::Cancel << kToday << "14.12.2024";
        QTest::newRow("No") << MessageAnswer::No << kToday << "13.12.2025";
        QTest::newRow("Cancel on New Year's Eve")
            << MessageAnswer::Cancel << QDate(2024, 12, 31) << "01.01.2025";
        QTest::newRow("No in a leap year")
            << MessageAnswer::No << QDate(2028, 1, 10) << "09.01.2029";
    }
    void noAndCancelStoreTheVersionAndTheLastSilentDay() {
        QFETCH(MessageAnswer, answer);
        QFETCH(QDate, today);
        QFETCH(QString, lastSilentDay);
        platform::MemorySettingsStore store;
        Start start(store, today, announcing("1.0.2.0"), answer);
        QVERIFY(start.asked());
        QCOMPARE(stored(store, "version_check"), QStringLiteral("1.0.2.0"));
        QCOMPARE(stored(store, "version_date"), lastSilentDay);
        // Neither No nor Cancel opens anything or ends the program.
        QVERIFY(start.seams.browser.opened.isEmpty());
        QCOMPARE(start.seams.application.quitRequests, 0);
    }

    // The same version is asked about again only after the silence.
    void theQuestionComesBackAfterTheSilence_data() {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QDate>("firstDay");
        QTest::addColumn<int>("daysLater");
        QTest::addColumn<bool>("askedAgain");
        const QDate newYearsEve(2024, 12, 31);
        // The stored day is the last silent day, inclusive. After Cancel on 13.12 the check stays
        // quiet on 13.12 and 14.12 and asks on 15.12. After No, the 365th day is still quiet and
        // the 366th day asks.
        QTest::newRow("Cancel, same day") << MessageAnswer::Cancel << kToday << 0 << false;
        QTest::newRow("Cancel, next day") << MessageAnswer::Cancel << kToday << 1 << false;
        QTest::newRow("Cancel, the day after") << MessageAnswer::Cancel << kToday << 2 << true;
        QTest::newRow("Cancel over New Year, next day")
            << MessageAnswer::Cancel << newYearsEve << 1 << false;
        QTest::newRow("Cancel over New Year, the day after")
            << MessageAnswer::Cancel << newYearsEve << 2 << true;
        QTest::newRow("No, next day") << MessageAnswer::No << kToday << 1 << false;
        QTest::newRow("No, 365 days") << MessageAnswer::No << kToday << 365 << false;
        QTest::newRow("No, 366 days") << MessageAnswer::No << kToday << 366 << true;
        // Yes removes the stored version, so the very next start asks again.
        QTest::newRow("Yes, next start") << MessageAnswer::Yes << kToday << 0 << true;
    }
    void theQuestionComesBackAfterTheSilence() {
        QFETCH(MessageAnswer, answer);
        QFETCH(QDate, firstDay);
        QFETCH(int, daysLater);
        QFETCH(bool, askedAgain);
        platform::MemorySettingsStore store;
        // The first start must ask, otherwise it would store nothing and the second start would
        // test nothing.
        QVERIFY(Start(store, firstDay, announcing("1.0.2.0"), answer).asked());

        // Same store, a later clock, and no button queued.
        Start later(store, firstDay.addDays(daysLater), announcing("1.0.2.0"));
        QCOMPARE(later.asked(), askedAgain);
        // A quiet start leaves the last day as the first start wrote it: firstDay + 365 after No,
        // or firstDay + 1 after Cancel.
        if (!askedAgain)
            QCOMPARE(stored(store, "version_date"), Start::kDates().write(firstDay.addDays(
                                                        answer == MessageAnswer::No ? 365 : 1)));
    }

    void anotherNewVersionIsAskedAboutAtOnce() {
        platform::MemorySettingsStore store;
        QVERIFY(Start(store, kToday, announcing("1.0.2.0"), MessageAnswer::No).asked());
        // A different version is asked about inside the first version's silence. Cancel then
        // replaces both values, with the day counted from 14.12.2024 to 15.12.2024.
        Start next(store, kToday.addDays(1), announcing("1.0.3.0"), MessageAnswer::Cancel);
        QVERIFY(next.asked());
        QCOMPARE(stored(store, "version_check"), QStringLiteral("1.0.3.0"));
        QCOMPARE(stored(store, "version_date"), QStringLiteral("15.12.2024"));
    }

    // A last day that is missing or cannot be read in today's form is no
    // reason to keep quiet: the question is asked.
    void aMissingOrUnreadableDayIsAskedAbout_data() {
        QTest::addColumn<QVariant>("storedDay"); // invalid = missing
        QTest::newRow("missing") << QVariant();
        QTest::newRow("empty") << QVariant(QString());
        // If this were read as a date it would lie far in the future and keep the check quiet, so
        // the question being asked shows it is not read in this form.
        QTest::newRow("American form") << QVariant(QStringLiteral("12/31/2030"));
        QTest::newRow("words") << QVariant(QStringLiteral("zítra"));
        QTest::newRow("a two-digit year") << QVariant(QStringLiteral("31.12.30"));
        QTest::newRow("binary") << QVariant(QByteArray("\x01\x02", 2));
    }
    void aMissingOrUnreadableDayIsAskedAbout() {
        QFETCH(QVariant, storedDay);
        platform::MemorySettingsStore store;
        store.writeText(QString(), "version_check", "1.0.2.0");
        // The binary row stores bytes, so a date is present but is not text. The missing row
        // writes no date at all.
        if (storedDay.typeId() == QMetaType::QString)
            store.writeText(QString(), "version_date", storedDay.toString());
        else if (storedDay.typeId() == QMetaType::QByteArray)
            store.writeBinary(QString(), "version_date", storedDay.toByteArray());
        QVERIFY(Start(store, kToday, announcing("1.0.2.0")).asked());
    }
};

// Runs without a GUI: every message and browser call goes through the scripted seams.
QTEST_GUILESS_MAIN(VersionCheckTest)
#include "tst_version_check.moc"
