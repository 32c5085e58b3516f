#include "platform/image/codecs.h"
#include "platform/image/colour_space.h"
#include "platform/image/decode_turn.h"
#include "platform/image/exif.h"
#include "platform/image/heif_items.h"
#include "platform/image/image_limits.h"
#include "platform/image/transparency.h"

#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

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
// Items of one file: the largest grid with its thumbnail, metadata and
// auxiliary images is far below this. libheif's reading of the item list
// takes time that grows with the square of their number (8000 items cost
// about 2 s), so a file of more is refused before libheif reads it.
constexpr std::int64_t kMaxItems = 2048;
// Threads libheif decodes the tiles of a grid on; each holds a tile's
// pictures, which the memory budget counts.
constexpr int kMaxDecodingThreads = 4;
// A coded picture may be larger than the image it makes by the padding its
// codec codes in whole blocks (HEVC's largest is 64 x 64); anything more is
// a picture the file hides behind a small declared size.
constexpr int kCodingPadding = 64;
// An EXIF block larger than this is not one a camera wrote.
constexpr std::size_t kMaxExifBytes = 1 << 20;

// Each object libheif allocates is owned by a unique_ptr with libheif's own
// free function: freed exactly once whichever way a reader leaves, and moved,
// never copied.
template <auto Free> struct FreedBy {
    template <typename T> void operator()(T* object) const { Free(object); }
};
using Context = std::unique_ptr<heif_context, FreedBy<&heif_context_free>>;
using Handle = std::unique_ptr<heif_image_handle, FreedBy<&heif_image_handle_release>>;
using Picture = std::unique_ptr<heif_image, FreedBy<&heif_image_release>>;
using DecodingOptions =
    std::unique_ptr<heif_decoding_options, FreedBy<&heif_decoding_options_free>>;
using NclxProfile =
    std::unique_ptr<heif_color_profile_nclx, FreedBy<&heif_nclx_color_profile_free>>;

// What a libheif function hands out through its out parameter. libheif may
// fill it and then report an error (an nclx description with primaries or a
// matrix of no known kind): it is taken over either way, and only what came
// without an error is given back.
template <typename Owner, typename Call> Owner handedOut(Call call) {
    typename Owner::pointer raw = nullptr;
    const heif_error error = call(&raw);
    Owner owned(raw);
    if (error.code != heif_error_Ok)
        owned.reset();
    return owned;
}

NclxProfile nclxOf(const heif_image_handle* handle) {
    return handedOut<NclxProfile>([handle](heif_color_profile_nclx** out) {
        return heif_image_handle_get_nclx_color_profile(handle, out);
    });
}

NclxProfile nclxOf(const heif_image* picture) {
    return handedOut<NclxProfile>([picture](heif_color_profile_nclx** out) {
        return heif_image_get_nclx_color_profile(picture, out);
    });
}

// Options for a decode that applies the image's own turns and keeps more
// than 8 bits where the file has them; null when libheif has no memory.
DecodingOptions decodingOptions() {
    DecodingOptions options(heif_decoding_options_alloc());
    if (options) {
        options->ignore_transformations = 0;
        options->convert_hdr_to_8bit = 0;
    }
    return options;
}

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

// A file of the HEIF family: its 'ftyp' names one of the family's brands,
// as its major brand or a compatible one. libheif's own check answers only
// for a few major brands: a HEIC whose major brand is 'mif1', or an image
// sequence ('avis', 'msf1') whose first picture is also its primary image,
// would be refused although libheif reads them. libheif itself decides
// whether it can read what this lets through.
bool isHeif(QByteArrayView bytes) {
    if (bytes.size() < 16 || bytes.sliced(4, 4) != "ftyp")
        return false;
    const std::uint32_t size = std::uint32_t(std::uint8_t(bytes[0])) << 24 |
                               std::uint32_t(std::uint8_t(bytes[1])) << 16 |
                               std::uint32_t(std::uint8_t(bytes[2])) << 8 | std::uint8_t(bytes[3]);
    if (size < 16 || size > std::uint32_t(std::min<qsizetype>(bytes.size(), 4096)))
        return false;
    static const QByteArrayView kBrands[] = {"mif1", "msf1", "miaf", "heic", "heix", "heim", "heis",
                                             "hevc", "hevx", "hevm", "hevs", "avif", "avis"};
    // The major brand at 8, its version at 12, the compatible brands from 16.
    for (qsizetype at = 8; at + 4 <= qsizetype(size); at += at == 8 ? 8 : 4)
        for (const QByteArrayView brand : kBrands)
            if (bytes.sliced(at, 4) == brand)
                return true;
    return false;
}

