// A photo's EXIF: its orientation in every form, what an upload carries on
// (dates, camera, exposure, authorship), what it leaves behind (location,
// maker notes, the embedded thumbnail, serial numbers, comments), and blocks
// that are broken or hostile.
#include "codec_fixtures.h"
#include "image_fixtures.h"
#include "photos/photo_encoder.h"
#include "photos/photo_loader.h"
#include "photos/rotation.h"
#include "photos/upload_photo.h"
#include "platform/image/exif.h"
#include "platform/image/image.h"

#include <QTemporaryDir>
#include <QTest>
#include <cstdint>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

using platform::Image;
using Format = platform::Image::Format;

namespace {

// The strings an upload must leave behind. The tests search the sent bytes for each one verbatim,
// so each must be text that a kept field never contains.
const QByteArray kPlace = "Krkonose, chata u potoka";
const QByteArray kMakerNote = "MAKERNOTE lens serial 99-1234";
const QByteArray kComment = "narozeniny babicky";
const QByteArray kSerial = "BODY-7731-SERIAL";
const QByteArray kThumbnail = "\xff\xd8 EMBEDDED-THUMBNAIL-BYTES \xff\xd9";

// A block with every field the tests look at. It has orientation 6, which the upload must rewrite
// to 1, plus the dates, camera, authorship and exposure fields that are kept. It also carries each
// of the dropped fields above. `bigEndian` picks the TIFF byte order.
fixtures::ExifLayout cameraPhoto(bool bigEndian) {
    fixtures::ExifLayout layout;
    layout.bigEndian = bigEndian;
    layout.orientation = 6;
    layout.dateTime = "2024:07:14 18:05:00";
    layout.dateTimeOriginal = "2024:07:14 18:02:33";
    layout.make = "Kestrel";
    layout.model = "K-5 Mark II";
    layout.artist = "Jana Novakova";
    layout.copyright = "(c) 2024 Jana Novakova";
    layout.exposure = true;
    layout.gpsPlace = kPlace;
    layout.makerNote = kMakerNote;
    layout.userComment = kComment;
    layout.bodySerial = kSerial;
    layout.thumbnail = kThumbnail;
    return layout;
}

// Takes the layout by value, so the caller's copy keeps its orientation. The "none" row passes 0
// and expects the reader to fall back to 1.
fixtures::ExifLayout oriented(fixtures::ExifLayout layout, int orientation) {
    layout.orientation = orientation;
    return layout;
}

// Puts the six-byte Exif identifier in front, as a JPEG APP1 segment holds it after its length.
// Without it the bytes are the bare TIFF structure, the form the "PNG chunk" rows pass.
QByteArray app1(const QByteArray& tiff) {
    return QByteArray("Exif\0\0", 6) + tiff;
}

// A block read back with libexif, nothing added to it.
class ExifRead {
public:
    // Turning off the follow-specification option keeps libexif from adding the mandatory entries
    // it otherwise fills in on load. Entry counts and absent tags then reflect the block exactly
    // as it was written.
    explicit ExifRead(const QByteArray& block) : data_(exif_data_new()) {
        exif_data_unset_option(data_, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
        exif_data_load_data(data_, reinterpret_cast<const unsigned char*>(block.constData()),
                            unsigned(block.size()));
    }
    // The one ExifData is released here, once; copying is deleted so no second owner can release
    // it again.
    ~ExifRead() { exif_data_unref(data_); }
    ExifRead(const ExifRead&) = delete;
    ExifRead& operator=(const ExifRead&) = delete;

    // Null when the directory has no entry of that tag.
    ExifEntry* entry(ExifIfd ifd, int tag) const {
        return exif_content_get_entry(data_->ifd[ifd], ExifTag(tag));
    }
    // An ASCII entry's size counts its terminating NUL, which chopped(1) drops. A missing entry or
    // one of another format gives an empty array.
    QByteArray text(ExifIfd ifd, int tag) const {
        const ExifEntry* e = entry(ifd, tag);
        if (!e || e->format != EXIF_FORMAT_ASCII)
            return {};
        return QByteArray(reinterpret_cast<const char*>(e->data), qsizetype(e->size)).chopped(1);
    }
    // -1 when the entry is absent or not a SHORT. The value is read in the block's own byte order,
    // so both endiannesses compare alike.
    int shortValue(ExifIfd ifd, int tag) const {
        const ExifEntry* e = entry(ifd, tag);
        return e && e->format == EXIF_FORMAT_SHORT ? exif_get_short(e->data, order()) : -1;
    }
    // Formats the rational as stored, numerator and denominator unreduced, so 28/10 compares as
    // 28/10 and never as 14/5.
    QString rational(ExifIfd ifd, int tag) const {
        const ExifEntry* e = entry(ifd, tag);
        if (!e || e->format != EXIF_FORMAT_RATIONAL)
            return {};
        const ExifRational r = exif_get_rational(e->data, order());
        return QStringLiteral("%1/%2").arg(r.numerator).arg(r.denominator);
    }
    unsigned entries(ExifIfd ifd) const { return data_->ifd[ifd]->count; }
    // libexif keeps the bytes of the embedded thumbnail, the one IFD 1 points to, in data/size.
    bool hasThumbnail() const { return data_->data != nullptr || data_->size != 0; }

private:
    ExifByteOrder order() const { return exif_data_get_byte_order(data_); }
    ExifData* data_;
};

// A 24 x 16 picture of three bytes a pixel. The first byte runs through i and wraps past 255, the
// second is flat and the third cycles between 151 and 200, so the pixels are not uniform.
fixtures::JpegLayout smallJpeg(const QByteArray& exif) {
    fixtures::JpegLayout layout;
    layout.width = 24;
    layout.height = 16;
    for (int i = 0; i < 24 * 16; ++i) {
        layout.samples += char(i);
        layout.samples += char(100);
        layout.samples += char(200 - i % 50);
    }
    layout.exif = exif;
    return layout;
}

} // namespace

class ExifTest : public QObject {
    Q_OBJECT

private slots:
    // There are 8 orientations, 2 byte orders and 2 wrappings, giving 32 rows that must read back
    // exactly. Six more rows must fall back to 1.
    void theOrientationIsRead_data() {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<int>("orientation");
        for (int orientation = 1; orientation <= 8; ++orientation) {
            for (const bool bigEndian : {false, true}) {
                const QByteArray tiff =
                    fixtures::exifBlock(oriented(cameraPhoto(bigEndian), orientation));
                const char* order = bigEndian ? "big-endian" : "little-endian";
                QTest::addRow("%d, %s, APP1", orientation, order) << app1(tiff) << orientation;
                QTest::addRow("%d, %s, PNG chunk", orientation, order) << tiff << orientation;
            }
        }
        QTest::newRow("none") << app1(fixtures::exifBlock(oriented(cameraPhoto(false), 0))) << 1;
        // 0 and 9 lie outside EXIF's 1-8, so the reader answers 1 rather than passing them on.
        QTest::newRow("0, out of range") << app1(fixtures::exifWithOrientation(0)) << 1;
        QTest::newRow("9, out of range") << app1(fixtures::exifWithOrientation(9)) << 1;
        QTest::newRow("no block") << QByteArray() << 1;
        QTest::newRow("header only") << app1({}) << 1;
        // An APP1 of XMP, not Exif: the reader must look at the identifier and not parse what
        // follows.
        QTest::newRow("not EXIF") << QByteArray("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta>") << 1;
    }
    // The same function takes both the APP1 form and the bare TIFF form.
    void theOrientationIsRead() {
        QFETCH(QByteArray, block);
        QFETCH(int, orientation);
        QCOMPARE(platform::exifOrientation(block), orientation);
    }

