/*
 * Provides the photo work the benchmarks time. decodeIntoReused decodes a JPEG with plain libjpeg
 * into a raster kept between calls, and photoLike builds deterministic test images from a seed.
 * floorUploadBytes reads a file, decodes it into the caller's raster and resamples it to the size
 * photos::PrizpusobRozmery gives for an 800 x 800 bound. It then encodes the result as JPEG.
 */
#include "bench/bench_photos.h"

#include "photos/fit.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace bench {

using platform::Image;

namespace {

// The manager comes first, so the pointer libjpeg keeps in c->err also addresses the whole
// JpegError, and error_exit's cast finds the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

} // namespace

// Bare libjpeg-turbo with default settings, into a raster kept between photos.
bool decodeIntoReused(const QByteArray& file, Image& raster) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    // A captureless lambda converts to the plain function pointer libjpeg expects; jumping back
    // replaces libjpeg's default, which ends the process.
    error.manager.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1);
    };
    // Nonzero only when error_exit jumps here; any failure from the header to the finish lands
    // here, and the raster may then be partly written or reallocated.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    // Asks for three bytes per pixel in RGB whatever the file's colour space, matching the 24-bit
    // raster.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // Reallocated only when the size differs, so photos of one size decode into the same memory.
    if (raster.width() != int(info.output_width) || raster.height() != int(info.output_height))
        raster = Image::blank(int(info.output_width), int(info.output_height), 24);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = raster.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Smooth gradients, a sky-like wave, hard-edged shapes and sensor-like noise:
// content that compresses and decodes like a photo, not like flat colour.
Image photoLike(int width, int height, std::uint32_t seed) {
    Image image = Image::blank(width, height, 24);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // A linear congruential step; the top byte modulo 25, minus 12, gives noise from -12
            // to 12, and a seed always yields the same image.
            seed = seed * 1664525u + 1013904223u;
            const int noise = int((seed >> 24) % 25) - 12;
            double r = 255.0 * x / width, g = 255.0 * y / height;
            double b = 128.0 + 100.0 * std::sin(x * 0.004 + y * 0.002);
            const int cx = x - width / 3, cy = y - height / 2;
            // A disc of radius height / 5, a third of the way across and halfway down.
            if (cx * cx + cy * cy < (height / 5) * (height / 5))
                r = 230, g = 200, b = 40; // a sun
            // In the bottom third, blocks of 97 x 61 pixels whose block indices sum to a multiple
            // of 3 are darkened.
            if (y > height * 2 / 3 && (x / 97 + y / 61) % 3 == 0)
                r *= 0.4, g *= 0.5, b *= 0.3; // a patterned ground
            line[3 * x] = std::uint8_t(std::clamp(int(r) + noise, 0, 255));
            line[3 * x + 1] = std::uint8_t(std::clamp(int(g) + noise, 0, 255));
            line[3 * x + 2] = std::uint8_t(std::clamp(int(b) + noise, 0, 255));
        }
    }
    return image;
}

QByteArray floorUploadBytes(const QString& path, Image& raster) {
    QFile file(path);
    // A file that cannot be opened or decoded gives empty bytes.
    if (!file.open(QIODevice::ReadOnly) || !decodeIntoReused(file.readAll(), raster))
        return {};
    const photos::FittedSize fitted =
        photos::PrizpusobRozmery(raster.width(), raster.height(), 800, 800);
    const Image small = raster.resampled(
        fitted.width, fitted.height, [] {}, 1.0f);
    return small.encode(Image::Format::Jpeg);
}

} // namespace bench
