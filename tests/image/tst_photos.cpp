/*
 * Checks the photo steps against worked cases: the truncating size fit, the 100 x 100 thumbnail
 * with centred margins, rotation by signed quarter turns, EXIF orientation, and loading and
 * encoding chosen by file name. Most slots build a fixture image or file in the shared temporary
 * folder dir_. They pass it through NactiFotku or nactiNaSeznam, then through the thumbnail,
 * shrink and rotation steps in the order an upload uses them, and compare sizes or sampled pixels.
 * Rotation is applied last, after the thumbnail or shrink, so the margins and fitted sizes are
 * those of the unturned photo. Each data-driven slot pairs a _data function of rows with a body
 * that fetches them.
 */
#include "codec_fixtures.h"
#include "image_fixtures.h"
#include "phone_fixtures.h"

#include "photos/fit.h"
#include "photos/list_photo.h"
#include "photos/photo_encoder.h"
#include "photos/photo_extension.h"
#include "photos/photo_loader.h"
#include "photos/rotation.h"
#include "photos/thumbnail.h"
#include "photos/upload_photo.h"
#include "tests/support/image_difference.h"
#include "tests/support/photo_like.h"
#include "tests/support/quadrants.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>
#include <sys/stat.h>

using platform::Image;
using Format = platform::Image::Format;

namespace {

// Opaque white including the alpha byte; isWhite and the margin checks compare the whole ARGB
// value, so a margin of another colour or alpha fails.
constexpr QRgb kWhite = 0xffffffff;

bool isWhite(const Image& image, int x, int y) {
    return image.pixel(x, y) == kWhite;
}

// The colours of the four quadrants of the picture at `area` of a bitmap:
// top-left, top-right, bottom-left, bottom-right.
using Quadrants = QList<QColor>;

// Samples one point at the centre of each quadrant of area and reports the first that is not close
// to its expected colour, or returns an empty string when all four match. For a 100 x 75 picture
// at (0, 12) the quarter steps are 25 and 18, giving (25, 30), (75, 30), (25, 66) and (75, 66);
// sampling centres keeps resampling blur at the quadrant borders out of the result.
QString quadrantsMismatch(const QImage& bitmap, const QRect& area, const Quadrants& expected) {
    const int qx = area.width() / 4, qy = area.height() / 4;
    const QList<QPoint> centres{
        area.topLeft() + QPoint(qx, qy), area.topLeft() + QPoint(3 * qx, qy),
        area.topLeft() + QPoint(qx, 3 * qy), area.topLeft() + QPoint(3 * qx, 3 * qy)};
    for (qsizetype i = 0; i < centres.size(); ++i) {
        const QRgb found = bitmap.pixel(centres[i]);
        if (!testing_support::closeColour(found, expected[i]))
            return QStringLiteral("quadrant %1 is #%2, not %3")
                .arg(i)
                .arg(found & 0xffffff, 6, 16, QChar(u'0'))
                .arg(expected[i].name());
    }
    return {};
}

} // namespace

