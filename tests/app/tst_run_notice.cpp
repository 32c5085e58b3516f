// The notice at the end of a run nobody watched, and the note of photos that
// wait for the choose step: the Czech texts with their numbers.
#include "app/desktop/photo_handover.h"
#include "app/desktop/run_notice.h"

#include <QTest>

using namespace std::chrono_literals;
using run_notice::Outcome;

// Registers Summary with Qt's meta-type system so that QTest::addColumn and QFETCH can carry it as
// test data.
Q_DECLARE_METATYPE(run_notice::Summary)

class RunNoticeTest : public QObject {
    Q_OBJECT

private slots:
    void whatTheNoticeSays_data() {
        QTest::addColumn<run_notice::Summary>("summary");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("viewButton");

        // 432'013'312 bytes ÷ 1'048'576 gives exactly 412,0 MB. 4'330'000 ms is 72 min 10 s, which
        // shows as "1 h 12 min", so seconds are dropped once there are minutes.
        QTest::newRow("all sent")
            << run_notice::Summary{Outcome::Complete,          300, 300, 432'013'312, 4'330'000ms,
                                   QStringLiteral("Dovolená"), {}}
            << QStringLiteral("Fotky jsou nahrané")
            << QStringLiteral("Do alba „Dovolená“ jste nahráli 300 fotek (412,0 MB) za 1 h 12 min.")
            << true;
        // 52'429 bytes is about 0,05 MB, which shows rounded up to 0,1. 3'900 ms shows as "3 s",
        // so the part-second is cut off rather than rounded. One photo takes the form "fotku".
        QTest::newRow("one photo")
            << run_notice::Summary{Outcome::Complete,     1, 1, 52'429, 3'900ms,
                                   QStringLiteral("Psi"), {}}
            << QStringLiteral("Fotky jsou nahrané")
            << QStringLiteral("Do alba „Psi“ jste nahráli 1 fotku (0,1 MB) za 3 s.") << true;
        // Counts from 2 to 4 take "fotky". A whole 14 minutes shows without hours or seconds.
        QTest::newRow("three photos")
            << run_notice::Summary{Outcome::Complete,     3, 3, 3 * 1048576, 14 * 60'000ms,
                                   QStringLiteral("Psi"), {}}
            << QStringLiteral("Fotky jsou nahrané")
            << QStringLiteral("Do alba „Psi“ jste nahráli 3 fotky (3,0 MB) za 14 min.") << true;
        // The message's line break becomes a space, and the counts follow on a new line as "12 z
        // 300". 36'910'000 bytes is about 35,199 MB, shown as 35,2. 61 minutes shows as "1 h 1
        // min".
        QTest::newRow("stopped by a failure")
            << run_notice::Summary{Outcome::Failed,
                                   12,
                                   300,
                                   36'910'000,
                                   61 * 60'000ms,
                                   QStringLiteral("Dovolená"),
                                   QStringLiteral("Fotku se nepodařilo uložit na server.\n"
                                                  "(Server odmítl přijmout fotku.)")}
            << QStringLiteral("Nahrávání se zastavilo kvůli chybě")
            << QStringLiteral("Fotku se nepodařilo uložit na server. (Server odmítl přijmout "
                              "fotku.)\nDo alba „Dovolená“ jste nahráli 12 z 300 fotek "
                              "(35,2 MB) za 1 h 1 min.")
            << true;
        // With nothing sent, the counts line becomes the "žádná fotka" sentence, and there is no
        // button to view photos.
        QTest::newRow("stopped at the first photo")
            << run_notice::Summary{Outcome::Failed,
                                   0,
                                   1,
                                   0,
                                   2'000ms,
                                   QStringLiteral("Psi"),
                                   QStringLiteral("Zdrojová fotka nebyla nalezena.")}
            << QStringLiteral("Nahrávání se zastavilo kvůli chybě")
            << QStringLiteral("Zdrojová fotka nebyla nalezena.\nDo alba „Psi“ se nenahrála "
                              "žádná fotka.")
            << false;
        // Without a message, the body is only the counts line. Zero bytes and zero time still show
        // as "0,0 MB" and "0 s".
        QTest::newRow("stopped without a message of its own")
            << run_notice::Summary{Outcome::Failed, 2, 5, 0, 0ms, QStringLiteral("Psi"), {}}
            << QStringLiteral("Nahrávání se zastavilo kvůli chybě")
            << QStringLiteral("Do alba „Psi“ jste nahráli 2 z 5 fotek (0,0 MB) za 0 s.") << true;
        // The data limit has a title of its own. The body uses the "z" form even though 1 of 1 was
        // sent. 59'999 ms shows as "59 s".
        QTest::newRow("the data limit")
            << run_notice::Summary{Outcome::DataLimit,    1, 1, 1048576, 59'999ms,
                                   QStringLiteral("Psi"), {}}
            << QStringLiteral("Nahrávání se zastavilo: datový limit je vyčerpán")
            << QStringLiteral("Do alba „Psi“ jste nahráli 1 z 1 fotky (1,0 MB) za 59 s.") << true;
    }

    void whatTheNoticeSays() {
        QFETCH(run_notice::Summary, summary);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(bool, viewButton);

        const platform::DesktopNotice notice = run_notice::notice(summary);
        QCOMPARE(notice.summary, title);
        QCOMPARE(notice.body, body);
        // The view button is present exactly when the notice has any actions, so a row with false
        // demands an empty action list.
        QCOMPARE(notice.actions.isEmpty(), !viewButton);
        if (viewButton) {
            // The first action pairs the kViewPhotos identifier with its Czech label.
            QCOMPARE(notice.actions.first().first, run_notice::kViewPhotos);
            QCOMPARE(notice.actions.first().second, QStringLiteral("Prohlédnout fotky"));
        }
    }

    // 1 takes "fotka čeká", 2 to 4 take "fotky čekají", and 5 and 22 take "fotek čeká". The row
    // for 22 shows that the form does not follow the last digit alone.
    void photosWaitingForTheChooseStep_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("note");
        QTest::newRow("1") << 1 << QStringLiteral("1 fotka čeká na přidání do seznamu.");
        QTest::newRow("2") << 2 << QStringLiteral("2 fotky čekají na přidání do seznamu.");
        QTest::newRow("4") << 4 << QStringLiteral("4 fotky čekají na přidání do seznamu.");
        QTest::newRow("5") << 5 << QStringLiteral("5 fotek čeká na přidání do seznamu.");
        QTest::newRow("22") << 22 << QStringLiteral("22 fotek čeká na přidání do seznamu.");
    }

    void photosWaitingForTheChooseStep() {
        QFETCH(int, count);
        QFETCH(QString, note);
        QCOMPARE(waitingPhotosNote(count), note);
    }
};

// Runs under a QCoreApplication with no GUI, since the notice and the note are built as plain
// data.
QTEST_GUILESS_MAIN(RunNoticeTest)
#include "tst_run_notice.moc"
