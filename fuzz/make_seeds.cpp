// Writes small seed files for the photo loader fuzzer: one per format and
// kind of pixels, each prefixed with the format byte the fuzzer reads first.
#include "platform/image/image.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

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

} // namespace

int main(int argc, char** argv) {
    using Format = platform::Image::Format;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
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
        for (int bits : {24, 8, 1}) { // 1 stands for greyscale here
            QByteArray bytes = sample(bits).encode(format.format);
            if (bytes.isEmpty())
                continue;
            bytes.prepend(format.tag);
            QFile file(QDir(argv[1]).filePath(QString("%1-%2").arg(format.name).arg(bits)));
            if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
                ++written;
        }
    }
    std::printf("%d seeds\n", written);
    return 0;
}
