/*
 * Makes phone-style image files for the tests. For HEIF and AVIF, pictureOf lays an upright QImage
 * out as a file stores it for an orientation, in 8 or more bits and with an optional nclx
 * description. encode then adds that picture, or a thumbnail of an image already added, to a
 * shared libheif context, and written serialises the context. For hand-built layouts, codedTile
 * takes the 'hvcC' box and coded bytes of a one-tile file, and heifBoxes wraps them in ftyp, meta
 * and mdat boxes for grids, hidden items or a lying ispe. WebP files go through libwebp's mux, and
 * displayP3Profile builds an ICC profile with lcms2.
 */
#include "phone_fixtures.h"

#include "codec_fixtures.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <memory>
#include <utility>

#include <lcms2.h>
#include <libheif/heif.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace fixtures {
namespace {

// ---- HEIF through libheif's encoders ----

struct Context {
    // Owns one libheif context; it is allocated when the wrapper is made and freed when the
    // wrapper goes.
    heif_context* get = heif_context_alloc();
    ~Context() { heif_context_free(get); }
};

struct Encoder {
    heif_encoder* get = nullptr;
    ~Encoder() {
        if (get)
            heif_encoder_release(get);
    }
};

struct Picture {
    heif_image* get = nullptr;
    Picture() = default;
    // Move-only, because declaring the move constructor removes the copy, so each heif_image is
    // released once; a moved-from Picture holds null.
    Picture(Picture&& other) noexcept : get(std::exchange(other.get, nullptr)) {}
    ~Picture() {
        if (get)
            heif_image_release(get);
    }
};

// The stored pixels of `upright` in `bitDepth` bits, interleaved.
struct Nclx {
    int primaries = 0; // 0: none written unless another field asks for one
    int matrix = 0;
    bool limitedRange = false;
};

Picture pictureOf(const QImage& upright, int orientation, int bitDepth, bool alpha,
                  const Nclx& description = {}) {
    // ARGB32 gives every source an alpha channel to read whether or not alpha is written;
    // storedFor then lays out the rows as the file keeps them.
    const QImage stored = storedFor(upright.convertToFormat(QImage::Format_ARGB32), orientation);
    const bool deep = bitDepth > 8;
    const heif_chroma chroma =
        deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
             : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    Picture picture;
    // Creates the image and its single interleaved plane. On either failure an empty Picture is
    // returned, and the destructor still releases an image that was already created.
    if (heif_image_create(stored.width(), stored.height(), heif_colorspace_RGB, chroma,
                          &picture.get)
                .code != heif_error_Ok ||
        heif_image_add_plane(picture.get, heif_channel_interleaved, stored.width(), stored.height(),
                             bitDepth)
                .code != heif_error_Ok)
        return {};
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(picture.get, heif_channel_interleaved, &stride);
    const int maximum = (1 << bitDepth) - 1;
    for (int y = 0; y < stored.height(); ++y) {
        // Rows start a stride apart, since each row of the plane may be padded.
        std::uint8_t* out = plane + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < stored.width(); ++x) {
            const QRgb colour = stored.pixel(x, y);
            int samples[4] = {qRed(colour), qGreen(colour), qBlue(colour), qAlpha(colour)};
            for (int c = 0; c < (alpha ? 4 : 3); ++c) {
                if (!deep) {
                    *out++ = std::uint8_t(samples[c]);
                    continue;
                }
                // Deeper samples are scaled to the full range and written low byte first: at 10
                // bits, 128 becomes round(128 x 1023 / 255) = 514, bytes 2 and 2; 255 becomes
                // 1023, bytes 0xff and 0x03.
                const int value = int(std::lround(samples[c] * double(maximum) / 255.0));
                *out++ = std::uint8_t(value & 0xff);
                *out++ = std::uint8_t(value >> 8);
            }
        }
    }
    // A profile is set only when some field asks for one. A zero primaries or matrix falls back to
    // 1 or 6, the transfer characteristic is always 13, and the range is full unless limitedRange
    // is set.
    if (description.primaries || description.matrix || description.limitedRange) {
        heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
        // Set directly: libheif's setter turns codes it does not know into "unspecified".
        nclx->color_primaries =
            heif_color_primaries(description.primaries ? description.primaries : 1);
        heif_nclx_color_profile_set_transfer_characteristics(nclx, 13);
        heif_nclx_color_profile_set_matrix_coefficients(
            nclx, std::uint16_t(description.matrix ? description.matrix : 6));
        nclx->full_range_flag = description.limitedRange ? 0 : 1;
        heif_image_set_nclx_color_profile(picture.get, nclx);
        heif_nclx_color_profile_free(nclx);
    }
    return picture;
}