    void anUploadCarriesDatesCameraExposureAndAuthorshipOnly_data() {
        QTest::addColumn<bool>("bigEndian");
        QTest::newRow("little-endian (Intel)") << false;
        QTest::newRow("big-endian (Motorola)") << true;
    }
    // Reads the whole camera block and checks what survives into `carried`, in both byte orders.
    void anUploadCarriesDatesCameraExposureAndAuthorshipOnly() {
        QFETCH(bool, bigEndian);
        const platform::ExifFacts facts =
            platform::readExif(app1(fixtures::exifBlock(cameraPhoto(bigEndian))));
        QCOMPARE(facts.orientation, 6);
        // The carried block keeps the Exif identifier, so it can be written straight into an APP1
        // segment.
        QVERIFY(facts.carried.startsWith(QByteArray("Exif\0\0", 6)));
        // 65533 is the most an APP1 payload can hold: the 16-bit segment length (at most 65535)
        // counts its own two bytes.
        QVERIFY(facts.carried.size() <= 65533);

        const ExifRead kept(facts.carried);
        QCOMPARE(kept.text(EXIF_IFD_0, EXIF_TAG_DATE_TIME), QByteArray("2024:07:14 18:05:00"));
        QCOMPARE(kept.text(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL),
                 QByteArray("2024:07:14 18:02:33"));
        QCOMPARE(kept.text(EXIF_IFD_0, EXIF_TAG_MAKE), QByteArray("Kestrel"));
        QCOMPARE(kept.text(EXIF_IFD_0, EXIF_TAG_MODEL), QByteArray("K-5 Mark II"));
        QCOMPARE(kept.text(EXIF_IFD_0, EXIF_TAG_ARTIST), QByteArray("Jana Novakova"));
        QCOMPARE(kept.text(EXIF_IFD_0, EXIF_TAG_COPYRIGHT), QByteArray("(c) 2024 Jana Novakova"));
        // The rationals come back unreduced, as the camera wrote them.
        QCOMPARE(kept.rational(EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME), QStringLiteral("1/250"));
        QCOMPARE(kept.rational(EXIF_IFD_EXIF, EXIF_TAG_FNUMBER), QStringLiteral("28/10"));
        QCOMPARE(kept.rational(EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH), QStringLiteral("35/1"));
        QCOMPARE(kept.shortValue(EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS), 200);
        // The pixels are sent upright.
        QCOMPARE(kept.shortValue(EXIF_IFD_0, EXIF_TAG_ORIENTATION), 1);

        // The GPS directory is emptied and the pointer to it removed. IFD 1, the thumbnail's
        // directory, is empty too.
        QCOMPARE(kept.entries(EXIF_IFD_GPS), 0u);
        QVERIFY(!kept.entry(EXIF_IFD_0, EXIF_TAG_GPS_INFO_IFD_POINTER));
        QVERIFY(!kept.entry(EXIF_IFD_EXIF, EXIF_TAG_MAKER_NOTE));
        QVERIFY(!kept.entry(EXIF_IFD_EXIF, EXIF_TAG_USER_COMMENT));
        QVERIFY(!kept.hasThumbnail());
        QCOMPARE(kept.entries(EXIF_IFD_1), 0u);
        // Not a trace of them anywhere in the bytes.
        for (const QByteArray& gone : {kPlace, kMakerNote, kComment, kSerial, kThumbnail})
            QVERIFY2(!facts.carried.contains(gone), gone.constData());
    }

