#include "platform/image/codecs.h"
#include "platform/image/colour_space.h"
#include "platform/image/decode_turn.h"
#include "platform/image/exif.h"
#include "platform/image/heif_items.h"
#include "platform/image/image_limits.h"
#include "platform/image/transparency.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>

#include <libheif/heif.h>

// HEIF (HEIC from phones) and AVIF through libheif, with the HEVC and AV1
// decoders Debian builds it with. libheif applies the primary image's own
// rotation, mirror and crop (irot, imir, clap) while decoding, so the pixels
// come out as a viewer shows them. Such a file's EXIF orientation only
// repeats what irot says (phones write both), and the format's rules make
// irot the one that counts: it is never applied on top.
namespace platform::codecs {
namespace {

// Tiles of one grid: a 200-megapixel photo in tiles of 512 x 512 needs 763.
// Each tile is a decoder of its own, so a tiny file naming tens of thousands
// of tiles would keep the program busy for minutes.
constexpr int kMaxTiles = 1024;
// An EXIF block larger than this is not one a camera wrote.
constexpr std::size_t kMaxExifBytes = 1 << 20;

struct Context {
    heif_context* get = heif_context_alloc();
    ~Context() {
        if (get)
            heif_context_free(get);
    }
};

struct Handle {
    heif_image_handle* get = nullptr;
    ~Handle() {
        if (get)
            heif_image_handle_release(get);
    }
};

struct Picture {
    heif_image* get = nullptr;
    ~Picture() {
        if (get)
            heif_image_release(get);
    }
};

struct DecodingOptions {
    heif_decoding_options* get = heif_decoding_options_alloc();
    ~DecodingOptions() {
        if (get)
            heif_decoding_options_free(get);
    }
};

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

bool isHeif(QByteArrayView bytes) {
    if (bytes.size() < 12 || bytes.sliced(4, 4) != "ftyp")
        return false;
    const int length = int(std::min<qsizetype>(bytes.size(), std::numeric_limits<int>::max()));
    return heif_check_filetype(reinterpret_cast<const std::uint8_t*>(bytes.data()), length) ==
           heif_filetype_yes_supported;
}

// The file read (not decoded) with its primary image; empty handles when
// libheif refuses it.
struct File {
    QByteArrayView bytes;
    Context context;
    Handle primary;
    heif_item_id primaryId = 0;

    explicit File(QByteArrayView data) : bytes(data) {
        if (!context.get || !isHeif(data))
            return;
        initialiseOnce();
        heif_context_set_maximum_image_size_limit(context.get, kMaxImageSide);
        if (heif_context_read_from_memory_without_copy(context.get, data.data(),
                                                       std::size_t(data.size()), nullptr)
                .code != heif_error_Ok)
            return;
        if (heif_context_get_primary_image_ID(context.get, &primaryId).code != heif_error_Ok ||
            heif_context_get_primary_image_handle(context.get, &primary.get).code != heif_error_Ok)
            primary.get = nullptr;
    }
};

// Both the size as shown and the stored size before a crop must be allowed.
bool sizeAllowed(const heif_image_handle* handle) {
    const int ispeWidth = heif_image_handle_get_ispe_width(handle);
    const int ispeHeight = heif_image_handle_get_ispe_height(handle);
    return imageSizeAllowed(heif_image_handle_get_width(handle),
                            heif_image_handle_get_height(handle)) &&
           (ispeWidth <= 0 || ispeHeight <= 0 || imageSizeAllowed(ispeWidth, ispeHeight));
}

// The auxiliary images libheif may decode along with an image (its alpha):
// each no larger than the image, and no grid of more tiles. A phone's photo
// carries a few (mattes, a gain map) besides its depth image.
bool auxiliaryImagesAllowed(const File& file, const heif_image_handle* handle,
                            std::int64_t storedPixels) {
    constexpr int kFilter = LIBHEIF_AUX_IMAGE_FILTER_OMIT_DEPTH;
    constexpr int kMaxAuxiliaryImages = 64;
    const int count = heif_image_handle_get_number_of_auxiliary_images(handle, kFilter);
    if (count <= 0)
        return true;
    if (count > kMaxAuxiliaryImages)
        return false;
    QList<heif_item_id> ids(count);
    const int listed =
        heif_image_handle_get_list_of_auxiliary_image_IDs(handle, kFilter, ids.data(), count);
    for (int i = 0; i < listed && i < count; ++i) {
        Handle auxiliary;
        if (heif_image_handle_get_auxiliary_image_handle(handle, ids[i], &auxiliary.get).code !=
            heif_error_Ok)
            continue; // libheif cannot open it either, so it decodes nothing of it
        const std::int64_t pixels =
            std::max(std::int64_t(heif_image_handle_get_width(auxiliary.get)) *
                         heif_image_handle_get_height(auxiliary.get),
                     std::int64_t(heif_image_handle_get_ispe_width(auxiliary.get)) *
                         heif_image_handle_get_ispe_height(auxiliary.get));
        if (!sizeAllowed(auxiliary.get) || pixels > storedPixels ||
            heifItemFacts(file.bytes, ids[i]).derivedFrom > kMaxTiles)
            return false;
    }
    return true;
}

std::shared_ptr<const ColourSpace> colourSpaceOf(const heif_image_handle* handle) {
    switch (heif_image_handle_get_color_profile_type(handle)) {
    case heif_color_profile_type_prof:
    case heif_color_profile_type_rICC: {
        const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle);
        if (size == 0 || size > kMaxExifBytes * 4)
            return nullptr;
        QByteArray profile(qsizetype(size), Qt::Uninitialized);
        if (heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok)
            return nullptr;
        return ColourSpace::fromIccProfile(profile);
    }
    case heif_color_profile_type_nclx: {
        heif_color_profile_nclx* nclx = nullptr;
        if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code != heif_error_Ok || !nclx)
            return nullptr;
        auto space = ColourSpace::fromCodePoints(int(nclx->color_primaries),
                                                 int(nclx->transfer_characteristics));
        heif_nclx_color_profile_free(nclx);
        return space;
    }
    default:
        return nullptr;
    }
}