struct EncodeJob {
    bool avif = false;
    int orientation = 1;
    int bitDepth = 8;
    const heif_image_handle* thumbnailOf = nullptr; // encode a thumbnail of this image
    int thumbnailSide = 0;
    // Passed as the encoder's 'chroma' parameter; when empty, encode picks one only for 10-bit
    // AVIF.
    QByteArray chroma;
};

// The image encoded into the file (or, for a thumbnail, scaled to fit the
// side and assigned to its image by libheif itself); null on failure.
heif_image_handle* encode(heif_context* context, const Picture& picture, const EncodeJob& job) {
    if (!picture.get)
        return nullptr;
    // Released when encode returns, once the image is in the context.
    Encoder encoder;
    if (heif_context_get_encoder_for_format(
            context, job.avif ? heif_compression_AV1 : heif_compression_HEVC, &encoder.get)
            .code != heif_error_Ok)
        return nullptr;
    heif_encoder_set_lossy_quality(encoder.get, 92);
    if (job.avif)
        heif_encoder_set_parameter_integer(encoder.get, "speed", 8);
    else
        heif_encoder_set_parameter_string(encoder.get, "preset", "ultrafast");
    // Debian's libheif asks aom for a profile it cannot write 10-bit 4:2:0
    // in (aom aborts); 4:2:2 it can.
    if (!job.chroma.isEmpty())
        heif_encoder_set_parameter_string(encoder.get, "chroma", job.chroma.constData());
    else if (job.avif && job.bitDepth == 10)
        heif_encoder_set_parameter_string(encoder.get, "chroma", "422");
    heif_encoding_options* options = heif_encoding_options_alloc();
    // The orientation is recorded in the file; pictureOf has already laid out the pixels for it.
    options->image_orientation = heif_orientation(job.orientation);
    options->macOS_compatibility_workaround = 0; // an odd size gets a 'clap' crop
    options->macOS_compatibility_workaround_no_nclx_profile = 0;
    heif_image_handle* handle = nullptr;
    // A thumbnail is encoded and linked to thumbnailOf in one call. Either way the caller owns the
    // returned handle and releases it.
    const heif_error error =
        job.thumbnailOf
            ? heif_context_encode_thumbnail(context, picture.get, job.thumbnailOf, encoder.get,
                                            options, job.thumbnailSide, &handle)
            : heif_context_encode_image(context, picture.get, encoder.get, options, &handle);
    heif_encoding_options_free(options);
    return error.code == heif_error_Ok ? handle : nullptr;
}

heif_error appendTo(heif_context*, const void* data, size_t size, void* out) {
    // Write callback: each chunk libheif hands over is appended to the QByteArray passed as
    // userdata, and success is always reported.
    static_cast<QByteArray*>(out)->append(static_cast<const char*>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, ""};
}

QByteArray written(heif_context* context) {
    QByteArray bytes;
    // Writer API version 1, with appendTo as its write function.
    heif_writer writer{1, appendTo};
    if (heif_context_write(context, &writer, &bytes).code != heif_error_Ok)
        return {};
    return bytes;
}

QSize thumbnailSizeOf(const HeifLayout& layout) {
    const QSize shape =
        layout.thumbnailShape.isValid() ? layout.thumbnailShape : layout.upright.size();
    // The shape is fitted inside a square of the thumbnail side: 300 x 200 with side 96 gives 96 x
    // 64.
    return shape.scaled(layout.thumbnail, layout.thumbnail, Qt::KeepAspectRatio);
}

// ---- HEIF box by box ----

void put16(QByteArray& bytes, std::uint32_t value) {
    // Big-endian, as the boxes store their integers.
    bytes += char(value >> 8);
    bytes += char(value);
}

void put32(QByteArray& bytes, std::uint32_t value) {
    put16(bytes, value >> 16);
    put16(bytes, value & 0xffff);
}

