#include "image_fixtures.h"

#include "platform/image/image.h"
#include "platform/image/raster_buffer.h"

#include <QTest>

using platform::Image;

Q_DECLARE_METATYPE(QList<int>)

namespace {

// A one-row (or one-column) image whose red channel carries the values.
Image line(const QList<int>& reds, bool vertical) {
    const int n = int(reds.size());
    Image image = Image::blank(vertical ? 1 : n, vertical ? n : 1, 24);
    for (int i = 0; i < n; ++i) {
        std::uint8_t* p = image.scanLine(vertical ? i : 0) + (vertical ? 0 : 3 * i);
        p[0] = std::uint8_t(reds[i]);
        p[1] = p[2] = 0;
    }
    return image;
}

QList<int> reds(const Image& image) {
    QList<int> values;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            values.append(qRed(image.pixel(x, y)));
    return values;
}

} // namespace

class ImageOperationsTest : public QObject {
    Q_OBJECT

private slots:
    // Expected values worked out by hand from the B-spline weights:
    // w(0) = 4/6, w(0.5) = 23/48, w(1) = 1/6, w(1.5) = 1/48, w(2) = 0.
    void resampleMatchesHandComputedValues_data() {
        QTest::addColumn<QList<int>>("source");
        QTest::addColumn<int>("targetLength");
        QTest::addColumn<QList<int>>("expected");
        // Shrinking 4 -> 2: positions -0.5 and 1.5; the first clamps to the edge.
        // x=0: 60/48 = 1.25 -> 1; x=1: 60*23/48 + 120*23/48 + 240/48 = 91.25 -> 91.
        QTest::newRow("shrink") << QList<int>{0, 60, 120, 240} << 2 << QList<int>{1, 91};
        // Enlarging 2 -> 4: positions -0.5, 0, 0.5, 1; 255/48, 255/6, 255/2, 255*5/6.
        QTest::newRow("enlarge, edge clamped")
            << QList<int>{0, 255} << 4 << QList<int>{5, 42, 127, 212};
        // Whole results stay whole (flat colour keeps its value).
        QTest::newRow("flat") << QList<int>{200, 200, 200, 200, 200} << 3
                              << QList<int>{200, 200, 200};
        QTest::newRow("flat white")
            << QList<int>{255, 255, 255} << 7 << QList<int>{255, 255, 255, 255, 255, 255, 255};
    }
    void resampleMatchesHandComputedValues() {
        QFETCH(QList<int>, source);
        QFETCH(int, targetLength);
        QFETCH(QList<int>, expected);
        for (bool vertical : {false, true}) {
            Image image = line(source, vertical);
            QVERIFY(image.resample(vertical ? 1 : targetLength, vertical ? targetLength : 1));
            QCOMPARE(reds(image), expected);
        }
    }

    void resampleGivesExactlyTheRequestedSize() {
        Image image = fixtures::pattern(37, 23);
        QVERIFY(image.resample(11, 50));
        QCOMPARE(image.width(), 11);
        QCOMPARE(image.height(), 50);
        QCOMPARE(image.bitsPerPixel(), 24);
    }

    void resampleToTheSameSizeChangesNothing() {
        Image image = fixtures::pattern(20, 10);
        const Image before = image.copy();
        int calls = 0;
        QVERIFY(image.resample(
            20, 10, [&] { ++calls; }, 1.0f));
        QVERIFY(fixtures::samePixels(image, before));
        QCOMPARE(calls, 0);
    }