// The first EXIF block: a 4-byte offset to its TIFF header, then the block.
QByteArray carriedExifOf(const heif_image_handle* handle) {
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1)
        return {};
    const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
    if (size <= 4 || size > kMaxExifBytes)
        return {};
    QByteArray block(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok)
        return {};
    const std::uint32_t offset =
        std::uint32_t(std::uint8_t(block[0])) << 24 | std::uint32_t(std::uint8_t(block[1])) << 16 |
        std::uint32_t(std::uint8_t(block[2])) << 8 | std::uint8_t(block[3]);
    if (offset >= std::uint32_t(size - 4))
        return {};
    return readExif(QByteArrayView(block).sliced(4 + qsizetype(offset))).carried;
}

// A sample of `bits` significant bits (stored in 16) as 8 bits, to nearest:
// 1023 and 4095 become 255, and a 10-bit mid grey 512 becomes 128.
inline int toEightBits(std::uint32_t sample, std::uint32_t maximum) {
    return int((std::min(sample, maximum) * 255u + maximum / 2) / maximum);
}

struct Layout {
    int channels = 3; // 4 with alpha
    bool deep = false;
    std::uint32_t maximum = 255; // the largest sample value
    bool premultiplied = false;
};

void placeRow(const std::uint8_t* from, std::uint8_t* out, int width, const Layout& layout) {
    for (int x = 0; x < width; ++x, out += 3) {
        int sample[4];
        for (int c = 0; c < layout.channels; ++c) {
            sample[c] = layout.deep
                            ? toEightBits(std::uint32_t(from[0]) | std::uint32_t(from[1]) << 8,
                                          layout.maximum)
                            : from[0];
            from += layout.deep ? 2 : 1;
        }
        if (layout.channels == 3) {
            out[0] = std::uint8_t(sample[0]);
            out[1] = std::uint8_t(sample[1]);
            out[2] = std::uint8_t(sample[2]);
        } else {
            for (int c = 0; c < 3; ++c)
                out[c] = layout.premultiplied ? premultipliedOnWhite(sample[c], sample[3])
                                              : onWhite(sample[c], sample[3]);
        }
    }
}

