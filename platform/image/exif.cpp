#include "platform/image/exif.h"

#include <QByteArray>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

namespace platform {
namespace {

constexpr QByteArrayView kExifHeader("Exif\0\0", 6);
// EXIF is made to fit one APP1 segment (64 KiB); a larger block (a PNG chunk
// may be any size) is not read at all.
constexpr qsizetype kMaxBlock = 1 << 20;

// One block as libexif reads it: nothing added to make it "follow the
// specification", released when done.
class ExifBlock {
public:
    explicit ExifBlock(QByteArrayView block) : data_(exif_data_new()) {
        if (!data_)
            return;
        exif_data_unset_option(data_, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
        exif_data_load_data(data_, reinterpret_cast<const unsigned char*>(block.data()),
                            static_cast<unsigned int>(block.size()));
    }
    ~ExifBlock() {
        if (data_)
            exif_data_unref(data_);
    }
    ExifBlock(const ExifBlock&) = delete;
    ExifBlock& operator=(const ExifBlock&) = delete;

    int orientation() const {
        if (!data_)
            return 1;
        const ExifEntry* entry =
            exif_content_get_entry(data_->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
        if (!entry || entry->format != EXIF_FORMAT_SHORT || !entry->data || entry->size < 2)
            return 1;
        const int value = exif_get_short(entry->data, exif_data_get_byte_order(data_));
        return value >= 1 && value <= 8 ? value : 1;
    }

private:
    ExifData* data_;
};

} // namespace

int exifOrientation(QByteArrayView block) {
    if (block.isEmpty() || block.size() > kMaxBlock)
        return 1;
    // libexif finds the block by its header; PNG's chunk starts without it.
    QByteArray withHeader;
    if (!block.startsWith(kExifHeader)) {
        withHeader = kExifHeader.toByteArray() + block.toByteArray();
        block = withHeader;
    }
    return ExifBlock(block).orientation();
}

} // namespace platform