    // Orientation alone carries nothing, since the upload writes its pixels upright and tag 1
    // needs no block. The second row reuses the same layout, so it still has orientation 8 beside
    // the dropped fields.
    void aBlockWithNothingWorthCarryingGivesNothing_data() {
        QTest::addColumn<QByteArray>("block");
        fixtures::ExifLayout layout;
        layout.orientation = 8;
        QTest::newRow("orientation only") << app1(fixtures::exifBlock(layout));
        layout.gpsPlace = kPlace;
        layout.makerNote = kMakerNote;
        layout.thumbnail = kThumbnail;
        QTest::newRow("location, maker note and thumbnail") << app1(fixtures::exifBlock(layout));
        QTest::newRow("no block") << QByteArray();
        // The identifier with no TIFF structure behind it.
        QTest::newRow("header only") << QByteArray("Exif\0\0", 6);
    }
    void aBlockWithNothingWorthCarryingGivesNothing() {
        QFETCH(QByteArray, block);
        QVERIFY(platform::readExif(block).carried.isEmpty());
    }

    // Every cut and every flipped byte of a real block: an answer, never a
    // crash or a hang, and an orientation the program can use.
    void brokenBlocksGiveAnAnswer() {
        // With the thumbnail cleared the block is shorter, so both loops, one readExif per byte,
        // run fewer times.
        fixtures::ExifLayout layout = cameraPhoto(false);
        layout.thumbnail.clear();
        const QByteArray block = app1(fixtures::exifBlock(layout));
        // Every prefix, from the empty block to the whole one, must still give an orientation of
        // 1-8.
        for (qsizetype length = 0; length <= block.size(); ++length) {
            const int orientation = platform::readExif(block.first(length)).orientation;
            QVERIFY(orientation >= 1 && orientation <= 8);
        }
        // Flips start at 6, past the Exif identifier, so every case reaches the TIFF parser. XOR
        // with 0xff inverts all eight bits of one byte.
        for (qsizetype at = 6; at < block.size(); ++at) {
            QByteArray broken = block;
            broken[at] = char(broken[at] ^ 0xff);
            const platform::ExifFacts facts = platform::readExif(broken);
            QVERIFY(facts.orientation >= 1 && facts.orientation <= 8);
            // Broken input must never make the carried block outgrow an APP1 segment.
            QVERIFY(facts.carried.size() <= 65533);
        }
    }

