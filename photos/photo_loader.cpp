/*
 * Picks a decoder from a path's extension and loads the photo in one of three ways: whole, whole
 * with a hash of the very bytes decoded, or reduced for a thumbnail. Each entry point asks
 * decoderFor first, and a path it rejects gives an empty result without the file being opened. BMP
 * goes through its own load and decode calls. Every other format goes through the image layer with
 * the format the decoder names.
 */
#include "photos/photo_loader.h"

#include "photos/content_hash.h"
#include "photos/photo_extension.h"

#include <optional>

namespace photos {
namespace {

using Format = platform::Image::Format;

enum class Reader { Bmp, ImageLayer };

struct Decoder {
    Reader reader;
    Format format = Format::Jpeg;
};

std::optional<Decoder> decoderFor(const QString& path) {
    // The formats only read are named before they are mapped to what is sent.
    const QString own = photoExtension(path).toLower();
    if (own == u".heic" || own == u".heif" || own == u".hif" || own == u".avif" || own == u".avifs")
        return Decoder{Reader::ImageLayer, Format::Heif};
    if (own == u".webp")
        return Decoder{Reader::ImageLayer, Format::Webp};
    // Aliases reach the same decoder by this mapping: ".JFIF" lowers to ".jfif", becomes ".jpeg"
    // and decodes as Jpeg; ".dib" becomes ".bmp" and uses the Bmp reader.
    const QString extension = uploadExtension(own);
    if (extension == u".bmp")
        return Decoder{Reader::Bmp};
    if (extension == u".jpg" || extension == u".jpeg")
        return Decoder{Reader::ImageLayer, Format::Jpeg};
    if (extension == u".gif")
        return Decoder{Reader::ImageLayer, Format::Gif};
    if (extension == u".tif")
        return Decoder{Reader::ImageLayer, Format::Tiff};
    if (extension == u".png")
        return Decoder{Reader::ImageLayer, Format::Png};
    return std::nullopt;
}

} // namespace

platform::Image NactiFotku(const QString& path) {
    const std::optional<Decoder> decoder = decoderFor(path);
    if (!decoder)
        return {};
    if (decoder->reader == Reader::Bmp)
        return platform::Image::loadBmp(path);
    return platform::Image::load(path, decoder->format);
}

NactenaFotka NactiFotkuSOtiskem(const QString& path) {
    const std::optional<Decoder> decoder = decoderFor(path);
    if (!decoder)
        return {};
    const QByteArray bajty = platform::Image::readFile(path);
    if (bajty.isEmpty())
        return {};
    NactenaFotka fotka;
    fotka.obraz = decoder->reader == Reader::Bmp ? platform::Image::decodeBmp(bajty)
                                                 : platform::Image::decode(bajty, decoder->format);
    // A file that reads but does not decode gives an invalid image and an empty hash, never a hash
    // without pixels.
    if (fotka.obraz.isValid())
        fotka.otisk = otiskBajtu(bajty);
    return fotka;
}

platform::Image::Reduced NactiFotkuZmensenou(const QString& path, int longerSide,
                                             QByteArray* contentHash) {
    const std::optional<Decoder> decoder = decoderFor(path);
    if (!decoder)
        return {};
    if (decoder->reader == Reader::ImageLayer) {
        if (!contentHash)
            return platform::Image::loadReduced(path, decoder->format, longerSide);
        // Read once for both: hashed while the bytes are in memory anyway.
        const QByteArray bytes = platform::Image::readFile(path);
        if (bytes.isEmpty())
            return {};
        *contentHash = otiskBajtu(bytes);
        return platform::Image::decodeReduced(bytes, decoder->format, longerSide);
    }
    if (contentHash)
        *contentHash = otiskObsahu(path); // Qt's reader reads the file itself
    platform::Image bitmap = platform::Image::loadBmp(path);
    // A BMP is loaded at full size, so its own width and height stand for the size in its file; a
    // failed load gives zeros.
    const int width = bitmap.width(), height = bitmap.height();
    return {std::move(bitmap), width, height};
}

} // namespace photos
