// Photo files as real cameras and programs write them: layouts, depths,
// transparency, orientation, damaged ends, and files that ask for too much.
#include "codec_fixtures.h"
#include "image_fixtures.h"
#include "phone_fixtures.h"

#include "platform/image/image.h"
#include "platform/image/raster_buffer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

using platform::Image;
using Format = platform::Image::Format;

// Where a shown pixel (x, y) of a w x h stored picture comes from.
using StoredPixel = std::function<QPoint(int x, int y, int w, int h)>;

// Registering these three types lets QTest::addColumn and QFETCH carry them in QVariant;
// StoredPixel is the std::function alias, so each TIFF row can carry its own lambda from shown to
// stored coordinates.
Q_DECLARE_METATYPE(platform::Image::Format)
Q_DECLARE_METATYPE(fixtures::PngLayout)
Q_DECLARE_METATYPE(StoredPixel)

namespace {

// A positional builder, so a data row fits a PNG's header fields on one line; colourType follows
// the PNG numbering that the row names below confirm: 0 grey, 2 RGB, 3 palette, 4 grey with alpha,
// 6 RGBA.
fixtures::PngLayout pngLayout(int width, int height, int colourType, int bitDepth, bool interlaced,
                              double gamma, const QList<QRgb>& palette, const QByteArray& samples) {
    fixtures::PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colourType = colourType;
    layout.bitDepth = bitDepth;
    layout.interlaced = interlaced;
    layout.gamma = gamma;
    layout.palette = palette;
    layout.samples = samples;
    return layout;
}

// Noise keeps a JPEG's entropy data spread over the whole file.
QByteArray noiseSamples(int width, int height, int components) {
    // The size is multiplied as qsizetype, so width * height * components is not computed in int.
    QByteArray samples(qsizetype(width) * height * components, Qt::Uninitialized);
    // A fixed seed means every call with the same sizes gives the same bytes, so two files built
    // from noiseSamples(64, 64, 3) hold identical pixels and their decodes can be compared with
    // each other.
    std::uint32_t seed = 7;
    for (char& sample : samples) {
        // The familiar C-library linear congruential step, wrapping modulo 2^32 in the unsigned
        // type; the sample keeps bits 16 to 23, because the low bits of such a generator repeat
        // with a short period.
        seed = seed * 1103515245u + 12345u;
        sample = char(seed >> 16);
    }
    return samples;
}

// Appends `count` copies of one pixel's samples in the order given; each int is cut to a char, so
// a value past 255 would wrap. The callers stay inside 0..255: the largest value used is row 199
// of the TIFF tests.
QByteArray repeated(int count, std::initializer_list<int> pixel) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        for (int sample : pixel)
            bytes.append(char(sample));
    return bytes;
}

// A 64 x 64 noise JPEG; because the seed is fixed, the baseline, progressive and per-component
// calls all code the same samples, which lets the tests below compare decodes of differently coded
// files.
fixtures::JpegLayout noisyJpeg(bool progressive, bool scanPerComponent = false) {
    fixtures::JpegLayout layout;
    layout.width = 64;
    layout.height = 64;
    layout.progressive = progressive;
    layout.scanPerComponent = scanPerComponent;
    layout.samples = noiseSamples(64, 64, 3);
    return layout;
}

// BMP alone is written to disk and read by Image::loadBmp, and each call overwrites picture.bmp in
// the shared directory; any kind other than bmp, png, tiff or gif falls through to JPEG.
Image decodeNamed(const QTemporaryDir& dir, const QString& kind, const QByteArray& bytes) {
    if (kind == "bmp")
        return Image::loadBmp(fixtures::writeInto(dir, "picture.bmp", bytes));
    const Format format = kind == "png"    ? Format::Png
                          : kind == "tiff" ? Format::Tiff
                          : kind == "gif"  ? Format::Gif
                                           : Format::Jpeg;
    return Image::decode(bytes, format);
}

// Text of a colour for failure messages; alpha is left out, as in near().
QString describe(QRgb colour) {
    return QString("(%1, %2, %3)").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour));
}

// True when each of red, green and blue is within `tolerance`; alpha is never compared, so a pixel
// of the right colour passes whatever its alpha.
bool near(QRgb a, QRgb b, int tolerance) {
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Four quarters of four colours, every one of them apart from the others in
// each turn and mirror, and with mid-range samples, so that a deep sample
// reduced to 8 bits the wrong way (too dark or washed out) shows.
QImage quarters(int width, int height) {
    // Opaque RGB32; the quarters split at width / 2 and height / 2 in integer division, so an odd
    // size such as 33 x 21 gives the extra column to the right quarters and the extra row to the
    // lower ones.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           y < height / 2
                               ? (x < width / 2 ? qRgb(230, 40, 40) : qRgb(128, 128, 128))
                               : (x < width / 2 ? qRgb(40, 150, 60) : qRgb(250, 220, 40)));
    return image;
}

QImage filled(int width, int height, QRgb colour) {
    // ARGB32 keeps the alpha of the colour passed in; the callers here pass opaque colours.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Left half fully transparent red, right half blue (0, 0, 200) at alpha 128.
QImage halfTransparent(int width, int height) {
    // Same split as quarters(); Format_ARGB32 stores the pixels unpremultiplied, so the red of the
    // transparent half is kept for onWhite() to blend away.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? qRgba(255, 0, 0, 0) : qRgba(0, 0, 200, 128));
    return image;
}

// What a viewer shows of halfTransparent(): its pixels on white.
QImage onWhite(const QImage& transparent) {
    QImage shown(transparent.size(), QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = transparent.pixel(x, y);
            // Blends one channel over white with rounding: at alpha 128, blue 200 gives (25600 +
            // 32385 + 127) / 255 = 227 and a channel of 0 gives 32512 / 255 = 127; at alpha 0
            // every channel gives 65152 / 255 = 255, white.
            const auto blend = [a = qAlpha(p)](int c) {
                return (c * a + 255 * (255 - a) + 127) / 255;
            };
            shown.setPixel(x, y, qRgb(blend(qRed(p)), blend(qGreen(p)), blend(qBlue(p))));
        }
    return shown;
}

// Starts a HEIF layout from the upright picture; `orientation` is the stored turn that a correct
// decode must undo, and `avif` selects the AVIF kind named in the rows.
fixtures::HeifLayout heif(const QImage& upright, int orientation = 1, bool avif = false) {
    fixtures::HeifLayout layout;
    layout.upright = upright;
    layout.orientation = orientation;
    layout.avif = avif;
    return layout;
}

// deep(), withAlpha() and withExif() take the layout by value and return the changed copy, so they
// nest, as in deep(withAlpha(heif(transparent, 3)), 10).
fixtures::HeifLayout deep(fixtures::HeifLayout layout, int bits) {
    layout.bitDepth = bits;
    return layout;
}

fixtures::HeifLayout withAlpha(fixtures::HeifLayout layout) {
    layout.alpha = true;
    return layout;
}

// Adds an EXIF block beside the orientation the layout already has; rows below check that the two
// are not both applied.
fixtures::HeifLayout withExif(fixtures::HeifLayout layout, int orientation) {
    layout.exif = fixtures::exifWithOrientation(orientation);
    return layout;
}

// Lossy and opaque by default; the picture is stored exactly as given, so a turned WebP is built
// from fixtures::storedFor() with an EXIF orientation set on the result.
fixtures::WebpLayout webp(const QImage& stored, bool lossless = false, bool alpha = false) {
    fixtures::WebpLayout layout;
    layout.stored = stored;
    layout.lossless = lossless;
    layout.alpha = alpha;
    return layout;
}

// The pixel in the middle of each of a 4 x 4 grid of cells: away from the
// edges between the quarters, where lossy coding blurs.
// Smooth shades with a few edges, as a photo has; with `alpha`, a left third
// transparent, a middle third half so, a right third opaque.
QImage photoish(int width, int height, bool alpha = false) {
    // ARGB32, so the three alpha bands survive; they split at width / 3 and width * 2 / 3.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The shade swings 128 ± 90, so blue stays within 38..218 and never clips at 0 or 255,
            // where errors would hide.
            const int shade = int(128 + 90 * std::sin(x / 23.0) * std::cos(y / 17.0));
            // Strict bounds: for 480 x 360 the box covers x 121..239 and y 121..239, so its edges
            // fall inside the picture, where block averaging moves them slightly.
            const bool inBox =
                x > width / 4 && x < width / 2 && y > height / 3 && y < height * 2 / 3;
            const int opacity = !alpha ? 255 : x < width / 3 ? 0 : x < width * 2 / 3 ? 128 : 255;
            // Outside the box, red runs from 40 at the left edge to just under 220 at the right
            // and green likewise from top to bottom, in integer division; alpha comes from the
            // band of x.
            image.setPixel(
                x, y,
                inBox ? qRgba(30, 40, 200, opacity)
                      : qRgba(40 + 180 * x / width, 40 + 180 * y / height, shade, opacity));
        }
    return image;
}

