// Photos of an upload run prepared on a worker while the run sends the ones
// before: the same bytes and preview the run's own steps make, never more than
// the allowed number ahead, and a stop that neither waits nor hands out more.
#include "image_fixtures.h"

#include "photos/photo_encoder.h"
#include "photos/photo_extension.h"
#include "photos/photo_loader.h"
#include "photos/photo_texts.h"
#include "photos/rotation.h"
#include "photos/thumbnail.h"
#include "photos/upload_photo.h"
#include "photos/upload_preparation.h"
#include "platform/metadata/embedded_metadata.h"
#include "tests/metadata/metadata_fixtures.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <mutex>
#include <optional>

using photos::UploadPreparation;
using Step = UploadPreparation::Step;
using Format = platform::Image::Format;

namespace {

// Records which photos were encoded (by the size of the picture, which the
// tests make differ), and can hold one of them until released.
struct Kodovani {
    std::mutex mutex;
    QList<int> sirky;
    std::atomic<int> drz{-1}; // the width whose encoding waits
    std::atomic<bool> uvolneno{false};
    std::atomic<bool> drzi{false};

    UploadPreparation::Encoder funkce() {
        return [this](const platform::Image& obraz, const QString& pripona) {
            {
                const std::lock_guard lock(mutex);
                sirky.append(obraz.width());
            }
            if (obraz.width() == drz) {
                drzi = true;
                QElapsedTimer limit;
                limit.start();
                while (!uvolneno && limit.elapsed() < 10000)
                    QThread::msleep(5);
                drzi = false;
            }
            return photos::encodePhoto(obraz, pripona);
        };
    }
    QList<int> zakodovane() {
        const std::lock_guard lock(mutex);
        return sirky;
    }
};

// Long enough for the worker to go on, were it to go on unasked.
void nechPracovat() {
    QTest::qWait(200);
}

} // namespace

class UploadPreparationTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QList<UploadPreparation::Job> rada_; // photos 10, 20, ... 60 pixels wide

