#include "platform/image/codecs.h"
#include "platform/image/image_limits.h"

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

// Decodes through libtiff's RGBA reader, which understands every layout and
// photometric it supports, a band of rows at a time so that no second
// full-size raster is needed.
bool readPixels(TIFF* tiff, Image& image, bool grey) {
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff, message))
        return false;
    RgbaReader reader;
    if (!TIFFRGBAImageBegin(&reader.state, tiff, 0, message))
        return false;
    reader.begun = true;
    reader.state.req_orientation = ORIENTATION_TOPLEFT;
    constexpr int kBandRows = 64;
    const int width = image.width();
    std::vector<std::uint32_t> band(std::size_t(width) * kBandRows);
    for (int y = 0; y < image.height(); y += kBandRows) {
        const int rows = std::min(kBandRows, image.height() - y);
        reader.state.row_offset = y;
        reader.state.col_offset = 0;
        if (!TIFFRGBAImageGet(&reader.state, band.data(), std::uint32_t(width),
                              std::uint32_t(rows)))
            return false;
        for (int row = 0; row < rows; ++row) {
            const std::uint32_t* from = band.data() + std::size_t(row) * width;
            std::uint8_t* out = image.scanLine(y + row);
            for (int x = 0; x < width; ++x) {
                if (grey) {
                    out[x] = std::uint8_t(TIFFGetR(from[x]));
                } else {
                    out[3 * x] = std::uint8_t(TIFFGetR(from[x]));
                    out[3 * x + 1] = std::uint8_t(TIFFGetG(from[x]));
                    out[3 * x + 2] = std::uint8_t(TIFFGetB(from[x]));
                }
            }
        }
    }
    return true;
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
    const bool grey = samples == 1 && (photometric == PHOTOMETRIC_MINISBLACK ||
                                       photometric == PHOTOMETRIC_MINISWHITE);
    Image image = grey ? Image::blank(int(width), int(height), 8, greyPalette())
                       : Image::blank(int(width), int(height), 24);
    if (!image.isValid() || !readPixels(tiff.get(), image, grey))
        return {};
    image.setDpi(dotsPerInch(tiff.get(), TIFFTAG_XRESOLUTION),
                 dotsPerInch(tiff.get(), TIFFTAG_YRESOLUTION));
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
