// Reading a photo's orientation from its EXIF block: every value in both byte
// orders, among everything else a camera puts there, and blocks that are
// broken or hostile.
#include "codec_fixtures.h"
#include "platform/image/exif.h"

#include <QTest>

namespace {

const QByteArray kExifHeader("Exif\0\0", 6);

fixtures::ExifSpec cameraPhoto(bool bigEndian, int orientation) {
    fixtures::ExifSpec spec;
    spec.bigEndian = bigEndian;
    spec.orientation = orientation;
    spec.dateTime = "2024:07:14 18:05:00";
    spec.dateTimeOriginal = "2024:07:14 18:02:33";
    spec.make = "Kestrel";
    spec.model = "K-5 Mark II";
    spec.exposure = true;
    spec.gpsPlace = "Krkonose, chata u potoka";
    spec.makerNote = "MAKERNOTE lens serial 99-1234";
    spec.thumbnail = "\xff\xd8 EMBEDDED-THUMBNAIL-BYTES \xff\xd9";
    return spec;
}

} // namespace

class ExifTest : public QObject {
    Q_OBJECT

private slots:
    void theOrientationIsRead_data() {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<int>("orientation");
        for (int orientation = 1; orientation <= 8; ++orientation) {
            for (const bool bigEndian : {false, true}) {
                const QByteArray tiff = fixtures::exifBlock(cameraPhoto(bigEndian, orientation));
                const char* order = bigEndian ? "big-endian" : "little-endian";
                QTest::addRow("%d, %s, APP1", orientation, order)
                    << kExifHeader + tiff << orientation;
                QTest::addRow("%d, %s, PNG chunk", orientation, order) << tiff << orientation;
            }
        }
        QTest::newRow("none") << kExifHeader + fixtures::exifBlock(cameraPhoto(false, 0)) << 1;
        QTest::newRow("0, out of range") << kExifHeader + fixtures::exifWithOrientation(0) << 1;
        QTest::newRow("9, out of range") << kExifHeader + fixtures::exifWithOrientation(9) << 1;
        QTest::newRow("no block") << QByteArray() << 1;
        QTest::newRow("header only") << kExifHeader << 1;
        QTest::newRow("not EXIF") << QByteArray("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta>") << 1;
    }
    void theOrientationIsRead() {
        QFETCH(QByteArray, block);
        QFETCH(int, orientation);
        QCOMPARE(platform::exifOrientation(block), orientation);
    }

    // Every cut and every flipped byte of a real block: an answer, never a
    // crash or a hang, and an orientation the program can use.
    void brokenBlocksGiveAnAnswer() {
        fixtures::ExifSpec spec = cameraPhoto(false, 6);
        spec.thumbnail.clear();
        const QByteArray block = kExifHeader + fixtures::exifBlock(spec);
        for (qsizetype length = 0; length <= block.size(); ++length) {
            const int orientation = platform::exifOrientation(block.first(length));
            QVERIFY(orientation >= 1 && orientation <= 8);
        }
        for (qsizetype at = 6; at < block.size(); ++at) {
            QByteArray broken = block;
            broken[at] = char(broken[at] ^ 0xff);
            const int orientation = platform::exifOrientation(broken);
            QVERIFY(orientation >= 1 && orientation <= 8);
        }
    }

    void hostileDirectoriesGiveAnAnswer_data() {
        QTest::addColumn<QByteArray>("tiff");
        // Big-endian header, first directory at 8.
        const QByteArray header("MM\0*\0\0\0\x08", 8);
        QTest::newRow("65535 entries declared")
            << header + QByteArray("\xff\xff", 2) + QByteArray(24, '\x01');
        // One entry: the EXIF directory pointer (0x8769, LONG) back to this directory.
        QTest::newRow("a directory that points to itself")
            << header + QByteArray("\0\x01\x87\x69\0\x04\0\0\0\x01\0\0\0\x08\0\0\0\0", 18);
        QTest::newRow("an entry whose data lies far outside")
            << header +
                   QByteArray("\0\x01\x01\x0f\0\x02\x7f\xff\xff\xff\x7f\xff\xff\xf0\0\0\0\0", 18);
        QTest::newRow("a directory beyond the block") << QByteArray("II*\0\xff\xff\xff\x7f", 8);
        QTest::newRow("larger than any EXIF block") << header + QByteArray(2 << 20, '\0');
    }
    void hostileDirectoriesGiveAnAnswer() {
        QFETCH(QByteArray, tiff);
        QCOMPARE(platform::exifOrientation(kExifHeader + tiff), 1);
    }
};

QTEST_GUILESS_MAIN(ExifTest)
#include "tst_exif.moc"