// All slots share the one temporary folder dir_, so file names written by different tests must not
// collide; the folder and its files go when the object is destroyed.
class PhotosTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // Each row is a picture size, a square box and the expected fit; the fit scales by box over
    // side and truncates, so 149 x 149 in 100 gives 100 x 99, because 100 / 149 × 149 comes out
    // just under 100.
    void fitTruncatesLikeTheRestOfTheSystem_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("fittedWidth");
        QTest::addColumn<int>("fittedHeight");
        QTest::addColumn<bool>("changed");
        QTest::newRow("149 x 149 -> 100 x 99") << 149 << 149 << 100 << 100 << 99 << true;
        QTest::newRow("1101 x 1101 -> 800 x 799") << 1101 << 1101 << 800 << 800 << 799 << true;
        QTest::newRow("1600 x 1200") << 1600 << 1200 << 100 << 100 << 75 << true;
        // The width is fitted first: 100 / 1200 × 1600 truncates to 133, which is still taller
        // than the box, so a second step gives 100 / 133 × 100 = 75.18, truncated to 75.
        QTest::newRow("1200 x 1600, both steps") << 1200 << 1600 << 100 << 75 << 100 << true;
        QTest::newRow("3000 x 2000") << 3000 << 2000 << 100 << 100 << 66 << true;
        QTest::newRow("801 x 600") << 801 << 600 << 800 << 800 << 599 << true;
        // A side equal to the box counts as fitting, so changed is false, as with the strict
        // less-than tests of the reference fit below.
        QTest::newRow("800 x 800 unchanged") << 800 << 800 << 800 << 800 << 800 << false;
        QTest::newRow("60 x 40 inside") << 60 << 40 << 100 << 60 << 40 << false;
        // 100 / 200 × 1 = 0.5 truncates to 0; the fit reports this zero side as it is, with
        // changed still true.
        QTest::newRow("200 x 1, a side of zero") << 200 << 1 << 100 << 100 << 0 << true;
    }
    void fitTruncatesLikeTheRestOfTheSystem() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, box);
        QFETCH(int, fittedWidth);
        QFETCH(int, fittedHeight);
        QFETCH(bool, changed);
        const photos::FittedSize fitted = photos::PrizpusobRozmery(width, height, box, box);
        QCOMPARE(fitted.width, fittedWidth);
        QCOMPARE(fitted.height, fittedHeight);
        QCOMPARE(fitted.changed, changed);
    }

    // The fit is defined in 64-bit-significand arithmetic; where long double
    // is that type (x86), it is the independent reference for a scan of sizes.
    void fitAgreesWithExtendedPrecisionOverAScan() {
        // Without a 64-bit significand the reference below would round differently, so the scan
        // would prove nothing and is skipped.
        if (std::numeric_limits<long double>::digits != 64)
            QSKIP("long double here is not the 64-bit-significand type");
        const auto reference = [](int limit, int side, int other) {
            // volatile keeps the quotient and the product as two separately rounded long double
            // values, so the compiler cannot fuse or fold them into a more precise result than the
            // fit uses.
            const volatile long double quotient = static_cast<long double>(limit) / side;
            const volatile long double product = quotient * other;
            return static_cast<int>(std::trunc(product));
        };
        // Mirrors the two-step fit: width first, then height using the already shrunk width, so
        // one photo may be scaled twice.
        const auto expected = [&](int w, int h, int maxW, int maxH) {
            if (maxW < w) {
                h = reference(maxW, w, h);
                w = maxW;
            }
            if (maxH < h) {
                w = reference(maxH, h, w);
                h = maxH;
            }
            return QSize(w, h);
        };
        int differing = 0, checked = 0;
        const auto check = [&](int w, int h, int maxW, int maxH) {
            const photos::FittedSize fitted = photos::PrizpusobRozmery(w, h, maxW, maxH);
            const QSize want = expected(w, h, maxW, maxH);
            ++checked;
            // Only the first five differences are logged; differing still counts all of them, and
            // the final compare requires zero.
            if (QSize(fitted.width, fitted.height) != want && ++differing <= 5)
                qWarning("%d x %d in %d x %d: %d x %d, expected %d x %d", w, h, maxW, maxH,
                         fitted.width, fitted.height, want.width(), want.height());
        };
        // 2 boxes × 1200 × 1200 gives 2,880,000 checks covering every small size, including the
        // sizes just above the box where truncation matters.
        for (int box : {100, 800})
            for (int w = 1; w <= 1200; ++w)
                for (int h = 1; h <= 1200; ++h)
                    check(w, h, box, box);
        std::uint64_t seed = 12345;
        // A linear congruential step from a fixed seed, so every run scans the same sizes; the top
        // 31 bits modulo 0x7fffffff, plus 1, give a value from 1 to INT_MAX, so no side or box is
        // zero or negative.
        const auto next = [&seed](int below) {
            seed = seed * 6364136223846793005u + 1442695040888963407u;
            return int((seed >> 33) % std::uint64_t(below)) + 1;
        };
        for (int i = 0; i < 200000; ++i)
            check(next(0x7fffffff), next(0x7fffffff), next(0x7fffffff), next(0x7fffffff));
        QCOMPARE(differing, 0);
        // The floor catches loops that were shortened or skipped, which would otherwise pass with
        // differing still 0.
        QVERIFY(checked > 2'000'000);
    }

    // Picture rows and columns (first, last) inside the 100 x 100 thumbnail.
    void thumbnailCentresThePicture_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("picture");
        // 1600 x 1200 fits to 100 x 75; the 25 spare rows split with the smaller half above, so
        // the picture covers rows 12 to 86 with 13 rows below.
        QTest::newRow("1600 x 1200: 12 above, 13 below") << 1600 << 1200 << QRect(0, 12, 100, 75);
        QTest::newRow("1200 x 1600: 12 left, 13 right") << 1200 << 1600 << QRect(12, 0, 75, 100);
        // A picture smaller than the box is not enlarged; it sits at ((100 − 60) / 2, (100 − 40) /
        // 2) = (20, 30).
        QTest::newRow("60 x 40 not enlarged") << 60 << 40 << QRect(20, 30, 60, 40);
        // The fit gives 100 x 99, and the single spare row goes below, because 1 / 2 leaves no row
        // above.
        QTest::newRow("149 x 149: one row at the bottom") << 149 << 149 << QRect(0, 0, 100, 99);
        QTest::newRow("100 x 100 as it is") << 100 << 100 << QRect(0, 0, 100, 100);
    }
    void thumbnailCentresThePicture() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QRect, picture);
        // VytvorNahled changes the image in place, so the same object is checked afterwards as the
        // 100 x 100 thumbnail.
        Image image = fixtures::solid(width, height, 0xc81e1e);
        photos::VytvorNahled(image, photos::kThumbnailBackground);
        QCOMPARE(image.width(), 100);
        QCOMPARE(image.height(), 100);
        // Every pixel must match exactly, so resampling a solid colour must reproduce it without
        // blending into the margins at the picture's edges.
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                const QRgb expected = picture.contains(x, y) ? qRgb(200, 30, 30) : kWhite;
                if (image.pixel(x, y) != expected)
                    QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
            }
        }
    }

    void thumbnailTakesTheBackgroundColour() {
        Image image = fixtures::solid(60, 40, 0);
        photos::VytvorNahled(image, photos::kPreviewBackground);
        // The 60 x 40 black picture sits at (20, 30), so the corner is margin and shows the
        // kPreviewBackground colour, not white.
        QCOMPARE(image.pixel(0, 0), qRgb(240, 240, 239));
    }

    // A palette image is thumbnailed in 24 bits: its margins take exactly the
    // colour asked for, not the nearest palette entry.
    void thumbnailOfAPaletteImageHasMarginsOfTheColour_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("coloured palette") << "palette";
        QTest::newRow("greyscale") << "grey";
    }
    void thumbnailOfAPaletteImageHasMarginsOfTheColour() {
        QFETCH(QString, kind);
        // Both fixtures are palette images, one coloured and one grey; the thumbnail must come out
        // 24 bits either way.
        Image image = kind == "grey" ? fixtures::greyRamp(160, 40) : fixtures::stripes(160, 40);
        // The copy is taken first because VytvorNahled replaces image in place.
        const Image original = image.copy();
        photos::VytvorNahled(image, photos::kPreviewBackground);
        QCOMPARE(image.bitsPerPixel(), 24);
        QCOMPARE(QSize(image.width(), image.height()), QSize(100, 100));
        QCOMPARE(image.pixel(0, 0), qRgb(240, 240, 239));
        QCOMPARE(image.pixel(99, 99), qRgb(240, 240, 239));
        // 160 x 40 fits to 100 x 25; the 75 spare rows split 37 above and 38 below, as the canvas
        // is expanded here.
        Image expected = original.resampledRgb(100, 25);
        expected.expandCanvas(0, 37, 0, 38, photos::kPreviewBackground);
        QVERIFY(fixtures::samePixels(image, expected));
    }

    void thumbnailOfAVeryThinPhotoIsLeftAsItComes() {
        Image image = fixtures::solid(200, 1, 0);
        photos::VytvorNahled(image, photos::kThumbnailBackground);
        // The fitted 100 x 0 is refused; the margins come from the fitted size.
        QCOMPARE(image.width(), 200);
        // The vertical margin is 100 − 0 = 100 rows added to the single row, giving 101; the
        // horizontal one is 100 − 100 = 0, so the width stays 200.
        QCOMPARE(image.height(), 101);
    }

    // Positive turns are right quarter turns and negative ones left, each applied as many times as
    // its magnitude.
    void rotationRule_data() {
        QTest::addColumn<int>("turns");
        QTest::addColumn<int>("rights");
        QTest::addColumn<int>("lefts");
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("1 right") << 1 << 1 << 0;
        QTest::newRow("3 rights") << 3 << 3 << 0;
        QTest::newRow("-1 = one left") << -1 << 0 << 1;
        QTest::newRow("-3 = three lefts") << -3 << 0 << 3;
    }
    void rotationRule() {
        QFETCH(int, turns);
        QFETCH(int, rights);
        QFETCH(int, lefts);
        // The 5 x 3 pattern is neither square nor symmetric, so a turn in the wrong direction or
        // the wrong number of turns gives different pixels.
        Image turned = fixtures::pattern(5, 3);
        photos::applyRotation(turned, turns);
        Image expected = fixtures::pattern(5, 3);
        for (int i = 0; i < rights; ++i)
            expected.rotateRight();
        for (int i = 0; i < lefts; ++i)
            expected.rotateLeft();
        QVERIFY(fixtures::samePixels(turned, expected));
    }

    void rotatedThumbnailStandsUpright() {
        // -1 on a 1600 x 1200 photo: the picture stands 75 wide, 100 high.
        Image image = fixtures::solid(1600, 1200, 0xc81e1e);
        // The thumbnail is made before turning, so the 100 x 75 picture at rows 12 to 86 becomes,
        // after one left turn, columns 12 to 86.
        photos::VytvorNahled(image, photos::kThumbnailBackground);
        photos::applyRotation(image, -1);
        // White at columns 11 and 87 and red at 12 and 86 pin both edges of the turned picture
        // exactly.
        QVERIFY(isWhite(image, 11, 50));
        QVERIFY(!isWhite(image, 12, 50));
        QVERIFY(!isWhite(image, 86, 50));
        QVERIFY(isWhite(image, 87, 50));
    }

    // --- Upright photos ------------------------------------------------------------

    // An upright 1000 x 750 picture (red, green / blue, yellow) stored as each
    // EXIF orientation lays it, with the user's turns on top: the list, the
    // upload's preview and the photo sent all show the same upright picture.
    void photosStandUprightEverywhere_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("otoceni");
        QTest::addColumn<Quadrants>("expected");
        const Quadrants upright{Qt::red, Qt::green, Qt::blue, Qt::yellow};
        // Every orientation from 1 to 8, with no turns, must give the same upright order of
        // colours.
        for (int orientation = 1; orientation <= 8; ++orientation)
            QTest::addRow("orientation %d", orientation) << orientation << 0 << upright;
        // One right turn carries bottom-left to top-left: blue, red, yellow, green.
        QTest::newRow("orientation 6, turned right")
            << 6 << 1 << Quadrants{Qt::blue, Qt::red, Qt::yellow, Qt::green};
        QTest::newRow("orientation 8, turned left")
            << 8 << -1 << Quadrants{Qt::green, Qt::yellow, Qt::red, Qt::blue};
        // Two turns put each colour in the opposite quadrant, whatever mirroring the orientation
        // stored, since loading has already undone it.
        QTest::newRow("orientation 5 (mirrored), turned twice")
            << 5 << 2 << Quadrants{Qt::yellow, Qt::blue, Qt::green, Qt::red};
        QTest::newRow("orientation 2 (mirrored), three lefts")
            << 2 << -3 << Quadrants{Qt::blue, Qt::red, Qt::yellow, Qt::green};
    }
    void photosStandUprightEverywhere() {
        QFETCH(int, orientation);
        QFETCH(int, otoceni);
        QFETCH(Quadrants, expected);
        const QString path = fixtures::writeInto(
            dir_, QStringLiteral("upright-%1.jpg").arg(orientation),
            fixtures::orientedJpeg(testing_support::quadrants(1000, 750), orientation));
        // An odd number of quarter turns swaps width and height, so the thumbnail's picture stands
        // 75 x 100 at column 12 and the photo sent is 600 x 800.
        const bool standing = otoceni % 2 != 0;
        const QRect picture = standing ? QRect(12, 0, 75, 100) : QRect(0, 12, 100, 75);

        // The list: the size from the file, upright; the thumbnail turned on top.
        const photos::ListPhoto naSeznamu = photos::nactiNaSeznam(path, otoceni);
        QVERIFY(naSeznamu.nactena);
        // The size reported for the list is the upright size from the file, not turned by otoceni.
        QCOMPARE(QSize(naSeznamu.sirka, naSeznamu.vyska), QSize(1000, 750));
        QCOMPARE(naSeznamu.nahled.size(), QSize(100, 100));
        QString mismatch = quadrantsMismatch(naSeznamu.nahled, picture, expected);
        QVERIFY2(mismatch.isEmpty(), qPrintable("list: " + mismatch));

        // The upload: the preview, then the photo shrunk and turned.
        Image fotka = photos::NactiFotku(path);
        Image nahled = photos::nahledFotky(fotka, photos::kPreviewBackground);
        // The preview is turned only after it is made, as in the upload, so its margins are those
        // of the unturned photo.
        photos::applyRotation(nahled, otoceni);
        mismatch = quadrantsMismatch(nahled.toQImage(), picture, expected);
        QVERIFY2(mismatch.isEmpty(), qPrintable("preview: " + mismatch));

        // 800 / 1000 × 750 = 600, so the photo shrinks to 800 x 600 and the call returns true; {}
        // gives no progress callback.
        QVERIFY(photos::zmensiProUpload(fotka, {}));
        photos::applyRotation(fotka, otoceni);
        // After the shrink and the turn, the orientation tag reads 1, so the pixels themselves
        // carry the upright picture.
        QCOMPARE(fotka.orientationTag(), 1);
        const QSize sent = standing ? QSize(600, 800) : QSize(800, 600);
        QCOMPARE(QSize(fotka.width(), fotka.height()), sent);
        mismatch = quadrantsMismatch(fotka.toQImage(), QRect(QPoint(0, 0), sent), expected);
        QVERIFY2(mismatch.isEmpty(), qPrintable("sent: " + mismatch));
    }

    // The fit is the upright photo's, so the photo sent has the size the list
    // shows even where truncation makes the two orders differ.
    void theUploadFitsThePhotoAsItStands() {
        // Orientation 6 stores the upright 1101 x 1000 picture as 1000 x 1101.
        const QString path = fixtures::writeInto(
            dir_, "tall.jpg", fixtures::orientedJpeg(testing_support::quadrants(1101, 1000), 6));
        Image fotka = photos::NactiFotku(path);
        QCOMPARE(QSize(fotka.width(), fotka.height()), QSize(1000, 1101)); // as stored
        // Fitting the upright 1101 x 1000 gives 800 / 1101 × 1000 = 726.6, so 800 x 726. Fitting
        // the stored 1000 x 1101 would take two steps, 800 x 880 then 727 x 800, which turned is
        // 800 x 727, one row more.
        const photos::FittedSize fitted = photos::PrizpusobRozmery(1101, 1000, 800, 800);
        QVERIFY(photos::zmensiProUpload(fotka, {}));
        // The shrunk photo matches the upright fit, so zmensiProUpload has already stood the photo
        // upright.
        QCOMPARE(QSize(fotka.width(), fotka.height()), QSize(fitted.width, fitted.height));
    }

    // A photo that already fits is only stood upright.
    void aSmallPhotoIsStoodUprightWithoutShrinking() {
        // Orientation 8 stores the upright 200 x 100 picture as 100 x 200.
        const QString path = fixtures::writeInto(
            dir_, "small.jpg", fixtures::orientedJpeg(testing_support::quadrants(200, 100), 8));
        Image fotka = photos::NactiFotku(path);
        // false means nothing was shrunk, yet the photo comes back upright at 200 x 100 with its
        // quadrants in place.
        QVERIFY(!photos::zmensiProUpload(fotka, {}));
        QCOMPARE(QSize(fotka.width(), fotka.height()), QSize(200, 100));
        const QString mismatch = quadrantsMismatch(fotka.toQImage(), QRect(0, 0, 200, 100),
                                                   {Qt::red, Qt::green, Qt::blue, Qt::yellow});
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // --- Thumbnails from a reduced decode -------------------------------------------

    // The list's thumbnail comes from a JPEG decoded at 1/2, 1/4 or 1/8; it
    // must look like the thumbnail of the whole photo: the same geometry, the
    // same margins, and on average less than 2 levels apart.
    void reducedThumbnailsLookLikeFullOnes_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1600 x 1200, decoded at 1/8") << QSize(1600, 1200);
        QTest::newRow("1200 x 1600, decoded at 1/8") << QSize(1200, 1600);
        QTest::newRow("1000 x 667, decoded at 1/4") << QSize(1000, 667);
        QTest::newRow("500 x 333, decoded at 1/2") << QSize(500, 333);
        QTest::newRow("398 x 300, decoded whole") << QSize(398, 300);
    }
    void reducedThumbnailsLookLikeFullOnes() {
        QFETCH(QSize, size);
        const QString path =
            dir_.filePath(QStringLiteral("like-%1x%2.jpg").arg(size.width()).arg(size.height()));
        // The photo is written by Qt at quality 90, so nactiNaSeznam meets the same kind of JPEG
        // it reads in ordinary use.
        QVERIFY(
            testing_support::photoLike(size.width(), size.height(), 7, 6).save(path, "JPG", 90));

        Image full = photos::NactiFotku(path);
        // The reference is the thumbnail of the fully decoded photo, made by the same
        // VytvorNahled.
        photos::VytvorNahled(full, photos::kThumbnailBackground);
        const QImage expected = full.toQImage().convertToFormat(QImage::Format_RGB32);
        // No turns, so the listed thumbnail is directly comparable with the reference.
        const photos::ListPhoto reduced = photos::nactiNaSeznam(path, 0);
        QCOMPARE(QSize(reduced.sirka, reduced.vyska), size);
        const QImage thumbnail = reduced.nahled.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(thumbnail.size(), expected.size());
        // Whiteness must agree on the outermost ring of pixels; the ring crosses the picture's
        // edges, so a margin one row or column thicker or thinner than the reference's shows
        // there.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if ((expected.pixel(x, y) == kWhite) != (thumbnail.pixel(x, y) == kWhite) &&
                    (x == 0 || y == 0 || x == 99 || y == 99))
                    QFAIL(qPrintable(QStringLiteral("margins differ at %1,%2").arg(x).arg(y)));
        const double difference = testing_support::meanAbsoluteDifference(thumbnail, expected);
        qInfo("mean absolute difference: %.2f levels", difference);
        // The average difference must stay under 2, which allows for the reduced decode's
        // different resampling but not for a shifted or recoloured picture.
        QVERIFY2(difference < 2.0, qPrintable(QString::number(difference)));
    }

    // Phone files of other encoders than ours, in layouts our own fixtures
    // never write (phone_files/make.sh), as the list shows them and as the
    // upload makes them: a point of the upright photo, at a fraction of its
    // width and height, and the colour it must have there in both.
    void filesOfOtherEncodersShowAndGoAsTheyAre_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QRgb>("colour");
        // The thumbnail image has no alpha: the green under the photo's
        // transparent half must not show.
        const char* transparent = "transparent-with-opaque-thumbnail.heic";
        QTest::newRow("heic, transparent half of a photo whose thumbnail is opaque")
            << transparent << QPointF(0.75, 0.5) << qRgb(255, 255, 255);
        QTest::newRow("heic, opaque half of a photo whose thumbnail is opaque")
            << transparent << QPointF(0.25, 0.5) << qRgb(200, 40, 40);
        // (200, 100, 50) of Display P3 is (215, 93, 31) of sRGB.
        QTest::newRow("heic, Display P3 told only by the HEVC stream")
            << "display-p3-in-stream.heic" << QPointF(0.5, 0.5) << qRgb(215, 93, 31);
        QTest::newRow("avif, Display P3 told only by the AV1 stream")
            << "display-p3-in-stream.avif" << QPointF(0.5, 0.5) << qRgb(215, 93, 31);
        QTest::newRow("animated avif, top of its first picture")
            << "animated.avifs" << QPointF(0.5, 0.02) << qRgb(200, 100, 50);
        QTest::newRow("animated avif, bottom of its first picture")
            << "animated.avifs" << QPointF(0.5, 0.98) << qRgb(60, 120, 220);
        QTest::newRow("heic of major brand mif1")
            << "major-brand-mif1.heic" << QPointF(0.5, 0.5) << qRgb(200, 100, 50);
    }
    void filesOfOtherEncodersShowAndGoAsTheyAre() {
        QFETCH(QString, file);
        QFETCH(QPointF, at);
        QFETCH(QRgb, colour);
        const QString path = fixtures::phoneFilePath(file.toUtf8().constData());
        QVERIFY(QFileInfo(path).isFile());
        // A tolerance of 12 on each channel absorbs the rounding of other codecs and of
        // colour-space conversion.
        const auto near = [colour](QRgb pixel) {
            return std::abs(qRed(pixel) - qRed(colour)) <= 12 &&
                   std::abs(qGreen(pixel) - qGreen(colour)) <= 12 &&
                   std::abs(qBlue(pixel) - qBlue(colour)) <= 12;
        };
        const auto describe = [](QRgb pixel) {
            return QStringLiteral("(%1, %2, %3)")
                .arg(qRed(pixel))
                .arg(qGreen(pixel))
                .arg(qBlue(pixel));
        };

        const photos::ListPhoto listed = photos::nactiNaSeznam(path, 0);
        QVERIFY(listed.nactena);
        // The list thumbnail's point: the centring offset plus the fraction of the fitted size; at
        // 0.5 with a fitted width of 100 this is 0 + int(0.5 × 99) = 49.
        const photos::FittedSize fitted = photos::PrizpusobRozmery(
            listed.sirka, listed.vyska, photos::kThumbnailBox, photos::kThumbnailBox);
        const QPoint inThumbnail(
            (photos::kThumbnailBox - fitted.width) / 2 + int(at.x() * (fitted.width - 1)),
            (photos::kThumbnailBox - fitted.height) / 2 + int(at.y() * (fitted.height - 1)));
        const QRgb shown = listed.nahled.pixel(inThumbnail);
        QVERIFY2(near(shown), qPrintable("the list shows " + describe(shown)));

        Image photo = photos::NactiFotku(path);
        QVERIFY(photo.isValid());
        // The return value is ignored: the point is sampled at whatever size results, shrunk or
        // not.
        photos::zmensiProUpload(photo, {});
        // The same fractions are scaled by the sent photo's own size, so both checks look at one
        // point of the picture.
        const QRgb sent =
            photo.pixel(int(at.x() * (photo.width() - 1)), int(at.y() * (photo.height() - 1)));
        QVERIFY2(near(sent), qPrintable("the upload is made of " + describe(sent)));
    }

    void extensionIsTakenFromTheFileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::newRow("plain") << "/a/b/photo.jpg"
                               << ".jpg";
        QTest::newRow("last dot") << "/a/b/photo.1.JPEG"
                                  << ".JPEG";
        // Only the file name's last dot counts: a dot in a folder name gives no extension, and a
        // trailing dot gives "." itself.
        QTest::newRow("dot in the folder only") << "/a.b/photo"
                                                << "";
        QTest::newRow("trailing dot") << "/a/photo."
                                      << ".";
    }
    void extensionIsTakenFromTheFileName() {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QCOMPARE(photos::photoExtension(path), extension);
    }

    void theUploadSendsEachFormatUnderANameItsRequestKnows_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("sent");
        // Extensions the request knows pass through with their case unchanged.
        for (const char* known : {".jpg", ".JPG", ".jpeg", ".gif", ".tif", ".Tif", ".png", ".bmp"})
            QTest::addRow("%s", known) << known << known;
        // Other names map to the name the request knows, and the case of the result follows the
        // input's: .jpe gives .jpeg, .JPE gives .JPEG, and mixed-case .Jfif gives .jpeg.
        QTest::newRow("jpe") << ".jpe"
                             << ".jpeg";
        QTest::newRow("JPE") << ".JPE"
                             << ".JPEG";
        QTest::newRow("Jfif") << ".Jfif"
                              << ".jpeg";
        QTest::newRow("tiff") << ".tiff"
                              << ".tif";
        QTest::newRow("TIFF") << ".TIFF"
                              << ".TIF";
        QTest::newRow("dib") << ".dib"
                             << ".bmp";
        QTest::newRow("none") << ""
                              << "";
        // Unknown and empty extensions come back unchanged.
        QTest::newRow("unknown") << ".txt"
                                 << ".txt";
    }
    void theUploadSendsEachFormatUnderANameItsRequestKnows() {
        QFETCH(QString, extension);
        QFETCH(QString, sent);
        QCOMPARE(photos::uploadExtension(extension), sent);
    }

    // Each row is a file name, its bytes and whether NactiFotku should give a valid image; the
    // name decides whether the file is tried at all.
    void loaderGoesByTheExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("loads");
        const Image photo = fixtures::pattern(9, 7);
        const QByteArray jpeg = photo.encode(Format::Jpeg);
        const QByteArray png = photo.encode(Format::Png);
        QTest::newRow("jpg") << "a.jpg" << jpeg << true;
        QTest::newRow("JPG in capitals") << "b.JPG" << jpeg << true;
        QTest::newRow("jpeg") << "c.jpeg" << jpeg << true;
        QTest::newRow("png") << "d.png" << png << true;
        QTest::newRow("gif") << "e.Gif" << photo.encode(Format::Gif) << true;
        QTest::newRow("tif") << "f.tif" << photo.encode(Format::Tiff) << true;
        // PNG bytes under .jpg still load, while valid JPEG bytes under .txt, .jpeg2 or no
        // extension do not.
        QTest::newRow("png named jpg") << "g.jpg" << png << true;
        QTest::newRow("jpeg named txt") << "h.txt" << jpeg << false;
        // The desktop's other names of the offered types.
        QTest::newRow("jpeg named jpe") << "i.jpe" << jpeg << true;
        QTest::newRow("jpeg named JFIF") << "i.JFIF" << jpeg << true;
        QTest::newRow("tiff named tiff") << "j.tiff" << photo.encode(Format::Tiff) << true;
        QTest::newRow("bitmap named dib")
            << "j.dib" << photos::encodePhoto(photo, QStringLiteral(".bmp")) << true;
        QTest::newRow("jpeg named jpeg2") << "i.jpeg2" << jpeg << false;
        QTest::newRow("no extension") << "k" << jpeg << false;
        QTest::newRow("text named jpg") << "l.jpg" << QByteArray("hello") << false;
        // Unlike PNG bytes under .jpg, JPEG bytes under .bmp do not load.
        QTest::newRow("jpeg named bmp") << "m.bmp" << jpeg << false;
        fixtures::HeifLayout heif;
        heif.upright = photo.toQImage();
        const QByteArray heic = fixtures::heifFile(heif);
        // heic was already built before this flag was set, so it stays HEIF, and only the later
        // heifFile call makes the AVIF.
        heif.avif = true;
        fixtures::WebpLayout webp;
        webp.stored = photo.toQImage();
        QTest::newRow("heic") << "n.heic" << heic << true;
        QTest::newRow("HEIC in capitals") << "o.HEIC" << heic << true;
        QTest::newRow("heif") << "p.heif" << heic << true;
        QTest::newRow("HIF of a camera") << "p.HIF" << heic << true;
        QTest::newRow("avif") << "q.Avif" << fixtures::heifFile(heif) << true;
        QTest::newRow("webp") << "r.webp" << fixtures::webpFile(webp) << true;
        QTest::newRow("heic named jpg") << "s.jpg" << heic << true;
        // JPEG bytes under .heic load, as PNG bytes do under .jpg.
        QTest::newRow("jpeg named heic") << "t.heic" << jpeg << true;
        // .heics is not among the accepted names even though its bytes are a valid HEIF.
        QTest::newRow("heic named heics") << "u.heics" << heic << false;
    }
    void loaderGoesByTheExtension() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, loads);
        const Image image = photos::NactiFotku(fixtures::writeInto(dir_, name, bytes));
        QCOMPARE(image.isValid(), loads);
        // The size is checked only for rows that load; the others need only be invalid.
        if (loads)
            QCOMPARE(QSize(image.width(), image.height()), QSize(9, 7));
    }

    void loaderReadsBmpThroughQt() {
        // The BMP is written by QImage::save rather than encodePhoto, under a capitalised .BMP
        // name, and must read back with identical pixels.
        const QImage bitmap = fixtures::pattern(5, 4).toQImage();
        const QString path = dir_.filePath("photo.BMP");
        QVERIFY(bitmap.save(path, "BMP"));
        const Image image = photos::NactiFotku(path);
        QVERIFY(fixtures::samePixels(image, fixtures::pattern(5, 4)));
    }

    void loaderRefusesMissingFilesAndFolders() {
        QVERIFY(!photos::NactiFotku(dir_.filePath("gone.jpg")).isValid());
        QVERIFY(!photos::NactiFotku(dir_.filePath("gone.bmp")).isValid());
        // A folder named like a photo must give an invalid image just like a missing file.
        QDir(dir_.path()).mkdir("folder.jpg");
        QVERIFY(!photos::NactiFotku(dir_.filePath("folder.jpg")).isValid());
        // A pipe named like a photo must not block the program.
        const QString pipe = dir_.filePath("pipe.jpg");
        // mkfifo returns 0 on success; the pipe has no writer, so a loader that opened it to read
        // and blocked would hang this slot.
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(!photos::NactiFotku(pipe).isValid());
    }

    void encoderGoesByTheExtension_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("bmp") << ".bmp" << QByteArray("BM");
        QTest::newRow("JPG") << ".JPG" << QByteArray("\xff\xd8\xff");
        QTest::newRow("jpeg") << ".jpeg" << QByteArray("\xff\xd8\xff");
        QTest::newRow("gif") << ".gif" << QByteArray("GIF8");
        QTest::newRow("tif") << ".TIF" << QByteArray("II*");
        QTest::newRow("png") << ".png" << QByteArray("\x89PNG");
        QTest::newRow("jpe") << ".jpe" << QByteArray("\xff\xd8\xff");
        QTest::newRow("TIFF") << ".TIFF" << QByteArray("II*");
        QTest::newRow("dib") << ".dib" << QByteArray("BM");
        // HEIF, AVIF and WebP names are encoded as JPEG bytes; .txt gives an empty array, which
        // the body checks before anything else.
        QTest::newRow("heic: JPEG") << ".heic" << QByteArray("\xff\xd8\xff");
        QTest::newRow("HEIF: JPEG") << ".HEIF" << QByteArray("\xff\xd8\xff");
        QTest::newRow("avif: JPEG") << ".avif" << QByteArray("\xff\xd8\xff");
        QTest::newRow("webp: JPEG") << ".webp" << QByteArray("\xff\xd8\xff");
        QTest::newRow("txt: none") << ".txt" << QByteArray();
    }
    void encoderGoesByTheExtension() {
        QFETCH(QString, extension);
        QFETCH(QByteArray, magic);
        const QByteArray bytes = photos::encodePhoto(fixtures::pattern(8, 6), extension);
        if (magic.isEmpty()) {
            QVERIFY(bytes.isEmpty());
            return;
        }
        QVERIFY(bytes.startsWith(magic));
        // Reading back under out plus the extension also covers JPEG bytes saved under .heic,
        // .avif or .webp names.
        const Image decoded =
            photos::NactiFotku(fixtures::writeInto(dir_, "out" + extension, bytes));
        QCOMPARE(QSize(decoded.width(), decoded.height()), QSize(8, 6));
    }

    // A GIF or palette PNG named ".jpg" is uploaded as a JPEG of its colours.
    void paletteImageNamedJpgEncodesAsJpeg() {
        // A 16 x 16 eight-bit image with two palette entries, red first.
        Image image = Image::blank(16, 16, 8, {qRgb(200, 30, 30), qRgb(0, 0, 0)});
        // 256 = 16 × 16 one-byte pixels, each set to index 0, the red entry.
        std::fill(image.scanLine(0), image.scanLine(0) + 256, std::uint8_t(0));
        const QByteArray jpeg = photos::encodePhoto(image, ".jpg");
        QVERIFY(jpeg.startsWith("\xff\xd8\xff"));
        const Image decoded = Image::decode(jpeg, Format::Jpeg);
        // The decoded JPEG has 24 bits, so the palette's colours, not its indices, were encoded; a
        // tolerance of 6 allows for JPEG loss.
        QCOMPARE(decoded.bitsPerPixel(), 24);
        QVERIFY(fixtures::closePixels(decoded, image, 6));
    }

    void bmpOfAPaletteImageKeepsItsColours() {
        // The palette stripes written as BMP and read back through the loader must keep exactly
        // the same colours.
        const QByteArray bytes = photos::encodePhoto(fixtures::stripes(8, 2), ".bmp");
        const Image decoded = photos::NactiFotku(fixtures::writeInto(dir_, "palette.bmp", bytes));
        QVERIFY(fixtures::samePixels(decoded, fixtures::stripes(8, 2)));
    }
};

QTEST_GUILESS_MAIN(PhotosTest)
#include "tst_photos.moc"
