#include "platform/image/codecs.h"
#include "platform/image/decode_turn.h"
#include "platform/image/exif.h"
#include "platform/image/image_limits.h"
#include "platform/image/transparency.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

#include <png.h>

// libpng's regular API at its defaults: the stored samples are kept as they
// are (no gamma, colour-space or ICC conversion; the simplified API would turn
// a gAMA chunk or 16-bit samples into different brightness), 16-bit samples
// keep their high byte, palettes and low-depth grey are expanded.
//
// Only what the picture needs is read of the chunks before the pixels: the
// header, palette, transparency, resolution and EXIF. Everything else (text,
// ICC profiles, and the rest) is skipped unread: libpng would otherwise keep
// a copy of each and inflate the compressed ones, a few megabytes a chunk and
// up to a thousand of them.
//
// libpng reports a fatal error by longjmp to png_jmpbuf. The functions that
// set it (marked below) hold no C++ object with a destructor, so the jump
// skips nothing that needed cleaning up; their callers own every buffer.
namespace platform::codecs {
namespace {

// What libpng may inflate of one compressed chunk and hold of an unknown
// one. No chunk of a real photo comes near: an ICC profile or an EXIF block
// is at most a few megabytes.
constexpr png_alloc_size_t kMaxChunkBytes = 8 << 20;

std::uint32_t bigEndian32(QByteArrayView bytes, qsizetype at) {
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 |
           std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
}

// libpng takes a buffer of the length a chunk before the pixels declares
// before it reads a byte of it (its own check of that length only warns), so
// a chunk that claims 2 GB in a file of a few hundred bytes would reserve
// 2 GB. Such a file ends in that chunk and cannot decode: it is refused here,
// by the length of the chunks in front of the first IDAT (the pixels are read
// in small pieces whatever their chunk declares). Otherwise the longest of
// them, which libpng may copy once.
std::optional<std::int64_t> longestChunkBeforePixels(QByteArrayView bytes) {
    std::int64_t longest = 0;
    qsizetype at = 8; // after the signature
    while (bytes.size() - at >= 8) {
        const std::int64_t length = bigEndian32(bytes, at);
        if (bytes.sliced(at + 4, 4) == "IDAT")
            return longest;
        // Its type, data and CRC must all be in the file.
        if (length > bytes.size() - at - 12)
            return std::nullopt;
        longest = std::max(longest, length);
        at += 12 + qsizetype(length);
    }
    return std::nullopt;
}

struct MemoryReader {
    const png_byte* data;
    std::size_t size;
    std::size_t position;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->position)
        png_error(png, "truncated");
    std::memcpy(out, reader->data + reader->position, length);
    reader->position += length;
}

[[noreturn]] void failPng(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

// What the header says, after the transformations are set up.
struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int channels = 0; // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    bool interlaced = false;
};

// setjmp: no C++ objects with destructors below. Interlace handling is left
// off: each pass comes as its own small rows, placed below one by one.
bool readHeader(Reader* reader, MemoryReader* source, Header* header) {
    if (setjmp(png_jmpbuf(reader->png)))
        return false;
    png_set_read_fn(reader->png, source, readFromMemory);
    png_set_user_limits(reader->png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(reader->png, kMaxChunkBytes);
    // Every chunk but IHDR, PLTE, tRNS, IDAT and IEND skipped, then the two still used.
    png_set_keep_unknown_chunks(reader->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static constexpr png_byte kUsed[] = "pHYs\0eXIf";
    png_set_keep_unknown_chunks(reader->png, PNG_HANDLE_CHUNK_AS_DEFAULT, kUsed, 2);
    png_read_info(reader->png, reader->info);
    png_set_strip_16(reader->png);
    png_set_expand(reader->png);
    png_read_update_info(reader->png, reader->info);
    header->width = png_get_image_width(reader->png, reader->info);
    header->height = png_get_image_height(reader->png, reader->info);
    header->channels = png_get_channels(reader->png, reader->info);
    header->interlaced = png_get_interlace_type(reader->png, reader->info) != PNG_INTERLACE_NONE;
    return png_get_bit_depth(reader->png, reader->info) == 8 && header->channels >= 1 &&
           header->channels <= 4;
}

// Puts `count` pixels of a file row at x = first, first + step, ... of an
// image row: as they are for grey and RGB, laid on white with alpha.
void placePixels(const png_byte* from, std::uint8_t* out, int first, int step, int count,
                 int channels) {
    for (int i = 0, x = first; i < count; ++i, x += step, from += channels) {
        switch (channels) {
        case 1:
            out[x] = from[0];
            break;
        case 2:
            out[x] = onWhite(from[0], from[1]);
            break;
        case 3:
            std::memcpy(out + 3 * x, from, 3);
            break;
        default:
            out[3 * x] = onWhite(from[0], from[3]);
            out[3 * x + 1] = onWhite(from[1], from[3]);
            out[3 * x + 2] = onWhite(from[2], from[3]);
        }
    }
}

// setjmp: no C++ objects with destructors below. `row` holds one file row.
// Each pixel arrives once, in whichever pass carries it, so it goes straight
// to its place: no buffer for the whole picture. Reading stops after the last
// row: whatever follows the pixels (even a missing end chunk) cannot spoil them.
bool readRows(Reader* reader, Image* image, png_bytep row, int channels, bool interlaced) {
    if (setjmp(png_jmpbuf(reader->png)))
        return false;
    const int width = image->width(), height = image->height();
    if (!interlaced) {
        for (int y = 0; y < height; ++y) {
            png_read_row(reader->png, row, nullptr);
            placePixels(row, image->scanLine(y), 0, 1, width, channels);
        }
        return true;
    }
    for (int pass = 0; pass < 7; ++pass) {
        const int columns = int(PNG_PASS_COLS(png_uint_32(width), pass));
        const int rows = int(PNG_PASS_ROWS(png_uint_32(height), pass));
        if (columns == 0 || rows == 0)
            continue;
        for (int r = 0; r < rows; ++r) {
            png_read_row(reader->png, row, nullptr);
            placePixels(row, image->scanLine(int(PNG_ROW_FROM_PASS_ROW(png_uint_32(r), pass))),
                        int(PNG_PASS_START_COL(pass)), 1 << PNG_PASS_COL_SHIFT(pass), columns,
                        channels);
        }
    }
    return true;
}

} // namespace

Image decodePng(QByteArrayView bytes) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8))
        return {};
    const std::optional<std::int64_t> longestChunk = longestChunkBeforePixels(bytes);
    if (!longestChunk)
        return {};
    Reader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, ignoreWarning);
    if (!reader.png)
        return {};
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info)
        return {};
    MemoryReader source{reinterpret_cast<const png_byte*>(bytes.data()), std::size_t(bytes.size()),
                        0};
    Header header;
    if (!readHeader(&reader, &source, &header) || !imageSizeAllowed(header.width, header.height))
        return {};

    const bool grey = header.channels <= 2;
    const std::int64_t rowBytes = std::int64_t(header.width) * header.channels;
    const std::int64_t raster = rasterBytes(header.width, header.height, !grey);
    const std::int64_t working = rowBytes + *longestChunk;
    if (!decodeFitsBudget(bytes.size(), raster, working))
        return {};
    const DecodeTurn turn(bytes.size() + raster + working);
    Image image = grey ? Image::blank(int(header.width), int(header.height), 8, greyPalette())
                       : Image::blank(int(header.width), int(header.height), 24);
    if (!image.isValid())
        return {};
    std::vector<png_byte> row(static_cast<std::size_t>(rowBytes));
    if (!readRows(&reader, &image, row.data(), header.channels, header.interlaced))
        return {};

    png_uint_32 dpmX = 0, dpmY = 0;
    int unit = 0;
    if (png_get_pHYs(reader.png, reader.info, &dpmX, &dpmY, &unit) && unit == PNG_RESOLUTION_METER)
        image.setDpi(int(dpmX * 0.0254 + 0.5), int(dpmY * 0.0254 + 0.5));
    // An eXIf chunk before the pixels: png_read_info has kept it.
    png_uint_32 exifLength = 0;
    png_bytep exifBlock = nullptr;
    if (png_get_eXIf_1(reader.png, reader.info, &exifLength, &exifBlock) && exifBlock)
        image.setOrientationTag(exifOrientation(QByteArrayView(exifBlock, qsizetype(exifLength))));
    return image;
}

