/*
 * Builds image and metadata files in memory for tests by driving libpng, libjpeg, giflib, libtiff
 * and libexif directly, and writes BMP files and a minimal Exif block by hand. Each builder reads
 * a layout whose sample buffer holds unpadded rows, top row first. The JPEG, PNG and GIF encoders
 * write through callbacks or a memory buffer, while libtiff goes through a temporary file that is
 * read back. exifBlock and exifWithOrientation return Exif data without the six-byte Exif prefix;
 * jpegFile adds it in the APP1 marker, and PNG's eXIf chunk does without it. storedFor and
 * orientedJpeg pair an orientation with pixels laid out to match.
 */
#include "codec_fixtures.h"
#include "image_fixtures.h"

#include <QFile>
#include <QTemporaryFile>
#include <QtEndian>
#include <array>
#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <libexif/exif-mem.h>
#include <libexif/exif-utils.h>
#include <png.h>
#include <tiffio.h>

namespace fixtures {
namespace {

// libpng's write callback: the io pointer is the QByteArray pngFile passes to png_set_write_fn, so
// every chunk is appended to it in order.
void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

// Grey and palette types fall to the default of one, since a palette pixel is a single index.
int pngChannels(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

} // namespace

QByteArray pngFile(const PngLayout& layout) {
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendPngBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(layout.width), png_uint_32(layout.height), layout.bitDepth,
                 layout.colourType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Colours go to PLTE and alphas to tRNS; trailing opaque alphas are dropped because missing
    // tRNS entries count as opaque, so alphas {0, 255, 255} give a tRNS of {0}, and an all-opaque
    // palette writes no tRNS.
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    for (QRgb colour : layout.palette) {
        palette.push_back(
            {png_byte(qRed(colour)), png_byte(qGreen(colour)), png_byte(qBlue(colour))});
        alphas.push_back(png_byte(qAlpha(colour)));
    }
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        while (!alphas.empty() && alphas.back() == 255)
            alphas.pop_back();
        if (!alphas.empty())
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    }
    if (layout.gamma > 0)
        png_set_gAMA(png, info, layout.gamma);
    if (!layout.exif.isEmpty())
        png_set_eXIf_1(png, info, png_uint_32(layout.exif.size()),
                       reinterpret_cast<png_bytep>(const_cast<char*>(layout.exif.constData())));
    png_write_info(png, info);
    // For example width 3, RGB, depth 16 gives 3 * 3 * 16 / 8 = 18 bytes; the row pointers point
    // into samples without copying, so it must hold height such rows back to back.
    const qsizetype rowBytes =
        qsizetype(layout.width) * pngChannels(layout.colourType) * layout.bitDepth / 8;
    std::vector<png_bytep> rows;
    for (int y = 0; y < layout.height; ++y)
        rows.push_back(reinterpret_cast<png_bytep>(const_cast<char*>(layout.samples.constData())) +
                       y * rowBytes);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // IEND has no data, so these 12 bytes are the whole chunk and the file then stops after the
    // image data.
    if (layout.withoutEnd)
        out.chop(12); // IEND: length, type, CRC
    return out;
}

QByteArray jpegFile(const JpegLayout& layout) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows the output buffer; it is copied into a QByteArray and freed with
    // std::free once the compressor is destroyed.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(layout.width);
    info.image_height = JDIMENSION(layout.height);
    info.input_components = layout.components;
    info.in_color_space = layout.components == 1   ? JCS_GRAYSCALE
                          : layout.components == 4 ? JCS_CMYK
                                                   : JCS_RGB;
    jpeg_set_defaults(&info);
    // Forcing baseline keeps the quantisation tables within eight-bit values.
    jpeg_set_quality(&info, 95, TRUE);
    if (layout.components == 4)
        jpeg_set_colorspace(&info, JCS_CMYK);
    if (layout.progressive)
        jpeg_simple_progression(&info);
    // Kept until the function ends because libjpeg reads scan_info while compressing; each entry
    // sends one whole component, coefficients 0 to 63 at full precision, so three components
    // become three scans, and this replaces any progressive script set just above.
    std::vector<jpeg_scan_info> scans(std::size_t(layout.components));
    if (layout.scanPerComponent) {
        for (int c = 0; c < layout.components; ++c)
            scans[c] = {1, {c, 0, 0, 0}, 0, 63, 0, 0};
        info.scan_info = scans.data();
        info.num_scans = layout.components;
    }
    jpeg_start_compress(&info, TRUE);
    // The marker has to come after jpeg_start_compress, which writes the opening markers, and
    // before the first scanline.
    if (!layout.exif.isEmpty()) {
        const QByteArray app1 = QByteArray("Exif\0\0", 6) + layout.exif;
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.constData()),
                          unsigned(app1.size()));
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<char*>(layout.samples.constData())) +
                       std::size_t(info.next_scanline) * layout.width * layout.components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