// The file read (not decoded) with its primary image; empty handles when
// libheif refuses it.
struct File {
    QByteArrayView bytes;
    Context context{heif_context_alloc()};
    Handle primary;
    heif_item_id primaryId = 0;

    explicit File(QByteArrayView data) : bytes(data) {
        if (!context || !isHeif(data) || heifItemCount(data) > kMaxItems)
            return;
        initialiseOnce();
        heif_context_set_maximum_image_size_limit(context.get(), kMaxImageSide);
        if (heif_context_read_from_memory_without_copy(context.get(), data.data(),
                                                       std::size_t(data.size()), nullptr)
                .code != heif_error_Ok)
            return;
        if (heif_context_get_primary_image_ID(context.get(), &primaryId).code != heif_error_Ok)
            return;
        primary = handedOut<Handle>([this](heif_image_handle** out) {
            return heif_context_get_primary_image_handle(context.get(), out);
        });
    }
};

Handle thumbnailOf(const File& file, heif_item_id id) {
    return handedOut<Handle>([&file, id](heif_image_handle** out) {
        return heif_image_handle_get_thumbnail(file.primary.get(), id, out);
    });
}

// Both the size as shown and the stored size before a crop must be allowed.
bool sizeAllowed(const heif_image_handle* handle) {
    const int ispeWidth = heif_image_handle_get_ispe_width(handle);
    const int ispeHeight = heif_image_handle_get_ispe_height(handle);
    return imageSizeAllowed(heif_image_handle_get_width(handle),
                            heif_image_handle_get_height(handle)) &&
           (ispeWidth <= 0 || ispeHeight <= 0 || imageSizeAllowed(ispeWidth, ispeHeight));
}

// A coded picture no larger than the image it makes, but for its codec's
// padding. One whose size its stream does not tell (or not in a way read
// here) is taken at its declared size. libheif 1.15 writes the size of a
// turned image as it is shown rather than as it is stored, so either way
// round is the image's.
bool codedWithin(const QSize& coded, const QSize& stored) {
    const auto within = [&coded](const QSize& size) {
        return coded.width() < size.width() + kCodingPadding &&
               coded.height() < size.height() + kCodingPadding;
    };
    return !coded.isValid() ||
           (stored.isValid() && (within(stored) || within(stored.transposed())));
}

// A grid's tiles lie side by side, all of one size, and cover its picture
// with less than one row and one column left over for the crop. Without
// this, a grid of a few pixels could stand on tiles of thousands each, and
// each tile is decoded whole.
bool gridLayoutHolds(const HeifGrid& grid, const HeifItemFacts& facts) {
    if (std::int64_t(grid.rows) * grid.columns != facts.derivedFrom || facts.ingredients.isEmpty())
        return false;
    const QSize tile = facts.ingredients.first().stored;
    if (!tile.isValid())
        return false;
    for (const HeifItemFacts::Ingredient& ingredient : facts.ingredients)
        if (ingredient.stored != tile)
            return false;
    const auto covers = [](int count, std::int64_t side, std::int64_t picture) {
        return count * side >= picture && (count - 1) * side < picture;
    };
    return covers(grid.columns, tile.width(), grid.output.width()) &&
           covers(grid.rows, tile.height(), grid.output.height());
}