QByteArray box(const char* type, const QByteArray& body) {
    QByteArray bytes;
    // The 32-bit size counts the 8-byte header, so a 10-byte body gives 18.
    put32(bytes, std::uint32_t(8 + body.size()));
    bytes += QByteArray(type, 4);
    return bytes + body;
}

QByteArray fullBox(const char* type, int version, std::uint32_t flags, const QByteArray& body) {
    QByteArray header;
    // Version in the top byte, flags in the low 24 bits.
    put32(header, std::uint32_t(version) << 24 | flags);
    return box(type, header + body);
}

// The coded picture and its decoder configuration, taken from a one-image
// file libheif wrote: its 'hvcC' box as it stands, its 'mdat' content.
struct CodedTile {
    QByteArray hvcC;
    QByteArray data;
};

CodedTile codedTileOf(const QByteArray& file) {
    CodedTile coded;
    // The box size sits in the four bytes before the type, and the whole box, header included, is
    // kept for use as an ipco property. A type that is not found leaves its field empty, and every
    // caller checks for that.
    const qsizetype config = file.indexOf("hvcC");
    if (config >= 4)
        coded.hvcC = file.mid(config - 4, qFromBigEndian<quint32>(file.constData() + config - 4));
    const qsizetype mdat = file.lastIndexOf("mdat");
    if (mdat >= 4)
        coded.data = file.mid(mdat + 4, qFromBigEndian<quint32>(file.constData() + mdat - 4) - 8);
    return coded;
}

CodedTile codedTile(QRgb colour) {
    // The 64 x 64 size here is the tile size that heifGrid, heifWithHiddenItems and heifDeclaring
    // write into their ispe.
    QImage tile(64, 64, QImage::Format_RGB32);
    tile.fill(colour);
    HeifLayout layout;
    layout.upright = tile;
    return codedTileOf(heifFile(layout));
}

struct Item {
    std::uint32_t id;
    const char* type;
    // ipma stores each index as 0x80 | index in one byte, so indexes run from 1 to 127.
    QList<int> properties; // 1-based indexes into ipco, all essential
    qsizetype dataOffset;  // within the data that follows 'mdat''s header (or 'idat''s)
    qsizetype dataLength;
    bool hidden = false;
    bool inIdat = false; // its data lies in 'idat' in 'meta', not in 'mdat'
};

// ftyp, meta and mdat for these items; `references` are the 'dimg' targets
// of item `from`. With `idatData`, 'meta' holds an 'idat' box of it, and the
// locations are of version 1, which tells where each item's data lies.
QByteArray heifBoxes(const QList<Item>& items, std::uint32_t primary, const QByteArray& ipco,
                     std::uint32_t from, const QList<std::uint32_t>& references,
                     const QByteArray& mdatData, const QByteArray& idatData = {}) {
    QByteArray ftyp("heic");
    put32(ftyp, 0);
    ftyp += "mif1heic";
    // ftyp is 24 bytes: an 8-byte header, a 4-byte brand, a 4-byte minor version and 8 bytes of
    // compatible brands.
    const QByteArray fileType = box("ftyp", ftyp);

    // A lambda so it can run twice: first with a zero data start to measure meta, then with the
    // real start, which is ftyp plus meta plus mdat's own 8-byte header.
    const auto meta = [&](qsizetype dataStart) {
        // Four zero bytes of pre_defined, then the handler type, 12 reserved bytes and an empty
        // zero-ended name.
        QByteArray hdlr(4, '\0');
        hdlr += "pict";
        hdlr += QByteArray(13, '\0');
        QByteArray pitm;
        put16(pitm, primary);
        QByteArray iloc("\x44\x00", 2); // 4-byte offsets and lengths, no base offset or index
        put16(iloc, std::uint32_t(items.size()));
        const bool located = !idatData.isEmpty();
        QByteArray iinf;
        put16(iinf, std::uint32_t(items.size()));
        QByteArray ipma;
        put32(ipma, std::uint32_t(items.size()));
        for (const Item& item : items) {
            put16(iloc, item.id);
            // Version 1 adds a construction method per item: 1 reads the extent from 'idat', 0
            // from a file offset.
            if (located)
                put16(iloc, item.inIdat ? 1 : 0); // construction method: idat or file offset
            put16(iloc, 0);                       // this file
            put16(iloc, 1);                       // one extent
            // Items in 'mdat' get absolute file offsets; items in 'idat' get offsets from the
            // start of its data.
            put32(iloc, std::uint32_t((item.inIdat ? 0 : dataStart) + item.dataOffset));
            put32(iloc, std::uint32_t(item.dataLength));
            QByteArray infe;
            put16(infe, item.id);
            put16(infe, 0);
            infe += QByteArray(item.type, 4);
            infe += '\0';
            // infe version 2; flag 1 marks the item hidden.
            iinf += fullBox("infe", 2, item.hidden ? 1 : 0, infe);
            put16(ipma, item.id);
            // A one-byte property count, then one byte per property.
            ipma += char(item.properties.size());
            for (int index : item.properties)
                ipma += char(0x80 | index);
        }
        QByteArray iref;
        if (!references.isEmpty()) {
            QByteArray dimg;
            put16(dimg, from);
            put16(dimg, std::uint32_t(references.size()));
            for (std::uint32_t to : references)
                put16(dimg, to);
            // Left out when there are no references, and `from` is then ignored.
            iref = fullBox("iref", 0, 0, box("dimg", dimg));
        }
        const QByteArray iprp = box("iprp", box("ipco", ipco) + fullBox("ipma", 0, 0, ipma));
        const QByteArray idat = located ? box("idat", idatData) : QByteArray();
        return fullBox("meta", 0, 0,
                       fullBox("hdlr", 0, 0, hdlr) + fullBox("pitm", 0, 0, pitm) +
                           fullBox("iloc", located ? 1 : 0, 0, iloc) + fullBox("iinf", 0, 0, iinf) +
                           iref + iprp + idat);
    };
    // The offsets are fixed-width: the size of the meta box does not depend on them.
    const qsizetype dataStart = fileType.size() + meta(0).size() + 8;
    return fileType + meta(dataStart) + box("mdat", mdatData);
}

