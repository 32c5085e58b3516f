#include "platform/image/codecs.h"
#include "platform/image/colour_space.h"
#include "platform/image/decode_turn.h"
#include "platform/image/exif.h"
#include "platform/image/image_limits.h"
#include "platform/image/transparency.h"

#include <algorithm>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

// WebP through libwebp: lossy and lossless pictures, decoded straight into
// the image's raster (or at a reduced size for a thumbnail); an animation
// gives its first frame, as a GIF does. EXIF and ICC travel in chunks of
// their own, read with libwebpdemux; the EXIF orientation is reported like a
// JPEG's, since nothing else in the format turns the picture.
namespace platform::codecs {
namespace {

// The extra bytes of a lossy decoder beyond its output: a few macroblock
// rows of caches, generously.
constexpr std::int64_t kLossyRowsOfCache = 64;

bool isWebp(QByteArrayView bytes) {
    return bytes.size() >= 12 && bytes.first(4) == "RIFF" && bytes.sliced(8, 4) == "WEBP";
}

WebPData webpData(QByteArrayView bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size())};
}

struct Metadata {
    QByteArray exif;
    QByteArray icc;
};

QByteArray chunk(WebPDemuxer* demuxer, const char* fourcc) {
    WebPChunkIterator iterator;
    QByteArray bytes;
    if (WebPDemuxGetChunk(demuxer, fourcc, 1, &iterator))
        bytes = QByteArray(reinterpret_cast<const char*>(iterator.chunk.bytes),
                           qsizetype(iterator.chunk.size));
    WebPDemuxReleaseChunkIterator(&iterator);
    return bytes;
}

Metadata metadataOf(QByteArrayView bytes) {
    const WebPData data = webpData(bytes);
    WebPDemuxer* demuxer = WebPDemux(&data);
    if (!demuxer)
        return {};
    Metadata metadata{chunk(demuxer, "EXIF"), chunk(demuxer, "ICCP")};
    WebPDemuxDelete(demuxer);
    return metadata;
}

void placeRgba(const std::uint8_t* from, std::uint8_t* out, int width) {
    for (int x = 0; x < width; ++x, from += 4, out += 3) {
        out[0] = onWhite(from[0], from[3]);
        out[1] = onWhite(from[1], from[3]);
        out[2] = onWhite(from[2], from[3]);
    }
}

// The smallest size whose longer side is still `longerSide` (never larger
// than the picture), the other side rounded up.
QSize reducedSize(int width, int height, int longerSide) {
    const int longer = std::max(width, height);
    if (longerSide <= 0 || longer <= longerSide)
        return {width, height};
    const auto scaled = [&](int side) {
        return int(
            std::max<std::int64_t>(1, (std::int64_t(side) * longerSide + longer - 1) / longer));
    };
    return {scaled(width), scaled(height)};
}

Image decodeStill(QByteArrayView bytes, const WebPBitstreamFeatures& features, QSize size) {
    const bool alpha = features.has_alpha != 0;
    const bool lossless = features.format == 2;
    const std::int64_t pixels = std::int64_t(features.width) * features.height;
    const std::int64_t out = std::int64_t(size.width()) * size.height();
    // A lossless decoder holds the whole picture as 32-bit pixels, a lossy one
    // a few rows (and the alpha plane, when it has one); RGBA output waits in
    // a buffer of its own before it lies on white.
    const std::int64_t working =
        (lossless ? 4 * pixels : kLossyRowsOfCache * 4 * features.width + (alpha ? pixels : 0)) +
        (alpha ? 4 * out : 0);
    const std::int64_t raster = rasterBytes(size.width(), size.height(), true);
    if (!decodeFitsBudget(bytes.size(), raster, working))
        return {};
    const DecodeTurn turn(bytes.size() + raster + working);

    Image image = Image::blank(size.width(), size.height(), 24);
    if (!image.isValid())
        return {};
    std::vector<std::uint8_t> rgba;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return {};
    if (size != QSize(features.width, features.height)) {
        config.options.use_scaling = 1;
        config.options.scaled_width = size.width();
        config.options.scaled_height = size.height();
    }
    config.output.is_external_memory = 1;
    if (alpha) {
        rgba.resize(std::size_t(out) * 4);
        config.output.colorspace = MODE_RGBA;
        config.output.u.RGBA.rgba = rgba.data();
        config.output.u.RGBA.stride = 4 * size.width();
        config.output.u.RGBA.size = rgba.size();
    } else {
        config.output.colorspace = MODE_RGB;
        config.output.u.RGBA.rgba = image.scanLine(0);
        config.output.u.RGBA.stride = image.bytesPerLine();
        config.output.u.RGBA.size = std::size_t(image.bytesPerLine()) * std::size_t(size.height());
    }
    const VP8StatusCode status = WebPDecode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            std::size_t(bytes.size()), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return {};
    if (alpha)
        for (int y = 0; y < size.height(); ++y)
            placeRgba(rgba.data() + std::size_t(y) * 4 * std::size_t(size.width()),
                      image.scanLine(y), size.width());
    return image;
}

// The first frame of an animation, composed on its canvas (which the header
// has already given as the features' size). libwebp's animation decoder
// keeps two canvases of 32-bit pixels.
Image decodeFirstFrame(QByteArrayView bytes, const WebPBitstreamFeatures& features) {
    const std::int64_t canvas = std::int64_t(features.width) * features.height;
    const std::int64_t working = 2 * 4 * canvas + kLossyRowsOfCache * 4 * features.width;
    const std::int64_t raster = rasterBytes(features.width, features.height, true);
    if (!decodeFitsBudget(bytes.size(), raster, working))
        return {};
    const DecodeTurn turn(bytes.size() + raster + working);

    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return {};
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData data = webpData(bytes);
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder)
        return {};
    WebPAnimInfo info;
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    Image image;
    if (WebPAnimDecoderGetInfo(decoder, &info) && int(info.canvas_width) == features.width &&
        int(info.canvas_height) == features.height &&
        WebPAnimDecoderGetNext(decoder, &frame, &timestamp) && frame) {
        image = Image::blank(features.width, features.height, 24);
        for (int y = 0; image.isValid() && y < features.height; ++y)
            placeRgba(frame + std::size_t(y) * 4 * std::size_t(features.width), image.scanLine(y),
                      features.width);
    }
    WebPAnimDecoderDelete(decoder);
    return image;
}

} // namespace

Image decodeWebp(QByteArrayView bytes) {
    return decodeWebpReduced(bytes, 0).image;
}

Image::Reduced decodeWebpReduced(QByteArrayView bytes, int longerSide) {
    WebPBitstreamFeatures features;
    if (!isWebp(bytes) ||
        WebPGetFeatures(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                        std::size_t(bytes.size()), &features) != VP8_STATUS_OK ||
        !imageSizeAllowed(features.width, features.height))
        return {};
    Image image = features.has_animation
                      ? decodeFirstFrame(bytes, features)
                      : decodeStill(bytes, features,
                                    reducedSize(features.width, features.height, longerSide));
    if (!image.isValid())
        return {};
    const Metadata metadata = metadataOf(bytes);
    if (!metadata.exif.isEmpty()) {
        ExifFacts exif = readExif(metadata.exif);
        image.setOrientationTag(exif.orientation);
        image.setCarriedExif(std::move(exif.carried));
    }
    if (!metadata.icc.isEmpty())
        image.setColourSpace(ColourSpace::fromIccProfile(metadata.icc));
    return {std::move(image), features.width, features.height};
}

} // namespace platform::codecs
