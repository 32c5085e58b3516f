/*
 * Decodes the first frame of a GIF into an indexed Image and encodes an Image as a one-frame GIF,
 * both through giflib working on memory buffers. decodeGif walks the records up to the first image
 * descriptor, letting readExtension pick up the transparent index on the way. readFirstFrame then
 * sizes the canvas, builds the palette, checks the memory budget and takes a DecodeTurn before
 * allocating. encodeGif turns the image into palette indices, quantising 24-bit pictures, pads the
 * colour table to a power of two and writes screen, frame and rows into a QByteArray through
 * writeToMemory.
 */
#include "platform/image/codecs.h"
#include "platform/image/decode_turn.h"
#include "platform/image/image_limits.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

namespace platform::codecs {
namespace {

// The source for giflib's read callback; position only grows and never passes size.
struct MemoryReader {
    const GifByteType* data;
    std::size_t size;
    std::size_t position;
};

// Copies at most what is left, so nothing beyond the buffer is read; near the end the short count,
// 0 once all is used, is what giflib is told was read.
int readFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const std::size_t count = std::min(std::size_t(length), reader->size - reader->position);
    std::memcpy(buffer, reader->data + reader->position, count);
    reader->position += count;
    return int(count);
}

// UserData is the QByteArray handed to EGifOpen; every byte is appended, so the full length is
// reported.
int writeToMemory(GifFileType* gif, const GifByteType* buffer, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(buffer), length);
    return length;
}

// Frees the reader however decoding ends; the close error is dropped.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifReader = std::unique_ptr<GifFileType, GifCloser>;

// Outside every palette index, so the transparency check in readFirstFrame leaves the palette
// untouched.
constexpr int kNoTransparency = -1;

// Reads one extension; a graphic control block sets the transparent index of
// the frame that follows it.
bool readExtension(GifFileType* gif, int& transparentIndex) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return false;
    // block[0] is the sub-block's length and the bytes after it its data. A control block without
    // transparency resets the index too, so only the last block before the frame counts.
    if (code == GRAPHICS_EXT_FUNC_CODE && block) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparentIndex = control.TransparentColor;
    }
    // The remaining sub-blocks must be read through to the null that ends them, or the next record
    // type would be read from inside this extension.
    while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return false;
    }
    return true;
}

// The first frame, drawn on a canvas of the logical screen's size. A frame
// may lie partly or wholly outside its screen: only the part on it is kept.
// The transparent colour becomes white, the one rule for transparency.
Image readFirstFrame(GifFileType* gif, std::int64_t inputBytes, int transparentIndex) {
    if (DGifGetImageDesc(gif) != GIF_OK)
        return {};
    const GifImageDesc& frame = gif->Image;
    if (!imageSizeAllowed(frame.Width, frame.Height))
        return {};
    // Some writers leave the screen size at zero; the frame then is the picture.
    const bool noScreen = gif->SWidth <= 0 || gif->SHeight <= 0;
    const int width = noScreen ? frame.Width : gif->SWidth;
    const int height = noScreen ? frame.Height : gif->SHeight;
    const int left = noScreen ? 0 : frame.Left;
    const int top = noScreen ? 0 : frame.Top;

    // A local colour table wins over the global one; with neither, a grey palette is used. At most
    // 256 entries are kept.
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    QList<QRgb> palette;
    if (map && map->ColorCount > 0) {
        for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
            palette.append(qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    } else {
        palette = greyPalette();
    }
    // A transparent index from the file outside the palette is ignored rather than written past
    // its end.
    if (transparentIndex >= 0 && transparentIndex < palette.size())
        palette[transparentIndex] = qRgb(255, 255, 255);
    // The budget and the turn both count the file, the canvas raster and the one line buffer of
    // frame.Width bytes; the turn is held until the function returns.
    const std::int64_t raster = rasterBytes(width, height, false);
    if (!decodeFitsBudget(inputBytes, raster, frame.Width))
        return {};
    const DecodeTurn turn(inputBytes + raster + frame.Width);
    Image image = Image::blank(width, height, depthForColours(int(palette.size())), palette);
    if (!image.isValid())
        return {};
    const int colours = int(palette.size());
    // The canvas starts filled with the background index, or 0 when that index is outside the
    // palette, so screen areas the frame leaves uncovered still get a palette colour.
    const int background = gif->SBackGroundColor < colours ? gif->SBackGroundColor : 0;
    std::memset(image.scanLine(0), background,
                std::size_t(image.bytesPerLine()) * std::size_t(height));

    std::vector<GifPixelType> line(std::size_t(frame.Width));
    // Screen columns the frame covers. Example: screen width 100, frame at left 90 with width 20:
    // firstX 90, endX 100, so line[0..9] fill columns 90-99 and the last ten pixels are dropped.
    const int firstX = std::clamp(left, 0, width), endX = std::clamp(left + frame.Width, 0, width);
    // Every row is still read from giflib when it falls off the canvas, keeping the decoder in
    // step; only the storing is skipped.
    auto storeRow = [&](int row) {
        const int y = top + row;
        if (y < 0 || y >= height)
            return;
        std::uint8_t* out = image.scanLine(y);
        for (int x = firstX; x < endX; ++x) {
            const int index = line[std::size_t(x - left)];
            // Indices beyond the palette become 0, so the image never holds an index without a
            // colour.
            out[x] = std::uint8_t(index < colours ? index : 0);
        }
    };
    if (frame.Interlace) {
        // Rows arrive in four passes. Example, a 10-row frame: rows 0 and 8; then 4; then 2 and 6;
        // then 1, 3, 5, 7 and 9.
        constexpr int kStart[] = {0, 4, 2, 1};
        constexpr int kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int row = kStart[pass]; row < frame.Height; row += kStep[pass]) {
                if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK)
                    return {};
                storeRow(row);
            }
        }
    } else {
        for (int row = 0; row < frame.Height; ++row) {
            if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK)
                return {};
            storeRow(row);
        }
    }
    return image;
}

} // namespace

