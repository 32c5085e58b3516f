#include "platform/image/codecs.h"
#include "platform/image/decode_turn.h"
#include "platform/image/exif.h"
#include "platform/image/image_limits.h"

#include <csetjmp>
#include <cstdio>
#include <optional>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

// libjpeg reports a fatal error by calling error_exit, which must not return.
// Ours longjmps back to the function that called libjpeg. Those functions
// (the ones with setjmp below) are plain C in all but name: they hold no C++
// object with a destructor, so the jump skips nothing that needed cleaning up.
namespace platform::codecs {
namespace {

// Entropy data that runs out before the pixels do, or that is broken,
// decodes "successfully" with one of these warnings: libjpeg fills the rest
// with grey. Such a photo must not be uploaded as if it were whole. Every
// other warning lets the photo through: the end of the file reached while
// reading ahead (a file without its end marker), stray bytes or markers.
bool warningLosesPixels(int code) {
    return code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE || code == JWRN_MUST_RESYNC;
}

// A progressive file can hold any number of scans; beyond this it is hostile.
constexpr int kMaxProgressiveScans = 1000;

struct ErrorHandler {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool inputEnded = false;           // the file ended before its end marker
    std::uint32_t scannedComponents{}; // bit c: component c appeared in a scan
};

ErrorHandler* handlerOf(j_common_ptr info) {
    return reinterpret_cast<ErrorHandler*>(info->err);
}

[[noreturn]] void failDecoding(j_common_ptr info) {
    std::longjmp(handlerOf(info)->jump, 1);
}

void onMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return;
    if (warningLosesPixels(info->err->msg_code))
        failDecoding(info);
    if (info->err->msg_code == JWRN_JPEG_EOF)
        handlerOf(info)->inputEnded = true;
}

// Called at least once inside every scan: notes which components the scans
// carried, so a multi-scan file that ends between two scans can be told.
void onProgress(j_common_ptr info) {
    if (!info->is_decompressor)
        return;
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxProgressiveScans)
        failDecoding(info);
    for (int i = 0; i < decompress->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i) {
        const jpeg_component_info* component = decompress->cur_comp_info[i];
        if (component && component->component_index < 32)
            handlerOf(info)->scannedComponents |= 1u << component->component_index;
    }
}

struct Decoder {
    jpeg_decompress_struct info;
    ErrorHandler errors;
    jpeg_progress_mgr progress;
    bool created = false;
    bool multiScan = false; // read whole into coefficient arrays before any row
};

// A file of several scans (progressive, or one scan per component) is read
// whole into libjpeg's coefficient arrays before the first row comes out.
// When the file ended early, its pixels are whole only if every component
// was scanned and, progressive, every coefficient refined to the last bit.
bool multiScanInputWhole(const Decoder* decoder) {
    const jpeg_decompress_struct& info = decoder->info;
    if (!decoder->multiScan || !decoder->errors.inputEnded)
        return true;
    const std::uint32_t all = info.num_components >= 32 ? ~0u : (1u << info.num_components) - 1;
    if ((decoder->errors.scannedComponents & all) != all)
        return false;
    if (info.progressive_mode && info.coef_bits) {
        for (int c = 0; c < info.num_components; ++c)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (info.coef_bits[c][k] != 0)
                    return false;
    }
    return true;
}

// The memory libjpeg needs beyond its row buffers: a multi-scan file keeps
// every DCT coefficient of the picture (2 bytes each, 64 per block).
std::int64_t coefficientBytes(const Decoder& decoder) {
    if (!decoder.multiScan)
        return 0;
    const jpeg_decompress_struct& info = decoder.info;
    std::int64_t total = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const auto roundUp = [](std::int64_t value, int multiple) {
            return multiple > 0 ? (value + multiple - 1) / multiple * multiple : value;
        };
        total += roundUp(component.width_in_blocks, component.h_samp_factor) *
                 roundUp(component.height_in_blocks, component.v_samp_factor) * DCTSIZE2 *
                 std::int64_t(sizeof(JCOEF));
    }
    return total;
}

// The reduction a decode for showing asks for: the largest of 8, 4 and 2
// that still leaves the longer side at least `longerSide` pixels (libjpeg
// rounds the sides up); 1, full size, when none does or none is asked for.
unsigned int scaleDenominator(JDIMENSION width, JDIMENSION height, int longerSide) {
    if (longerSide <= 0)
        return 1;
    const std::uint64_t longer = width > height ? width : height;
    for (const unsigned int denominator : {8u, 4u, 2u})
        if ((longer + denominator - 1) / denominator >= std::uint64_t(longerSide))
            return denominator;
    return 1;
}

