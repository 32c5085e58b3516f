// libFuzzer target for the photo decoders. The first byte picks the format
// tried first (as a file's extension would) and whether the file is decoded
// whole or for a thumbnail (the reduced decodes of JPEG, WebP and a HEIF's
// thumbnail image); the rest is the file. A decoded image is then put
// through the operations every photo meets.
#include "platform/image/image.h"

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Format = platform::Image::Format;
    if (size < 1)
        return 0;
    constexpr Format kFormats[] = {Format::Jpeg, Format::Gif,  Format::Png,
                                   Format::Tiff, Format::Heif, Format::Webp};
    constexpr int kCount = int(std::size(kFormats));
    const Format first = kFormats[data[0] % kCount];
    const bool forThumbnail = (data[0] / kCount) % 2 == 1;
    const QByteArrayView file(data + 1, qsizetype(size - 1));
    platform::Image image = forThumbnail ? platform::Image::decodeReduced(file, first, 200).image
                                         : platform::Image::decode(file, first);
    if (!image.isValid())
        return 0;
    image.resample(7, 5);
    image.applyOrientation();
    image.applyColourSpace();
    image.expandCanvas(1, 2, 3, 4, 0xffffff);
    image.rotateLeft();
    image.encode(Format::Png);
    return 0;
}