// What decoding an image item costs beyond its planes at its own size, for
// each thread libheif decodes on: for a derived image, one of the pictures
// it is made of decoded whole (the decoder's picture and libheif's planes of
// it, in its own chroma subsampling, and their conversion to RGB). Nothing
// when the item or a picture it is made of is beyond the limits or coded
// larger than it says, or when a grid's tiles are not laid out as a grid's
// are.
std::optional<std::int64_t> ingredientCost(const File& file, heif_item_id id,
                                           const heif_image_handle* handle) {
    const HeifItemFacts facts = heifItemFacts(file.bytes, id);
    if (facts.derivedFrom == 0)
        return codedWithin(facts.coded.size, facts.stored.isValid()
                                                 ? facts.stored
                                                 : QSize(heif_image_handle_get_ispe_width(handle),
                                                         heif_image_handle_get_ispe_height(handle)))
                   ? std::optional<std::int64_t>(0)
                   : std::nullopt;
    if (facts.derivedFrom > kMaxTiles)
        return std::nullopt;
    if (facts.type == "grid") {
        const std::optional<HeifGrid> grid = heifGrid(file.bytes, id);
        const QSize declared(heif_image_handle_get_ispe_width(handle),
                             heif_image_handle_get_ispe_height(handle));
        // libheif makes the picture the grid's data declares: never larger
        // than the size the decode is counted at.
        if (!grid || !declared.isValid() || grid->output.width() > declared.width() ||
            grid->output.height() > declared.height() || !gridLayoutHolds(*grid, facts))
            return std::nullopt;
    }
    std::int64_t largest = 0;
    for (const HeifItemFacts::Ingredient& ingredient : facts.ingredients) {
        if (ingredient.derived || !ingredient.stored.isValid() ||
            !imageSizeAllowed(ingredient.stored.width(), ingredient.stored.height()) ||
            !codedWithin(ingredient.coded, ingredient.stored))
            return std::nullopt;
        const QSize coded = ingredient.coded.isValid() ? ingredient.coded : ingredient.stored;
        largest =
            std::max(largest, std::int64_t(std::max(coded.width(), ingredient.stored.width())) *
                                  std::max(coded.height(), ingredient.stored.height()));
    }
    // Samples per pixel, in halves: 4:2:0 has 3 halves, 4:2:2 4, 4:4:4 6.
    using Chroma = HeifItemFacts::Chroma;
    const std::int64_t codedHalves = facts.chroma == Chroma::Grey         ? 2
                                     : facts.chroma == Chroma::Half       ? 3
                                     : facts.chroma == Chroma::HalfAcross ? 4
                                                                          : 6;
    const std::int64_t rgbHalves = heif_image_handle_has_alpha_channel(handle) ? 8 : 6;
    const std::int64_t sampleBytes = heif_image_handle_get_luma_bits_per_pixel(handle) > 8 ? 2 : 1;
    return largest * (2 * codedHalves + rgbHalves) * sampleBytes / 2;
}

// The auxiliary images libheif may decode along with an image (its alpha):
// each no larger than the image and no more costly to make, so a phone's
// photo with a few (mattes, a gain map) besides its depth image passes.
// What the costliest adds per decoding thread; nothing when one is not
// allowed.
std::optional<std::int64_t> auxiliaryCost(const File& file, const heif_image_handle* handle,
                                          std::int64_t storedPixels) {
    constexpr int kFilter = LIBHEIF_AUX_IMAGE_FILTER_OMIT_DEPTH;
    constexpr int kMaxAuxiliaryImages = 64;
    const int count = heif_image_handle_get_number_of_auxiliary_images(handle, kFilter);
    if (count <= 0)
        return 0;
    if (count > kMaxAuxiliaryImages)
        return std::nullopt;
    QList<heif_item_id> ids(count);
    const int listed =
        heif_image_handle_get_list_of_auxiliary_image_IDs(handle, kFilter, ids.data(), count);
    std::int64_t costliest = 0;
    for (int i = 0; i < listed && i < count; ++i) {
        const Handle auxiliary = handedOut<Handle>([handle, id = ids[i]](heif_image_handle** out) {
            return heif_image_handle_get_auxiliary_image_handle(handle, id, out);
        });
        if (!auxiliary)
            continue; // libheif cannot open it either, so it decodes nothing of it
        const std::int64_t pixels =
            std::max(std::int64_t(heif_image_handle_get_width(auxiliary.get())) *
                         heif_image_handle_get_height(auxiliary.get()),
                     std::int64_t(heif_image_handle_get_ispe_width(auxiliary.get())) *
                         heif_image_handle_get_ispe_height(auxiliary.get()));
        const std::optional<std::int64_t> cost = ingredientCost(file, ids[i], auxiliary.get());
        if (!sizeAllowed(auxiliary.get()) || pixels > storedPixels || !cost)
            return std::nullopt;
        costliest = std::max(costliest, *cost);
    }
    return costliest;
}

// How a decode of an image item runs within the memory budget: the most
// decoding threads (up to kMaxDecodingThreads and the processor's) that
// keep it there, and all it holds besides the file and the raster.
struct DecodePlan {
    int threads = 1;
    std::int64_t working = 0;
};

// `planes` is what the decode holds at the image's own size (its planes and
// their conversion); nothing when the image is not allowed or does not fit
// even on one thread.
std::optional<DecodePlan> decodePlan(const File& file, heif_item_id id,
                                     const heif_image_handle* handle, std::int64_t storedPixels,
                                     std::int64_t planes, std::int64_t raster) {
    const std::optional<std::int64_t> derived = ingredientCost(file, id, handle);
    const std::optional<std::int64_t> auxiliary = auxiliaryCost(file, handle, storedPixels);
    if (!derived || !auxiliary)
        return std::nullopt;
    const int most = std::clamp(QThread::idealThreadCount(), 1, kMaxDecodingThreads);
    for (int threads = most; threads >= 1; --threads) {
        const std::int64_t working = planes + threads * (*derived + *auxiliary);
        if (decodeFitsBudget(file.bytes.size(), raster, working))
            return DecodePlan{threads, working};
    }
    return std::nullopt;
}

