#include "allocation_watch.h"
#include "codec_fixtures.h"
#include "image_fixtures.h"
#include "phone_fixtures.h"

#include "platform/image/image.h"
#include "platform/image/raster_buffer.h"

#include <QTemporaryDir>
#include <QTest>

using platform::Image;
using Format = platform::Image::Format;

Q_DECLARE_METATYPE(platform::Image::Format)

namespace {

Image fixtureOfKind(const QString& kind) {
    if (kind == "rgb")
        return fixtures::pattern(23, 17);
    if (kind == "grey")
        return fixtures::greyRamp(23, 17);
    return fixtures::stripes(23, 17);
}

} // namespace

class ImageCodecsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void roundTrips_data() {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("tolerance");
        QTest::addColumn<int>("decodedBits");
        QTest::newRow("jpeg rgb") << Format::Jpeg << "rgb" << 12 << 24;
        QTest::newRow("jpeg grey") << Format::Jpeg << "grey" << 12 << 8;
        QTest::newRow("png rgb") << Format::Png << "rgb" << 0 << 24;
        QTest::newRow("png grey") << Format::Png << "grey" << 0 << 8;
        QTest::newRow("png palette, expanded") << Format::Png << "palette" << 0 << 24;
        QTest::newRow("gif palette") << Format::Gif << "palette" << 0 << 4;
        QTest::newRow("gif grey") << Format::Gif << "grey" << 0 << 8;
        QTest::newRow("gif rgb, quantised") << Format::Gif << "rgb" << 32 << 8;
        QTest::newRow("tiff rgb") << Format::Tiff << "rgb" << 0 << 24;
        QTest::newRow("tiff grey") << Format::Tiff << "grey" << 0 << 8;
        QTest::newRow("tiff palette") << Format::Tiff << "palette" << 0 << 24;
    }
    void roundTrips() {
        QFETCH(Format, format);
        QFETCH(QString, kind);
        QFETCH(int, tolerance);
        QFETCH(int, decodedBits);
        const Image original = fixtureOfKind(kind);
        const QByteArray bytes = original.encode(format);
        QVERIFY(!bytes.isEmpty());
        const Image decoded = Image::decode(bytes, format);
        QVERIFY(decoded.isValid());
        QCOMPARE(decoded.bitsPerPixel(), decodedBits);
        QVERIFY(fixtures::closePixels(decoded, original, tolerance));
    }

    void jpegIsBaselineQuality90WithStandardTables() {
        const QByteArray jpeg = fixtures::pattern(16, 16).encode(Format::Jpeg);
        QVERIFY(fixtures::jpegMarker(jpeg, 0xc0) > 0);  // baseline frame
        QCOMPARE(fixtures::jpegMarker(jpeg, 0xc2), -1); // no progressive frame
        // Quality 90 scales the standard tables by 20 %: luminance DC 16 -> 3.
        const qsizetype tables = fixtures::jpegMarker(jpeg, 0xdb);
        QCOMPARE(std::uint8_t(jpeg[tables + 5]), std::uint8_t(3));
        // The standard luminance DC Huffman table: 0 codes of length 1, 1 of length 2, 5 of 3.
        const qsizetype huffman = fixtures::jpegMarker(jpeg, 0xc4);
        QCOMPARE(jpeg.mid(huffman + 5, 3), QByteArray("\x00\x01\x05", 3));
    }

    void jpegComponentsFollowTheImage_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("components");
        QTest::newRow("greyscale: one") << "grey" << 1;
        QTest::newRow("24 bits: three") << "rgb" << 3;
    }
    void jpegComponentsFollowTheImage() {
        QFETCH(QString, kind);
        QFETCH(int, components);
        const QByteArray jpeg = fixtureOfKind(kind).encode(Format::Jpeg);
        const qsizetype frame = fixtures::jpegMarker(jpeg, 0xc0);
        QCOMPARE(int(std::uint8_t(jpeg[frame + 9])), components);
    }

    void jpegRefusesAColouredPalette() {
        QVERIFY(fixtures::stripes(8, 8).encode(Format::Jpeg).isEmpty());
    }

    void resolutionTravels_data() {
        QTest::addColumn<Format>("format");
        QTest::newRow("jpeg") << Format::Jpeg;
        QTest::newRow("tiff") << Format::Tiff;
    }
    void resolutionTravels() {
        QFETCH(Format, format);
        Image image = fixtures::pattern(8, 8);
        image.setDpi(300, 200);
        const Image decoded = Image::decode(image.encode(format), format);
        QCOMPARE(decoded.dpiX(), 300);
        QCOMPARE(decoded.dpiY(), 200);
    }

    void emptyImagesEncodeToNothing() {
        for (Format format : {Format::Jpeg, Format::Gif, Format::Png, Format::Tiff})
            QVERIFY(Image().encode(format).isEmpty());
    }

    void misnamedContentStillDecodes_data() {
        QTest::addColumn<Format>("actual");
        QTest::addColumn<Format>("named");
        QTest::newRow("png as jpeg") << Format::Png << Format::Jpeg;
        QTest::newRow("jpeg as png") << Format::Jpeg << Format::Png;
        QTest::newRow("tiff as gif") << Format::Tiff << Format::Gif;
        QTest::newRow("gif as tiff") << Format::Gif << Format::Tiff;
    }
    void misnamedContentStillDecodes() {
        QFETCH(Format, actual);
        QFETCH(Format, named);
        const QString path =
            fixtures::writeInto(dir_, "misnamed", fixtures::pattern(9, 7).encode(actual));
        const Image image = Image::load(path, named);
        QCOMPARE(image.width(), 9);
        QCOMPARE(image.height(), 7);
    }

    void firstPageOfAMultiPageTiff() {
        const Image image = Image::decode(fixtures::greyTiff(4, 3, {40, 200}), Format::Tiff);
        QCOMPARE(image.width(), 4);
        QCOMPARE(image.pixel(3, 2), qRgb(40, 40, 40));
    }

    void firstFrameOfAnAnimatedGif() {
        const QByteArray first = fixtures::stripes(6, 4).encode(Format::Gif);
        Image other = fixtures::stripes(6, 4);
        std::fill(other.scanLine(0), other.scanLine(0) + 24, std::uint8_t(3));
        const QByteArray animated = fixtures::twoFrameGif(first, other.encode(Format::Gif));
        const Image image = Image::decode(animated, Format::Gif);
        QVERIFY(fixtures::samePixels(image, fixtures::stripes(6, 4)));
    }

    void gifFrameOutsideItsScreenIsClipped_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::newRow("partly outside") << 2 << 1;
        QTest::newRow("wholly outside") << 300 << 300;
    }
    void gifFrameOutsideItsScreenIsClipped() {
        QFETCH(int, left);
        QFETCH(int, top);
        const Image frame = fixtures::stripes(6, 4);
        const QByteArray gif = fixtures::withGifFrameOrigin(
            frame.encode(Format::Gif), std::uint16_t(left), std::uint16_t(top));
        const Image image = Image::decode(gif, Format::Gif);
        QCOMPARE(image.width(), 6);
        QCOMPARE(image.height(), 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                const bool covered = x >= left && y >= top;
                const QRgb expected =
                    covered ? frame.pixel(x - left, y - top) : frame.palette()[0]; // background
                QCOMPARE(image.pixel(x, y), expected);
            }
        }
    }

    void truncatedFilesAreRefused_data() {
        QTest::addColumn<Format>("format");
        QTest::addColumn<int>("percentKept");
        for (int kept : {0, 10, 50, 90}) {
            QTest::addRow("jpeg %d%%", kept) << Format::Jpeg << kept;
            QTest::addRow("png %d%%", kept) << Format::Png << kept;
            QTest::addRow("gif %d%%", kept) << Format::Gif << kept;
            QTest::addRow("tiff %d%%", kept) << Format::Tiff << kept;
        }
    }
    void truncatedFilesAreRefused() {
        QFETCH(Format, format);
        QFETCH(int, percentKept);
        // Noisy pixels keep the compressed data spread over the whole file.
        Image image = Image::blank(64, 64, 24);
        std::uint32_t seed = 1;
        for (int i = 0; i < 64 * 64 * 3; ++i) {
            seed = seed * 1103515245u + 12345u;
            image.scanLine(0)[i] = std::uint8_t(seed >> 16);
        }
        const QByteArray whole = image.encode(format);
        const QByteArray cut = whole.left(whole.size() * percentKept / 100);
        QVERIFY(!Image::decode(cut, format).isValid());
    }

    void garbageIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("this is not a photo at all");
        QTest::newRow("jpeg start only") << QByteArray("\xff\xd8\xff\xe0", 4);
        QTest::newRow("png signature only") << QByteArray("\x89PNG\r\n\x1a\n", 8);
        QTest::newRow("gif header only") << QByteArray("GIF89a");
        QTest::newRow("tiff header only") << QByteArray("II*\0\x08\0\0\0", 8);
    }
    void garbageIsRefused() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!Image::decode(bytes, Format::Jpeg).isValid());
    }

    void unreadableFilesGiveEmptyImages() {
        QVERIFY(!Image::load(dir_.filePath("missing.jpg"), Format::Jpeg).isValid());
        QVERIFY(!Image::load(dir_.path(), Format::Jpeg).isValid()); // a folder
        QVERIFY(!Image::loadBmp(dir_.filePath("missing.bmp")).isValid());
    }

    // Each header declares far more pixels than the limit allows; the decoder
    // must stop before it asks for the raster.
    void overLimitSizesAreRefusedBeforeAllocation_data() {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QByteArray>("bytes");
        const Image small = fixtures::pattern(8, 8);
        const QByteArray png = small.encode(Format::Png);
        QTest::newRow("png 100000 x 100000")
            << Format::Png << fixtures::withPngSize(png, 100000, 100000);
        QTest::newRow("png 20000 x 20000, within libpng's own limit")
            << Format::Png << fixtures::withPngSize(png, 20000, 20000);
        QTest::newRow("gif screen 65535 x 65535")
            << Format::Gif
            << fixtures::withGifScreen(fixtures::stripes(8, 8).encode(Format::Gif), 65535, 65535);
        QTest::newRow("tiff 100000 x 100000")
            << Format::Tiff << fixtures::greyTiff(100000, 100000, {1});
        QTest::newRow("tiff 20000 x 20000")
            << Format::Tiff << fixtures::greyTiff(20000, 20000, {1});
        QTest::newRow("jpeg 65535 x 65535")
            << Format::Jpeg << fixtures::withJpegSize(small.encode(Format::Jpeg), 65535, 65535);
    }
    void overLimitSizesAreRefusedBeforeAllocation() {
        QFETCH(Format, format);
        QFETCH(QByteArray, bytes);
        platform::RasterBuffer::resetLargestRequest();
        QVERIFY(!Image::decode(bytes, format).isValid());
        QVERIFY2(platform::RasterBuffer::largestRequest() < 1024 * 1024,
                 qPrintable(QString::number(platform::RasterBuffer::largestRequest())));
    }

    // A chunk in front of the pixels that declares far more than the file
    // holds (as a damaged or hostile file may): one kind libpng keeps, one it
    // inflates, one it does not know.
    void pngChunksLongerThanTheFileAreRefusedBeforeAllocation_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray png = fixtures::pattern(8, 8).encode(Format::Png);
        const QByteArray exif = fixtures::exifWithOrientation(6);
        QTest::newRow("exif claiming 2 GB")
            << fixtures::withPngChunk(png, "eXIf", exif, 0x785f001a);
        QTest::newRow("exif claiming 64 MB") << fixtures::withPngChunk(png, "eXIf", exif, 64 << 20);
        QTest::newRow("icc profile claiming 2 GB")
            << fixtures::withPngChunk(png, "iCCP", QByteArray("sRGB\0\0x", 7), 0x7fffffff);
        QTest::newRow("private chunk claiming 2 GB")
            << fixtures::withPngChunk(png, "prVt", QByteArray(16, 'x'), 0x7fff0000);
    }
    void pngChunksLongerThanTheFileAreRefusedBeforeAllocation() {
        QFETCH(QByteArray, bytes);
        const fixtures::AllocationWatch watch;
        QVERIFY(!Image::decode(bytes, Format::Png).isValid());
        QVERIFY2(watch.largestRequest() < 1024 * 1024,
                 qPrintable(QString::number(watch.largestRequest())));
    }

    // Text, colour profiles and chunks of other programs say nothing about the
    // picture: a photo carrying megabytes of them decodes as without them, and
    // nothing is copied or inflated of them.
    void pngChunksThePictureDoesNotNeedAreSkipped_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("data");
        const QByteArray filler(3 << 20, 'a');
        QTest::newRow("3 MB text") << QByteArray("tEXt") << QByteArray("Comment\0", 8) + filler;
        QTest::newRow("compressed text inflating to 30 MB")
            << QByteArray("zTXt")
            << QByteArray("Comment\0\0", 9) + qCompress(QByteArray(30 << 20, 'a')).mid(4);
        QTest::newRow("3 MB of another program") << QByteArray("prVt") << filler;
    }
    void pngChunksThePictureDoesNotNeedAreSkipped() {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, data);
        const Image picture = fixtures::pattern(23, 17);
        const QByteArray bytes =
            fixtures::withPngChunk(picture.encode(Format::Png), type.constData(), data);
        Image decoded;
        std::size_t largest = 0;
        {
            const fixtures::AllocationWatch watch;
            decoded = Image::decode(bytes, Format::Png);
            largest = watch.largestRequest();
        }
        QVERIFY(decoded.isValid());
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                QCOMPARE(decoded.pixel(x, y), picture.pixel(x, y));
        QVERIFY2(largest < 1024 * 1024, qPrintable(QString::number(largest)));
    }

    // libheif fills in a colour description and then reports an error when
    // it names primaries or a matrix of no known kind: decoding such a file,
    // whole or for the list, must leave nothing of it allocated.
    void heifDecodingLeavesNothingAllocated_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("longerSide");
        QImage picture(480, 360, QImage::Format_RGB32);
        picture.fill(qRgb(200, 100, 50));
        fixtures::HeifLayout layout;
        layout.upright = picture;
        layout.nclxPrimaries = 1;
        const QByteArray described = fixtures::heifFile(layout);
        layout.nclxPrimaries = 3; // reserved
        const QByteArray unknown = fixtures::heifFile(layout);
        QTest::newRow("sRGB described, whole") << described << 0;
        QTest::newRow("sRGB described, for the list") << described << 200;
        QTest::newRow("primaries of no known kind, whole") << unknown << 0;
        QTest::newRow("primaries of no known kind, for the list") << unknown << 200;
    }
    void heifDecodingLeavesNothingAllocated() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, longerSide);
        QVERIFY(!bytes.isEmpty());
        // The first decode fills what libheif and the image layer keep for later.
        QVERIFY(Image::decodeReduced(bytes, Format::Heif, longerSide).image.isValid());
        const fixtures::AllocationWatch watch;
        QVERIFY(Image::decodeReduced(bytes, Format::Heif, longerSide).image.isValid());
        QCOMPARE(watch.stillAllocated(), 0);
    }

    // What a HEIF image is made of is checked before libheif decodes any of
    // it: a grid's tiles against the grid and the limits, each tile's coded
    // picture against the size it declares, and the number of items against
    // what a photo has (libheif reads the item list in time that grows with
    // the square of its length). What is refused never reaches libheif's
    // decoders, so nothing large is allocated.
    void whatAHeifImageIsMadeOfIsCheckedBeforeItIsDecoded_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("decoded"); // empty: refused
        const QRgb green = qRgb(40, 150, 60);
        const QByteArray tile8192 = fixtures::phoneFile("tile-8192.heic");
        QTest::newRow("a grid of 128 x 128 on 2 x 2 tiles of 8192 x 8192")
            << fixtures::heifGrid(tile8192, QSize(8192, 8192), 2, 2, QSize(128, 128)) << QSize();
        QTest::newRow("a grid of 128 x 128 on tiles declaring 64 x 64 that code 8192 x 8192")
            << fixtures::heifGrid(tile8192, QSize(64, 64), 2, 2, QSize(128, 128)) << QSize();
        QTest::newRow("a grid whose last column of tiles lies wholly outside it")
            << fixtures::heifGrid(3, 2, green, QSize(128, 128)) << QSize();
        QTest::newRow("a grid its tiles do not cover")
            << fixtures::heifGrid(2, 2, green, QSize(129, 128)) << QSize();
        QTest::newRow("a photo beside 2100 items it does not show")
            << fixtures::heifWithHiddenItems(2100, green) << QSize();
        QTest::newRow("a grid of 140 x 140 tiles")
            << fixtures::heifGrid(140, 140, green) << QSize();
        // As phones and cameras write them.
        QTest::newRow("a grid of 2 x 3 tiles")
            << fixtures::heifGrid(2, 3, green) << QSize(128, 192);
        QTest::newRow("a grid of 8 x 6 tiles, cropped, its layout in idat")
            << fixtures::heifGrid(8, 6, green, QSize(500, 380), true) << QSize(500, 380);
        QTest::newRow("a grid cropped by less than a tile")
            << fixtures::heifGrid(2, 2, green, QSize(100, 120)) << QSize(100, 120);
        QTest::newRow("a grid of one tile, cropped")
            << fixtures::heifGrid(1, 1, green, QSize(50, 40)) << QSize(50, 40);
        QTest::newRow("a photo beside 200 items it does not show")
            << fixtures::heifWithHiddenItems(200, green) << QSize(64, 64);
    }
    void whatAHeifImageIsMadeOfIsCheckedBeforeItIsDecoded() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, decoded);
        QVERIFY(!bytes.isEmpty());
        for (const int longerSide : {0, 16}) {
            const fixtures::AllocationWatch watch;
            const Image::Reduced image = Image::decodeReduced(bytes, Format::Heif, longerSide);
            if (decoded.isEmpty()) {
                QVERIFY(!image.image.isValid());
                QVERIFY2(watch.largestRequest() < 4 * 1024 * 1024,
                         qPrintable(QString::number(watch.largestRequest())));
                continue;
            }
            QVERIFY(image.image.isValid());
            QCOMPARE(QSize(image.fileWidth, image.fileHeight), decoded);
            const QRgb pixel = image.image.pixel(0, 0);
            QVERIFY2(qAbs(qRed(pixel) - 40) < 24 && qAbs(qGreen(pixel) - 150) < 24 &&
                         qAbs(qBlue(pixel) - 60) < 24,
                     qPrintable(QString::number(pixel, 16)));
        }
    }

    void bmpBeyondTheLimitIsRefusedBeforeReading() {
        QImage bitmap(4, 4, QImage::Format_RGB888);
        bitmap.fill(Qt::red);
        const QString normal = dir_.filePath("normal.bmp");
        QVERIFY(bitmap.save(normal, "BMP"));
        QFile file(normal);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(Image::loadBmp(normal).pixel(3, 3), qRgb(255, 0, 0));
        const QString huge =
            fixtures::writeInto(dir_, "huge.bmp", fixtures::withBmpSize(bytes, 100000, 100000));
        const QString large =
            fixtures::writeInto(dir_, "large.bmp", fixtures::withBmpSize(bytes, 20000, 20000));
        QVERIFY(!Image::loadBmp(huge).isValid());
        QVERIFY(!Image::loadBmp(large).isValid());
    }

    void bmpReaderDoesNotGuessOtherFormats() {
        const QString path =
            fixtures::writeInto(dir_, "png.bmp", fixtures::pattern(4, 4).encode(Format::Png));
        QVERIFY(!Image::loadBmp(path).isValid());
    }
};

QTEST_GUILESS_MAIN(ImageCodecsTest)
#include "tst_image_codecs.moc"