QByteArray ispe(QSize size) {
    QByteArray body;
    put32(body, std::uint32_t(size.width()));
    put32(body, std::uint32_t(size.height()));
    return fullBox("ispe", 0, 0, body);
}

QByteArray gridOf(const CodedTile& tile, QSize tileSize, int columns, int rows, QSize gridSize,
                  bool layoutInIdat = false) {
    if (tile.hvcC.isEmpty() || tile.data.isEmpty())
        return {};
    // ipco: 1 the decoder configuration, 2 a tile's size, 3 the grid's size.
    const QByteArray ipco = tile.hvcC + ispe(tileSize) + ispe(gridSize);
    QByteArray grid;
    grid += '\0'; // version
    grid += '\1'; // 32-bit sizes
    // Rows and columns are each stored less one in a single byte, so each must lie in 1..256.
    grid += char(rows - 1);
    grid += char(columns - 1);
    put32(grid, std::uint32_t(gridSize.width()));
    put32(grid, std::uint32_t(gridSize.height()));
    // The grid item carries only property 3, and its payload lies after the coded tile in 'mdat'
    // or at the start of 'idat'. Every tile item points at the same coded bytes at offset 0, so
    // all tiles show one picture.
    QList<Item> items{layoutInIdat ? Item{1, "grid", {3}, 0, grid.size(), false, true}
                                   : Item{1, "grid", {3}, tile.data.size(), grid.size()}};
    QList<std::uint32_t> tiles;
    for (int i = 0; i < columns * rows; ++i) {
        // Tiles are hidden items from 2 on, each with properties 1 and 2: a 2 x 2 grid gets items
        // 2 to 5.
        const std::uint32_t id = std::uint32_t(2 + i);
        items.append({id, "hvc1", {1, 2}, 0, tile.data.size(), true});
        tiles.append(id);
    }
    if (layoutInIdat)
        return heifBoxes(items, 1, ipco, 1, tiles, tile.data, grid);
    return heifBoxes(items, 1, ipco, 1, tiles, tile.data + grid);
}

// ---- WebP ----

