#include "platform/image/codecs.h"
#include "platform/image/decode_turn.h"
#include "platform/image/image_limits.h"
#include "platform/image/orientation.h"
#include "platform/image/transparency.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <tiffio.h>

namespace platform::codecs {
namespace {

// libtiff prints to stderr by default; failures already come back as results.
void silenceLibtiff() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

// A file in memory: read from `input`, or written into `output`.
struct MemoryFile {
    const char* input = nullptr;
    QByteArray* output = nullptr;
    toff_t size = 0;
    toff_t position = 0;
};

MemoryFile* fileOf(thandle_t handle) {
    return static_cast<MemoryFile*>(handle);
}

tmsize_t readFile(thandle_t handle, void* buffer, tmsize_t length) {
    MemoryFile* file = fileOf(handle);
    if (!file->input || length < 0 || file->position >= file->size)
        return 0;
    const toff_t count = std::min<toff_t>(toff_t(length), file->size - file->position);
    std::memcpy(buffer, file->input + file->position, count);
    file->position += count;
    return tmsize_t(count);
}

tmsize_t writeFile(thandle_t handle, void* buffer, tmsize_t length) {
    MemoryFile* file = fileOf(handle);
    if (!file->output || length < 0)
        return 0;
    const toff_t end = file->position + toff_t(length);
    if (end > toff_t(file->output->size()))
        file->output->resize(qsizetype(end), '\0');
    std::memcpy(file->output->data() + file->position, buffer, std::size_t(length));
    file->position = end;
    file->size = std::max(file->size, end);
    return length;
}

toff_t seekFile(thandle_t handle, toff_t offset, int whence) {
    MemoryFile* file = fileOf(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = file->size;
    file->position = base + offset;
    return file->position;
}

int closeFile(thandle_t) {
    return 0;
}
toff_t sizeOfFile(thandle_t handle) {
    return fileOf(handle)->size;
}
int mapFile(thandle_t, void**, toff_t*) {
    return 0;
}
void unmapFile(thandle_t, void*, toff_t) {}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// A few hundred bytes of directory can ask libtiff for gigabytes (found by
// fuzzing: one tag's count made it request 14 GB). No single buffer of a
// file within our limits needs more than a full-size raster.
constexpr tmsize_t kMaxSingleAllocation = tmsize_t(kMaxImagePixels) * 4;

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

TiffHandle open(MemoryFile& file, const char* mode) {
    silenceLibtiff();
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options)
        return {};
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAllocation);
    return TiffHandle(TIFFClientOpenExt("memory", mode, &file, readFile, writeFile, seekFile,
                                        closeFile, sizeOfFile, mapFile, unmapFile, options.get()));
}

struct RgbaReader {
    TIFFRGBAImage state{};
    bool begun = false;
    ~RgbaReader() {
        if (begun)
            TIFFRGBAImageEnd(&state);
    }
};

constexpr int kBandRows = 64;

// Lays stored row `storedY` (RGBA from libtiff, alpha premultiplied) where the
// file's orientation puts it, on white. Along a stored row the target moves by
// a fixed step, so each row is one start and one stride.
void placeRow(Image& image, const OrientedLayout& layout, int storedY, const std::uint32_t* from,
              int storedWidth, bool grey) {
    const auto [startX, startY] = layout.place(0, storedY);
    const auto [nextX, nextY] = layout.place(storedWidth > 1 ? 1 : 0, storedY);
    const int bytesPerPixel = grey ? 1 : 3;
    const std::ptrdiff_t stride = std::ptrdiff_t(nextY - startY) * image.bytesPerLine() +
                                  std::ptrdiff_t(nextX - startX) * bytesPerPixel;
    std::uint8_t* out = image.scanLine(startY) + std::ptrdiff_t(startX) * bytesPerPixel;
    for (int x = 0; x < storedWidth; ++x, out += stride) {
        const int alpha = int(TIFFGetA(from[x]));
        if (grey) {
            out[0] = premultipliedOnWhite(int(TIFFGetR(from[x])), alpha);
        } else {
            out[0] = premultipliedOnWhite(int(TIFFGetR(from[x])), alpha);
            out[1] = premultipliedOnWhite(int(TIFFGetG(from[x])), alpha);
            out[2] = premultipliedOnWhite(int(TIFFGetB(from[x])), alpha);
        }
    }
}

// Decodes through libtiff's RGBA reader, which understands every layout and
// photometric it supports, a band of stored rows at a time so that no second
// full-size raster is needed. libtiff is asked for the rows as stored (its
// own turning works band by band, so a bottom-up file would come out in
// flipped bands); each row is then placed as the file's orientation says.
bool readPixels(TIFF* tiff, Image& image, const OrientedLayout& layout, int storedWidth,
                int storedHeight, bool grey) {
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff, message))
        return false;
    RgbaReader reader;
    // Stop at the first strip or tile that cannot be read: going on would
    // fill the rest with whatever the buffer held, band after band.
    constexpr int kStopOnError = 1;
    if (!TIFFRGBAImageBegin(&reader.state, tiff, kStopOnError, message))
        return false;
    reader.begun = true;
    reader.state.req_orientation = reader.state.orientation;
    std::vector<std::uint32_t> band(std::size_t(storedWidth) * kBandRows);
    for (int y = 0; y < storedHeight; y += kBandRows) {
        const int rows = std::min(kBandRows, storedHeight - y);
        reader.state.row_offset = y;
        reader.state.col_offset = 0;
        if (!TIFFRGBAImageGet(&reader.state, band.data(), std::uint32_t(storedWidth),
                              std::uint32_t(rows)))
            return false;
        for (int row = 0; row < rows; ++row)
            placeRow(image, layout, y + row, band.data() + std::size_t(row) * storedWidth,
                     storedWidth, grey);
    }
    return true;
}

