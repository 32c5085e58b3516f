// Photos read for the list ahead of the window, several at a time: they come
// out in the order given, whatever order they were read in, and the reading
// ends cleanly however the window stops asking.
#include "image_fixtures.h"
#include "tests/metadata/metadata_fixtures.h"

#include "photos/content_hash.h"
#include "photos/list_preparation.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using platform::Image;
using Format = platform::Image::Format;

class ListPreparationTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString large_, small_, broken_, bitmap_;

private slots:
    void initTestCase() {
        // The large one takes longest to read: the small ones after it are
        // ready first and must still wait their turn.
        large_ = fixtures::writeInto(dir_, "large.png",
                                     fixtures::pattern(3000, 2000).encode(Format::Png));
        small_ =
            fixtures::writeInto(dir_, "small.jpg", fixtures::pattern(30, 20).encode(Format::Jpeg));
        broken_ = fixtures::writeInto(dir_, "broken.jpg", QByteArray("\xff\xd8 not a photo"));
        // Read by Qt's own reader, not from the bytes the image layer reads.
        bitmap_ = dir_.filePath("small.bmp");
        QVERIFY(fixtures::pattern(30, 20).toQImage().save(bitmap_, "BMP"));
    }

    void photosComeOutInTheOrderGiven() {
        QStringList cesty{large_};
        for (int i = 0; i < 20; ++i)
            cesty << (i % 5 == 2 ? broken_ : small_);
        cesty << dir_.filePath("missing.jpg") << large_;
        QFile kopie(small_);
        QVERIFY(kopie.copy(dir_.filePath("kopie malé.jpg")));
        cesty << dir_.filePath("kopie malé.jpg") << bitmap_;
        const QByteArray otiskVelke = photos::otiskObsahu(large_);
        const QByteArray otiskMale = photos::otiskObsahu(dir_.filePath("kopie malé.jpg"));
        QCOMPARE(otiskMale.size(), 16);
        QVERIFY(otiskVelke != otiskMale);
        QVERIFY(photos::otiskObsahu(dir_.filePath("missing.jpg")).isEmpty());
        photos::ListPreparation priprava(cesty);
        int cekani = 0;
        for (const QString& cesta : cesty) {
            const photos::ListPhoto fotka = priprava.dalsi([&cekani] { ++cekani; });
            const bool velka = cesta == large_;
            const bool nactena =
                velka || cesta == small_ || cesta.endsWith("kopie malé.jpg") || cesta == bitmap_;
            QCOMPARE(fotka.nactena, nactena);
            if (!nactena) {
                QVERIFY(fotka.otisk.isEmpty());
                continue;
            }
            QCOMPARE(QSize(fotka.sirka, fotka.vyska), velka ? QSize(3000, 2000) : QSize(30, 20));
            QCOMPARE(fotka.nahled.size(), QSize(100, 100));
            // The content's hash, whatever the file is called.
            QCOMPARE(fotka.otisk, velka              ? otiskVelke
                                  : cesta == bitmap_ ? photos::otiskObsahu(bitmap_)
                                                     : otiskMale);
        }
        QVERIFY(!priprava.dalsi({}).nactena); // nothing is left
        qInfo("the window waited %d times", cekani);
    }

    // Each photo comes with its own texts, read on the same worker threads;
    // one without any, or one that could not be read, with none.
    void photosComeWithTheirOwnTexts() {
        const QStringList cesty{fixtures::metadataPhoto("all_three.jpg"), small_,
                                fixtures::metadataPhoto("xmp.heic"), broken_,
                                fixtures::metadataPhoto("xp_only.jpg")};
        photos::ListPreparation priprava(cesty);
        QList<photos::PhotoTexts> texty;
        for (int i = 0; i < cesty.size(); ++i)
            texty << priprava.dalsi({}).texts;
        QCOMPARE(texty[0].title, QStringLiteral("Sněžka"));
        QCOMPARE(texty[0].keywords,
                 (QStringList{QStringLiteral("hory"), QStringLiteral("Krkonoše")}));
        QVERIFY(texty[1].isEmpty());
        QCOMPARE(texty[2].description, QStringLiteral("Fotka z telefonu"));
        QVERIFY(texty[3].isEmpty());
        QCOMPARE(texty[4].description, QStringLiteral("Komentář z Windows"));
    }

    void theTurnOfEachPhotoIsItsOwn() {
        photos::ListPreparation priprava(
            QList<photos::ListPreparation::Photo>{{small_, 1}, {small_, 0}, {small_, -1}});
        const QList<photos::ListPhoto> fotky{priprava.dalsi({}), priprava.dalsi({}),
                                             priprava.dalsi({})};
        // 30 x 20 is not enlarged: standing after a turn, lying without one.
        const QRgb white = qRgb(255, 255, 255);
        QCOMPARE(fotky[0].nahled.pixel(50, 30), white);
        QVERIFY(fotky[0].nahled.pixel(40, 50) != white);
        QVERIFY(fotky[1].nahled.pixel(50, 45) != white);
        QCOMPARE(fotky[1].nahled.pixel(50, 30), white);
        QCOMPARE(fotky[2].nahled.pixel(50, 30), white);
        // Turned right and left: mirror images of each other.
        const QImage right = fotky[0].nahled.convertToFormat(QImage::Format_RGB32);
        const QImage left = fotky[2].nahled.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(right, left.transformed(QTransform().rotate(180)));
    }

    // A file's hash is that of its bytes, read in pieces or held whole, and
    // it is XXH3 of 128 bits: the history of sends outlives the program, so
    // a change of the hash would lose every mark.
    void theContentHashIsXxh3OfTheBytes_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("hash"); // hex; empty: not given here
        QTest::newRow("empty") << QByteArray() << QByteArray("99aa06d3014798d86001c324468d497f");
        QTest::newRow("a word") << QByteArray("Snimora")
                                << QByteArray("87510d0cf5ab6aff2ef5dccf8f2fa0a6");
        // Longer than one piece the file is read in, and not a whole number of them.
        QByteArray large(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char((i * 7919) >> 5);
        QTest::newRow("3 MiB and 17 bytes") << large << QByteArray();
    }
    void theContentHashIsXxh3OfTheBytes() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, hash);
        const QString path = fixtures::writeInto(dir_, "content.bin", content);
        const QByteArray fromFile = photos::otiskObsahu(path);
        QCOMPARE(fromFile.size(), 16);
        QCOMPARE(fromFile, photos::otiskBajtu(content));
        if (!hash.isEmpty())
            QCOMPARE(fromFile.toHex(), hash);
        // One byte more is another file.
        QVERIFY(photos::otiskBajtu(content + '\0') != fromFile);
    }

    // While the photo asked for is still being read, the window's events run.
    void theWindowLetsItsEventsRunWhileItWaits() {
        photos::ListPreparation priprava(QStringList{large_});
        int cekani = 0;
        QVERIFY(priprava.dalsi([&cekani] { ++cekani; }).nactena);
        QVERIFY(cekani > 0);
    }

    // An error where the window lets its events run leaves the photo in place.
    void anErrorWhileWaitingLosesNothing() {
        photos::ListPreparation priprava(QStringList{large_, small_});
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 priprava.dalsi([] { throw std::runtime_error("pump"); }));
        const photos::ListPhoto prvni = priprava.dalsi({});
        QCOMPARE(QSize(prvni.sirka, prvni.vyska), QSize(3000, 2000));
        QCOMPARE(priprava.dalsi({}).sirka, 30);
    }

    // The window stops asking (the program is ending, an error): what has not
    // been read is dropped, and the readers are gone when it returns.
    void stoppingEarlyEndsTheReading_data() {
        QTest::addColumn<int>("taken");
        QTest::newRow("none taken") << 0;
        QTest::newRow("one taken") << 1;
    }
    void stoppingEarlyEndsTheReading() {
        QFETCH(int, taken);
        // Reading all of them would take far longer than the test may run.
        photos::ListPreparation priprava(QStringList(20000, large_));
        for (int i = 0; i < taken; ++i)
            QVERIFY(priprava.dalsi({}).nactena);
    }

    void noPhotosNoReaders() {
        photos::ListPreparation priprava(QStringList{});
        QVERIFY(!priprava.dalsi({}).nactena);
    }
};

QTEST_GUILESS_MAIN(ListPreparationTest)
#include "tst_list_preparation.moc"
