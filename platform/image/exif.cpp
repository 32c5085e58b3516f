/*
 * Parses an EXIF block with libexif and returns its orientation plus a newly built block holding
 * only the tags listed in kCarriedTags. readExif adds the "Exif\0\0" header when it is missing and
 * hands the block to an ExifSession. The session loads the block into one ExifData, copies each
 * listed entry into a second one, and saves that second one to bytes. Both ExifData objects, every
 * entry and the saved output come from the session's single allocator and are released when the
 * session ends.
 */
#include "platform/image/exif.h"

#include <libexif/exif-data.h>
#include <libexif/exif-mem.h>
#include <libexif/exif-utils.h>

#include <array>
#include <cstring>

namespace platform {
namespace {

// The six bytes libexif's saved output starts with and JPEG's APP1 data begins with; the explicit
// length keeps both NULs, which a plain string literal would cut at the first.
constexpr QByteArrayView kExifHeader("Exif\0\0", 6);
// An APP1 segment holds at most this much after its length field.
constexpr qsizetype kMaxSegmentData = 65533;
// EXIF is made to fit one APP1 segment; a larger block (a PNG chunk may be
// any size) is not read at all.
constexpr qsizetype kMaxBlock = 1 << 20;

// One tag to carry and the directory it is both looked up in and written to; the same tag in
// another directory is not looked up.
struct CarriedTag {
    ExifIfd ifd;
    ExifTag tag;
};

// Everything an upload carries on; whatever is not named here stays behind,
// whatever a camera or a program may put into a photo.
constexpr std::array kCarriedTags{
    // when
    CarriedTag{EXIF_IFD_0, EXIF_TAG_DATE_TIME},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_SUB_SEC_TIME},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_SUB_SEC_TIME_ORIGINAL},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_SUB_SEC_TIME_DIGITIZED},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_OFFSET_TIME},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_OFFSET_TIME_ORIGINAL},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_OFFSET_TIME_DIGITIZED},
    // who owns it
    CarriedTag{EXIF_IFD_0, EXIF_TAG_ARTIST},
    CarriedTag{EXIF_IFD_0, EXIF_TAG_COPYRIGHT},
    // the camera and the lens
    CarriedTag{EXIF_IFD_0, EXIF_TAG_MAKE},
    CarriedTag{EXIF_IFD_0, EXIF_TAG_MODEL},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_LENS_MAKE},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_LENS_MODEL},
    // the exposure
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_EXIF_VERSION},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_FNUMBER},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_PROGRAM},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_SENSITIVITY_TYPE},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_STANDARD_OUTPUT_SENSITIVITY},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_RECOMMENDED_EXPOSURE_INDEX},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_SHUTTER_SPEED_VALUE},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_APERTURE_VALUE},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_BRIGHTNESS_VALUE},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_BIAS_VALUE},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_MAX_APERTURE_VALUE},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_SUBJECT_DISTANCE},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_METERING_MODE},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_LIGHT_SOURCE},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_FLASH},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_INDEX},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_MODE},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_WHITE_BALANCE},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_DIGITAL_ZOOM_RATIO},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH_IN_35MM_FILM},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_SCENE_CAPTURE_TYPE},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_GAIN_CONTROL},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_CONTRAST},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_SATURATION},
    CarriedTag{EXIF_IFD_EXIF, EXIF_TAG_SHARPNESS},
};

// libexif's objects for one call, all from one allocator, released together.
class ExifSession {
public:
    // A null allocator is allowed here; newData then returns null and every caller gives up.
    ExifSession() : mem_(exif_mem_new_default()) {}
    ~ExifSession() {
        // The ExifData objects are dropped before the allocator they were made from, which must
        // outlive everything it handed out.
        for (ExifData* data : {source_, carried_})
            if (data)
                exif_data_unref(data);
        if (mem_)
            exif_mem_unref(mem_);
    }
    ExifSession(const ExifSession&) = delete;
    ExifSession& operator=(const ExifSession&) = delete;

    // libexif as the program wants it: a block read as it stands, no entries
    // added to make it conform, nothing written anywhere.
    ExifData* newData() {
        if (!mem_)
            return nullptr;
        ExifData* data = exif_data_new_mem(mem_);
        // With this option unset, libexif does not add or alter entries to make the data conform,
        // so the carried set holds only what the file had.
        if (data)
            exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
        return data;
    }

    // Kept in source_ so the destructor releases it; exif_data_load_data reports no errors, so a
    // broken block only yields fewer entries or none.
    ExifData* load(QByteArrayView block) {
        source_ = newData();
        if (!source_)
            return nullptr;
        exif_data_load_data(source_, reinterpret_cast<const unsigned char*>(block.data()),
                            static_cast<unsigned int>(block.size()));
        return source_;
    }