// libtiff's own buffers while reading: a strip (or tile) of decoded samples,
// one per plane when planes are separate, and the compressed bytes, which a
// file in memory bounds.
std::int64_t libtiffWorkingBytes(TIFF* tiff, std::int64_t fileBytes, int storedWidth) {
    std::uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const std::int64_t chunk = TIFFIsTiled(tiff) ? std::int64_t(TIFFTileSize64(tiff))
                                                 : std::int64_t(TIFFStripSize64(tiff));
    const std::int64_t planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
    const std::int64_t band = std::int64_t(storedWidth) * kBandRows * 4;
    return chunk * planes + fileBytes + band;
}

int dotsPerInch(TIFF* tiff, ttag_t tag) {
    float resolution = 0;
    std::uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tiff, tag, &resolution) || !(resolution > 0 && resolution < 1e6f))
        return 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_INCH)
        return int(resolution + 0.5f);
    if (unit == RESUNIT_CENTIMETER)
        return int(resolution * 2.54f + 0.5f);
    return 0;
}

} // namespace

Image decodeTiff(QByteArrayView bytes) {
    MemoryFile file;
    file.input = bytes.data();
    file.size = toff_t(bytes.size());
    TiffHandle tiff = open(file, "rm");
    if (!tiff)
        return {};
    std::uint32_t width = 0, height = 0;
    std::uint16_t photometric = 0, samples = 1;
    if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) || !imageSizeAllowed(width, height))
        return {};
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    // Grey, with or without alpha, stays grey once laid on white.
    const bool grey = samples <= 2 && (photometric == PHOTOMETRIC_MINISBLACK ||
                                       photometric == PHOTOMETRIC_MINISWHITE);
    const std::int64_t raster = rasterBytes(width, height, !grey);
    const std::int64_t working = libtiffWorkingBytes(tiff.get(), bytes.size(), int(width));
    if (!decodeFitsBudget(bytes.size(), raster, working))
        return {};
    const DecodeTurn turn(bytes.size() + raster + working);
    const OrientedLayout layout(orientation, int(width), int(height));
    Image image = grey ? Image::blank(layout.width(), layout.height(), 8, greyPalette())
                       : Image::blank(layout.width(), layout.height(), 24);
    if (!image.isValid() || !readPixels(tiff.get(), image, layout, int(width), int(height), grey))
        return {};
    const int dpiX = dotsPerInch(tiff.get(), TIFFTAG_XRESOLUTION);
    const int dpiY = dotsPerInch(tiff.get(), TIFFTAG_YRESOLUTION);
    if (layout.swapsSides())
        image.setDpi(dpiY, dpiX);
    else
        image.setDpi(dpiX, dpiY);
    return image;
}

namespace {

bool writeFields(TIFF* tiff, const Image& image) {
    const bool rgb = image.bitsPerPixel() == 24;
    const bool grey = !rgb && image.palette() == greyPalette();
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(image.width())) &&
              TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(image.height())) &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(8)) &&
              TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(rgb ? 3 : 1)) &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                           rgb    ? PHOTOMETRIC_RGB
                           : grey ? PHOTOMETRIC_MINISBLACK
                                  : PHOTOMETRIC_PALETTE) &&
              TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0)) &&
              TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
              TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(image.dpiX())) &&
              TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(image.dpiY()));
    if (ok && !rgb && !grey) {
        std::vector<std::uint16_t> red(256), green(256), blue(256);
        for (int i = 0; i < image.palette().size(); ++i) {
            red[i] = std::uint16_t(qRed(image.palette()[i]) * 257);
            green[i] = std::uint16_t(qGreen(image.palette()[i]) * 257);
            blue[i] = std::uint16_t(qBlue(image.palette()[i]) * 257);
        }
        ok = TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    return ok;
}

} // namespace

QByteArray encodeTiff(const Image& image) {
    if (!image.isValid())
        return {};
    QByteArray out;
    MemoryFile file;
    file.output = &out;
    TiffHandle tiff = open(file, "w");
    if (!tiff || !writeFields(tiff.get(), image))
        return {};
    std::vector<std::uint8_t> row(std::size_t(image.bytesPerLine()));
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(row.data(), image.scanLine(y), row.size());
        if (TIFFWriteScanline(tiff.get(), row.data(), std::uint32_t(y), 0) < 0)
            return {};
    }
    if (!TIFFWriteDirectory(tiff.get()))
        return {};
    tiff.reset();
    return out;
}

} // namespace platform::codecs
