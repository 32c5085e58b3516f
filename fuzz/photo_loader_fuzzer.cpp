// libFuzzer target for the photo decoders. The first byte picks the format
// tried first (as a file's extension would); the rest is the file. A decoded
// image is then put through the operations every photo meets.
#include "platform/image/image.h"

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Format = platform::Image::Format;
    if (size < 1)
        return 0;
    constexpr Format kFormats[] = {Format::Jpeg, Format::Gif, Format::Png, Format::Tiff};
    const Format first = kFormats[data[0] % 4];
    platform::Image image =
        platform::Image::decode(QByteArrayView(data + 1, qsizetype(size - 1)), first);
    if (!image.isValid())
        return 0;
    image.resample(7, 5);
    image.expandCanvas(1, 2, 3, 4, 0xffffff);
    image.rotateLeft();
    image.encode(Format::Png);
    return 0;
}