    // Builds a fresh ExifData in the source's byte order, so copied raw values keep their meaning,
    // fills it with the listed entries and saves it.
    QByteArray carriedFrom(ExifData* source) {
        carried_ = newData();
        if (!carried_)
            return {};
        const ExifByteOrder order = exif_data_get_byte_order(source);
        exif_data_set_byte_order(carried_, order);
        exif_data_set_data_type(carried_, EXIF_DATA_TYPE_COMPRESSED);
        bool any = false;
        // `|=` rather than `||` so every listed tag is copied, not only those up to the first that
        // succeeds.
        for (const CarriedTag& carried : kCarriedTags)
            any |= copyEntry(exif_content_get_entry(source->ifd[carried.ifd], carried.tag),
                             carried_->ifd[carried.ifd]);
        // Nothing carried gives an empty result, not a block holding orientation alone.
        if (!any)
            return {};
        // Written in the block's byte order: Motorola order gives the bytes 00 01, Intel order 01
        // 00.
        unsigned char orientation[2];
        exif_set_short(orientation, order, 1);
        addEntry(carried_->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION, EXIF_FORMAT_SHORT, 1, orientation,
                 sizeof orientation);

        // The saved bytes come from the session's allocator, so they are freed through it whether
        // kept or not.
        unsigned char* saved = nullptr;
        unsigned int size = 0;
        exif_data_save_data(carried_, &saved, &size);
        QByteArray bytes;
        // Kept only when they fit one APP1 segment (65535 minus the two length bytes) and begin
        // with the header, the form ExifFacts::carried describes.
        if (saved && size <= kMaxSegmentData &&
            QByteArrayView(saved, qsizetype(size)).startsWith(kExifHeader))
            bytes = QByteArray(reinterpret_cast<const char*>(saved), qsizetype(size));
        if (saved)
            exif_mem_free(mem_, saved);
        return bytes;
    }

private:
    // Skips absent or empty entries and any larger than a segment could hold; the data is copied,
    // never shared with the source.
    bool copyEntry(const ExifEntry* entry, ExifContent* into) {
        if (!entry || !entry->data || entry->size == 0 || entry->size > kMaxSegmentData)
            return false;
        return addEntry(into, entry->tag, entry->format, entry->components, entry->data,
                        entry->size);
    }

    // Builds the entry by hand from raw bytes, so its format and component count stay as given
    // rather than taking libexif's defaults.
    bool addEntry(ExifContent* into, ExifTag tag, ExifFormat format, unsigned long components,
                  const unsigned char* data, unsigned int size) {
        ExifEntry* entry = exif_entry_new_mem(mem_);
        if (!entry)
            return false;
        auto* copy = static_cast<unsigned char*>(exif_mem_alloc(mem_, size));
        if (copy) {
            std::memcpy(copy, data, size);
            entry->tag = tag;
            entry->format = format;
            entry->components = components;
            entry->data = copy;
            entry->size = size;
            exif_content_add_entry(into, entry); // the directory holds its own reference
        }
        // Drops this function's reference; the entry lives on in the directory, or is freed here
        // if the copy could not be allocated.
        exif_entry_unref(entry);
        return copy != nullptr;
    }

    ExifMem* mem_;
    ExifData* source_ = nullptr;
    ExifData* carried_ = nullptr;
};

// Reads tag 274 as a SHORT in the data's byte order. Example: Motorola bytes 00 06 give 6; a value
// of 0 or 9, another format, or fewer than two bytes all give 1.
int orientationOf(ExifData* data) {
    const ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || !entry->data || entry->size < 2)
        return 1;
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(data));
    return value >= 1 && value <= 8 ? value : 1;
}

} // namespace

ExifFacts readExif(QByteArrayView block) {
    if (block.isEmpty() || block.size() > kMaxBlock)
        return {};
    // libexif finds the block by its header; PNG's chunk starts without it.
    QByteArray withHeader;
    // block then views withHeader, which stays alive until the function returns, past every use of
    // the session.
    if (!block.startsWith(kExifHeader)) {
        withHeader = kExifHeader.toByteArray() + block.toByteArray();
        block = withHeader;
    }
    ExifSession session;
    ExifData* data = session.load(block);
    if (!data)
        return {};
    // Orientation is read from the source; carriedFrom adds its orientation 1 only to its own
    // copy.
    return {orientationOf(data), session.carriedFrom(data)};
}

// Also builds and discards the carried block, so asking only for the orientation costs a full
// read.
int exifOrientation(QByteArrayView block) {
    return readExif(block).orientation;
}

} // namespace platform