// The colour space a 'colr' property gives the image; see colourSpaceOf.
std::shared_ptr<const ColourSpace> describedColourSpace(const heif_image_handle* handle) {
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
        const NclxProfile nclx = nclxOf(handle);
        if (!nclx)
            return nullptr;
        return ColourSpace::fromCodePoints(int(nclx->color_primaries),
                                           int(nclx->transfer_characteristics));
    }
    default:
        return nullptr;
    }
}

// Whether the image says what colours it is in: an ICC profile, or colour
// primaries other than "unspecified" (2) in an nclx 'colr' property or, with
// no 'colr', in its coded picture (HEVC's VUI, AV1's colour config). libheif
// writes a thumbnail with an nclx of unspecified primaries.
bool colourDescribed(const File& file, const heif_image_handle* handle, heif_item_id id) {
    constexpr int kUnspecified = 2;
    switch (heif_image_handle_get_color_profile_type(handle)) {
    case heif_color_profile_type_not_present: {
        const CodedPicture coded = heifItemFacts(file.bytes, id).coded;
        return coded.colourDescribed && coded.primaries != kUnspecified;
    }
    case heif_color_profile_type_nclx: {
        const NclxProfile nclx = nclxOf(handle);
        return nclx && int(nclx->color_primaries) != kUnspecified;
    }
    default:
        return true;
    }
}

// The colour space of an image item's samples. A 'colr' property says it;
// without one, the format's rule is that the coded picture's own colour
// description holds (a grid's, that of its first tile), which some encoders
// write alone. Null for sRGB and for what says nothing.
std::shared_ptr<const ColourSpace> colourSpaceOf(const File& file, const heif_image_handle* handle,
                                                 heif_item_id id) {
    if (heif_image_handle_get_color_profile_type(handle) != heif_color_profile_type_not_present)
        return describedColourSpace(handle);
    const CodedPicture coded = heifItemFacts(file.bytes, id).coded;
    if (!coded.colourDescribed)
        return nullptr;
    return ColourSpace::fromCodePoints(coded.primaries, coded.transfer);
}

// One metadata block of an image, when it is no larger than `maxBytes`.
QByteArray metadataBlock(const heif_image_handle* handle, heif_item_id id, std::size_t maxBytes) {
    const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
    if (size == 0 || size > maxBytes)
        return {};
    QByteArray block(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok)
        return {};
    return block;
}

// The first EXIF block from its TIFF header on: libheif hands it out with a
// 4-byte offset to that header in front.
QByteArray exifBlockOf(const heif_image_handle* handle) {
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1)
        return {};
    const QByteArray block = metadataBlock(handle, id, kMaxExifBytes);
    if (block.size() <= 4)
        return {};
    const std::uint32_t offset =
        std::uint32_t(std::uint8_t(block[0])) << 24 | std::uint32_t(std::uint8_t(block[1])) << 16 |
        std::uint32_t(std::uint8_t(block[2])) << 8 | std::uint8_t(block[3]);
    if (offset >= std::uint32_t(block.size() - 4))
        return {};
    return block.sliced(4 + qsizetype(offset));
}