private slots:
    void initTestCase() {
        for (int i = 1; i <= 6; ++i)
            rada_.append({fixtures::writeInto(dir_, QStringLiteral("p%1.png").arg(i),
                                              fixtures::pattern(10 * i, 8).encode(Format::Png)),
                          0, QStringLiteral(".png")});
    }

    // What the run would have made of each photo itself, one step after another.
    void theBytesAndPreviewAreTheRunsOwn_data() {
        QTest::addColumn<QByteArray>("soubor");
        QTest::addColumn<QString>("pripona");
        QTest::addColumn<int>("otoceni");
        QTest::addColumn<bool>("zmensena");
        QTest::newRow("large JPEG turned right")
            << fixtures::pattern(1200, 900).encode(Format::Jpeg) << ".jpg" << 1 << true;
        QTest::newRow("PNG turned left")
            << fixtures::pattern(300, 200).encode(Format::Png) << ".png" << -1 << false;
        QTest::newRow("GIF upside down")
            << fixtures::stripes(900, 40).encode(Format::Gif) << ".gif" << 2 << true;
        QTest::newRow("TIFF as it is")
            << fixtures::pattern(90, 60).encode(Format::Tiff) << ".tif" << 0 << false;
    }

    void theBytesAndPreviewAreTheRunsOwn() {
        QFETCH(QByteArray, soubor);
        QFETCH(QString, pripona);
        QFETCH(int, otoceni);
        QFETCH(bool, zmensena);
        const QString cesta = fixtures::writeInto(dir_, "photo" + pripona, soubor);

        platform::Image fotka = photos::NactiFotku(cesta);
        platform::Image nahled = photos::nahledFotky(fotka, photos::kPreviewBackground);
        photos::applyRotation(nahled, otoceni);
        int kroky = 0;
        QCOMPARE(photos::zmensiProUpload(fotka, [&kroky] { ++kroky; }), zmensena);
        photos::applyRotation(fotka, otoceni);
        const QByteArray data = photos::encodePhoto(fotka, pripona);
        QVERIFY(!data.isEmpty());

        UploadPreparation priprava({{cesta, otoceni, pripona}}, photos::encodePhoto, 2);
        const auto pripravena = priprava.pockej(0, Step::Encoded, {});
        QVERIFY(pripravena);
        QVERIFY(pripravena->nactena);
        QCOMPARE(pripravena->nahled, nahled.toQImage());
        QCOMPARE(pripravena->zmensena, zmensena);
        QCOMPARE(pripravena->procentaZmenseni.load(), kroky);
        QCOMPARE(pripravena->data, data);
    }

    // The photo that is sent keeps none of its own texts, however many the
    // file holds: no XMP (which can hold a position too), no IPTC, no EXIF
    // description or Windows' tags, only the EXIF fields it always carried.
    void theSentPhotoCarriesNoTextsOfItsOwn_data() {
        QTest::addColumn<QString>("cesta");
        for (const char* name :
             {"all_three.jpg", "czech_everywhere.jpg", "iptc_changed_after_xmp.jpg", "xmp.heic",
              "xmp.webp", "exif_xmp.png", "iptc_xmp.tif"})
            QTest::newRow(name) << fixtures::metadataPhoto(name);
    }

    void theSentPhotoCarriesNoTextsOfItsOwn() {
        QFETCH(QString, cesta);
        QVERIFY(!photos::readPhotoTexts(cesta).isEmpty());
        const QString pripona = photos::uploadExtension(photos::photoExtension(cesta));
        UploadPreparation priprava({{cesta, 0, pripona}}, photos::encodePhoto, 0);
        const auto pripravena = priprava.pockej(0, Step::Encoded, {});
        QVERIFY(pripravena && !pripravena->data.isEmpty());
        const QByteArray& data = pripravena->data;
        QCOMPARE(platform::embeddedMetadataOf(data), platform::EmbeddedMetadata());
        for (const char* mark : {"http://ns.adobe.com/xap/1.0/", "<x:xmpmeta", "Photoshop 3.0"})
            QVERIFY2(!data.contains(mark), mark);
    }

    // Preparing runs ahead of the photo asked for by at most as many as allowed;
    // each photo asked for lets it go one further.
    void neverMoreThanAllowedAhead_data() {
        QTest::addColumn<int>("naskok");
        QTest::newRow("one after another") << 0;
        QTest::newRow("one ahead") << 1;
        QTest::newRow("two ahead") << 2;
    }

    void neverMoreThanAllowedAhead() {
        QFETCH(int, naskok);
        Kodovani kodovani;
        UploadPreparation priprava(rada_, kodovani.funkce(), naskok);
        for (int vzato = 0; vzato < rada_.size(); ++vzato) {
            const auto fotka = priprava.pockej(vzato, Step::Encoded, {});
            QVERIFY(fotka && !fotka->data.isEmpty());
            QList<int> ocekavane;
            for (int i = 0; i <= std::min<int>(vzato + naskok, rada_.size() - 1); ++i)
                ocekavane.append(10 * (i + 1));
            QTRY_COMPARE(kodovani.zakodovane(), ocekavane);
            nechPracovat();
            QCOMPARE(kodovani.zakodovane(), ocekavane);
        }
    }

    // The run gets each photo's steps in turn; one that cannot be read says so
    // when it is asked for, and the photos after it are prepared all the same.
    void anUnreadablePhotoIsToldWhenItsTurnComes() {
        QList<UploadPreparation::Job> fotky = rada_.mid(0, 2);
        fotky.insert(1, {dir_.filePath("missing.png"), 0, ".png"});
        fotky.insert(2, {fixtures::writeInto(dir_, "garbage.jpg", "not a photo"), 0, ".jpg"});
        UploadPreparation priprava(fotky, photos::encodePhoto, 3);
        const QList<bool> nactene{true, false, false, true};
        for (int i = 0; i < fotky.size(); ++i) {
            const auto fotka = priprava.pockej(i, Step::Loaded, {});
            QVERIFY(fotka);
            QCOMPARE(fotka->nactena, nactene[i]);
            if (fotka->nactena) {
                QCOMPARE(fotka->nahled.size(), QSize(100, 100));
                QVERIFY(!priprava.pockej(i, Step::Encoded, {})->data.isEmpty());
            }
        }
    }

    // While the photo is not ready, the run's events run; the run stopping ends
    // the wait at once, with the worker still busy.
    void waitingLetsTheRunStopAtOnce() {
        Kodovani kodovani;
        kodovani.drz = 10;
        UploadPreparation priprava(rada_, kodovani.funkce(), 2);
        int mezitim = 0;
        QElapsedTimer cas;
        cas.start();
        const auto fotka = priprava.pockej(0, Step::Encoded, [&mezitim] {
            return ++mezitim < 5; // "Zrušit" on the fifth look
        });
        QVERIFY(!fotka);
        QCOMPARE(mezitim, 5);
        QVERIFY2(cas.elapsed() < 2000, qPrintable(QString::number(cas.elapsed())));
        QVERIFY(kodovani.drzi);
        kodovani.uvolneno = true;
    }

    // A stop drops what was prepared and does not wait for the step under way;
    // nothing more is handed out or prepared after it.
    void aStopDropsEverythingAndDoesNotWait() {
        Kodovani kodovani;
        kodovani.drz = 30;
        std::optional<UploadPreparation> priprava(std::in_place, rada_, kodovani.funkce(), 2);
        QVERIFY(priprava->pockej(0, Step::Encoded, {}));
        QVERIFY(priprava->pockej(1, Step::Encoded, {}));
        QTRY_VERIFY(kodovani.drzi); // photo 3 is being encoded

        QElapsedTimer cas;
        cas.start();
        priprava->zastav();
        QVERIFY2(cas.elapsed() < 500, qPrintable(QString::number(cas.elapsed())));
        QVERIFY(!priprava->lzeVydat(1));
        QVERIFY(!priprava->pockej(1, Step::Encoded, {}));
        QVERIFY(!priprava->pockej(2, Step::Loaded, {}));

        kodovani.uvolneno = true;
        nechPracovat();
        QCOMPARE(kodovani.zakodovane(), (QList<int>{10, 20, 30}));
        priprava.reset(); // the worker has ended
        QCOMPARE(kodovani.zakodovane(), (QList<int>{10, 20, 30}));
    }

    // Ended while the worker is in the middle of a photo (a hostile file may
    // take long): ending does not wait; the worker finishes that step on its
    // own, prepares nothing more and ends.
    void endingMidPhotoDoesNotWaitForTheStepUnderWay() {
        Kodovani kodovani;
        kodovani.drz = 10;
        std::optional<UploadPreparation> priprava(std::in_place, rada_, kodovani.funkce(), 2);
        QTRY_VERIFY(kodovani.drzi);
        QElapsedTimer cas;
        cas.start();
        priprava.reset();
        QVERIFY2(cas.elapsed() < 200, qPrintable(QString::number(cas.elapsed())));
        QVERIFY(kodovani.drzi);
        QVERIFY(UploadPreparation::workersAlive() > 0);

        kodovani.uvolneno = true;
        QTRY_COMPARE(UploadPreparation::workersAlive(), 0);
        QVERIFY(!kodovani.drzi);
        QCOMPARE(kodovani.zakodovane(), QList<int>{10});
    }

    void noPhotosNothingToWaitFor() {
        UploadPreparation priprava({}, photos::encodePhoto, 2);
        QVERIFY(!priprava.lzeVydat(0));
        QVERIFY(!priprava.pockej(0, Step::Loaded, {}));
    }
};

QTEST_GUILESS_MAIN(UploadPreparationTest)
#include "tst_upload_preparation.moc"