    void resampleRefusesAZeroOrNegativeSide_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("zero width") << 0 << 5;
        QTest::newRow("zero height") << 5 << 0;
        QTest::newRow("negative") << -3 << 5;
        QTest::newRow("beyond the limit") << 70000 << 1;
    }
    void resampleRefusesAZeroOrNegativeSide() {
        QFETCH(int, width);
        QFETCH(int, height);
        Image image = fixtures::pattern(20, 10);
        const Image before = image.copy();
        QVERIFY(!image.resample(width, height));
        QVERIFY(fixtures::samePixels(image, before));
    }

    void resampleOfAnEmptyImageFails() {
        Image empty;
        QVERIFY(!empty.resample(10, 10));
        QVERIFY(!empty.isValid());
    }

    void progressCallsFollowTheStep_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<float>("step");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        QTest::newRow("step 1, 800 x 600") << 800 << 600 << 1.0f << 99 << 101;
        QTest::newRow("step 1, 800 x 599") << 800 << 599 << 1.0f << 99 << 101;
        // Fewer target pixels than steps: at most one call per pixel.
        QTest::newRow("step 1, 7 x 3") << 7 << 3 << 1.0f << 21 << 21;
        QTest::newRow("step 10") << 800 << 599 << 10.0f << 9 << 10;
        QTest::newRow("step 1000") << 800 << 600 << 1000.0f << 0 << 0;
    }
    void progressCallsFollowTheStep() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(float, step);
        QFETCH(int, fewest);
        QFETCH(int, most);
        Image image = fixtures::pattern(1601, 1199);
        int calls = 0;
        QVERIFY(image.resample(
            width, height, [&] { ++calls; }, step));
        QVERIFY2(calls >= fewest && calls <= most, qPrintable(QString::number(calls)));
    }

    void paletteImageKeepsItsPaletteAndTakesNearestColours() {
        const QList<QRgb> palette{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(128, 128, 128)};
        Image image = Image::blank(4, 1, 8, palette);
        const std::uint8_t indexes[] = {0, 0, 1, 1};
        std::copy(std::begin(indexes), std::end(indexes), image.scanLine(0));
        QVERIFY(image.resample(2, 1));
        QCOMPARE(image.bitsPerPixel(), 8);
        QCOMPARE(image.palette(), palette);
        // Black (0) and then 127.5 grey -> truncated 127 -> nearest is the grey entry.
        QCOMPARE(image.scanLine(0)[0], std::uint8_t(0));
        QCOMPARE(image.scanLine(0)[1], std::uint8_t(2));
    }

    void expandCanvasPlacesThePictureAndFillsTheMargins() {
        Image image = fixtures::pattern(3, 2);
        const Image before = image.copy();
        QVERIFY(image.expandCanvas(1, 2, 3, 4, 0x0000ff));
        QCOMPARE(image.width(), 7);
        QCOMPARE(image.height(), 8);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 7; ++x) {
                const bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
                const QRgb expected = inside ? before.pixel(x - 1, y - 2) : qRgb(0, 0, 255);
                QCOMPARE(image.pixel(x, y), expected);
            }
        }
    }

    void expandCanvasTakesTheColourWithBlueInTheLowestByte() {
        Image image = fixtures::pattern(1, 1);
        QVERIFY(image.expandCanvas(1, 0, 0, 0, 0xf0f0ef));
        QCOMPARE(image.pixel(0, 0), qRgb(240, 240, 239));
    }

    void expandCanvasOfAPaletteImageUsesTheNearestEntry() {
        Image image = fixtures::stripes(4, 2);
        QVERIFY(image.expandCanvas(0, 1, 0, 0, 0xffffff));
        QCOMPARE(image.palette().size(), 4);
        QCOMPARE(image.pixel(0, 0), qRgb(250, 250, 250));
    }

    void expandCanvasRefusesNegativeMargins() {
        Image image = fixtures::pattern(3, 2);
        QVERIFY(!image.expandCanvas(-1, 0, 0, 0, 0));
        QCOMPARE(image.width(), 3);
    }

    void quarterTurnsMoveTheCorners() {
        const Image source = fixtures::pattern(3, 2);
        Image right = source.copy();
        right.rotateRight();
        QCOMPARE(right.width(), 2);
        QCOMPARE(right.height(), 3);
        // Clockwise: the top-left corner becomes the top-right one.
        QCOMPARE(right.pixel(1, 0), source.pixel(0, 0));
        QCOMPARE(right.pixel(1, 2), source.pixel(2, 0));
        QCOMPARE(right.pixel(0, 0), source.pixel(0, 1));

        Image left = source.copy();
        left.rotateLeft();
        QCOMPARE(left.width(), 2);
        QCOMPARE(left.height(), 3);
        // Counter-clockwise: the top-right corner becomes the top-left one.
        QCOMPARE(left.pixel(0, 0), source.pixel(2, 0));
        QCOMPARE(left.pixel(0, 2), source.pixel(0, 0));
        QCOMPARE(left.pixel(1, 2), source.pixel(0, 1));
    }

    void fourTurnsAreTheIdentityAndKeepThePalette() {
        for (bool paletted : {false, true}) {
            const Image source = paletted ? fixtures::stripes(5, 3) : fixtures::pattern(5, 3);
            Image right = source.copy(), left = source.copy();
            for (int i = 0; i < 4; ++i) {
                right.rotateRight();
                left.rotateLeft();
                QCOMPARE(right.bitsPerPixel(), source.bitsPerPixel());
                QCOMPARE(left.palette(), source.palette());
            }
            QVERIFY(fixtures::samePixels(right, source));
            QVERIFY(fixtures::samePixels(left, source));
        }
    }

    void copyIsIndependent() {
        Image original = fixtures::pattern(4, 4);
        original.setDpi(300, 150);
        Image duplicate = original.copy();
        QVERIFY(fixtures::samePixels(original, duplicate));
        QCOMPARE(duplicate.dpiX(), 300);
        QCOMPARE(duplicate.dpiY(), 150);
        QCOMPARE(duplicate.jpegQuality(), 90);
        duplicate.scanLine(0)[0] = 77;
        QCOMPARE(qRed(original.pixel(0, 0)), 0);
    }

    void newImagesStartAt96DpiAndQuality90() {
        const Image image = Image::blank(2, 2, 24);
        QCOMPARE(image.dpiX(), 96);
        QCOMPARE(image.dpiY(), 96);
        QCOMPARE(image.jpegQuality(), 90);
    }

    void blankRefusesWhatCannotBeHeld_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("colours");
        QTest::newRow("zero side") << 0 << 10 << 24 << 0;
        QTest::newRow("side beyond 65535") << 65536 << 1 << 24 << 0;
        QTest::newRow("over 200 megapixels") << 20000 << 10001 << 24 << 0;
        QTest::newRow("odd depth") << 10 << 10 << 16 << 0;
        QTest::newRow("palette without colours") << 10 << 10 << 8 << 0;
        QTest::newRow("palette too large for 4 bits") << 10 << 10 << 4 << 17;
    }
    void blankRefusesWhatCannotBeHeld() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bits);
        QFETCH(int, colours);
        QVERIFY(!Image::blank(width, height, bits, QList<QRgb>(colours, qRgb(1, 2, 3))).isValid());
    }

    void displayBitmapHasThePixelsAndResolution() {
        Image image = fixtures::pattern(6, 4);
        image.setDpi(300, 300);
        const QImage bitmap = image.toQImage();
        QCOMPARE(bitmap.size(), QSize(6, 4));
        QCOMPARE(qRound(bitmap.dotsPerMeterX() * 0.0254), 300);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                QCOMPARE(bitmap.pixel(x, y), image.pixel(x, y));
        const QImage indexed = fixtures::stripes(8, 2).toQImage();
        QCOMPARE(indexed.format(), QImage::Format_Indexed8);
        QCOMPARE(indexed.pixel(2, 1), qRgb(30, 200, 30));
        QVERIFY(Image().toQImage().isNull());
    }

    void takingOverABitmapGives24Bits() {
        QImage bitmap(3, 2, QImage::Format_ARGB32);
        bitmap.fill(qRgba(10, 20, 30, 40));
        bitmap.setPixel(2, 1, qRgba(1, 2, 3, 255));
        const Image image = Image::fromQImage(bitmap);
        QCOMPARE(image.width(), 3);
        QCOMPARE(image.height(), 2);
        QCOMPARE(image.bitsPerPixel(), 24);
        QCOMPARE(image.pixel(2, 1), qRgb(1, 2, 3));
        QCOMPARE(image.pixel(0, 0), qRgb(217, 218, 220)); // alpha 40 on white
        QVERIFY(!Image::fromQImage(QImage()).isValid());
    }

    void movedFromImageIsEmpty() {
        Image source = fixtures::pattern(4, 3);
        Image taken = std::move(source);
        QCOMPARE(taken.width(), 4);
        QVERIFY(!source.isValid()); // NOLINT(bugprone-use-after-move): the point of the test
        QCOMPARE(source.width(), 0);
        QCOMPARE(source.height(), 0);
        QCOMPARE(source.bitsPerPixel(), 0);
        Image assigned;
        assigned = std::move(taken);
        QCOMPARE(taken.height(), 0); // NOLINT(bugprone-use-after-move)
        QCOMPARE(assigned.height(), 3);
    }

    void paletteImageGoesTo24Bits() {
        const Image stripes = fixtures::stripes(9, 5);
        const Image rgb = stripes.toRgb();
        QCOMPARE(rgb.bitsPerPixel(), 24);
        QVERIFY(fixtures::samePixels(rgb, stripes));
        // Resampling into 24 bits is resampling the 24-bit copy.
        const Image direct = stripes.resampledRgb(4, 3);
        QCOMPARE(direct.bitsPerPixel(), 24);
        QVERIFY(fixtures::samePixels(direct, rgb.resampled(4, 3)));
        QVERIFY(!stripes.resampledRgb(0, 3).isValid());
    }

    // Large rasters are kept for reuse only while work is going on, one at most.
    void rasterRecyclingKeepsOneRasterWhileWorkGoesOn() {
        platform::RasterBuffer::releaseCached();
        { Image big = Image::blank(1500, 1500, 24); }
        QCOMPARE(platform::RasterBuffer::keptBytes(), std::size_t(0));
        {
            const platform::RasterRecycling work;
            {
                Image first = Image::blank(1500, 1500, 24);
                Image second = Image::blank(2000, 1500, 24);
            }
            QVERIFY(platform::RasterBuffer::keptBytes() >= std::size_t(1500) * 1500 * 3);
            QVERIFY(platform::RasterBuffer::keptBytes() < std::size_t(2) * 1500 * 1500 * 3);
            const Image reused = Image::blank(1500, 1500, 24); // takes the kept one
            QCOMPARE(platform::RasterBuffer::keptBytes(), std::size_t(0));
        }
        QCOMPARE(platform::RasterBuffer::keptBytes(), std::size_t(0));
    }
};

QTEST_GUILESS_MAIN(ImageOperationsTest)
#include "tst_image_ops.moc"