QByteArray carriedExifOf(const heif_image_handle* handle) {
    const QByteArray block = exifBlockOf(handle);
    return block.isEmpty() ? QByteArray() : readExif(block).carried;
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
    if (!sizeAllowed(handle))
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
    const std::int64_t sampleBytes = layout.deep ? 2 : 1;
    const std::int64_t planes = 2 * storedPixels * layout.channels * sampleBytes;
    const std::int64_t raster = rasterBytes(width, height, true);
    const std::optional<DecodePlan> plan =
        decodePlan(file, id, handle, storedPixels, planes, raster);
    if (!plan)
        return {};
    heif_context_set_max_decoding_threads(file.context.get(), plan->threads);
    const DecodeTurn turn(file.bytes.size() + raster + plan->working);

    const DecodingOptions options = decodingOptions();
    if (!options)
        return {};
    const heif_chroma chroma =
        layout.deep
            ? (layout.channels == 4 ? heif_chroma_interleaved_RRGGBBAA_LE
                                    : heif_chroma_interleaved_RRGGBB_LE)
            : (layout.channels == 4 ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    const Picture picture = handedOut<Picture>([&](heif_image** out) {
        return heif_decode_image(handle, out, heif_colorspace_RGB, chroma, options.get());
    });
    if (!picture)
        return {};
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(picture.get(), heif_channel_interleaved, &stride);
    if (!plane || heif_image_get_width(picture.get(), heif_channel_interleaved) != width ||
        heif_image_get_height(picture.get(), heif_channel_interleaved) != height ||
        stride < width * layout.channels * int(sampleBytes))
        return {};
    if (layout.deep) {
        const int range =
            heif_image_get_bits_per_pixel_range(picture.get(), heif_channel_interleaved);
        if (range < 9 || range > 16)
            return {};
        layout.maximum = (1u << range) - 1;
    }

    Image image = Image::blank(width, height, 24);
    if (!image.isValid())
        return {};
    for (int y = 0; y < height; ++y)
        placeRow(plane + std::size_t(y) * std::size_t(stride), image.scanLine(y), width, layout);
    image.setColourSpace(colourSpaceOf(file, handle, id));
    return image;
}

// The thumbnail item that can stand for the primary image in a picture whose
// longer side is `longerSide`: large enough, of the primary's proportions
// (within a pixel of the thumbnail), stored and turned the same way, so
// that libheif stands both alike, and transparent where the photo is. A
// thumbnail that was turned in its pixels instead would need a look at the
// pixels to be trusted, and one without the photo's alpha shows the colours
// under the photo's transparent parts: both are passed over.
std::optional<heif_item_id> standInThumbnail(const File& file, int longerSide) {
    const int count = heif_image_handle_get_number_of_thumbnails(file.primary.get());
    if (count <= 0 || longerSide <= 0)
        return std::nullopt;
    QList<heif_item_id> ids(std::min(count, 64));
    const int listed = heif_image_handle_get_list_of_thumbnail_IDs(file.primary.get(), ids.data(),
                                                                   int(ids.size()));
    const std::int64_t width = heif_image_handle_get_width(file.primary.get());
    const std::int64_t height = heif_image_handle_get_height(file.primary.get());
    const auto primaryTurns = heifItemFacts(file.bytes, file.primaryId).transformations;
    const bool primaryAlpha = heif_image_handle_has_alpha_channel(file.primary.get()) != 0;
    std::optional<heif_item_id> best;
    std::int64_t bestPixels = 0;
    for (int i = 0; i < listed && i < ids.size(); ++i) {
        const Handle thumbnail = thumbnailOf(file, ids[i]);
        if (!thumbnail)
            continue;
        const std::int64_t w = heif_image_handle_get_width(thumbnail.get());
        const std::int64_t h = heif_image_handle_get_height(thumbnail.get());
        const bool largeEnough = std::max(w, h) >= longerSide;
        const bool sameProportions = std::abs(w * height - h * width) <= std::max(width, height);
        const bool sameAlpha =
            (heif_image_handle_has_alpha_channel(thumbnail.get()) != 0) == primaryAlpha;
        if (!largeEnough || !sameProportions || !sameAlpha || (best && w * h >= bestPixels) ||
            heifItemFacts(file.bytes, ids[i]).transformations != primaryTurns)
            continue;
        best = ids[i];
        bestPixels = w * h;
    }
    return best;
}

Image decodePrimary(const File& file) {
    Image image = decodeItem(file, file.primary.get(), file.primaryId);
    if (image.isValid())
        image.setCarriedExif(carriedExifOf(file.primary.get()));
    return image;
}

// --- A small decode for the list ----------------------------------------------------
//
// libheif converts to RGB only at the full size, which costs a 12 MP photo
// nearly as much again as its decoding. For the list the planes come as
// coded instead (YCbCr in their own chroma subsampling; libheif still turns,
// mirrors and crops them as for RGB), blocks of them are averaged, and only
// the small result becomes RGB, by the rules of libheif's own conversion:
// each pixel takes its nearest chroma samples, and the matrix and range are
// those of the nclx description the decoder attached to the planes; without
// one (libheif 1.15 does not attach the file's 'colr' to them) BT.601 at
// full range, as libheif converts then.

struct Planes {
    const std::uint8_t* rows[4] = {}; // Y, Cb, Cr, alpha (null without)
    int strides[4] = {};
    int chromaShiftX = 0;
    int chromaShiftY = 0;
};

template <typename Sample> const Sample* planeRow(const Planes& planes, int plane, int y) {
    return reinterpret_cast<const Sample*>(planes.rows[plane] +
                                           std::size_t(y) * std::size_t(planes.strides[plane]));
}

// What a block of pixels adds up to: luma and the chroma each pixel takes;
// with straight alpha each of them weighted by the pixel's alpha, so that
// the block's colour is that of its visible pixels.
struct BlockSums {
    std::uint64_t luma = 0, blue = 0, red = 0, alpha = 0;
};

template <typename Sample>
void addRow(const Planes& planes, int y, int width, int factor, bool weighted, BlockSums* blocks) {
    const Sample* luma = planeRow<Sample>(planes, 0, y);
    const Sample* blue = planeRow<Sample>(planes, 1, y >> planes.chromaShiftY);
    const Sample* red = planeRow<Sample>(planes, 2, y >> planes.chromaShiftY);
    const Sample* alpha = planes.rows[3] ? planeRow<Sample>(planes, 3, y) : nullptr;
    const int shift = planes.chromaShiftX;
    for (int left = 0; left < width; left += factor, ++blocks) {
        const int right = std::min(width, left + factor);
        BlockSums sums;
        for (int x = left; x < right; ++x) {
            const std::uint64_t weight = weighted ? alpha[x] : 1;
            sums.luma += weight * luma[x];
            sums.blue += weight * blue[x >> shift];
            sums.red += weight * red[x >> shift];
            if (alpha)
                sums.alpha += alpha[x];
        }
        blocks->luma += sums.luma;
        blocks->blue += sums.blue;
        blocks->red += sums.red;
        blocks->alpha += sums.alpha;
    }
}

// How the YCbCr samples of a picture become R'G'B'.
struct YcbcrRules {
    bool identity = false; // Y, Cb, Cr carry G, B, R
    double kr = 0.299, kb = 0.114;
    bool fullRange = true;
};

std::optional<YcbcrRules> ycbcrRulesOf(const heif_image* picture) {
    const NclxProfile nclx = nclxOf(picture);
    if (!nclx)
        return YcbcrRules{};
    YcbcrRules rules;
    rules.fullRange = nclx->full_range_flag != 0;
    switch (int(nclx->matrix_coefficients)) {
    case 0:
        rules.identity = true;
        break;
    case 1:
        rules.kr = 0.2126, rules.kb = 0.0722;
        break;
    case 4:
        rules.kr = 0.30, rules.kb = 0.11;
        break;
    case 2: // unspecified
    case 5:
    case 6:
        break;
    case 7:
        rules.kr = 0.212, rules.kb = 0.087;
        break;
    case 9:
        rules.kr = 0.2627, rules.kb = 0.0593;
        break;
    default:
        return std::nullopt; // not a plain matrix: the full decode converts it
    }
    return rules;
}

// A sample of `bits` bits as 8 bits, as the full decode reduces it.
std::uint8_t eightBitsOf(double sample, int bits) {
    const std::uint32_t maximum = (1u << bits) - 1;
    const auto whole = std::uint32_t(std::clamp(std::lround(sample), 0L, long(maximum)));
    return bits == 8 ? std::uint8_t(whole) : std::uint8_t(toEightBits(whole, maximum));
}

struct SmallDecode {
    int factor = 1; // blocks of factor x factor shown pixels
    int bits = 8;   // of luma and chroma
    int alphaBits = 8;
    bool premultiplied = false;
    YcbcrRules rules;
};

// One row of averaged blocks as RGB, on white where transparent.
void convertBlocks(const BlockSums* blocks, int count, int width, int rows, const SmallDecode& how,
                   bool withAlpha, std::uint8_t* out) {
    const double middle = double(1 << (how.bits - 1));
    const double maximum = double((1 << how.bits) - 1);
    const double unit = double(1 << (how.bits - 8)); // 1 of 8 bits at this depth
    const double alphaMaximum = double((1 << how.alphaBits) - 1);
    const bool weighted = withAlpha && !how.premultiplied;
    for (int i = 0; i < count; ++i, out += 3) {
        const BlockSums& sums = blocks[i];
        const int columns = std::min(how.factor, width - i * how.factor);
        const double pixels = double(columns) * rows;
        const double alpha = withAlpha ? double(sums.alpha) / pixels : alphaMaximum;
        const double weight = weighted ? double(sums.alpha) : pixels;
        if (weight == 0) { // nothing visible in the block
            out[0] = out[1] = out[2] = 255;
            continue;
        }
        double y = double(sums.luma) / weight;
        double cb = double(sums.blue) / weight;
        double cr = double(sums.red) / weight;
        double rgb[3];
        if (how.rules.identity) {
            rgb[0] = cr, rgb[1] = y, rgb[2] = cb;
        } else {
            cb -= middle, cr -= middle;
            if (!how.rules.fullRange) {
                y = (y - 16 * unit) * maximum / (219 * unit);
                cb *= maximum / (224 * unit);
                cr *= maximum / (224 * unit);
            }
            const double kr = how.rules.kr, kb = how.rules.kb;
            rgb[0] = y + 2 * (1 - kr) * cr;
            rgb[2] = y + 2 * (1 - kb) * cb;
            rgb[1] = (y - kr * rgb[0] - kb * rgb[2]) / (1 - kr - kb);
        }
        const std::uint8_t alpha8 = eightBitsOf(alpha, how.alphaBits);
        for (int c = 0; c < 3; ++c) {
            const std::uint8_t colour = eightBitsOf(rgb[c], how.bits);
            out[c] = !withAlpha          ? colour
                     : how.premultiplied ? premultipliedOnWhite(colour, alpha8)
                                         : onWhite(colour, alpha8);
        }
    }
}

// The primary image averaged in blocks of `factor` x `factor` as it is
// shown. Nothing when its planes are of a layout left to the full decode.
std::optional<Image> decodePrimarySmall(const File& file, int factor) {
    const heif_image_handle* handle = file.primary.get();
    const HeifItemFacts facts = heifItemFacts(file.bytes, file.primaryId);
    if (!sizeAllowed(handle))
        return Image{};
    // Asked for YCbCr in other than its own subsampling, libheif would
    // resample the chroma at full size; grey is left to the full decode.
    using Chroma = HeifItemFacts::Chroma;
    if (facts.chroma != Chroma::Half && facts.chroma != Chroma::HalfAcross &&
        facts.chroma != Chroma::Full)
        return std::nullopt;
    const heif_chroma ownChroma = facts.chroma == Chroma::Half         ? heif_chroma_420
                                  : facts.chroma == Chroma::HalfAcross ? heif_chroma_422
                                                                       : heif_chroma_444;
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    const int bits = heif_image_handle_get_luma_bits_per_pixel(handle);
    if (bits > 16)
        return Image{};
    const bool withAlpha = heif_image_handle_has_alpha_channel(handle) != 0;
    const std::int64_t storedPixels = std::max(
        std::int64_t(width) * height, std::int64_t(heif_image_handle_get_ispe_width(handle)) *
                                          heif_image_handle_get_ispe_height(handle));
    const int smallWidth = (width + factor - 1) / factor;
    const int smallHeight = (height + factor - 1) / factor;
    // The planes at most 4:4:4 with alpha, and libheif's turned copy of them.
    const std::int64_t planeBytes = 2 * storedPixels * (withAlpha ? 4 : 3) * (bits > 8 ? 2 : 1);
    const std::int64_t raster = rasterBytes(smallWidth, smallHeight, true);
    const std::optional<DecodePlan> plan =
        decodePlan(file, file.primaryId, handle, storedPixels, planeBytes, raster);
    if (!plan)
        return Image{};
    heif_context_set_max_decoding_threads(file.context.get(), plan->threads);
    const DecodeTurn turn(file.bytes.size() + raster + plan->working);

    const DecodingOptions options = decodingOptions();
    if (!options)
        return Image{};
    const Picture picture = handedOut<Picture>([&](heif_image** out) {
        return heif_decode_image(handle, out, heif_colorspace_YCbCr, ownChroma, options.get());
    });
    if (!picture)
        return Image{};

    const heif_colorspace space = heif_image_get_colorspace(picture.get());
    const heif_chroma chroma = heif_image_get_chroma_format(picture.get());
    if (space != heif_colorspace_YCbCr ||
        (chroma != heif_chroma_420 && chroma != heif_chroma_422 && chroma != heif_chroma_444))
        return std::nullopt;
    const std::optional<YcbcrRules> rules = ycbcrRulesOf(picture.get());
    if (!rules)
        return std::nullopt;
    SmallDecode how;
    how.factor = factor;
    how.rules = *rules;
    how.bits = heif_image_get_bits_per_pixel_range(picture.get(), heif_channel_Y);
    how.premultiplied = heif_image_is_premultiplied_alpha(picture.get()) != 0;
    if (how.bits < 8 || how.bits > 16)
        return std::nullopt;
    const int storage = how.bits > 8 ? 16 : 8;

    Planes planes;
    planes.chromaShiftX = chroma == heif_chroma_444 ? 0 : 1;
    planes.chromaShiftY = chroma == heif_chroma_420 ? 1 : 0;
    const heif_channel channels[4] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr,
                                      heif_channel_Alpha};
    for (int plane = 0; plane < 4; ++plane) {
        if (plane == 3 && !withAlpha)
            continue;
        const heif_channel channel = channels[plane];
        if (!heif_image_has_channel(picture.get(), channel)) {
            if (plane == 3)
                break; // an alpha image libheif left out: opaque, as in the full decode
            return std::nullopt;
        }
        const bool chromaPlane = plane == 1 || plane == 2;
        const int shiftX = chromaPlane ? planes.chromaShiftX : 0;
        const int shiftY = chromaPlane ? planes.chromaShiftY : 0;
        // Every pixel's sample, and its nearest chroma sample, must be there.
        if (heif_image_get_width(picture.get(), channel) < ((width + shiftX) >> shiftX) ||
            heif_image_get_height(picture.get(), channel) < ((height + shiftY) >> shiftY) ||
            heif_image_get_bits_per_pixel(picture.get(), channel) != storage)
            return std::nullopt;
        if (plane == 3)
            how.alphaBits = heif_image_get_bits_per_pixel_range(picture.get(), channel);
        else if (heif_image_get_bits_per_pixel_range(picture.get(), channel) != how.bits)
            return std::nullopt;
        planes.rows[plane] =
            heif_image_get_plane_readonly(picture.get(), channel, &planes.strides[plane]);
        if (!planes.rows[plane])
            return std::nullopt;
    }
    if (heif_image_get_width(picture.get(), heif_channel_Y) != width ||
        heif_image_get_height(picture.get(), heif_channel_Y) != height)
        return std::nullopt;
    const bool hasAlpha = planes.rows[3] != nullptr;
    if (hasAlpha && (how.alphaBits < 8 || how.alphaBits > 16))
        return std::nullopt;

    Image image = Image::blank(smallWidth, smallHeight, 24);
    if (!image.isValid())
        return Image{};
    std::vector<BlockSums> blocks(static_cast<std::size_t>(smallWidth));
    const bool weighted = hasAlpha && !how.premultiplied;
    for (int row = 0; row < smallHeight; ++row) {
        std::fill(blocks.begin(), blocks.end(), BlockSums{});
        const int top = row * factor, bottom = std::min(height, top + factor);
        for (int y = top; y < bottom; ++y) {
            if (storage == 8)
                addRow<std::uint8_t>(planes, y, width, factor, weighted, blocks.data());
            else
                addRow<std::uint16_t>(planes, y, width, factor, weighted, blocks.data());
        }
        convertBlocks(blocks.data(), smallWidth, width, bottom - top, how, hasAlpha,
                      image.scanLine(row));
    }
    image.setColourSpace(colourSpaceOf(file, handle, file.primaryId));
    image.setCarriedExif(carriedExifOf(handle));
    return image;
}

} // namespace

