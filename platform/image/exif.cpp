#include "platform/image/exif.h"

#include <cstdint>

namespace platform {
namespace {

class TiffReader {
public:
    TiffReader(QByteArrayView bytes, bool littleEndian) : bytes_(bytes), little_(littleEndian) {}

    bool has(qsizetype at, qsizetype count) const {
        return at >= 0 && count >= 0 && at <= bytes_.size() - count;
    }
    std::uint16_t u16(qsizetype at) const {
        const auto a = std::uint8_t(bytes_[at]), b = std::uint8_t(bytes_[at + 1]);
        return std::uint16_t(little_ ? a | b << 8 : a << 8 | b);
    }
    std::uint32_t u32(qsizetype at) const {
        return little_ ? std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16
                       : std::uint32_t(u16(at)) << 16 | std::uint32_t(u16(at + 2));
    }

private:
    QByteArrayView bytes_;
    bool little_;
};

} // namespace

int exifOrientation(QByteArrayView exif) {
    if (exif.startsWith(QByteArrayView("Exif\0\0", 6)))
        exif = exif.sliced(6);
    if (exif.size() < 8)
        return 1;
    const bool little = exif.startsWith(QByteArrayView("II*\0", 4));
    if (!little && !exif.startsWith(QByteArrayView("MM\0*", 4)))
        return 1;
    const TiffReader tiff(exif, little);
    const qsizetype directory = tiff.u32(4);
    if (!tiff.has(directory, 2))
        return 1;
    const int entries = tiff.u16(directory);
    for (int i = 0; i < entries; ++i) {
        const qsizetype entry = directory + 2 + 12 * qsizetype(i);
        if (!tiff.has(entry, 12))
            return 1;
        constexpr std::uint16_t kOrientation = 274, kShort = 3;
        if (tiff.u16(entry) == kOrientation && tiff.u16(entry + 2) == kShort) {
            const int value = tiff.u16(entry + 8);
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}

} // namespace platform
