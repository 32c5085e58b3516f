// Writes small seed files for the photo loader fuzzer: one per format and
// kind of pixels, and the layouts our encoders never write (progressive, CMYK
// and EXIF JPEGs, 16-bit, interlaced and transparent PNGs, transparent
// interlaced GIFs, oriented TIFFs with alpha, HEIC and AVIF of every depth,
// turned, with alpha, thumbnails, EXIF and colour codes, a HEIC grid, lossy,
// lossless and animated WebP with EXIF and ICC), each prefixed with the
// format byte the fuzzer reads first.
#include "platform/image/image.h"
#include "tests/image/codec_fixtures.h"
#include "tests/image/phone_fixtures.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// A 19×13 image of 24-bit pixels, or of 8-bit indexes when bits is 8 or 1. Every byte up to
// bytesPerLine is filled, padding included. With 8 bits, (x + y) % 3 keeps each index inside the
// three-colour palette. Otherwise the bytes wrap modulo 256: x = 20, y = 1 gives 267, stored as
// 11.
platform::Image sample(int bits) {
    using platform::Image;
    Image image = bits == 24
                      ? Image::blank(19, 13, 24)
                      : Image::blank(19, 13, 8,
                                     bits == 1 ? platform::greyPalette()
                                               : QList<QRgb>{0xff102030, 0xffa0b0c0, 0xffff0000});
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.bytesPerLine(); ++x)
            image.scanLine(y)[x] = std::uint8_t(bits == 8 ? (x + y) % 3 : x * 13 + y * 7);
    return image;
}

// Bytes that vary but repeat the same way on every run; for example, i = 7 gives 259 + 1 = 260,
// stored as 4. Callers pass width × height × samples per pixel.
QByteArray samples(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        bytes[i] = char(i * 37 + i / 7);
    return bytes;
}