// Returns the offset of each start-of-scan marker, starting at offset 2 past SOI. Bytes other than
// 0xff are skipped one at a time, which carries the walk through entropy data; a segment with a
// length is jumped over whole, so FF E0 00 10 at offset 2 moves on to 2 + 2 + 16 = 20.
QList<qsizetype> jpegScans(const QByteArray& jpeg) {
    QList<qsizetype> scans;
    // Stops with fewer than four bytes left, since a length needs the bytes at i + 2 and i + 3.
    for (qsizetype i = 2; i + 3 < jpeg.size();) {
        if (std::uint8_t(jpeg[i]) != 0xff) {
            ++i;
            continue;
        }
        const std::uint8_t marker = std::uint8_t(jpeg[i + 1]);
        if (marker == 0xda)
            scans.append(i);
        if (marker == 0x00 || marker == 0xff || (marker >= 0xd0 && marker <= 0xd9)) {
            i += 2; // stuffed byte, fill, restart or end: no length
            continue;
        }
        // A segment with a length; entropy data follows a scan's header.
        i += 2 + ((std::uint8_t(jpeg[i + 2]) << 8) | std::uint8_t(jpeg[i + 3]));
    }
    return scans;
}

namespace {

// giflib's output function: UserData is the QByteArray given to EGifOpen, and returning length
// reports every byte as written.
int appendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

} // namespace

QByteArray gifFile(const GifLayout& layout) {
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendGifBytes, &error);
    // The colour map needs a power-of-two size; doubling from 2 finds the smallest that holds the
    // palette, so 5 colours give 8, with the extra entries black.
    int tableSize = 2;
    while (tableSize < layout.palette.size())
        tableSize *= 2;
    std::vector<GifColorType> colours(std::size_t(tableSize), GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < layout.palette.size(); ++i)
        colours[std::size_t(i)] = {GifByteType(qRed(layout.palette[i])),
                                   GifByteType(qGreen(layout.palette[i])),
                                   GifByteType(qBlue(layout.palette[i]))};
    ColorMapObject* map = GifMakeMapObject(tableSize, colours.data());
    // Selects the GIF89 header, which the graphics control extension below requires.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, layout.width, layout.height, 8, 0, map);
    if (layout.transparentIndex >= 0) {
        // Flags value 1 sets the transparent-colour flag; the delay is zero and the last byte is
        // the transparent index.
        const GifByteType control[4] = {1, 0, 0, GifByteType(layout.transparentIndex)};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    }
    EGifPutImageDesc(gif, 0, 0, layout.width, layout.height, layout.interlaced, nullptr);
    QList<int> order;
    if (layout.interlaced) {
        // With interlacing, EGifPutLine takes rows in the four passes' order, so height 5 gives 0,
        // 4, 2, 1, 3.
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < layout.height; y += step)
                order.append(y);
    } else {
        for (int y = 0; y < layout.height; ++y)
            order.append(y);
    }
    for (int y : order)
        EGifPutLine(gif,
                    reinterpret_cast<GifPixelType*>(const_cast<char*>(layout.indexes.constData())) +
                        std::size_t(y) * layout.width,
                    layout.width);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