// reader is declared before gif, so it outlives the GifFileType that points at it through
// UserData.
Image decodeGif(QByteArrayView bytes) {
    MemoryReader reader{reinterpret_cast<const GifByteType*>(bytes.data()),
                        std::size_t(bytes.size()), 0};
    int error = 0;
    GifReader gif(DGifOpen(&reader, readFromMemory, &error));
    if (!gif)
        return {};
    // A zero screen size passes here as 1, because readFirstFrame then uses the frame's own size
    // and checks that itself.
    if (!imageSizeAllowed(std::max(gif->SWidth, 1), std::max(gif->SHeight, 1)))
        return {};
    int transparentIndex = kNoTransparency;
    // Extensions before the first image are read for their transparency; a terminator or any other
    // record before an image ends the decode empty.
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK)
            return {};
        if (type == IMAGE_DESC_RECORD_TYPE)
            return readFirstFrame(gif.get(), bytes.size(), transparentIndex);
        if (type == EXTENSION_RECORD_TYPE) {
            if (!readExtension(gif.get(), transparentIndex))
                return {};
            continue;
        }
        return {}; // the end of the file before any frame
    }
}

namespace {

struct GifWriterCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct Indexed {
    std::vector<GifByteType> pixels;
    std::vector<GifColorType> colours;
};

// A 24-bit picture goes down to 256 colours with giflib's own quantiser.
bool quantise(const Image& image, Indexed& out) {
    // Splits packed RGB into three planes, the form GifQuantizeBuffer takes; size goes in as the
    // most colours allowed and comes back as how many were used, and the table is cut to that.
    const std::size_t count = std::size_t(image.width()) * std::size_t(image.height());
    std::vector<GifByteType> red(count), green(count), blue(count);
    std::size_t i = 0;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, ++i) {
            red[i] = line[3 * x];
            green[i] = line[3 * x + 1];
            blue[i] = line[3 * x + 2];
        }
    }
    int size = 256;
    out.colours.resize(256);
    out.pixels.resize(count);
    if (GifQuantizeBuffer(unsigned(image.width()), unsigned(image.height()), &size, red.data(),
                          green.data(), blue.data(), out.pixels.data(),
                          out.colours.data()) != GIF_OK)
        return false;
    out.colours.resize(std::size_t(size));
    return true;
}

bool indexedPixels(const Image& image, Indexed& out) {
    if (image.bitsPerPixel() == 24)
        return quantise(image, out);
    // Any other depth is taken as palette-indexed: the palette and the raw scanline bytes are
    // copied as they are.
    for (QRgb colour : image.palette())
        out.colours.push_back(
            {GifByteType(qRed(colour)), GifByteType(qGreen(colour)), GifByteType(qBlue(colour))});
    const std::uint8_t* first = image.scanLine(0);
    out.pixels.assign(first, first + std::size_t(image.bytesPerLine()) * image.height());
    return true;
}

} // namespace

QByteArray encodeGif(const Image& image) {
    Indexed indexed;
    if (!image.isValid() || !indexedPixels(image, indexed))
        return {};
    // giflib wants a colour table of a power-of-two size.
    int tableSize = 2;
    // Smallest power of two at least the colour count, minimum 2. Example: 5 colours go 2, 4, 8,
    // so three black entries are added; 256 colours stay 256.
    while (tableSize < int(indexed.colours.size()))
        tableSize *= 2;
    indexed.colours.resize(std::size_t(tableSize), GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(tableSize, indexed.colours.data());
    if (!map)
        return {};

    QByteArray out;
    int error = 0;
    std::unique_ptr<GifFileType, GifWriterCloser> gif(EGifOpen(&out, writeToMemory, &error));
    // Colour resolution 8 and background index 0; the frame then covers the whole screen, not
    // interlaced, with no local table, so the global map applies.
    bool written =
        gif && EGifPutScreenDesc(gif.get(), image.width(), image.height(), 8, 0, map) == GIF_OK;
    written = written && EGifPutImageDesc(gif.get(), 0, 0, image.width(), image.height(), false,
                                          nullptr) == GIF_OK;
    for (int y = 0; written && y < image.height(); ++y) {
        // Rows are taken from the indexed buffer at a stride of the image width.
        GifPixelType* row = indexed.pixels.data() + std::size_t(y) * std::size_t(image.width());
        written = EGifPutLine(gif.get(), row, image.width()) == GIF_OK;
    }
    // The map is freed after the rows are written, whether writing succeeded or not.
    GifFreeMapObject(map);
    if (!written)
        return {};
    // Closing writes the trailer; the file is whole only after it.
    GifFileType* raw = gif.release();
    // Released first so the deleter cannot close it a second time, and closed by hand so that a
    // failure to write the trailer drops the output; on an earlier failure the deleter closes it
    // and ignores the error.
    if (EGifCloseFile(raw, &error) != GIF_OK)
        return {};
    return out;
}

} // namespace platform::codecs