namespace {

void writeToMemory(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void flushNothing(png_structp) {}

struct Writer {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Writer() { png_destroy_write_struct(&png, &info); }
};

struct WriteJob {
    const Image* image;
    int colourType;
    int bitDepth;
    const png_color* palette;
    int paletteSize;
    QByteArray* out;
};

// setjmp: no C++ objects with destructors below.
bool writePng(Writer* writer, const WriteJob* job) {
    if (setjmp(png_jmpbuf(writer->png)))
        return false;
    const Image& image = *job->image;
    png_set_write_fn(writer->png, job->out, writeToMemory, flushNothing);
    png_set_IHDR(writer->png, writer->info, png_uint_32(image.width()), png_uint_32(image.height()),
                 job->bitDepth, job->colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (job->palette)
        png_set_PLTE(writer->png, writer->info, job->palette, job->paletteSize);
    png_write_info(writer->png, writer->info);
    if (job->bitDepth < 8)
        png_set_packing(writer->png); // one index per byte in, packed out
    for (int y = 0; y < image.height(); ++y)
        png_write_row(writer->png, image.scanLine(y));
    png_write_end(writer->png, writer->info);
    return true;
}

} // namespace

// libpng's defaults: zlib's default level and libpng's choice of row filters.
QByteArray encodePng(const Image& image) {
    if (!image.isValid())
        return {};
    const bool rgb = image.bitsPerPixel() == 24;
    const bool grey = !rgb && image.palette() == greyPalette();
    std::vector<png_color> palette;
    int bitDepth = 8;
    if (!rgb && !grey) {
        for (QRgb colour : image.palette())
            palette.push_back(
                {png_byte(qRed(colour)), png_byte(qGreen(colour)), png_byte(qBlue(colour))});
        const int colours = int(palette.size());
        bitDepth = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
    }
    Writer writer;
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, ignoreWarning);
    if (!writer.png)
        return {};
    writer.info = png_create_info_struct(writer.png);
    if (!writer.info)
        return {};
    QByteArray out;
    const WriteJob job{&image,
                       rgb    ? PNG_COLOR_TYPE_RGB
                       : grey ? PNG_COLOR_TYPE_GRAY
                              : PNG_COLOR_TYPE_PALETTE,
                       bitDepth,
                       palette.empty() ? nullptr : palette.data(),
                       int(palette.size()),
                       &out};
    if (!writePng(&writer, &job))
        return {};
    return out;
}

} // namespace platform::codecs