QByteArray tiffFile(const TiffLayout& layout) {
    // libtiff writes to a path, so output goes to a temporary file that is read back after
    // TIFFClose has finished it, and the file is removed when this function returns.
    QTemporaryFile file;
    if (!file.open())
        return {};
    TIFF* tiff = TIFFOpen(QFile::encodeName(file.fileName()).constData(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(layout.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(layout.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samplesPerPixel);
    // One or two samples per pixel are written as min-is-black grey, three or more as RGB.
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 layout.samplesPerPixel <= 2 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, std::uint16_t(layout.orientation));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::uint32_t(layout.rowsPerStrip));
    // Value 1 marks associated alpha; any other non-zero value marks unassociated alpha.
    if (layout.extraSample) {
        const std::uint16_t kind =
            layout.extraSample == 1 ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    const qsizetype rowBytes = qsizetype(layout.width) * layout.samplesPerPixel;
    QByteArray row(rowBytes, '\0');
    for (int y = 0; y < layout.height; ++y) {
        // Copied into a writable buffer because TIFFWriteScanline takes a non-const pointer.
        row = layout.samples.mid(y * rowBytes, rowBytes);
        TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0);
    }
    TIFFClose(tiff);
    QFile written(file.fileName());
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

namespace {

// One row as runs of equal indexes, then the end-of-line code.
QByteArray rle8Row(QByteArrayView indexes) {
    // Runs are capped at 255 because the count is one byte, so indexes 7 7 7 9 become 03 07 01 09
    // then 00 00; a count is never zero, so no pair reads as an escape code.
    QByteArray out;
    for (qsizetype x = 0; x < indexes.size();) {
        qsizetype run = 1;
        while (x + run < indexes.size() && run < 255 && indexes[x + run] == indexes[x])
            ++run;
        out.append(char(run));
        out.append(indexes[x]);
        x += run;
    }
    out.append("\x00\x00", 2);
    return out;
}

} // namespace

QByteArray bmpFile(const BmpLayout& layout) {
    // At 8 bits each byte is a palette index; plain rows are padded to four bytes, so width 3 at
    // 24 bits has 9 bytes padded to 12, while RLE8 rows carry no padding.
    const int bytesPerPixel = layout.bitsPerPixel / 8;
    const qsizetype rowBytes = qsizetype(layout.width) * bytesPerPixel;
    const qsizetype paddedRow = (rowBytes + 3) / 4 * 4;
    QByteArray data;
    for (int i = 0; i < layout.height; ++i) {
        // BMP stores the bottom row first unless the height is negative, so i counts in file order
        // and y names the picture row.
        const int y = layout.topDown ? i : layout.height - 1 - i; // file order
        const QByteArray row = layout.pixels.mid(y * rowBytes, rowBytes);
        if (layout.rle8) {
            data += rle8Row(row);
        } else {
            data += row;
            data += QByteArray(paddedRow - rowBytes, '\0');
        }
    }
    if (layout.rle8)
        data.append("\x00\x01", 2);

    // 32-bit files get the 108-byte header with channel masks so the alpha byte has a defined
    // meaning; other depths use the 40-byte header.
    const bool withMasks = layout.bitsPerPixel == 32;
    const std::uint32_t headerSize = withMasks ? 108 : 40;
    const std::uint32_t paletteBytes = std::uint32_t(layout.palette.size()) * 4;
    // Pixel data starts after the 14-byte file header, the info header and four bytes per palette
    // entry.
    const std::uint32_t offset = 14 + headerSize + paletteBytes;
    QByteArray bmp("BM");
    appendLittle32(bmp, offset + std::uint32_t(data.size()));
    appendLittle32(bmp, 0);
    appendLittle32(bmp, offset);
    appendLittle32(bmp, headerSize);
    appendLittle32(bmp, std::uint32_t(layout.width));
    appendLittle32(bmp, std::uint32_t(layout.topDown ? -layout.height : layout.height));
    appendLittle16(bmp, 1);
    appendLittle16(bmp, std::uint16_t(layout.bitsPerPixel));
    appendLittle32(bmp, layout.rle8 ? 1 : withMasks ? 3 : 0); // BI_RLE8, BI_BITFIELDS, BI_RGB
    appendLittle32(bmp, std::uint32_t(data.size()));
    appendLittle32(bmp, 2835);
    appendLittle32(bmp, 2835);
    appendLittle32(bmp, std::uint32_t(layout.palette.size()));
    appendLittle32(bmp, 0);
    if (withMasks) {
        appendLittle32(bmp, 0x00ff0000);  // red
        appendLittle32(bmp, 0x0000ff00);  // green
        appendLittle32(bmp, 0x000000ff);  // blue
        appendLittle32(bmp, 0xff000000);  // alpha
        appendLittle32(bmp, 0x73524742);  // "sRGB"
        bmp += QByteArray(36 + 12, '\0'); // end points and gammas
    }
    // QRgb is 0xAARRGGBB, so masking off alpha and writing it little-endian yields the blue,
    // green, red, zero order of a palette entry.
    for (QRgb colour : layout.palette)
        appendLittle32(bmp, colour & 0xffffff);
    return bmp + data;
}

QByteArray exifWithOrientation(int orientation) {
    // Big-endian TIFF header whose only directory starts at offset 8, straight after it.
    QByteArray exif("MM\0*\0\0\0\x08", 8);
    exif += QByteArray("\0\x01", 2);                   // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // tag 274, SHORT, count 1
    // A SHORT sits in the first two bytes of the four-byte value field, high byte first, so
    // orientation must fit in one byte.
    exif += char(0);
    exif += char(orientation);
    exif += QByteArray("\0\0\0\0\0\0", 6); // padding, no next directory
    return exif;
}

// Lays out the pixels a file must store so that a reader applying this Exif orientation shows the
// upright image. Entry 0 repeats entry 1, so 0 behaves like 1, and values outside 0 to 8 make at()
// throw.
QImage storedFor(const QImage& upright, int orientation) {
    // Where the stored first row and first column lie: T(op), B(ottom), L(eft), R(ight).
    static constexpr std::array<std::array<char, 2>, 9> kSides{{{'T', 'L'},
                                                                {'T', 'L'},
                                                                {'T', 'R'},
                                                                {'B', 'R'},
                                                                {'B', 'L'},
                                                                {'L', 'T'},
                                                                {'R', 'T'},
                                                                {'R', 'B'},
                                                                {'L', 'B'}}};
    const auto [row0, column0] = kSides.at(std::size_t(orientation));
    // Orientations 5 to 8 store rows along the upright image's columns, so width and height swap.
    const bool rowsAcross = row0 == 'T' || row0 == 'B';
    const int width = rowsAcross ? upright.width() : upright.height();
    const int height = rowsAcross ? upright.height() : upright.width();
    QImage stored(width, height,
                  upright.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int ux = 0, uy = 0;
            if (rowsAcross) {
                uy = row0 == 'T' ? y : height - 1 - y;
                ux = column0 == 'L' ? x : width - 1 - x;
            } else {
                // For orientation 6, with row0 R and column0 T, stored row y is upright column
                // upright.width - 1 - y read top to bottom, so stored row 0 is the upright image's
                // right edge.
                ux = row0 == 'L' ? y : height - 1 - y;
                uy = column0 == 'T' ? x : width - 1 - x;
            }
            stored.setPixel(x, y, upright.pixel(ux, uy));
        }
    }
    return stored;
}

QByteArray orientedJpeg(const QImage& upright, int orientation) {
    // Only red, green and blue are kept, three bytes a pixel, so any alpha channel is dropped.
    const QImage stored = storedFor(upright, orientation);
    JpegLayout layout;
    layout.width = stored.width();
    layout.height = stored.height();
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x) {
            const QRgb colour = stored.pixel(x, y);
            layout.samples += char(qRed(colour));
            layout.samples += char(qGreen(colour));
            layout.samples += char(qBlue(colour));
        }
    }
    layout.exif = exifWithOrientation(orientation);
    return jpegFile(layout);
}