// The mean and the largest difference of the samples of two pictures of one size.
std::pair<double, int> differences(const Image& a, const Image& b) {
    // Sums absolute differences of red, green and blue; alpha is ignored, and only a's size bounds
    // the loops, so b must be at least as large.
    double total = 0;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                total += qAbs(d);
                largest = std::max(largest, qAbs(d));
            }
        }
    // The mean divides by the count of samples, three per pixel: 22500 for the 100 x 75 pictures
    // compared below.
    return {total / (3.0 * a.width() * a.height()), largest};
}

// Centres of a 4 x 4 grid of cells in integer division: for 64 x 48, x is 8, 24, 40, 56 and y is
// 6, 18, 30, 42, each inside one quarter of quarters(64, 48) and clear of the lines at 32 and 24.
QList<QPoint> samplePoints(QSize size) {
    QList<QPoint> points;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            points.append(
                QPoint((2 * column + 1) * size.width() / 8, (2 * row + 1) * size.height() / 8));
    return points;
}

} // namespace

// Each _data slot fills a table whose rows QFETCH reads in the slot of the same name, which runs
// once per row; dir_ is shared by every case, so a file name written by one case may be
// overwritten by another.
class PhotoFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // --- TIFF orientation -------------------------------------------------------

    // 200 rows (more than one band of the reader), rows numbered by red and
    // columns by green; the expected stored pixel for each shown one.
    void tiffOrientationIsApplied_data() {
        using Stored = StoredPixel;
        // Each row gives the tag, whether the shown picture swaps its sides (tags 5 to 8), and the
        // lambda giving the stored pixel of each shown one.
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("swapped");
        QTest::addColumn<Stored>("stored");
        QTest::newRow("1 as stored")
            << 1 << false << Stored([](int x, int y, int, int) { return QPoint(x, y); });
        QTest::newRow("2 mirrored")
            << 2 << false << Stored([](int x, int y, int w, int) { return QPoint(w - 1 - x, y); });
        QTest::newRow("3 half round")
            << 3 << false
            << Stored([](int x, int y, int w, int h) { return QPoint(w - 1 - x, h - 1 - y); });
        QTest::newRow("4 upside down")
            << 4 << false << Stored([](int x, int y, int, int h) { return QPoint(x, h - 1 - y); });
        QTest::newRow("5 transposed")
            << 5 << true << Stored([](int x, int y, int, int) { return QPoint(y, x); });
        QTest::newRow("6 top row on the right")
            << 6 << true << Stored([](int x, int y, int, int h) { return QPoint(y, h - 1 - x); });
        QTest::newRow("7 transversed")
            << 7 << true
            << Stored([](int x, int y, int w, int h) { return QPoint(w - 1 - y, h - 1 - x); });
        QTest::newRow("8 top row on the left")
            << 8 << true << Stored([](int x, int y, int w, int) { return QPoint(w - 1 - y, x); });
    }
    void tiffOrientationIsApplied() {
        using Stored = StoredPixel;
        QFETCH(int, orientation);
        QFETCH(bool, swapped);
        QFETCH(Stored, stored);
        // Stored pixel (x, y) is qRgb(y, 40 * x, 7), so no two pixels match and any wrong source
        // shows; y stays below 256, so red never wraps.
        constexpr int kWidth = 5, kHeight = 200;
        // Aggregate initialisation in the fixture's field order; the row's orientation goes in the
        // fifth field and the samples start empty, filled row by row below.
        fixtures::TiffLayout layout{kWidth, kHeight, 3, 0, orientation, 16, {}};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                layout.samples += repeated(1, {y, 40 * x, 7});
        const Image image = Image::decode(fixtures::tiffFile(layout), Format::Tiff);
        QVERIFY(image.isValid());
        QCOMPARE(QSize(image.width(), image.height()),
                 swapped ? QSize(kHeight, kWidth) : QSize(kWidth, kHeight));
        // The TIFF decode turns the pixels itself and then reports tag 1, unlike the JPEG and PNG
        // files of exifOrientationIsReported, whose tags stay as read.
        QCOMPARE(image.orientationTag(), 1); // applied already
        // Checks every shown pixel and fails at the first mismatch, naming its place and both
        // colours.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QPoint from = stored(x, y, kWidth, kHeight);
                const QRgb expected = qRgb(from.y(), 40 * from.x(), 7);
                if (image.pixel(x, y) != expected)
                    QFAIL(qPrintable(QString("(%1, %2) is %3, expected %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(describe(image.pixel(x, y)), describe(expected))));
            }
        }
    }

    void greyTiffUpsideDownStaysGrey() {
        // A 3 x 200 grey file with tag 4, upside down, again taller than one band of the reader.
        fixtures::TiffLayout layout{3, 200, 1, 0, 4, 64, {}};
        for (int y = 0; y < 200; ++y)
            layout.samples += repeated(3, {y});
        const Image image = Image::decode(fixtures::tiffFile(layout), Format::Tiff);
        // Turning must keep a grey file at 8 bits per pixel rather than widen it to RGB.
        QCOMPARE(image.bitsPerPixel(), 8);
        // Stored row y holds y, so after turning upside down, shown row y holds 199 - y.
        for (int y = 0; y < 200; ++y)
            QCOMPARE(qRed(image.pixel(1, y)), 199 - y);
    }

    // --- PNG samples as stored ----------------------------------------------------

    void pngKeepsStoredSamples_data() {
        QTest::addColumn<fixtures::PngLayout>("layout");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QList<QRgb>>("pixels");
        // Two plain 8-bit RGB pixels shared by the gAMA and interlaced rows, each expected back
        // exactly.
        const QByteArray rgb8 = repeated(1, {200, 100, 50}) + repeated(1, {10, 20, 30});
        QTest::newRow("16-bit grey 0x8080 is 128")
            << pngLayout(2, 1, 0, 16, false, 0, {}, QByteArray("\x80\x80\xff\xff", 4)) << 8
            << QList<QRgb>{qRgb(128, 128, 128), qRgb(255, 255, 255)};
        // Each 16-bit sample keeps only its high byte, as the expected (128, 64, 255) shows; the
        // result is 24 bits, not a deeper format.
        QTest::newRow("16-bit RGB keeps the high bytes")
            << pngLayout(1, 1, 2, 16, false, 0, {}, QByteArray("\x80\x80\x40\x00\xff\xff", 6)) << 24
            << QList<QRgb>{qRgb(128, 64, 255)};
        QTest::newRow("gAMA 1.0 changes nothing")
            << pngLayout(2, 1, 2, 8, false, 1.0, {}, rgb8) << 24
            << QList<QRgb>{qRgb(200, 100, 50), qRgb(10, 20, 30)};
        QTest::newRow("gAMA 1/2.2 changes nothing")
            << pngLayout(2, 1, 2, 8, false, 0.45455, {}, rgb8) << 24
            << QList<QRgb>{qRgb(200, 100, 50), qRgb(10, 20, 30)};
        // The four expected greys are levels 0..3 times 85, so a 2-bit level is scaled to fill
        // 0..255; shifting it left by 6 would top out at 192.
        QTest::newRow("2-bit grey is expanded")
            << pngLayout(4, 1, 0, 2, false, 0, {}, QByteArray("\x1b", 1)) << 8
            << QList<QRgb>{qRgb(0, 0, 0), qRgb(85, 85, 85), qRgb(170, 170, 170),
                           qRgb(255, 255, 255)};
        // Indexes are looked up in the palette, index 1 then 0, giving (250, 0, 9) then (1, 2, 3),
        // and the result is 24-bit RGB, not indexed.
        QTest::newRow("palette becomes 24 bits")
            << pngLayout(2, 1, 3, 8, false, 0, {qRgb(1, 2, 3), qRgb(250, 0, 9)},
                         QByteArray("\x01\x00", 2))
            << 24 << QList<QRgb>{qRgb(250, 0, 9), qRgb(1, 2, 3)};
        QTest::newRow("interlaced RGB") << pngLayout(2, 1, 2, 8, true, 0, {}, rgb8) << 24
                                        << QList<QRgb>{qRgb(200, 100, 50), qRgb(10, 20, 30)};
    }
    void pngKeepsStoredSamples() {
        QFETCH(fixtures::PngLayout, layout);
        QFETCH(int, bits);
        QFETCH(QList<QRgb>, pixels);
        const Image image = Image::decode(fixtures::pngFile(layout), Format::Png);
        QVERIFY(image.isValid());
        QCOMPARE(image.bitsPerPixel(), bits);
        // Compared through describe(), so a failure prints both colours; alpha takes no part.
        for (int x = 0; x < pixels.size(); ++x)
            QCOMPARE(describe(image.pixel(x, 0)), describe(pixels[x]));
    }

    void interlacedPngComesOutWhole() {
        // Odd sides of 37 x 23 leave the Adam7 passes partly filled at the right and bottom edges,
        // where a reader that drops or misplaces rows would differ from the plain copy.
        fixtures::PngLayout layout = pngLayout(37, 23, 6, 8, true, 0, {}, {});
        // The plain copy differs only in interlacing; its samples are set after the loop, so both
        // files hold identical pixels.
        fixtures::PngLayout plain = layout;
        plain.interlaced = false;
        // Alpha alternates by column: even columns fully transparent, odd columns opaque.
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x)
                layout.samples += repeated(1, {x * 6, y * 10, 90, x % 2 ? 255 : 0});
        plain.samples = layout.samples;
        const Image interlaced = Image::decode(fixtures::pngFile(layout), Format::Png);
        QVERIFY(interlaced.isValid());
        QVERIFY(
            fixtures::samePixels(interlaced, Image::decode(fixtures::pngFile(plain), Format::Png)));
        // Column 0 is transparent, so it lies on white.
        QCOMPARE(interlaced.pixel(0, 0), qRgb(255, 255, 255));
        // Column 1 is opaque: red 1 * 6, green 22 * 10, blue 90.
        QCOMPARE(interlaced.pixel(1, 22), qRgb(6, 220, 90));
    }

    void pngWithoutItsEndChunkLoads() {
        fixtures::PngLayout layout = pngLayout(16, 16, 2, 8, false, 0, {}, noiseSamples(16, 16, 3));
        const Image whole = Image::decode(fixtures::pngFile(layout), Format::Png);
        // The same file with its end chunk left off must decode to the same pixels as the whole
        // one.
        layout.withoutEnd = true;
        const Image cut = Image::decode(fixtures::pngFile(layout), Format::Png);
        QVERIFY(cut.isValid());
        QVERIFY(fixtures::samePixels(cut, whole));
    }

    // --- One rule for transparency: on white ---------------------------------------

    // Two pixels: fully transparent red, then blue (0, 0, 200) at alpha 128,
    // which lies on white as (127, 127, 227).
    void transparentPixelsLieOnWhite_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QRgb>("half");
        const QRgb blended = qRgb(127, 127, 227);
        // Two pixels as red, green, blue, alpha, straight rather than premultiplied.
        const QByteArray rgba = repeated(1, {255, 0, 0, 0}) + repeated(1, {0, 0, 200, 128});
        QTest::newRow("png RGBA") << "png"
                                  << fixtures::pngFile(pngLayout(2, 1, 6, 8, false, 0, {}, rgba))
                                  << blended;
        QTest::newRow("png interlaced RGBA")
            << "png" << fixtures::pngFile(pngLayout(2, 1, 6, 8, true, 0, {}, rgba)) << blended;
        // Grey 0 at alpha 128 lies on white as 127 in every channel, by the same blend as
        // onWhite().
        QTest::newRow("png grey + alpha")
            << "png"
            << fixtures::pngFile(
                   pngLayout(2, 1, 4, 8, false, 0, {}, QByteArray("\x00\x00\x00\x80", 4)))
            << qRgb(127, 127, 127);
        // The palette entries carry alpha here, the same two pixels as the RGBA rows.
        QTest::newRow("png palette with tRNS")
            << "png"
            << fixtures::pngFile(pngLayout(2, 1, 3, 8, false, 0,
                                           {qRgba(255, 0, 0, 0), qRgba(0, 0, 200, 128)},
                                           QByteArray("\x00\x01", 2)))
            << blended;
        // Unassociated alpha is straight, so the samples are the same RGBA bytes as the PNG rows.
        QTest::newRow("tiff unassociated alpha")
            << "tiff" << fixtures::tiffFile({2, 1, 4, 2, 1, 1, rgba}) << blended;
        // Associated alpha is premultiplied: blue 200 at alpha 128 is stored as 100, and 100 + 255
        // * 127 / 255 = 227 lands on the same blend as the straight rows.
        QTest::newRow("tiff associated alpha")
            << "tiff"
            << fixtures::tiffFile(
                   {2, 1, 4, 1, 1, 1, repeated(1, {0, 0, 0, 0}) + repeated(1, {0, 0, 100, 128})})
            << blended;
        QTest::newRow("tiff grey + alpha")
            << "tiff" << fixtures::tiffFile({2, 1, 2, 2, 1, 1, QByteArray("\x00\x00\x00\x80", 4)})
            << qRgb(127, 127, 127);
        // A GIF pixel is either opaque or fully transparent, so the second palette entry holds the
        // blended colour itself; only index 0, the red one, is expected to turn white.
        QTest::newRow("gif transparent index")
            << "gif"
            << fixtures::gifFile({2,
                                  1,
                                  {qRgb(255, 0, 0), qRgb(127, 127, 227)},
                                  QByteArray("\x00\x01", 2),
                                  0,
                                  false})
            << blended;
        // BMP stores blue, green, red, alpha: {0, 0, 255, 0} is red at alpha 0 and {200, 0, 0,
        // 128} is blue 200 at alpha 128, the same two pixels as the rows above.
        QTest::newRow("bmp 32 bits with alpha")
            << "bmp"
            << fixtures::bmpFile({2,
                                  1,
                                  32,
                                  false,
                                  false,
                                  {},
                                  repeated(1, {0, 0, 255, 0}) + repeated(1, {200, 0, 0, 128})})
            << blended;
    }
    void transparentPixelsLieOnWhite() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QRgb, half);
        const Image image = decodeNamed(dir_, kind, bytes);
        QVERIFY(image.isValid());
        // A tolerance of 1 allows the blends of the different decoders to round one way or the
        // other.
        QVERIFY2(near(image.pixel(0, 0), qRgb(255, 255, 255), 1),
                 qPrintable(describe(image.pixel(0, 0))));
        QVERIFY2(near(image.pixel(1, 0), half, 1), qPrintable(describe(image.pixel(1, 0))));
    }

    // --- JPEG: refused only when pixels are missing ------------------------------------

    void jpegWithADamagedEndLoads_data() {
        QTest::addColumn<QByteArray>("whole");
        QTest::addColumn<QByteArray>("damaged");
        const QByteArray baseline = fixtures::jpegFile(noisyJpeg(false));
        const QByteArray progressive = fixtures::jpegFile(noisyJpeg(true));
        const QByteArray perComponent = fixtures::jpegFile(noisyJpeg(false, true));
        // chopped(2) drops the last two bytes, the end marker every JPEG closes with; the other
        // rows surround that place with stray bytes or add bytes after it.
        QTest::newRow("baseline without its end marker") << baseline << baseline.chopped(2);
        QTest::newRow("baseline, stray bytes before the end marker")
            << baseline << baseline.chopped(2) + "stray" + "\xff\xd9";
        QTest::newRow("baseline, a stray marker after the pixels")
            << baseline << baseline.chopped(2) + QByteArray("\xff\xd0\xff\xd9", 4);
        QTest::newRow("baseline, bytes after the end marker") << baseline << baseline + "trailer";
        QTest::newRow("progressive without its end marker")
            << progressive << progressive.chopped(2);
        QTest::newRow("a scan per component, without its end marker")
            << perComponent << perComponent.chopped(2);
    }
    void jpegWithADamagedEndLoads() {
        QFETCH(QByteArray, whole);
        QFETCH(QByteArray, damaged);
        // The damaged file must give the very pixels of the whole one, not merely some picture.
        const Image expected = Image::decode(whole, Format::Jpeg);
        const Image image = Image::decode(damaged, Format::Jpeg);
        QVERIFY(image.isValid());
        QVERIFY(fixtures::samePixels(image, expected));
        // A longer side of 8 from 64 x 64 picks the 1/8 scale, so the reduced path must also
        // accept the damaged end.
        QVERIFY(Image::decodeReduced(damaged, Format::Jpeg, 8).image.isValid()); // at 1/8
    }

    void jpegMissingPixelsIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray baseline = fixtures::jpegFile(noisyJpeg(false));
        const QByteArray progressive = fixtures::jpegFile(noisyJpeg(true));
        const QByteArray perComponent = fixtures::jpegFile(noisyJpeg(false, true));
        // jpegScans gives the byte offset of each scan; more than two are needed so that the
        // second and the last are different cuts.
        const QList<qsizetype> scans = fixtures::jpegScans(progressive);
        QVERIFY(scans.size() > 2);
        const qsizetype lastScan = scans.last();
        // Cutting 40 bytes takes the end marker and coded data of the last rows; noise keeps those
        // rows' data near the end of the file.
        QTest::newRow("baseline cut in its last rows") << baseline.left(baseline.size() - 40);
        QTest::newRow("progressive cut before its last scan") << progressive.left(lastScan);
        QTest::newRow("progressive cut before its second scan") << progressive.left(scans[1]);
        // Halfway between the start of the last scan and the end of the file.
        QTest::newRow("progressive cut inside its last scan")
            << progressive.left((lastScan + progressive.size()) / 2);
        QTest::newRow("a scan per component, the last one missing")
            << perComponent.left(fixtures::jpegScans(perComponent).last());
    }
    void jpegMissingPixelsIsRefused() {
        QFETCH(QByteArray, bytes);
        // Neither the full nor the reduced decode may return a partial picture.
        QVERIFY(!Image::decode(bytes, Format::Jpeg).isValid());
        QVERIFY(!Image::decodeReduced(bytes, Format::Jpeg, 8).image.isValid()); // at 1/8
    }

    void progressiveJpegMatchesBaseline() {
        const Image baseline = Image::decode(fixtures::jpegFile(noisyJpeg(false)), Format::Jpeg);
        const Image progressive = Image::decode(fixtures::jpegFile(noisyJpeg(true)), Format::Jpeg);
        QVERIFY(progressive.isValid());
        // A difference of at most 1 per sample is allowed between the two codings of the same
        // samples, not exact equality.
        QVERIFY(fixtures::closePixels(progressive, baseline, 1));
    }

    // Adobe's inverted CMYK: 255 is no ink.
    void cmykJpegBecomesRgb() {
        fixtures::JpegLayout layout;
        layout.width = 32;
        layout.height = 16;
        layout.components = 4;
        // Each row has 16 red-ink pixels on the left and 16 half-black pixels on the right; x 8
        // and x 24 below are the middles of the two halves.
        for (int y = 0; y < 16; ++y) {
            layout.samples += repeated(16, {255, 0, 0, 255});     // full magenta and yellow: red
            layout.samples += repeated(16, {255, 255, 255, 128}); // half black: grey
        }
        const Image image = Image::decode(fixtures::jpegFile(layout), Format::Jpeg);
        // Four-component CMYK must come out as 24-bit RGB, not as four channels.
        QCOMPARE(image.bitsPerPixel(), 24);
        QVERIFY2(near(image.pixel(8, 8), qRgb(255, 0, 0), 4),
                 qPrintable(describe(image.pixel(8, 8))));
        QVERIFY2(near(image.pixel(24, 8), qRgb(128, 128, 128), 4),
                 qPrintable(describe(image.pixel(24, 8))));
    }

    // --- Decoding for a thumbnail -------------------------------------------------------

    void aReducedDecodeTakesTheSmallestScaleThatKeepsTheSide_data() {
        QTest::addColumn<QSize>("file");
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<int>("longerSide");
        QTest::addColumn<QSize>("decoded");
        // The smallest of 1/8, 1/4, 1/2 and whole is taken whose longer side still reaches the one
        // asked for: 800 / 8 = 100 meets 100.
        QTest::newRow("1/8") << QSize(800, 600) << false << 100 << QSize(100, 75);
        QTest::newRow("1/4: at 1/8 the side would be 100, not 101")
            << QSize(800, 600) << false << 101 << QSize(200, 150);
        // At 1/4 the side would be 200 < 201, so 1/2 gives 400 x 300.
        QTest::newRow("1/2") << QSize(800, 600) << false << 201 << QSize(400, 300);
        QTest::newRow("whole: at 1/2 the side would be too short")
            << QSize(800, 600) << false << 401 << QSize(800, 600);
        QTest::newRow("whole: no reduction asked for")
            << QSize(800, 600) << false << 0 << QSize(800, 600);
        // 801 / 8 = 100.125 rounds up to 101 and 601 / 8 = 75.125 to 76, so the 1/8 decode keeps
        // every edge pixel.
        QTest::newRow("sides rounded up") << QSize(801, 601) << false << 100 << QSize(101, 76);
        // 1600 / 8 = 200 meets 200 exactly, so 1/8; the width 300 / 8 = 37.5 rounds up to 38.
        QTest::newRow("portrait: the longer side counts")
            << QSize(300, 1600) << false << 200 << QSize(38, 200);
        // At 1/8 the side would be 100 < 200, so 1/4: a progressive file picks its scale like a
        // baseline one.
        QTest::newRow("progressive, 1/4") << QSize(800, 600) << true << 200 << QSize(200, 150);
    }
    void aReducedDecodeTakesTheSmallestScaleThatKeepsTheSide() {
        QFETCH(QSize, file);
        QFETCH(bool, progressive);
        QFETCH(int, longerSide);
        QFETCH(QSize, decoded);
        fixtures::JpegLayout layout;
        layout.width = file.width();
        layout.height = file.height();
        layout.progressive = progressive;
        layout.samples = noiseSamples(file.width(), file.height(), 3);
        const Image::Reduced reduced =
            Image::decodeReduced(fixtures::jpegFile(layout), Format::Jpeg, longerSide);
        QCOMPARE(QSize(reduced.image.width(), reduced.image.height()), decoded);
        // fileWidth and fileHeight always give the file's own sides, whatever scale was decoded.
        QCOMPARE(QSize(reduced.fileWidth, reduced.fileHeight), file);
    }

    // Only JPEG decodes at a reduced scale; a PNG named ".jpg" still loads, whole.
    void otherFormatsDecodeWhole_data() {
        QTest::addColumn<Format>("first");
        QTest::newRow("png") << Format::Png;
        // Telling decodeReduced the bytes are a JPEG must not lose a PNG, and even with a side of
        // 8 asked for it comes back whole at 64 x 48.
        QTest::newRow("png tried as JPEG first") << Format::Jpeg;
    }
    void otherFormatsDecodeWhole() {
        QFETCH(Format, first);
        const QByteArray png =
            fixtures::pngFile(pngLayout(64, 48, 2, 8, false, 0, {}, noiseSamples(64, 48, 3)));
        const Image::Reduced reduced = Image::decodeReduced(png, first, 8);
        QCOMPARE(QSize(reduced.image.width(), reduced.image.height()), QSize(64, 48));
        QCOMPARE(QSize(reduced.fileWidth, reduced.fileHeight), QSize(64, 48));
    }

    // The reduced raster would be small, but the file's own size decides.
    void aReducedDecodeRefusesWhatAFullOneRefuses() {
        // withJpegSize declares 60000 x 60000 for the same small file; at 1/8 the raster would be
        // only 7500 x 7500.
        const QByteArray bytes =
            fixtures::withJpegSize(fixtures::jpegFile(noisyJpeg(false)), 60000, 60000);
        // The largest request is a static count of RasterBuffer, reset here so the value read
        // afterwards covers only this decode.
        platform::RasterBuffer::resetLargestRequest();
        QVERIFY(!Image::decodeReduced(bytes, Format::Jpeg, 200).image.isValid());
        // Under 1 MiB shows the refusal came from the declared size, before any raster for the
        // picture was allocated.
        QVERIFY2(platform::RasterBuffer::largestRequest() < 1024 * 1024,
                 qPrintable(QString::number(platform::RasterBuffer::largestRequest())));
    }

    // --- EXIF orientation: reported by decoding, applied by the photo operations ------

    void exifOrientationIsReported_data() {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("tag");
        fixtures::JpegLayout jpeg;
        jpeg.width = 16;
        jpeg.height = 8;
        jpeg.samples = noiseSamples(16, 8, 3);
        QTest::newRow("jpeg without EXIF") << Format::Jpeg << fixtures::jpegFile(jpeg) << 1;
        // Each row holds the bytes encoded at that moment, so changing jpeg.exif afterwards leaves
        // earlier rows as they were.
        jpeg.exif = fixtures::exifWithOrientation(6);
        QTest::newRow("jpeg, EXIF 6") << Format::Jpeg << fixtures::jpegFile(jpeg) << 6;
        fixtures::PngLayout png = pngLayout(16, 8, 2, 8, false, 0, {}, noiseSamples(16, 8, 3));
        png.exif = fixtures::exifWithOrientation(8);
        QTest::newRow("png, eXIf 8") << Format::Png << fixtures::pngFile(png) << 8;
        jpeg.exif = fixtures::exifWithOrientation(9);
        QTest::newRow("jpeg, EXIF out of range") << Format::Jpeg << fixtures::jpegFile(jpeg) << 1;
    }
    void exifOrientationIsReported() {
        QFETCH(Format, format);
        QFETCH(QByteArray, bytes);
        QFETCH(int, tag);
        const Image image = Image::decode(bytes, format);
        // Sixteen by eight even for tags 6 and 8, which would stand the picture at 8 x 16:
        // decoding reports the tag and leaves the pixels.
        QCOMPARE(QSize(image.width(), image.height()), QSize(16, 8)); // not turned
        QCOMPARE(image.orientationTag(), tag);
    }

    // --- Photos from phones: HEIC, AVIF, WebP ------------------------------------------

    // What the photo list and the upload make of each file: decoded, stood
    // upright and put into sRGB. A null picture: the file is refused.
    void phonePhotosShowAsAViewerShowsThem_data() {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QImage>("shown");
        // The expected picture for most rows: each file stores it turned for its orientation, and
        // the checks want it back upright.
        const QImage upright = quarters(64, 48);
        for (int orientation = 1; orientation <= 8; ++orientation)
            QTest::addRow("heic, irot and imir of orientation %d", orientation)
                << Format::Heif << fixtures::heifFile(heif(upright, orientation)) << upright;
        for (int orientation : {3, 6, 7})
            QTest::addRow("avif, irot and imir of orientation %d", orientation)
                << Format::Heif << fixtures::heifFile(heif(upright, orientation, true)) << upright;
        // Applying both the irot and the EXIF tag 6 would turn the picture by a half; the row
        // expects it upright.
        QTest::newRow("heic, irot and an EXIF orientation saying the same: turned once")
            << Format::Heif << fixtures::heifFile(withExif(heif(upright, 6), 6)) << upright;
        // The layout has orientation 1 with EXIF 6 beside it; coming out upright means the EXIF
        // tag is not applied to a HEIF.
        QTest::newRow("heic, an EXIF orientation without irot: irot alone counts")
            << Format::Heif << fixtures::heifFile(withExif(heif(upright), 6)) << upright;
        // 33 x 21, odd in both sides, with tag 6; the expected size is the upright picture's own.
        QTest::newRow("heic of an odd size: cropped by clap")
            << Format::Heif << fixtures::heifFile(heif(quarters(33, 21), 6)) << quarters(33, 21);
        for (int bits : {10, 12}) {
            QTest::addRow("heic, %d bits", bits)
                << Format::Heif << fixtures::heifFile(deep(heif(upright, 8), bits)) << upright;
            QTest::addRow("avif, %d bits", bits)
                << Format::Heif << fixtures::heifFile(deep(heif(upright, 1, true), bits))
                << upright;
        }
        const QImage transparent = halfTransparent(64, 48);
        QTest::newRow("heic with alpha, on white")
            << Format::Heif << fixtures::heifFile(withAlpha(heif(transparent)))
            << onWhite(transparent);
        QTest::newRow("heic, 10 bits with alpha, on white")
            << Format::Heif << fixtures::heifFile(deep(withAlpha(heif(transparent, 3)), 10))
            << onWhite(transparent);
        QTest::newRow("avif, 12 bits with alpha, on white")
            << Format::Heif << fixtures::heifFile(deep(withAlpha(heif(transparent, 1, true)), 12))
            << onWhite(transparent);
        const QImage black = filled(64, 48, qRgb(0, 0, 0));
        // The black image is the other one in the file, so getting black back means the wrong
        // image was decoded; the last argument is the index of the primary.
        QTest::newRow("heic of two images, the second primary")
            << Format::Heif << fixtures::heifFile({heif(black), heif(upright, 6)}, 1) << upright;
        QTest::newRow("heic of two images, the first primary")
            << Format::Heif << fixtures::heifFile({heif(upright, 8), heif(black)}, 0) << upright;
        QTest::newRow("webp, lossy")
            << Format::Webp << fixtures::webpFile(webp(upright)) << upright;
        QTest::newRow("webp, lossless")
            << Format::Webp << fixtures::webpFile(webp(upright, true)) << upright;
        // storedFor() gives the pixels as stored under tag 6, and the EXIF tag 6 must turn them
        // back.
        fixtures::WebpLayout turned = webp(fixtures::storedFor(upright, 6));
        turned.exif = fixtures::exifWithOrientation(6);
        QTest::newRow("webp, EXIF orientation 6")
            << Format::Webp << fixtures::webpFile(turned) << upright;
        QTest::newRow("webp, lossless with alpha, on white")
            << Format::Webp << fixtures::webpFile(webp(transparent, true, true))
            << onWhite(transparent);
        QTest::newRow("webp, lossy with alpha, on white")
            << Format::Webp << fixtures::webpFile(webp(transparent, false, true))
            << onWhite(transparent);
        fixtures::WebpLayout animation = webp(upright);
        // The second frame is black, so any pixel from it fails the comparison with upright.
        animation.secondFrame = black;
        QTest::newRow("webp animation: its first frame")
            << Format::Webp << fixtures::webpFile(animation) << upright;

        const QByteArray heic = fixtures::heifFile(heif(upright, 6));
        const QByteArray avif = fixtures::heifFile(heif(upright, 1, true));
        const QByteArray lossy = fixtures::webpFile(webp(upright));
        // Noise: a lossless WebP of four flat quarters is a few dozen bytes.
        const QByteArray noise = noiseSamples(64, 48, 3);
        // This QImage constructor wraps the noise buffer without copying it, at a stride of 64 *
        // 3; copy() below detaches a picture of its own.
        const QImage noisy(reinterpret_cast<const uchar*>(noise.constData()), 64, 48, 64 * 3,
                           QImage::Format_RGB888);
        const QByteArray lossless = fixtures::webpFile(webp(noisy.copy(), true));
        // A quarter cut from the end of the file lies in its coded picture; 120 bytes, below, end
        // inside its boxes.
        QTest::newRow("heic cut in its coded picture")
            << Format::Heif << heic.first(heic.size() * 3 / 4) << QImage();
        QTest::newRow("heic cut in its boxes") << Format::Heif << heic.first(120) << QImage();
        QTest::newRow("heic without its last byte") << Format::Heif << heic.chopped(1) << QImage();
        QTest::newRow("avif cut in its coded picture")
            << Format::Heif << avif.first(avif.size() * 3 / 4) << QImage();
        QTest::newRow("webp cut in half")
            << Format::Webp << lossy.first(lossy.size() / 2) << QImage();
        QTest::newRow("webp without its last bytes")
            << Format::Webp << lossy.chopped(4) << QImage();
        QTest::newRow("lossless webp cut in half")
            << Format::Webp << lossless.first(lossless.size() / 2) << QImage();
    }
    void phonePhotosShowAsAViewerShowsThem() {
        QFETCH(Format, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QImage, shown);
        // Rows whose fixture produced next to nothing fail here instead of passing as a refusal.
        QVERIFY(bytes.size() > 40);
        Image image = Image::decode(bytes, format);
        if (shown.isNull()) {
            QVERIFY(!image.isValid());
            return;
        }
        QVERIFY(image.isValid());
        // Decoding alone leaves the turn and the colour conversion to these two calls, done in
        // this order, as the list and the upload do.
        image.applyOrientation();
        image.applyColourSpace();
        QCOMPARE(QSize(image.width(), image.height()), shown.size());
        // A tolerance of 24 at the grid centres allows for lossy coding while any wrong quarter,
        // turn or mirror still fails, since every quarter differs from the others by far more.
        for (const QPoint& at : samplePoints(shown.size()))
            QVERIFY2(near(image.pixel(at.x(), at.y()), shown.pixel(at), 24),
                     qPrintable(QString("(%1, %2) is %3, expected %4")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(describe(image.pixel(at.x(), at.y())),
                                         describe(shown.pixel(at)))));
    }

    // A wide-gamut photo comes out in sRGB: (200, 100, 50) of Display P3 is
    // (215, 93, 31) of sRGB. One described as sRGB is left as it is.
    void phonePhotoColoursComeOutInSrgb_data() {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QRgb>("colour");
        const QImage orange = filled(32, 32, qRgb(200, 100, 50));
        fixtures::HeifLayout p3 = heif(orange);
        // Primaries 12 is the Display P3 of the row names; 1, below, is sRGB and must leave (200,
        // 100, 50) as it is.
        p3.nclxPrimaries = 12;
        QTest::newRow("heic, nclx Display P3")
            << Format::Heif << fixtures::heifFile(p3) << qRgb(215, 93, 31);
        p3.avif = true;
        QTest::newRow("avif, nclx Display P3")
            << Format::Heif << fixtures::heifFile(p3) << qRgb(215, 93, 31);
        // libheif gives the thumbnail an nclx of unspecified primaries: made
        // of the photo's pixels, it is in the photo's colours.
        fixtures::HeifLayout withThumbnail = heif(filled(640, 480, qRgb(200, 100, 50)));
        // A 640 x 480 photo with a thumbnail image of longer side 320, so the list decode at 200
        // below reads the thumbnail rather than the photo.
        withThumbnail.nclxPrimaries = 12;
        withThumbnail.thumbnail = 320;
        QTest::newRow("heic, nclx Display P3, and its thumbnail image for the list")
            << Format::Heif << fixtures::heifFile(withThumbnail) << qRgb(215, 93, 31);
        fixtures::HeifLayout srgb = heif(orange);
        srgb.nclxPrimaries = 1;
        QTest::newRow("heic, nclx sRGB")
            << Format::Heif << fixtures::heifFile(srgb) << qRgb(200, 100, 50);
        fixtures::WebpLayout profiled = webp(orange, true);
        profiled.icc = fixtures::displayP3Profile();
        QTest::newRow("webp, ICC Display P3")
            << Format::Webp << fixtures::webpFile(profiled) << qRgb(215, 93, 31);
    }
    void phonePhotoColoursComeOutInSrgb() {
        QFETCH(Format, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QRgb, colour);
        // Whole, as the upload decodes it, and for the list.
        for (const int longerSide : {0, 200}) {
            // A longer side of 0 decodes whole; 200 is the list's decode, which for the thumbnail
            // row goes through its thumbnail image.
            Image image = Image::decodeReduced(bytes, format, longerSide).image;
            QVERIFY(image.isValid());
            image.applyColourSpace();
            // After conversion the picture carries no colour space: its pixels are already sRGB.
            QVERIFY(!image.colourSpace());
            // Every picture here is filled with one colour and is at least 32 x 32, so (16, 16)
            // lies in it at either size.
            QVERIFY2(near(image.pixel(16, 16), colour, 4),
                     qPrintable(describe(image.pixel(16, 16))));
        }
    }

    // The list's thumbnail comes from the file's thumbnail image when that
    // is large enough and stands as the photo does; else from the photo.
    void aHeifThumbnailStandsInOnlyWhenItStandsAsThePhoto_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("decoded");
        const QImage upright = quarters(640, 480);
        // Turned by tag 6, so a thumbnail image must stand the same way to be used.
        fixtures::HeifLayout layout = heif(upright, 6);
        // Without one that stands in: the photo averaged in blocks of 3 x 3.
        QTest::newRow("no thumbnail") << fixtures::heifFile(layout) << QSize(214, 160);
        layout.thumbnail = 320;
        // 320 x 240 keeps the longer side at least 200 and the photo's proportions, so it is used.
        QTest::newRow("thumbnail turned as the photo")
            << fixtures::heifFile(layout) << QSize(320, 240);
        layout.thumbnail = 160;
        // A thumbnail image of 160 is below the 200 asked for, so the photo is decoded in blocks
        // instead.
        QTest::newRow("thumbnail too small") << fixtures::heifFile(layout) << QSize(214, 160);
        layout.thumbnail = 320;
        layout.thumbnailShape = QSize(320, 320);
        QTest::newRow("thumbnail of other proportions")
            << fixtures::heifFile(layout) << QSize(214, 160);
        layout.thumbnailShape = QSize();
        layout.thumbnailTurnedInPixels = true;
        QTest::newRow("thumbnail turned in its pixels")
            << fixtures::heifFile(layout) << QSize(214, 160);
    }
    void aHeifThumbnailStandsInOnlyWhenItStandsAsThePhoto() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, decoded);
        Image::Reduced reduced = Image::decodeReduced(bytes, Format::Heif, 200);
        QVERIFY(reduced.image.isValid());
        QCOMPARE(QSize(reduced.image.width(), reduced.image.height()), decoded);
        // The file's sides stay the photo's whichever picture was decoded.
        QCOMPARE(QSize(reduced.fileWidth, reduced.fileHeight), QSize(640, 480));
        // Either way it shows the photo as it stands.
        const QImage expected = quarters(decoded.width(), decoded.height());
        for (const QPoint& at : samplePoints(decoded))
            QVERIFY2(near(reduced.image.pixel(at.x(), at.y()), expected.pixel(at), 24),
                     qPrintable(describe(reduced.image.pixel(at.x(), at.y()))));
    }

    // Without a thumbnail image, the list's picture is the photo averaged in
    // blocks of its coded planes, turned, mirrored and cropped by libheif and
    // converted to RGB only then: shrunk to a thumbnail it must look like the
    // full decode shrunk the same way, in every layout a file may have.
    void aSmallHeifDecodeLooksLikeTheFullOne_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("shown");
        const QImage photo = photoish(480, 360);
        const QSize size = photo.size();
        // Copies the layout with another chroma subsampling, in the style of deep() and
        // withAlpha().
        const auto withChroma = [](fixtures::HeifLayout layout, const char* chroma) {
            layout.chroma = chroma;
            return layout;
        };
        for (bool avif : {false, true}) {
            const char* kind = avif ? "avif" : "heic";
            QTest::addRow("%s, 8 bits, 4:2:0", kind)
                << fixtures::heifFile(heif(photo, 1, avif)) << size;
            // Debian's libheif asks aom for a profile that has no 4:4:4 below 12 bits.
            if (!avif) {
                QTest::addRow("%s, 8 bits, 4:4:4", kind)
                    << fixtures::heifFile(withChroma(heif(photo, 1, avif), "444")) << size;
                QTest::addRow("%s, 10 bits, 4:4:4", kind)
                    << fixtures::heifFile(withChroma(deep(heif(photo, 1, avif), 10), "444"))
                    << size;
            }
            QTest::addRow("%s, 10 bits (aom: 4:2:2)", kind)
                << fixtures::heifFile(deep(heif(photo, 1, avif), 10)) << size;
            QTest::addRow("%s, 12 bits", kind)
                << fixtures::heifFile(deep(heif(photo, 1, avif), 12)) << size;
            QTest::addRow("%s, 12 bits, 4:4:4", kind)
                << fixtures::heifFile(withChroma(deep(heif(photo, 1, avif), 12), "444")) << size;
            QTest::addRow("%s with alpha", kind)
                << fixtures::heifFile(withAlpha(heif(photoish(480, 360, true), 1, avif))) << size;
        }
        // Orientation 1 is among the rows above; here the other seven turns and mirrors for HEIC.
        for (int orientation = 2; orientation <= 8; ++orientation)
            QTest::addRow("heic, irot and imir of orientation %d", orientation)
                << fixtures::heifFile(heif(photo, orientation)) << size;
        QTest::newRow("avif, irot and imir of orientation 7")
            << fixtures::heifFile(heif(photo, 7, true)) << size;
        QTest::newRow("heic, 10 bits, 4:4:4 with alpha, orientation 6")
            << fixtures::heifFile(
                   withChroma(deep(withAlpha(heif(photoish(480, 360, true), 6)), 10), "444"))
            << size;
        // Odd sides, 481 x 361, so the blocks of 2 x 2 end in half blocks and clap must crop after
        // the turn.
        QTest::newRow("heic of an odd size, cropped by clap, orientation 5")
            << fixtures::heifFile(heif(photoish(481, 361), 5)) << QSize(481, 361);
        fixtures::HeifLayout described = heif(photo);
        described.nclxMatrix = 1;
        QTest::newRow("heic, BT.709 matrix") << fixtures::heifFile(described) << size;
        described.nclxMatrix = 0;
        described.limitedRange = true;
        QTest::newRow("heic, video range") << fixtures::heifFile(described) << size;
        described.avif = true;
        described.bitDepth = 10;
        QTest::newRow("avif, 10 bits, video range") << fixtures::heifFile(described) << size;
        fixtures::HeifLayout p3 = heif(photo, 6);
        p3.nclxPrimaries = 12;
        QTest::newRow("heic, Display P3") << fixtures::heifFile(p3) << size;
        // As phones write their photos: tiles of one grid.
        QTest::newRow("heic, a grid of 7 x 5 tiles")
            << fixtures::heifGrid(7, 5, qRgb(40, 150, 60)) << QSize(448, 320);
        // A thumbnail image of 120 is below the 200 asked for, so the decode falls back to the
        // photo averaged in blocks.
        fixtures::HeifLayout smallThumbnail = heif(photo, 3);
        smallThumbnail.thumbnail = 120;
        QTest::newRow("heic with a thumbnail image too small")
            << fixtures::heifFile(smallThumbnail) << size;
    }
    void aSmallHeifDecodeLooksLikeTheFullOne() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, shown);
        QVERIFY(!bytes.isEmpty());
        Image full = Image::decode(bytes, Format::Heif);
        Image::Reduced reduced = Image::decodeReduced(bytes, Format::Heif, 200);
        QVERIFY(full.isValid());
        QVERIFY(reduced.image.isValid());
        QCOMPARE(QSize(full.width(), full.height()), shown);
        QCOMPARE(QSize(reduced.fileWidth, reduced.fileHeight), shown);
        // Blocks of 2 x 2: the longer side stays at least 200.
        QCOMPARE(QSize(reduced.image.width(), reduced.image.height()),
                 QSize((shown.width() + 1) / 2, (shown.height() + 1) / 2));
        // Both decodes must agree on whether the picture carries a colour space, or converting one
        // alone would skew the comparison.
        QCOMPARE(bool(reduced.image.colourSpace()), bool(full.colourSpace()));
        Image& small = reduced.image;
        // Both pictures go through the same conversion and the same shrink to 100 x 75, so only
        // the decode path differs.
        for (Image* image : {&full, &small}) {
            image->applyColourSpace();
            // resample() reports failure through its result; 100 x 75 is the 4:3 of most rows, and
            // other sizes are shrunk the same way in both.
            QVERIFY(image->resample(100, 75));
        }
        const auto [mean, largest] = differences(small, full);
        qInfo("mean difference %.2f, largest %d", mean, largest);
        // The edges of the blue box lie a little differently after the blocks.
        QVERIFY2(mean < 1.0, qPrintable(QString::number(mean)));
        // The largest single difference may reach 48 at the box's shifted edges while the mean
        // stays under 1.
        QVERIFY2(largest <= 48, qPrintable(QString::number(largest)));
    }

    void aWebpIsScaledWhileDecodingForTheList() {
        const QByteArray bytes = fixtures::webpFile(webp(quarters(640, 480)));
        const Image::Reduced reduced = Image::decodeReduced(bytes, Format::Webp, 200);
        // Exactly 200 x 150 though 640 / 200 is 3.2: the WebP decode scales to the side asked for,
        // not by a fixed fraction as the JPEG and HEIF decodes do.
        QCOMPARE(QSize(reduced.image.width(), reduced.image.height()), QSize(200, 150));
        QCOMPARE(QSize(reduced.fileWidth, reduced.fileHeight), QSize(640, 480));
    }

    // Files written box by box: a grid that decodes, and files that ask for
    // far more than a photo: refused after their boxes, before the pixels.
    void hostileHeifFilesAreRefusedBeforeTheirPixels_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("decoded"); // empty: refused
        // Two by three tiles of 64 pixels give 128 x 192.
        QTest::newRow("a grid of 2 x 3 tiles")
            << fixtures::heifGrid(2, 3, qRgb(40, 150, 60)) << QSize(128, 192);
        // 64 x 64 tiles would give 4096 x 4096, and the row expects it refused.
        QTest::newRow("a grid of 64 x 64 tiles")
            << fixtures::heifGrid(64, 64, qRgb(40, 150, 60)) << QSize();
        // 14142 x 14142 is close to 200 million pixels.
        QTest::newRow("a grid declaring 14142 x 14142: over the memory budget")
            << fixtures::heifGrid(2, 2, qRgb(40, 150, 60), QSize(14142, 14142)) << QSize();
        QTest::newRow("a grid declaring 60000 x 60000")
            << fixtures::heifGrid(2, 2, qRgb(40, 150, 60), QSize(60000, 60000)) << QSize();
        QTest::newRow("an image declaring 60000 x 60000")
            << fixtures::heifDeclaring(QSize(60000, 60000), qRgb(40, 150, 60)) << QSize();
    }
    void hostileHeifFilesAreRefusedBeforeTheirPixels() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, decoded);
        QVERIFY(!bytes.isEmpty());
        platform::RasterBuffer::resetLargestRequest();
        const Image image = Image::decode(bytes, Format::Heif);
        // Both the full and the reduced decode are checked, and the largest request below counts
        // them together.
        const Image::Reduced reduced = Image::decodeReduced(bytes, Format::Heif, 200);
        if (decoded.isEmpty()) {
            QVERIFY(!image.isValid());
            QVERIFY(!reduced.image.isValid());
            QVERIFY2(platform::RasterBuffer::largestRequest() < 1024 * 1024,
                     qPrintable(QString::number(platform::RasterBuffer::largestRequest())));
            return;
        }
        QCOMPARE(QSize(image.width(), image.height()), decoded);
        // (100, 150) lies inside the 128 x 192 grid, in a tile's green.
        QVERIFY2(near(image.pixel(100, 150), qRgb(40, 150, 60), 24),
                 qPrintable(describe(image.pixel(100, 150))));
    }

    // --- GIF and BMP layouts ---------------------------------------------------------

    void interlacedGifRowsComeInOrder() {
        QList<QRgb> palette;
        QByteArray indexes;
        // Palette entry y is red y * 10, and row y uses index y, so each shown row tells which
        // stored row it came from; 21 rows give each of the four GIF interlace passes several
        // rows.
        for (int y = 0; y < 21; ++y) {
            palette.append(qRgb(y * 10, 0, 0));
            indexes += QByteArray(3, char(y));
        }
        const Image image =
            Image::decode(fixtures::gifFile({3, 21, palette, indexes, -1, true}), Format::Gif);
        QVERIFY(image.isValid());
        // Column 2 is the last of the three; every row must carry its own index's colour.
        for (int y = 0; y < 21; ++y)
            QCOMPARE(image.pixel(2, y), qRgb(y * 10, 0, 0));
    }

    void bmpLayoutsLoad_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QList<QRgb> palette{qRgb(0, 0, 0), qRgb(200, 10, 20), qRgb(5, 150, 250)};
        // Rows top-down: red, blue; each 4 pixels wide.
        const QByteArray indexes("\x01\x01\x01\x01\x02\x02\x02\x02", 8);
        // BMP stores blue, green, red, so {20, 10, 200} is (200, 10, 20) and {250, 150, 5} is (5,
        // 150, 250), the colours of palette entries 1 and 2.
        const QByteArray bgr = repeated(4, {20, 10, 200}) + repeated(4, {250, 150, 5});
        QTest::newRow("8 bits") << fixtures::bmpFile({4, 2, 8, false, false, palette, indexes});
        QTest::newRow("8 bits, run-length encoded")
            << fixtures::bmpFile({4, 2, 8, true, false, palette, indexes});
        QTest::newRow("24 bits") << fixtures::bmpFile({4, 2, 24, false, false, {}, bgr});
        // The same bytes with the rows marked top-down; the default rows are stored bottom-up, and
        // both must show red on top.
        QTest::newRow("24 bits, top-down") << fixtures::bmpFile({4, 2, 24, false, true, {}, bgr});
        QTest::newRow("32 bits, opaque") << fixtures::bmpFile(
            {4,
             2,
             32,
             false,
             false,
             {},
             repeated(4, {20, 10, 200, 255}) + repeated(4, {250, 150, 5, 255})});
    }
    void bmpLayoutsLoad() {
        QFETCH(QByteArray, bytes);
        const Image image = Image::loadBmp(fixtures::writeInto(dir_, "layout.bmp", bytes));
        QVERIFY(image.isValid());
        QCOMPARE(QSize(image.width(), image.height()), QSize(4, 2));
        // (3, 0) is the last pixel of the top row and (0, 1) the first of the bottom row.
        QCOMPARE(describe(image.pixel(3, 0)), describe(qRgb(200, 10, 20)));
        QCOMPARE(describe(image.pixel(0, 1)), describe(qRgb(5, 150, 250)));
    }

    // --- Memory -------------------------------------------------------------------------

    // 14142 x 14142 is inside the pixel limit, but these layouts need more than
    // a decode may hold: a progressive JPEG keeps every coefficient (as much
    // again as the raster), Qt a 32-bit bitmap of a 24-bit BMP.
    void filesNeedingMoreThanTheBudgetAreRefusedBeforeAllocation_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QByteArray progressive = fixtures::jpegFile(noisyJpeg(true));
        // 0xc2 is the JPEG frame marker of a progressive file; its position locates the frame
        // header.
        const qsizetype frame = fixtures::jpegMarker(progressive, 0xc2);
        // The two 16-bit fields at 5 and 7 past the marker are overwritten big-endian, as JPEG
        // stores them, to declare 14142 x 14142 while the coded data stays small.
        qToBigEndian(std::uint16_t(14142), progressive.data() + frame + 5);
        qToBigEndian(std::uint16_t(14142), progressive.data() + frame + 7);
        QTest::newRow("progressive jpeg") << "jpeg" << progressive;
        const QByteArray bmp =
            fixtures::bmpFile({2, 2, 24, false, false, {}, noiseSamples(2, 2, 3)});
        QTest::newRow("24-bit bmp") << "bmp" << fixtures::withBmpSize(bmp, 14142, 14142);
    }
    void filesNeedingMoreThanTheBudgetAreRefusedBeforeAllocation() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        // Reset so that the largest request read below belongs to this decode alone.
        platform::RasterBuffer::resetLargestRequest();
        QVERIFY(!decodeNamed(dir_, kind, bytes).isValid());
        QVERIFY2(platform::RasterBuffer::largestRequest() < 1024 * 1024,
                 qPrintable(QString::number(platform::RasterBuffer::largestRequest())));
    }

    // The file shrinks and grows again while it is being loaded (a card pulled
    // out, a share dropping): every load ends with a picture or without one.
    void fileChangingDuringLoadingIsOnlyAFailure() {
        fixtures::JpegLayout layout;
        layout.width = 600;
        layout.height = 400;
        layout.samples = noiseSamples(600, 400, 3);
        const QByteArray whole = fixtures::jpegFile(layout);
        const QString path = fixtures::writeInto(dir_, "vanishing.jpg", whole);
        std::atomic<bool> done{false};
        // A second thread truncates, empties and rewrites the file again and again, so each load
        // can meet any of those states.
        std::thread cutter([&] {
            QFile file(path);
            // If the file cannot be opened, the thread ends at once and the loads see only the
            // whole file.
            if (!file.open(QIODevice::ReadWrite))
                return;
            while (!done) {
                file.resize(whole.size() / 3);
                file.resize(0);
                file.seek(0);
                file.write(whole);
                file.flush();
            }
        });
        int loaded = 0, refused = 0;
        // Forty loads, each counted as loaded or refused.
        for (int i = 0; i < 40; ++i)
            (Image::load(path, Format::Jpeg).isValid() ? loaded : refused)++;
        // The flag stops the writer, and join() waits for it before the file and the counters go.
        done = true;
        cutter.join();
        // The counts only prove that every load returned; a crash or a hang is the failure this
        // test can catch.
        QCOMPARE(loaded + refused, 40);
    }
};

// A main that runs every slot under a QCoreApplication, with no GUI; the .moc include supplies the
// Q_OBJECT code for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(PhotoFilesTest)
#include "tst_photo_files.moc"