// The layouts of the codec fixtures, tagged with their format byte.
QList<std::pair<QString, QByteArray>> layoutSeeds() {
    QList<std::pair<QString, QByteArray>> seeds;
    fixtures::JpegLayout jpeg;
    jpeg.width = 19;
    jpeg.height = 13;
    jpeg.samples = samples(19 * 13 * 3);
    jpeg.progressive = true;
    // char(0) + bytes puts the format byte in front; the fuzzer takes tag % 6 as the index of the
    // format it tries first, so 0 is JPEG.
    seeds.append({"jpeg-progressive", char(0) + fixtures::jpegFile(jpeg)});
    jpeg.progressive = false;
    // The layout is reused, so each seed turns off what the previous one set before it adds its
    // own change.
    jpeg.scanPerComponent = true;
    jpeg.exif = fixtures::exifWithOrientation(6);
    seeds.append({"jpeg-scans-exif", char(0) + fixtures::jpegFile(jpeg)});
    jpeg.scanPerComponent = false;
    jpeg.components = 4;
    // Four components need four samples per pixel, so the buffer is made again.
    jpeg.samples = samples(19 * 13 * 4);
    seeds.append({"jpeg-cmyk", char(0) + fixtures::jpegFile(jpeg)});

    fixtures::PngLayout png;
    png.width = 19;
    png.height = 13;
    png.colourType = 6;
    png.bitDepth = 16;
    png.interlaced = true;
    png.gamma = 0.45455;
    // Sixteen-bit RGBA takes 8 bytes per pixel.
    png.samples = samples(19 * 13 * 8);
    png.exif = fixtures::exifWithOrientation(8);
    seeds.append({"png-rgba16-interlaced", char(2) + fixtures::pngFile(png)});
    png.colourType = 3;
    png.bitDepth = 4;
    png.interlaced = false;
    png.palette = {qRgba(1, 2, 3, 0), qRgba(200, 100, 0, 128), qRgb(9, 9, 9)};
    // At 4 bits a row of 19 pixels needs 10 bytes. Each 0x12 byte holds indexes 1 and 2, both
    // inside the three-entry palette.
    png.samples = QByteArray(10 * 13, char(0x12));
    png.withoutEnd = true;
    seeds.append({"png-palette-trns", char(2) + fixtures::pngFile(png)});

    // Indexes 0 to 2 into the GIF's three colours.
    QByteArray indexes(19 * 13, 0);
    for (int i = 0; i < indexes.size(); ++i)
        indexes[i] = char(i % 3);
    seeds.append(
        {"gif-transparent-interlaced",
         char(1) +
             fixtures::gifFile(
                 {19, 13, {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)}, indexes, 2, true})});
    seeds.append({"tiff-rgba-oriented",
                  char(3) + fixtures::tiffFile({19, 13, 4, 2, 6, 4, samples(19 * 13 * 4)})});
    seeds.append({"tiff-grey-alpha-oriented",
                  char(3) + fixtures::tiffFile({19, 13, 2, 1, 3, 5, samples(19 * 13 * 2)})});

    // Format byte 4: HEIF, 10: HEIF for a thumbnail; 5 and 11: WebP.
    QImage picture(19, 13, QImage::Format_ARGB32);
    // Columns 0 to 8 are opaque and the rest have alpha 100, so the image has partial
    // transparency.
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 19; ++x)
            picture.setPixel(x, y, qRgba(x * 13, y * 19, 90, x < 9 ? 255 : 100));
    fixtures::HeifLayout heif;
    heif.upright = picture;
    heif.orientation = 6;
    heif.exif = fixtures::exifWithOrientation(6);
    seeds.append({"heic-irot-exif", char(4) + fixtures::heifFile(heif)});
    // Earlier settings carry forward: this seed keeps orientation 6 and the EXIF, and the AVIF
    // seed after it keeps the alpha and the primaries.
    heif.bitDepth = 10;
    heif.alpha = true;
    heif.nclxPrimaries = 12;
    seeds.append({"heic-10bit-alpha-p3", char(4) + fixtures::heifFile(heif)});
    heif.avif = true;
    heif.bitDepth = 12;
    heif.orientation = 5;
    seeds.append({"avif-12bit-alpha-mirrored", char(4) + fixtures::heifFile(heif)});
    // A fresh layout, so none of the settings above carry into it.
    fixtures::HeifLayout large;
    large.upright = picture.scaled(240, 180);
    large.thumbnail = 200;
    large.orientation = 8;
    const QByteArray withThumbnail = fixtures::heifFile(large);
    seeds.append({"heic-thumbnail", char(4) + withThumbnail});
    // The same bytes under tag 10: 10 % 6 = 4 selects HEIF, and 10 / 6 = 1 is odd, so the fuzzer
    // asks for the reduced decode.
    seeds.append({"heic-thumbnail-reduced", char(10) + withThumbnail});
    seeds.append({"heic-grid", char(4) + fixtures::heifGrid(2, 2, qRgb(40, 150, 60))});
    fixtures::WebpLayout webp;
    webp.stored = picture;
    webp.exif = fixtures::exifWithOrientation(3);
    webp.icc = fixtures::displayP3Profile();
    seeds.append({"webp-lossy-exif-icc", char(5) + fixtures::webpFile(webp)});
    webp.lossless = true;
    webp.alpha = true;
    // Tag 11 is WebP (11 % 6 = 5) decoded for a thumbnail (11 / 6 = 1).
    seeds.append({"webp-lossless-alpha", char(11) + fixtures::webpFile(webp)});
    // The animated seed keeps the lossless and alpha settings of the seed before it.
    webp.secondFrame = picture.mirrored();
    seeds.append({"webp-animated", char(5) + fixtures::webpFile(webp)});
    return seeds;
}

} // namespace

int main(int argc, char** argv) {
    using Format = platform::Image::Format;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // An existing folder is kept. Opening with WriteOnly truncates any seed of the same name
    // already in it.
    QDir().mkpath(argv[1]);
    const struct {
        Format format;
        char tag;
        const char* name;
    } formats[] = {{Format::Jpeg, 0, "jpeg"},
                   {Format::Gif, 1, "gif"},
                   {Format::Png, 2, "png"},
                   {Format::Tiff, 3, "tiff"}};
    int written = 0;
    for (const auto& format : formats) {
        // The value 1 still gives an 8-bit image, indexed through the grey palette.
        for (int bits : {24, 8, 1}) { // 1 stands for greyscale here
            QByteArray bytes = sample(bits).encode(format.format);
            // A format that encodes nothing for this kind of pixels is skipped without a file.
            if (bytes.isEmpty())
                continue;
            bytes.prepend(format.tag);
            // Names such as "png-24" or "tiff-1".
            QFile file(QDir(argv[1]).filePath(QString("%1-%2").arg(format.name).arg(bits)));
            // A file counts only when it opened and every byte was written.
            if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
                ++written;
        }
    }
    for (const auto& [name, bytes] : layoutSeeds()) {
        QFile file(QDir(argv[1]).filePath(name));
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            ++written;
    }
    // The count may be lower than the number of seeds tried; the exit status is 0 either way.
    std::printf("%d seeds\n", written);
    return 0;
}