namespace {

// libexif's objects for one block, all from one allocator.
class ExifWriter {
public:
    // Unsetting FOLLOW_SPECIFICATION stops libexif from adding or correcting entries on save, so
    // the block holds only what is added; mem_ is built first because data_ is allocated from it.
    explicit ExifWriter(bool bigEndian)
        : mem_(exif_mem_new_default()), data_(exif_data_new_mem(mem_)),
          order_(bigEndian ? EXIF_BYTE_ORDER_MOTOROLA : EXIF_BYTE_ORDER_INTEL) {
        exif_data_unset_option(data_, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
        exif_data_set_byte_order(data_, order_);
        exif_data_set_data_type(data_, EXIF_DATA_TYPE_COMPRESSED);
    }
    ~ExifWriter() {
        exif_data_unref(data_);
        exif_mem_unref(mem_);
    }
    ExifWriter(const ExifWriter&) = delete;
    ExifWriter& operator=(const ExifWriter&) = delete;

    void add(ExifIfd ifd, int tag, ExifFormat format, unsigned long components,
             const QByteArray& bytes) {
        // Entry and data come from the shared allocator; once added, the directory holds its own
        // reference, so dropping this one keeps the entry alive.
        ExifEntry* entry = exif_entry_new_mem(mem_);
        entry->tag = ExifTag(tag);
        entry->format = format;
        // components counts values of the format while size counts bytes; for ASCII both include
        // the trailing NUL.
        entry->components = components;
        entry->size = unsigned(bytes.size());
        entry->data = static_cast<unsigned char*>(exif_mem_alloc(mem_, entry->size));
        std::memcpy(entry->data, bytes.constData(), std::size_t(bytes.size()));
        exif_content_add_entry(data_->ifd[ifd], entry);
        exif_entry_unref(entry);
    }
    void ascii(ExifIfd ifd, int tag, const QByteArray& text) {
        if (!text.isEmpty())
            add(ifd, tag, EXIF_FORMAT_ASCII, unsigned(text.size() + 1), text + '\0');
    }
    void undefined(ExifIfd ifd, int tag, const QByteArray& bytes) {
        if (!bytes.isEmpty())
            add(ifd, tag, EXIF_FORMAT_UNDEFINED, unsigned(bytes.size()), bytes);
    }
    void shortValue(ExifIfd ifd, int tag, int value) {
        QByteArray bytes(2, '\0');
        // Encoded in the writer's byte order, the same one the saved header declares.
        exif_set_short(reinterpret_cast<unsigned char*>(bytes.data()), order_, ExifShort(value));
        add(ifd, tag, EXIF_FORMAT_SHORT, 1, bytes);
    }
    void rationals(ExifIfd ifd, int tag, const QList<std::pair<int, int>>& values) {
        // Eight bytes per rational: numerator, then denominator, each a four-byte LONG.
        QByteArray bytes(8 * values.size(), '\0');
        for (qsizetype i = 0; i < values.size(); ++i)
            exif_set_rational(reinterpret_cast<unsigned char*>(bytes.data()) + 8 * i, order_,
                              {ExifLong(values[i].first), ExifLong(values[i].second)});
        add(ifd, tag, EXIF_FORMAT_RATIONAL, unsigned(values.size()), bytes);
    }
    void thumbnail(const QByteArray& bytes) {
        // data_->data is the thumbnail that libexif writes out with the block.
        data_->data = static_cast<unsigned char*>(exif_mem_alloc(mem_, unsigned(bytes.size())));
        std::memcpy(data_->data, bytes.constData(), std::size_t(bytes.size()));
        data_->size = unsigned(bytes.size());
    }

    QByteArray save() {
        unsigned char* saved = nullptr;
        unsigned int size = 0;
        exif_data_save_data(data_, &saved, &size);
        const QByteArray block(reinterpret_cast<const char*>(saved), qsizetype(size));
        exif_mem_free(mem_, saved);
        // exif_data_save_data puts the six-byte Exif prefix first; cutting it leaves the TIFF
        // header at the start.
        return block.mid(6); // without "Exif\0\0"
    }

private:
    ExifMem* mem_;
    ExifData* data_;
    ExifByteOrder order_;
};

} // namespace

QByteArray exifBlock(const ExifLayout& layout) {
    ExifWriter exif(layout.bigEndian);
    // Only fields set in the layout become entries: orientation when non-zero, while ascii and
    // undefined skip empty values.
    if (layout.orientation)
        exif.shortValue(EXIF_IFD_0, EXIF_TAG_ORIENTATION, layout.orientation);
    exif.ascii(EXIF_IFD_0, EXIF_TAG_DATE_TIME, layout.dateTime);
    exif.ascii(EXIF_IFD_0, EXIF_TAG_MAKE, layout.make);
    exif.ascii(EXIF_IFD_0, EXIF_TAG_MODEL, layout.model);
    exif.ascii(EXIF_IFD_0, EXIF_TAG_ARTIST, layout.artist);
    exif.ascii(EXIF_IFD_0, EXIF_TAG_COPYRIGHT, layout.copyright);
    exif.ascii(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, layout.dateTimeOriginal);
    if (layout.exposure) {
        exif.rationals(EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME, {{1, 250}});
        exif.rationals(EXIF_IFD_EXIF, EXIF_TAG_FNUMBER, {{28, 10}});
        exif.shortValue(EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS, 200);
        exif.rationals(EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH, {{35, 1}});
    }
    exif.undefined(EXIF_IFD_EXIF, EXIF_TAG_MAKER_NOTE, layout.makerNote);
    if (!layout.userComment.isEmpty())
        exif.undefined(EXIF_IFD_EXIF, EXIF_TAG_USER_COMMENT,
                       QByteArray("ASCII\0\0\0", 8) + layout.userComment);
    constexpr int kBodySerialNumber = 0xa431;
    exif.ascii(EXIF_IFD_EXIF, kBodySerialNumber, layout.bodySerial);
    // The GPS directory gets fixed reference and coordinate entries only when a place name is
    // given; the name goes in tag 0x1c behind the same eight-byte ASCII code as the user comment.
    if (!layout.gpsPlace.isEmpty()) {
        exif.add(EXIF_IFD_GPS, 0x0000, EXIF_FORMAT_BYTE, 4, QByteArray("\2\2\0\0", 4));
        exif.ascii(EXIF_IFD_GPS, 0x0001, "N");
        exif.rationals(EXIF_IFD_GPS, 0x0002, {{50, 1}, {44, 1}, {3600, 100}});
        exif.ascii(EXIF_IFD_GPS, 0x0003, "E");
        exif.rationals(EXIF_IFD_GPS, 0x0004, {{15, 1}, {36, 1}, {1200, 100}});
        exif.undefined(EXIF_IFD_GPS, 0x001c, QByteArray("ASCII\0\0\0", 8) + layout.gpsPlace);
    }
    if (!layout.thumbnail.isEmpty())
        exif.thumbnail(layout.thumbnail);
    return exif.save();
}

} // namespace fixtures