Image decodeHeif(QByteArrayView bytes) {
    const File file(bytes);
    if (!file.primary)
        return {};
    return decodePrimary(file);
}

Image::Reduced decodeHeifReduced(QByteArrayView bytes, int longerSide) {
    const File file(bytes);
    if (!file.primary || !sizeAllowed(file.primary.get()))
        return {};
    const int width = heif_image_handle_get_width(file.primary.get());
    const int height = heif_image_handle_get_height(file.primary.get());
    if (const std::optional<heif_item_id> id = standInThumbnail(file, longerSide)) {
        if (const Handle thumbnail = thumbnailOf(file, *id)) {
            Image image = decodeItem(file, thumbnail.get(), *id);
            // Made from the primary's pixels: without its own description
            // it is in the primary's colours.
            if (image.isValid() && !colourDescribed(file, thumbnail.get(), *id))
                image.setColourSpace(colourSpaceOf(file, file.primary.get(), file.primaryId));
            if (image.isValid())
                return {std::move(image), width, height};
        }
    }
    // The smallest whole fraction of each side that keeps the longer one.
    const int factor = longerSide > 0 ? std::max(width, height) / longerSide : 0;
    std::optional<Image> small;
    if (factor >= 2)
        small = decodePrimarySmall(file, factor);
    Image image = small ? std::move(*small) : decodePrimary(file);
    if (!image.isValid())
        return {};
    return {std::move(image), width, height};
}

std::optional<HeifMetadataBlocks> heifMetadataBlocks(QByteArrayView bytes, std::size_t maxBytes) {
    const File file(bytes);
    if (!file.primary)
        return std::nullopt;
    const heif_image_handle* primary = file.primary.get();
    HeifMetadataBlocks blocks;
    heif_item_id exif = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(primary, "Exif", &exif, 1) == 1) {
        if (heif_image_handle_get_metadata_size(primary, exif) > maxBytes)
            return std::nullopt;
        blocks.exif = exifBlockOf(primary);
    }
    std::vector<heif_item_id> ids(64);
    const int listed = heif_image_handle_get_list_of_metadata_block_IDs(primary, "mime", ids.data(),
                                                                        int(ids.size()));
    for (int i = 0; i < listed; ++i) {
        const char* type = heif_image_handle_get_metadata_content_type(primary, ids[i]);
        if (!type || qstrcmp(type, "application/rdf+xml") != 0)
            continue;
        if (heif_image_handle_get_metadata_size(primary, ids[i]) > maxBytes)
            return std::nullopt;
        blocks.xmp = metadataBlock(primary, ids[i], maxBytes);
        break;
    }
    return blocks;
}

} // namespace platform::codecs
