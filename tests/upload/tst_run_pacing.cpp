// What the run says and does over time, as pure rules: the estimate of the
// time left and the pauses before trying the service again.
#include "upload/link_retry.h"
#include "upload/time_left.h"

#include <QTest>

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Registers these types so rows can hold durations and optional pauses.
Q_DECLARE_METATYPE(seconds)
Q_DECLARE_METATYPE(std::optional<seconds>)

class RunPacingTest : public QObject {
    Q_OBJECT

private slots:
    // --- The time left -------------------------------------------------------

    void theEstimateComesFromTheRecentPhotos_data() {
        QTest::addColumn<QList<milliseconds>>("times");
        QTest::addColumn<int>("left");
        QTest::addColumn<milliseconds>("spent");
        QTest::addColumn<seconds>("estimate");

        // Two photos of 10 s each give a mean of 10 s, and 6 left gives 60 s. In "the last five",
        // only the last five 4 s photos count, so 10 left gives 40 s.
        QTest::newRow("two photos of 10 s, 6 left")
            << QList<milliseconds>{10s, 10s} << 6 << 0ms << seconds(60);
        // The mean of the last five only: the slow start no longer counts.
        QTest::newRow("the last five")
            << QList<milliseconds>{100s, 100s, 4s, 4s, 4s, 4s, 4s} << 10 << 0ms << seconds(40);
        // A mean of 10 s times 3 left is 30 s, less the 4 s already spent on the current photo,
        // giving 26 s. In "never negative", 10 s times 1 less 60 s would be -50 s, and the result
        // stays 0.
        QTest::newRow("the photo under way counts")
            << QList<milliseconds>{10s, 10s} << 3 << 4000ms << seconds(26);
        // A photo that takes longer than the mean is no sign of time going back.
        QTest::newRow("never negative")
            << QList<milliseconds>{10s, 10s} << 1 << 60000ms << seconds(0);
        // Nothing left and no measured photos both give 0 rather than a guess.
        QTest::newRow("nothing left") << QList<milliseconds>{10s, 10s} << 0 << 0ms << seconds(0);
        QTest::newRow("no measure") << QList<milliseconds>{} << 8 << 0ms << seconds(0);
        // The row expects 10 s. That fits negative durations counting as zero: the mean of 0 s and
        // 10 s is 5 s, times 2 left.
        QTest::newRow("a clock that went back")
            << QList<milliseconds>{-5000ms, 10s} << 2 << -100ms << seconds(10);
    }

    void theEstimateComesFromTheRecentPhotos() {
        QFETCH(QList<milliseconds>, times);
        QFETCH(int, left);
        QFETCH(milliseconds, spent);
        QFETCH(seconds, estimate);
        QCOMPARE(time_left::estimate(times, left, spent), estimate);
    }

    // The rows show coarser rounding as the time grows. Under a minute the line says "méně než
    // minuta". Short times go to whole minutes (89 s gives 1, 90 s gives 2). Around ten minutes
    // they go in five-minute steps (740 s gives 10, 750 s gives 15). Past an hour, steps are 10
    // minutes, then whole hours.
    void roundedCoarserTheLongerItIs_data() {
        QTest::addColumn<seconds>("estimate");
        QTest::addColumn<QString>("said");

        QTest::newRow("0 s") << seconds(0) << QStringLiteral("zbývá méně než minuta");
        QTest::newRow("59 s") << seconds(59) << QStringLiteral("zbývá méně než minuta");
        QTest::newRow("1 min") << seconds(60) << QStringLiteral("zbývá asi 1 min");
        QTest::newRow("1 min 29 s") << seconds(89) << QStringLiteral("zbývá asi 1 min");
        QTest::newRow("1 min 30 s") << seconds(90) << QStringLiteral("zbývá asi 2 min");
        QTest::newRow("4 min 10 s") << seconds(250) << QStringLiteral("zbývá asi 4 min");
        QTest::newRow("9 min 40 s") << seconds(580) << QStringLiteral("zbývá asi 10 min");
        QTest::newRow("12 min 20 s") << seconds(740) << QStringLiteral("zbývá asi 10 min");
        QTest::newRow("12 min 30 s") << seconds(750) << QStringLiteral("zbývá asi 15 min");
        QTest::newRow("58 min") << seconds(3480) << QStringLiteral("zbývá asi 1 h");
        QTest::newRow("1 h 14 min") << seconds(4440) << QStringLiteral("zbývá asi 1 h 10 min");
        QTest::newRow("1 h 16 min") << seconds(4560) << QStringLiteral("zbývá asi 1 h 20 min");
        QTest::newRow("5 h 57 min") << seconds(21420) << QStringLiteral("zbývá asi 6 h");
    }

    void roundedCoarserTheLongerItIs() {
        QFETCH(seconds, estimate);
        QFETCH(QString, said);
        QCOMPARE(time_left::text(time_left::rounded(estimate)), said);
    }