bool readHeader(Decoder* decoder, const unsigned char* bytes, unsigned long size, int longerSide) {
    decoder->info.err = jpeg_std_error(&decoder->errors.manager);
    decoder->errors.manager.error_exit = failDecoding;
    decoder->errors.manager.emit_message = onMessage;
    if (setjmp(decoder->errors.jump))
        return false;
    jpeg_create_decompress(&decoder->info);
    decoder->created = true;
    decoder->progress.progress_monitor = onProgress;
    decoder->info.progress = &decoder->progress;
    jpeg_mem_src(&decoder->info, bytes, size);
    jpeg_save_markers(&decoder->info, JPEG_APP0 + 1, 0xffff); // EXIF
    jpeg_read_header(&decoder->info, TRUE);
    switch (decoder->info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        decoder->info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        decoder->info.out_color_space = JCS_CMYK;
        break;
    default:
        decoder->info.out_color_space = JCS_RGB;
        break;
    }
    decoder->info.scale_num = 1;
    decoder->info.scale_denom =
        scaleDenominator(decoder->info.image_width, decoder->info.image_height, longerSide);
    jpeg_calc_output_dimensions(&decoder->info);
    decoder->multiScan = jpeg_has_multiple_scans(&decoder->info);
    return true;
}

// Adobe writes CMYK inverted (0 = full ink), which is what this file format
// almost always carries; the conversion to RGB is the plain one.
void cmykRowToRgb(const JSAMPLE* cmyk, std::uint8_t* rgb, int width) {
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const int k = cmyk[3];
        rgb[0] = std::uint8_t(cmyk[0] * k / 255);
        rgb[1] = std::uint8_t(cmyk[1] * k / 255);
        rgb[2] = std::uint8_t(cmyk[2] * k / 255);
    }
}

// Rows go straight into the image's raster; CMYK passes through `cmykRow`.
// Reading stops after the last row: what follows the pixels (a missing end
// marker, stray bytes or markers) cannot spoil them.
bool readPixels(Decoder* decoder, std::uint8_t* raster, std::size_t bytesPerLine,
                JSAMPLE* cmykRow) {
    if (setjmp(decoder->errors.jump))
        return false;
    jpeg_start_decompress(&decoder->info);
    if (!multiScanInputWhole(decoder))
        return false;
    while (decoder->info.output_scanline < decoder->info.output_height) {
        std::uint8_t* line = raster + decoder->info.output_scanline * bytesPerLine;
        JSAMPROW row = cmykRow ? cmykRow : line;
        jpeg_read_scanlines(&decoder->info, &row, 1);
        if (cmykRow)
            cmykRowToRgb(cmykRow, line, int(decoder->info.output_width));
    }
    return true;
}

void destroy(Decoder* decoder) {
    if (decoder->created)
        jpeg_destroy_decompress(&decoder->info);
}

// The first APP1 segment that is EXIF (XMP travels in APP1 too).
ExifFacts exifOf(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        const QByteArrayView data(marker->data, qsizetype(marker->data_length));
        if (marker->marker == JPEG_APP0 + 1 && data.startsWith(QByteArrayView("Exif\0\0", 6)))
            return readExif(data);
    }
    return {};
}

int dotsPerInch(int density, int unit) {
    if (unit == 1)
        return density;
    if (unit == 2)
        return int(density * 2.54 + 0.5);
    return 0;
}

} // namespace

Image decodeJpeg(QByteArrayView bytes) {
    return decodeJpegReduced(bytes, 0).image;
}

Image::Reduced decodeJpegReduced(QByteArrayView bytes, int longerSide) {
    Decoder decoder{};
    if (bytes.isEmpty() ||
        !readHeader(&decoder, reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<unsigned long>(bytes.size()), longerSide)) {
        destroy(&decoder);
        return {};
    }
    const int width = int(decoder.info.output_width);
    const int height = int(decoder.info.output_height);
    const bool grey = decoder.info.out_color_space == JCS_GRAYSCALE;
    // The file's own size: a huge declared size is refused even when the
    // reduced raster would be small.
    const bool sizeAllowed = imageSizeAllowed(decoder.info.image_width, decoder.info.image_height);
    Image image;
    std::optional<DecodeTurn> turn;
    if (sizeAllowed && imageSizeAllowed(decoder.info.output_width, decoder.info.output_height)) {
        const std::int64_t raster = rasterBytes(width, height, !grey);
        const std::int64_t coefficients = coefficientBytes(decoder);
        // libjpeg takes no more than what the budget leaves: a coefficient
        // array beyond it fails instead of being allocated.
        decoder.info.mem->max_memory_to_use = long(decodeBudgetLeft(bytes.size(), raster));
        if (decodeFitsBudget(bytes.size(), raster, coefficients)) {
            turn.emplace(bytes.size() + raster + coefficients);
            image = grey ? Image::blank(width, height, 8, greyPalette())
                         : Image::blank(width, height, 24);
        }
    }
    std::vector<JSAMPLE> cmykRow;
    if (decoder.info.out_color_space == JCS_CMYK)
        cmykRow.resize(std::size_t(width) * 4);
    const bool decoded = image.isValid() &&
                         readPixels(&decoder, image.scanLine(0), std::size_t(image.bytesPerLine()),
                                    cmykRow.empty() ? nullptr : cmykRow.data());
    const int dpiX = dotsPerInch(decoder.info.X_density, decoder.info.density_unit);
    const int dpiY = dotsPerInch(decoder.info.Y_density, decoder.info.density_unit);
    ExifFacts exif = decoded ? exifOf(decoder.info) : ExifFacts{};
    const int fileWidth = int(decoder.info.image_width);
    const int fileHeight = int(decoder.info.image_height);
    destroy(&decoder);
    if (!decoded)
        return {};
    image.setDpi(dpiX, dpiY);
    image.setOrientationTag(exif.orientation);
    image.setCarriedExif(std::move(exif.carried));
    return {std::move(image), fileWidth, fileHeight};
}