// Decodes one image item as it is shown (its transformations applied), with
// its alpha on white and deep samples reduced to 8 bits. The memory libheif
// needs is counted first: the decoded planes (at most 4:4:4 and alpha) and
// the interleaved copy it converts them into, at the stored size.
Image decodeItem(const File& file, const heif_image_handle* handle, heif_item_id id) {
    if (!sizeAllowed(handle) || heifItemFacts(file.bytes, id).derivedFrom > kMaxTiles)
        return {};
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    const int bits = heif_image_handle_get_luma_bits_per_pixel(handle);
    if (bits > 16)
        return {};
    Layout layout;
    layout.deep = bits > 8;
    layout.channels = heif_image_handle_has_alpha_channel(handle) ? 4 : 3;
    layout.premultiplied = heif_image_handle_is_premultiplied_alpha(handle) != 0;

    const std::int64_t storedPixels = std::max(
        std::int64_t(width) * height, std::int64_t(heif_image_handle_get_ispe_width(handle)) *
                                          heif_image_handle_get_ispe_height(handle));
    if (!auxiliaryImagesAllowed(file, handle, storedPixels))
        return {};
    const std::int64_t sampleBytes = layout.deep ? 2 : 1;
    const std::int64_t working = 2 * storedPixels * layout.channels * sampleBytes;
    const std::int64_t raster = rasterBytes(width, height, true);
    if (!decodeFitsBudget(file.bytes.size(), raster, working))
        return {};
    const DecodeTurn turn(file.bytes.size() + raster + working);

    DecodingOptions options;
    if (!options.get)
        return {};
    options.get->ignore_transformations = 0;
    options.get->convert_hdr_to_8bit = 0;
    const heif_chroma chroma =
        layout.deep
            ? (layout.channels == 4 ? heif_chroma_interleaved_RRGGBBAA_LE
                                    : heif_chroma_interleaved_RRGGBB_LE)
            : (layout.channels == 4 ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    Picture picture;
    if (heif_decode_image(handle, &picture.get, heif_colorspace_RGB, chroma, options.get).code !=
            heif_error_Ok ||
        !picture.get)
        return {};
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(picture.get, heif_channel_interleaved, &stride);
    if (!plane || heif_image_get_width(picture.get, heif_channel_interleaved) != width ||
        heif_image_get_height(picture.get, heif_channel_interleaved) != height ||
        stride < width * layout.channels * int(sampleBytes))
        return {};
    if (layout.deep) {
        const int range =
            heif_image_get_bits_per_pixel_range(picture.get, heif_channel_interleaved);
        if (range < 9 || range > 16)
            return {};
        layout.maximum = (1u << range) - 1;
    }

    Image image = Image::blank(width, height, 24);
    if (!image.isValid())
        return {};
    for (int y = 0; y < height; ++y)
        placeRow(plane + std::size_t(y) * std::size_t(stride), image.scanLine(y), width, layout);
    image.setColourSpace(colourSpaceOf(handle));
    return image;
}

// The thumbnail item that can stand for the primary image in a picture whose
// longer side is `longerSide`: large enough, of the primary's proportions
// (within a pixel of the thumbnail), and stored and turned the same way, so
// that libheif stands both alike. A thumbnail that was turned in its pixels
// instead would need a look at the pixels to be trusted; it is passed over.
std::optional<heif_item_id> standInThumbnail(const File& file, int longerSide) {
    const int count = heif_image_handle_get_number_of_thumbnails(file.primary.get);
    if (count <= 0 || longerSide <= 0)
        return std::nullopt;
    QList<heif_item_id> ids(std::min(count, 64));
    const int listed =
        heif_image_handle_get_list_of_thumbnail_IDs(file.primary.get, ids.data(), int(ids.size()));
    const std::int64_t width = heif_image_handle_get_width(file.primary.get);
    const std::int64_t height = heif_image_handle_get_height(file.primary.get);
    const auto primaryTurns = heifItemFacts(file.bytes, file.primaryId).transformations;
    std::optional<heif_item_id> best;
    std::int64_t bestPixels = 0;
    for (int i = 0; i < listed && i < ids.size(); ++i) {
        Handle thumbnail;
        if (heif_image_handle_get_thumbnail(file.primary.get, ids[i], &thumbnail.get).code !=
            heif_error_Ok)
            continue;
        const std::int64_t w = heif_image_handle_get_width(thumbnail.get);
        const std::int64_t h = heif_image_handle_get_height(thumbnail.get);
        const bool largeEnough = std::max(w, h) >= longerSide;
        const bool sameProportions = std::abs(w * height - h * width) <= std::max(width, height);
        if (!largeEnough || !sameProportions || (best && w * h >= bestPixels) ||
            heifItemFacts(file.bytes, ids[i]).transformations != primaryTurns)
            continue;
        best = ids[i];
        bestPixels = w * h;
    }
    return best;
}

Image decodePrimary(const File& file) {
    Image image = decodeItem(file, file.primary.get, file.primaryId);
    if (image.isValid())
        image.setCarriedExif(carriedExifOf(file.primary.get));
    return image;
}

} // namespace

Image decodeHeif(QByteArrayView bytes) {
    const File file(bytes);
    if (!file.primary.get)
        return {};
    return decodePrimary(file);
}

Image::Reduced decodeHeifReduced(QByteArrayView bytes, int longerSide) {
    const File file(bytes);
    if (!file.primary.get || !sizeAllowed(file.primary.get))
        return {};
    const int width = heif_image_handle_get_width(file.primary.get);
    const int height = heif_image_handle_get_height(file.primary.get);
    if (const std::optional<heif_item_id> id = standInThumbnail(file, longerSide)) {
        Handle thumbnail;
        if (heif_image_handle_get_thumbnail(file.primary.get, *id, &thumbnail.get).code ==
            heif_error_Ok) {
            Image image = decodeItem(file, thumbnail.get, *id);
            // Made from the primary's pixels: without its own description
            // it is in the primary's colours.
            if (image.isValid() && !image.colourSpace() &&
                heif_image_handle_get_color_profile_type(thumbnail.get) ==
                    heif_color_profile_type_not_present)
                image.setColourSpace(colourSpaceOf(file.primary.get));
            if (image.isValid())
                return {std::move(image), width, height};
        }
    }
    Image image = decodePrimary(file);
    if (!image.isValid())
        return {};
    return {std::move(image), width, height};
}

} // namespace platform::codecs