    // A run of photos that alternate between large and small: the estimate
    // swings about a minute around 4.5 minutes, the line says one value.
    void theLineDoesNotJump_data() {
        QTest::addColumn<QList<seconds>>("estimates");
        QTest::addColumn<QList<seconds>>("shown");

        // The first estimate of 270 s shows 300. A lower rounding then takes the line down to 240
        // at once. Later rises of up to 50 s over 240 leave it there, because they stay within one
        // step.
        QTest::newRow("swinging around a boundary")
            << QList<seconds>{270s, 265s, 275s, 268s, 290s, 262s}
            << QList<seconds>{300s, 240s, 240s, 240s, 240s, 240s};
        QTest::newRow("going down as time passes")
            << QList<seconds>{400s, 330s, 290s, 200s, 100s, 50s, 0s}
            << QList<seconds>{420s, 360s, 300s, 180s, 120s, 0s, 0s};
        // A run that truly slowed down says so: the estimate left the value
        // shown by more than a step.
        QTest::newRow("a real slow-down")
            << QList<seconds>{240s, 290s, 301s, 420s} << QList<seconds>{240s, 240s, 300s, 420s};
        // The shown value rises only when the estimate passes it by more than a step. From 0, 59 s
        // stays put and 61 s moves the line to 60.
        QTest::newRow("up from less than a minute")
            << QList<seconds>{30s, 59s, 61s, 130s} << QList<seconds>{0s, 0s, 60s, 120s};
        // In hour bands the step is 10 minutes. 4300 s passes 3600 by 700 s and moves to 4200,
        // while 3700 s stays at 3600.
        QTest::newRow("coarser bands") << QList<seconds>{3480s, 3700s, 4300s, 2900s}
                                       << QList<seconds>{3600s, 3600s, 4200s, 3000s};
    }

    // steady starts with no shown value and gets back its previous result on each call, as the
    // run's line would.
    void theLineDoesNotJump() {
        QFETCH(QList<seconds>, estimates);
        QFETCH(QList<seconds>, shown);
        std::optional<seconds> now;
        QList<seconds> said;
        for (seconds estimate : estimates) {
            now = time_left::steady(now, estimate);
            said.append(*now);
        }
        QCOMPARE(said, shown);
    }

    // --- Trying the service again --------------------------------------------

    void thePausesGrowThenStayAMinute_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<seconds>("pause");

        // The pause doubles from 5 s after each failure. After 40 s the next 80 s is capped at a
        // minute.
        QTest::newRow("1") << 1 << 5s;
        QTest::newRow("2") << 2 << 10s;
        QTest::newRow("3") << 3 << 20s;
        QTest::newRow("4") << 4 << 40s;
        QTest::newRow("5") << 5 << 60s;
        QTest::newRow("40") << 40 << 60s;
        // Zero failures are treated as the first failure, so the pause is never shorter than 5 s.
        QTest::newRow("0 counts as the first") << 0 << 5s;
    }

    void thePausesGrowThenStayAMinute() {
        QFETCH(int, failures);
        QFETCH(seconds, pause);
        QCOMPARE(link_retry::pauseAfter(failures), pause);
    }

    void noTryStartsAfterHalfAnHour_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<seconds>("sinceDrop");
        QTest::addColumn<std::optional<seconds>>("pause");

        QTest::newRow("at once") << 1 << 0s << std::optional<seconds>(5s);
        QTest::newRow("after the fourth") << 4 << 35s << std::optional<seconds>(40s);
        QTest::newRow("late") << 30 << seconds(29 * 60) << std::optional<seconds>(60s);
        // 31 failures at 29 min 40 s leave 20 s to the half hour, so the minute's pause is cut to
        // 20 s. At 30 minutes or later no pause is given and trying stops.
        QTest::newRow("the last is shortened")
            << 31 << seconds(29 * 60 + 40) << std::optional<seconds>(20s);
        QTest::newRow("half an hour") << 32 << seconds(30 * 60) << std::optional<seconds>();
        QTest::newRow("beyond") << 33 << seconds(31 * 60) << std::optional<seconds>();
    }

    void noTryStartsAfterHalfAnHour() {
        QFETCH(int, failures);
        QFETCH(seconds, sinceDrop);
        QFETCH(std::optional<seconds>, pause);
        QCOMPARE(link_retry::nextPause(failures, sinceDrop), pause);
    }

    // The whole schedule of a link that never comes back: the tries stop at
    // the half hour, and the last one starts exactly then.
    void aLinkThatNeverComesBack() {
        // The try times add up as 5, 15, 35, 75, then 60 s steps (135, 195, …). The loop ends when
        // nextPause gives nothing.
        seconds since(0);
        int failures = 0;
        QList<seconds> firstTries;
        // The count is raised before each call, so the first call passes 1.
        while (const std::optional<seconds> pause = link_retry::nextPause(++failures, since)) {
            since += *pause;
            if (firstTries.size() < 6)
                firstTries.append(since);
        }
        QCOMPARE(firstTries, (QList<seconds>{5s, 15s, 35s, 75s, 135s, 195s}));
        // The last pause is shortened, so the total lands exactly on kGiveUpAfter rather than past
        // it.
        QCOMPARE(since, link_retry::kGiveUpAfter);
    }

    void theWaitIsSaid_data() {
        QTest::addColumn<seconds>("left");
        QTest::addColumn<QString>("said");
        QTest::newRow("20 s") << 20s
                              << QStringLiteral(
                                     "Spojení se službou se přerušilo. Další pokus za 20 s.");
        // A wait of 0 s is shown as 1 s, so the line never announces an immediate retry of 0 s.
        QTest::newRow("never 0 s")
            << 0s << QStringLiteral("Spojení se službou se přerušilo. Další pokus za 1 s.");
    }

    void theWaitIsSaid() {
        QFETCH(seconds, left);
        QFETCH(QString, said);
        QCOMPARE(link_retry::waitingText(left), said);
    }
};

QTEST_GUILESS_MAIN(RunPacingTest)
#include "tst_run_pacing.moc"