    void hostileDirectoriesGiveAnAnswer_data() {
        QTest::addColumn<QByteArray>("tiff");
        // Big-endian header, first directory at 8.
        const QByteArray header("MM\0*\0\0\0\x08", 8);
        // 65535 entries are declared, but only 24 bytes follow: room for two 12-byte entries.
        QTest::newRow("65535 entries declared")
            << header + QByteArray("\xff\xff", 2) + QByteArray(24, '\x01');
        // One entry: the EXIF directory pointer (0x8769, LONG) back to this directory.
        QTest::newRow("a directory that points to itself")
            << header + QByteArray("\0\x01\x87\x69\0\x04\0\0\0\x01\0\0\0\x08\0\0\0\0", 18);
        // The single entry's count and offset point far past the 26 bytes the block has.
        QTest::newRow("an entry whose data lies far outside")
            << header +
                   QByteArray("\0\x01\x01\x0f\0\x02\x7f\xff\xff\xff\x7f\xff\xff\xf0\0\0\0\0", 18);
        // A little-endian header whose first-directory offset lies beyond its own 8 bytes.
        QTest::newRow("a directory beyond the block") << QByteArray("II*\0\xff\xff\xff\x7f", 8);
        // 2 << 20 gives 2 MiB of zeros, far beyond the 65533 bytes an APP1 payload can hold.
        QTest::newRow("larger than any EXIF block") << header + QByteArray(2 << 20, '\0');
    }
    // Each hostile row must give the default orientation and carry nothing.
    void hostileDirectoriesGiveAnAnswer() {
        QFETCH(QByteArray, tiff);
        const platform::ExifFacts facts = platform::readExif(app1(tiff));
        QCOMPARE(facts.orientation, 1);
        QVERIFY(facts.carried.isEmpty());
    }