QByteArray webpPicture(const QImage& stored, bool lossless, bool alpha) {
    const QImage rgba = stored.convertToFormat(QImage::Format_RGBA8888);
    std::uint8_t* out = nullptr;
    std::size_t size = 0;
    // Lossless or transparent pictures are encoded from RGBA. Anything else is encoded lossy from
    // RGB at quality 92, so no alpha is written.
    if (alpha || lossless) {
        // A lossless or transparent picture keeps its alpha as given.
        size = lossless ? WebPEncodeLosslessRGBA(rgba.constBits(), rgba.width(), rgba.height(),
                                                 int(rgba.bytesPerLine()), &out)
                        : WebPEncodeRGBA(rgba.constBits(), rgba.width(), rgba.height(),
                                         int(rgba.bytesPerLine()), 92, &out);
    } else {
        const QImage rgb = stored.convertToFormat(QImage::Format_RGB888);
        size = WebPEncodeRGB(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()),
                             92, &out);
    }
    // libwebp owns the output buffer, so it is copied out and then freed with WebPFree; a failed
    // encode gives size 0 and empty bytes.
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    WebPFree(out);
    return bytes;
}

} // namespace

QByteArray heifFile(const QList<HeifLayout>& images, int primary) {
    Context context;
    QList<heif_image_handle*> handles;
    QByteArray file;
    for (const HeifLayout& layout : images) {
        heif_image_handle* handle =
            encode(context.get,
                   pictureOf(layout.upright, layout.orientation, layout.bitDepth, layout.alpha,
                             {layout.nclxPrimaries, layout.nclxMatrix, layout.limitedRange}),
                   {layout.avif, layout.orientation, layout.bitDepth, nullptr, 0, layout.chroma});
        // Stops at the first image that fails; the size check below then writes nothing, so a
        // partly encoded list yields empty bytes.
        if (!handle)
            break;
        handles.append(handle);
        // The EXIF block is attached to this image's handle.
        if (!layout.exif.isEmpty())
            heif_context_add_exif_metadata(context.get, handle, layout.exif.constData(),
                                           int(layout.exif.size()));
        // With thumbnailTurnedInPixels the thumbnail is stored upright with orientation 1;
        // otherwise it is laid out and tagged like its image.
        if (layout.thumbnail > 0) {
            // libheif scales what it is given to fit the side: twice the size.
            const int orientation = layout.thumbnailTurnedInPixels ? 1 : layout.orientation;
            // Ignoring the aspect ratio lets thumbnailShape differ from the picture: side 96 over
            // 300 x 200 gives a 192 x 128 source, which libheif scales to 96 x 64.
            const QImage source = layout.upright.scaled(
                thumbnailSizeOf(layout) * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            heif_image_handle* thumbnail =
                encode(context.get, pictureOf(source, orientation, 8, layout.alpha),
                       {layout.avif, orientation, 8, handle, layout.thumbnail, {}});
            // The context keeps the thumbnail; only this handle to it is released.
            if (thumbnail)
                heif_image_handle_release(thumbnail);
        }
    }
    // Writes only when every image was encoded and primary names one of them; otherwise the result
    // is empty.
    if (handles.size() == images.size() && primary >= 0 && primary < handles.size()) {
        heif_context_set_primary_image(context.get, handles[primary]);
        file = written(context.get);
    }
    // Released after writing, whether or not a file was made.
    for (heif_image_handle* handle : handles)
        heif_image_handle_release(handle);
    return file;
}

QByteArray heifFile(const HeifLayout& layout) {
    return heifFile(QList<HeifLayout>{layout});
}

QByteArray heifGrid(int columns, int rows, QRgb colour, QSize gridSize, bool layoutInIdat) {
    // An invalid size means the full tiling, so 3 x 2 tiles give 192 x 128.
    if (!gridSize.isValid())
        gridSize = QSize(64 * columns, 64 * rows);
    return gridOf(codedTile(colour), QSize(64, 64), columns, rows, gridSize, layoutInIdat);
}

QByteArray heifGrid(const QByteArray& tileFile, QSize tileSize, int columns, int rows,
                    QSize gridSize) {
    // The coded tile comes from another file, so its size for ispe must be given.
    return gridOf(codedTileOf(tileFile), tileSize, columns, rows, gridSize);
}

QByteArray heifWithHiddenItems(int hiddenItems, QRgb colour) {
    const CodedTile tile = codedTile(colour);
    if (tile.hvcC.isEmpty() || tile.data.isEmpty())
        return {};
    // Item 1 is the visible primary; the hidden items from 2 on reuse its coded bytes and
    // properties, and nothing references them.
    QList<Item> items{{1, "hvc1", {1, 2}, 0, tile.data.size()}};
    for (int i = 0; i < hiddenItems; ++i)
        items.append({std::uint32_t(2 + i), "hvc1", {1, 2}, 0, tile.data.size(), true});
    return heifBoxes(items, 1, tile.hvcC + ispe(QSize(64, 64)), 0, {}, tile.data);
}

QByteArray heifDeclaring(QSize declared, QRgb colour) {
    const CodedTile tile = codedTile(colour);
    if (tile.hvcC.isEmpty() || tile.data.isEmpty())
        return {};
    // The ispe declares `declared` while the coded picture stays 64 x 64.
    return heifBoxes({{1, "hvc1", {1, 2}, 0, tile.data.size()}}, 1, tile.hvcC + ispe(declared), 0,
                     {}, tile.data);
}

QString phoneFilePath(const char* name) {
    // The folder comes from the SNIMORA_PHONE_FILES macro, fixed when the tests are compiled.
    return QStringLiteral(SNIMORA_PHONE_FILES "/") + QString::fromUtf8(name);
}

QByteArray phoneFile(const char* name) {
    QFile file(phoneFilePath(name));
    // A file that cannot be opened gives empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray webpFile(const WebpLayout& layout) {
    WebPMux* mux = WebPMuxNew();
    if (!mux)
        return {};
    bool made = true;
    // A null second frame selects a still file with one image.
    if (layout.secondFrame.isNull()) {
        const QByteArray picture = webpPicture(layout.stored, layout.lossless, layout.alpha);
        const WebPData data{reinterpret_cast<const std::uint8_t*>(picture.constData()),
                            std::size_t(picture.size())};
        // Copy flag 1 makes the mux keep its own bytes, so `picture` may end before assembly; the
        // frames below rely on the same flag.
        made = WebPMuxSetImage(mux, &data, 1) == WEBP_MUX_OK;
    } else {
        // Background 0xffffffff and a loop count of 0, which WebP reads as looping forever; the
        // canvas takes the first frame's size.
        WebPMuxAnimParams params{0xffffffff, 0};
        made =
            WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK &&
            WebPMuxSetCanvasSize(mux, layout.stored.width(), layout.stored.height()) == WEBP_MUX_OK;
        for (const QImage& frame : {layout.stored, layout.secondFrame}) {
            const QByteArray picture = webpPicture(frame, layout.lossless, layout.alpha);
            // Zero-initialised, so both frames sit at offset 0, 0; each lasts 100 ms and replaces
            // the canvas without blending or disposal.
            WebPMuxFrameInfo info{};
            info.bitstream = {reinterpret_cast<const std::uint8_t*>(picture.constData()),
                              std::size_t(picture.size())};
            info.duration = 100;
            info.id = WEBP_CHUNK_ANMF;
            info.dispose_method = WEBP_MUX_DISPOSE_NONE;
            info.blend_method = WEBP_MUX_NO_BLEND;
            // Once a step fails, `made` stays false and later pushes are skipped.
            made = made && WebPMuxPushFrame(mux, &info, 1) == WEBP_MUX_OK;
        }
    }
    for (const auto& [fourcc, chunk] :
         {std::pair{"EXIF", layout.exif}, std::pair{"ICCP", layout.icc}}) {
        // Empty chunks are left out; EXIF and ICCP are set after the images.
        if (chunk.isEmpty())
            continue;
        const WebPData data{reinterpret_cast<const std::uint8_t*>(chunk.constData()),
                            std::size_t(chunk.size())};
        made = made && WebPMuxSetChunk(mux, fourcc, &data, 1) == WEBP_MUX_OK;
    }
    WebPData assembled{};
    QByteArray bytes;
    if (made && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK)
        bytes =
            QByteArray(reinterpret_cast<const char*>(assembled.bytes), qsizetype(assembled.size));
    // Cleared even when assembly was not attempted, since it starts zeroed.
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    return bytes;
}

QByteArray displayP3Profile() {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    // lcms2 type 4 is Y = (aX + b)^g for X >= d and Y = cX below d, with g, a, b, c and d read in
    // that order from the array.
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    // The same curve serves all three channels; the profile keeps its own copies, so the curve is
    // freed at once.
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    QByteArray bytes;
    // The first save, with a null buffer, only reports the size and the second fills the buffer;
    // any failure leaves empty bytes.
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(qsizetype(size));
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    if (profile)
        cmsCloseProfile(profile);
    return bytes;
}

} // namespace fixtures