namespace {

// The destination grows a QByteArray; libjpeg writes whole blocks into it.
struct Destination {
    jpeg_destination_mgr manager;
    QByteArray* out;
};

constexpr qsizetype kOutputBlock = 64 * 1024;
// What one marker segment holds after its length field.
constexpr qsizetype kMaxExifSegment = 65533;

void startOutput(j_compress_ptr info) {
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    destination->out->resize(kOutputBlock);
    destination->manager.next_output_byte = reinterpret_cast<JOCTET*>(destination->out->data());
    destination->manager.free_in_buffer = std::size_t(kOutputBlock);
}

boolean growOutput(j_compress_ptr info) {
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    const qsizetype used = destination->out->size();
    destination->out->resize(used * 2);
    destination->manager.next_output_byte =
        reinterpret_cast<JOCTET*>(destination->out->data()) + used;
    destination->manager.free_in_buffer = std::size_t(used);
    return TRUE;
}

void finishOutput(j_compress_ptr info) {
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    destination->out->resize(destination->out->size() -
                             qsizetype(destination->manager.free_in_buffer));
}

struct Encoder {
    jpeg_compress_struct info;
    ErrorHandler errors;
    Destination destination;
    bool created = false;
};

struct EncodeJob {
    const Image* image;
    bool grey;
    JSAMPLE* greyRow; // palette indexes become grey levels here
    const JOCTET* exif;
    unsigned int exifLength; // 0: no EXIF segment
};

bool writeJpeg(Encoder* encoder, const EncodeJob* job) {
    encoder->info.err = jpeg_std_error(&encoder->errors.manager);
    encoder->errors.manager.error_exit = failDecoding;
    encoder->errors.manager.emit_message = [](j_common_ptr, int) {};
    if (setjmp(encoder->errors.jump))
        return false;
    jpeg_create_compress(&encoder->info);
    encoder->created = true;
    encoder->destination.manager.init_destination = startOutput;
    encoder->destination.manager.empty_output_buffer = growOutput;
    encoder->destination.manager.term_destination = finishOutput;
    encoder->info.dest = &encoder->destination.manager;

    const Image& image = *job->image;
    encoder->info.image_width = JDIMENSION(image.width());
    encoder->info.image_height = JDIMENSION(image.height());
    encoder->info.input_components = job->grey ? 1 : 3;
    encoder->info.in_color_space = job->grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&encoder->info);
    jpeg_set_quality(&encoder->info, image.jpegQuality(), TRUE);
    encoder->info.optimize_coding = FALSE; // the standard Huffman tables
    encoder->info.density_unit = 1;        // dots per inch
    encoder->info.X_density = UINT16(qBound(1, image.dpiX(), 65535));
    encoder->info.Y_density = UINT16(qBound(1, image.dpiY(), 65535));
    jpeg_start_compress(&encoder->info, TRUE);
    if (job->exifLength > 0)
        jpeg_write_marker(&encoder->info, JPEG_APP0 + 1, job->exif, job->exifLength);
    const QList<QRgb>& palette = image.palette();
    while (encoder->info.next_scanline < encoder->info.image_height) {
        const std::uint8_t* line = image.scanLine(int(encoder->info.next_scanline));
        JSAMPROW row = const_cast<JSAMPROW>(line);
        if (job->grey) {
            for (int x = 0; x < image.width(); ++x)
                job->greyRow[x] = JSAMPLE(qRed(palette.value(line[x])));
            row = job->greyRow;
        }
        jpeg_write_scanlines(&encoder->info, &row, 1);
    }
    jpeg_finish_compress(&encoder->info);
    return true;
}

} // namespace

QByteArray encodeJpeg(const Image& image) {
    if (!image.isValid())
        return {};
    const bool grey = image.bitsPerPixel() != 24;
    if (grey && !image.isGreyscale())
        return {};
    std::vector<JSAMPLE> greyRow(grey ? std::size_t(image.width()) : 0);
    QByteArray out;
    Encoder encoder{};
    encoder.destination.out = &out;
    // A block too long for one segment cannot come from a decode; it is left out.
    const QByteArray& exif = image.carriedExif();
    const unsigned int exifLength = exif.size() <= kMaxExifSegment ? unsigned(exif.size()) : 0;
    const EncodeJob job{&image, grey, greyRow.data(),
                        reinterpret_cast<const JOCTET*>(exif.constData()), exifLength};
    const bool written = writeJpeg(&encoder, &job);
    if (encoder.created)
        jpeg_destroy_compress(&encoder.info);
    return written ? out : QByteArray();
}

} // namespace platform::codecs
