#include "platform/image/codecs.h"
#include "platform/image/exif.h"
#include "platform/image/image_limits.h"
#include "platform/image/transparency.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

// libpng's regular API at its defaults: the stored samples are kept as they
// are (no gamma, colour-space or ICC conversion; the simplified API would turn
// a gAMA chunk or 16-bit samples into different brightness), 16-bit samples
// keep their high byte, palettes and low-depth grey are expanded.
//
// libpng reports a fatal error by longjmp to png_jmpbuf. The functions that
// set it (marked below) hold no C++ object with a destructor, so the jump
// skips nothing that needed cleaning up; their callers own every buffer.
namespace platform::codecs {
namespace {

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
    int passes = 1;   // 7 when interlaced
    int orientation = 1;
};

// setjmp: no C++ objects with destructors below.
bool readHeader(Reader* reader, MemoryReader* source, Header* header) {
    if (setjmp(png_jmpbuf(reader->png)))
        return false;
    png_set_read_fn(reader->png, source, readFromMemory);
    png_read_info(reader->png, reader->info);
    png_set_strip_16(reader->png);
    png_set_expand(reader->png);
    header->passes = png_set_interlace_handling(reader->png);
    png_read_update_info(reader->png, reader->info);
    header->width = png_get_image_width(reader->png, reader->info);
    header->height = png_get_image_height(reader->png, reader->info);
    header->channels = png_get_channels(reader->png, reader->info);
    png_uint_32 exifLength = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(reader->png, reader->info, &exifLength, &exif) && exif)
        header->orientation = exifOrientation(QByteArrayView(exif, qsizetype(exifLength)));
    return png_get_bit_depth(reader->png, reader->info) == 8 && header->channels >= 1 &&
           header->channels <= 4;
}

// Where the rows go: straight into the image when its layout is the file's
// (grey, RGB), else into `scratch` first, `scratchRows` rows at a time.
struct RowTarget {
    Image* image;
    png_bytep scratch;
    int scratchRows; // the whole picture when interlaced, else one row
    int channels;
};

void layOnWhite(const png_byte* from, std::uint8_t* out, int width, int channels) {
    if (channels == 2) {
        for (int x = 0; x < width; ++x, from += 2)
            out[x] = onWhite(from[0], from[1]);
        return;
    }
    for (int x = 0; x < width; ++x, from += 4, out += 3) {
        out[0] = onWhite(from[0], from[3]);
        out[1] = onWhite(from[1], from[3]);
        out[2] = onWhite(from[2], from[3]);
    }
}

png_bytep rowFor(const RowTarget* target, int y) {
    if (!target->scratch)
        return target->image->scanLine(y);
    const std::size_t rowBytes = std::size_t(target->image->width()) * target->channels;
    return target->scratch + (target->scratchRows == 1 ? 0 : std::size_t(y) * rowBytes);
}

// setjmp: no C++ objects with destructors below. Stops after the last row:
// whatever follows the pixels (even a missing end chunk) cannot spoil them.
bool readRows(Reader* reader, const RowTarget* target, int passes) {
    if (setjmp(png_jmpbuf(reader->png)))
        return false;
    Image& image = *target->image;
    const bool interlaced = passes > 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < image.height(); ++y) {
            png_bytep row = rowFor(target, y);
            png_read_row(reader->png, row, nullptr);
            if (target->scratch && !interlaced)
                layOnWhite(row, image.scanLine(y), image.width(), target->channels);
        }
    }
    if (target->scratch && interlaced) {
        for (int y = 0; y < image.height(); ++y)
            layOnWhite(rowFor(target, y), image.scanLine(y), image.width(), target->channels);
    }
    return true;
}

} // namespace

Image decodePng(QByteArrayView bytes) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8))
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
    const bool alpha = header.channels == 2 || header.channels == 4;
    const bool interlaced = header.passes > 1;
    const std::int64_t rowBytes = std::int64_t(header.width) * header.channels;
    // With alpha the rows need their own buffer; interlaced, for the whole
    // picture, since every pass fills in rows that are already there.
    const std::int64_t scratchBytes = !alpha ? 0 : interlaced ? rowBytes * header.height : rowBytes;
    if (!decodeFitsBudget(bytes.size(), rasterBytes(header.width, header.height, !grey),
                          scratchBytes))
        return {};
    Image image = grey ? Image::blank(int(header.width), int(header.height), 8, greyPalette())
                       : Image::blank(int(header.width), int(header.height), 24);
    std::vector<png_byte> scratch;
    if (!image.isValid())
        return {};
    scratch.resize(std::size_t(scratchBytes));
    const RowTarget target{&image, scratch.empty() ? nullptr : scratch.data(),
                           interlaced ? int(header.height) : 1, header.channels};
    if (!readRows(&reader, &target, header.passes))
        return {};

    png_uint_32 dpmX = 0, dpmY = 0;
    int unit = 0;
    if (png_get_pHYs(reader.png, reader.info, &dpmX, &dpmY, &unit) && unit == PNG_RESOLUTION_METER)
        image.setDpi(int(dpmX * 0.0254 + 0.5), int(dpmY * 0.0254 + 0.5));
    image.setOrientationTag(header.orientation);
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