    // JPEG in, JPEG out: the carried block rides on the image through every
    // operation and is written right after the JFIF segment.
    void aJpegCarriesItThroughDecodeResampleAndEncode() {
        const QByteArray block = fixtures::exifBlock(cameraPhoto(false));
        Image image = Image::decode(fixtures::jpegFile(smallJpeg(block)), Format::Jpeg);
        QVERIFY(image.isValid());
        // The carried block is settled at decode time and equals what readExif keeps of the same
        // block.
        QCOMPARE(image.carriedExif(), platform::readExif(app1(block)).carried);
        image.resample(12, 8);
        image.applyOrientation();
        image.rotateLeft();

        const QByteArray jpeg = image.encode(Format::Jpeg);
        // jpegMarker gives the offset of the marker's 0xff byte, or -1 when the marker is absent.
        const qsizetype app1At = fixtures::jpegMarker(jpeg, 0xe1);
        QVERIFY(app1At > 0);
        // Offset 2 is right after the two-byte start-of-image marker.
        QCOMPARE(fixtures::jpegMarker(jpeg, 0xe0), 2); // JFIF first, as before
        // The payload starts 4 bytes past the marker: two marker bytes and then two length bytes.
        QCOMPARE(jpeg.mid(app1At + 4, image.carriedExif().size()), image.carriedExif());

        const Image again = Image::decode(jpeg, Format::Jpeg);
        QCOMPARE(again.carriedExif(), image.carriedExif());
        // The carried block always holds orientation 1, so a decoded copy applies no further turn.
        QCOMPARE(again.orientationTag(), 1);
        QCOMPARE(QSize(again.width(), again.height()), QSize(12, 8));
    }

    // An image decoded without EXIF gets no APP1 at all, not even an empty one.
    void aJpegWithoutCarriedFieldsIsWrittenAsBefore() {
        Image image = Image::decode(fixtures::jpegFile(smallJpeg({})), Format::Jpeg);
        QVERIFY(image.carriedExif().isEmpty());
        const QByteArray jpeg = image.encode(Format::Jpeg);
        QCOMPARE(fixtures::jpegMarker(jpeg, 0xe1), -1);
        QVERIFY(!jpeg.contains("Exif"));
    }

    // The photo as the upload prepares it: shrunk, stood upright, turned by
    // the user and encoded. It keeps when and with what it was taken, and
    // leaves the place behind.
    void aPhotoIsSentWithItsDateAndWithoutItsLocation() {
        // The directory and the file written into it are removed when `dir` goes out of scope.
        QTemporaryDir dir;
        fixtures::JpegLayout layout;
        layout.width = 1200; // stored lying; orientation 6 stands it up
        layout.height = 900;
        // A flat mid-grey picture; only its size and metadata matter here.
        layout.samples = QByteArray(1200 * 900 * 3, '\x80');
        layout.exif = fixtures::exifBlock(cameraPhoto(false));
        const QString path = fixtures::writeInto(dir, "IMG_0001.JPG", fixtures::jpegFile(layout));

        // The same steps the upload takes, in its order: load, shrink, turn, encode.
        Image fotka = photos::NactiFotku(path);
        QVERIFY(photos::zmensiProUpload(fotka, {}));
        photos::applyRotation(fotka, 1);
        const QByteArray sent = photos::encodePhoto(fotka, QStringLiteral(".JPG"));

        const Image received = Image::decode(sent, Format::Jpeg);
        // 800 x 600 keeps the stored 4:3 proportions of 1200 x 900.
        QCOMPARE(QSize(received.width(), received.height()), QSize(800, 600));
        QCOMPARE(received.orientationTag(), 1);
        const qsizetype app1At = fixtures::jpegMarker(sent, 0xe1);
        QVERIFY(app1At > 0);
        // The segment length is big-endian in the two bytes after the marker and counts itself, so
        // the payload is length - 2 bytes starting at app1At + 4.
        const int length = std::uint8_t(sent[app1At + 2]) << 8 | std::uint8_t(sent[app1At + 3]);
        const ExifRead kept(sent.mid(app1At + 4, length - 2));
        QCOMPARE(kept.text(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL),
                 QByteArray("2024:07:14 18:02:33"));
        QCOMPARE(kept.text(EXIF_IFD_0, EXIF_TAG_MODEL), QByteArray("K-5 Mark II"));
        QCOMPARE(kept.shortValue(EXIF_IFD_0, EXIF_TAG_ORIENTATION), 1);
        QCOMPARE(kept.entries(EXIF_IFD_GPS), 0u);
        QVERIFY(!kept.entry(EXIF_IFD_0, EXIF_TAG_GPS_INFO_IFD_POINTER));
        QVERIFY(!sent.contains(kPlace));
        QVERIFY(!sent.contains(kMakerNote));
    }
};

QTEST_GUILESS_MAIN(ExifTest)
#include "tst_exif.moc"
