/*
 * Turns a whole image file, or loose EXIF and XMP blocks, into EmbeddedMetadata through exiv2.
 * fromFile checks the kind and lets exiv2 parse the file. It then copies the EXIF, IPTC and XMP
 * texts through the read helpers and works out whether the IPTC has drifted from its stored
 * digest. fromBlocks decodes the two blocks directly and reuses readExif and readXmp. Both call
 * initialiseOnce first, which sets exiv2's shared logging and XMP toolkit state, and both turn any
 * exception into an empty result.
 */
#include "platform/metadata/exiv2_reading.h"

#include "platform/metadata/metadata_text.h"
#include "platform/metadata/photoshop_resources.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>

namespace platform::exiv2_reading {
namespace {

namespace text = metadata_text;

// exiv2 registers the namespaces an XMP packet brings with the XMP toolkit,
// which is not thread-safe: the toolkit takes this lock around them.
void lockXmpToolkit(void* data, bool lock) {
    // `data` is the mutex registered in initialiseOnce; the toolkit calls this with true before
    // each section it guards and with false after it.
    auto* mutex = static_cast<std::mutex*>(data);
    if (lock)
        mutex->lock();
    else
        mutex->unlock();
}

// Once, before any reading (the first reader may run on any thread; the
// others wait here until it is done).
void initialiseOnce() {
    // Both statics live for the whole program, so the mutex address handed to the toolkit stays
    // valid.
    static std::once_flag once;
    static std::mutex xmpToolkit;
    std::call_once(once, [] {
        // The program has no console: exiv2's warnings about odd files go nowhere.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(lockXmpToolkit, &xmpToolkit);
    });
}

// Copies a datum's value out as raw bytes in `order`. A datum of no size gives an empty array, and
// the buffer is cut to the count copy() reports, kept within 0..size.
QByteArray rawBytes(const Exiv2::Metadatum& datum, Exiv2::ByteOrder order) {
    const long size = datum.size();
    if (size <= 0)
        return {};
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    const long copied = datum.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), order);
    bytes.truncate(qsizetype(std::clamp(copied, 0L, size)));
    return bytes;
}

// Raw bytes of the first EXIF datum with `key`, or empty when the data has none.
QByteArray exifBytes(const Exiv2::ExifData& exif, const char* key, Exiv2::ByteOrder order) {
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    return found == exif.end() ? QByteArray() : rawBytes(*found, order);
}

// Splits at ';', trims each piece and drops the empty ones, so " sea; ;sky " gives "sea" and
// "sky".
QStringList xpKeywords(const QString& stored) {
    QStringList keywords;
    for (const QString& keyword : stored.split(u';'))
        keywords.append(keyword.trimmed());
    keywords.removeAll(QString());
    return keywords;
}

void readExif(const Exiv2::ExifData& exif, Exiv2::ByteOrder order, EmbeddedMetadata& texts) {
    // ImageDescription is cut at its first NUL before decoding, since writers pad it; the XP tags
    // stop at their own U+0000 inside utf16le.
    texts.exifDescription =
        text::utf8OrLatin1(text::untilNul(exifBytes(exif, "Exif.Image.ImageDescription", order)));
    texts.xpTitle = text::utf16le(exifBytes(exif, "Exif.Image.XPTitle", order));
    texts.xpComment = text::utf16le(exifBytes(exif, "Exif.Image.XPComment", order));
    texts.xpKeywords = xpKeywords(text::utf16le(exifBytes(exif, "Exif.Image.XPKeywords", order)));
}

void readIptc(const Exiv2::IptcData& iptc, EmbeddedMetadata& texts) {
    QByteArray characterSet;
    // The envelope's coded character set applies to every application-record text below; without
    // it, characterSet stays empty and iptcText falls back to utf8OrLatin1.
    const auto set = iptc.findKey(Exiv2::IptcKey("Iptc.Envelope.CharacterSet"));
    if (set != iptc.end())
        characterSet = QByteArray::fromStdString(set->toString());
    const auto textOf = [&characterSet](const Exiv2::Iptcdatum& datum) {
        return text::iptcText(text::untilNul(QByteArray::fromStdString(datum.toString())),
                              characterSet);
    };
    for (const Exiv2::Iptcdatum& datum : iptc) {
        if (datum.record() != Exiv2::IptcDataSets::application2)
            continue;
        // Object Name and Caption keep only their first occurrence, while every Keywords dataset
        // is appended in the order exiv2 lists them.
        switch (datum.tag()) {
        case Exiv2::IptcDataSets::ObjectName:
            if (texts.iptcObjectName.isEmpty())
                texts.iptcObjectName = textOf(datum);
            break;
        case Exiv2::IptcDataSets::Caption:
            if (texts.iptcCaption.isEmpty())
                texts.iptcCaption = textOf(datum);
            break;
        case Exiv2::IptcDataSets::Keywords:
            texts.iptcKeywords.append(textOf(datum));
            break;
        default:
            break;
        }
    }
}

// A language alternative's default (x-default); a plain text stands as its
// own default.
QString defaultLanguage(const Exiv2::Value& value) {
    // Only an entry marked x-default counts, so an alternative holding only other languages gives
    // an empty string.
    if (value.typeId() == Exiv2::langAlt) {
        const auto& alternatives = static_cast<const Exiv2::LangAltValue&>(value).value_;
        const auto found = alternatives.find("x-default");
        return found == alternatives.end() ? QString() : QString::fromStdString(found->second);
    }
    if (value.typeId() == Exiv2::xmpText)
        return QString::fromStdString(value.toString());
    return {};
}

// A plain text becomes one item, each member of a bag, sequence or alternative becomes one item,
// and any other type gives none.
QStringList items(const Exiv2::Value& value) {
    QStringList list;
    if (value.typeId() == Exiv2::xmpText) {
        list.append(QString::fromStdString(value.toString()));
    } else if (value.typeId() == Exiv2::xmpBag || value.typeId() == Exiv2::xmpSeq ||
               value.typeId() == Exiv2::xmpAlt) {
        for (long i = 0; i < value.count(); ++i)
            list.append(QString::fromStdString(value.toString(i)));
    }
    return list;
}

void readXmp(const Exiv2::XmpData& xmp, EmbeddedMetadata& texts) {
    const auto find = [&xmp](const char* key) -> const Exiv2::Value* {
        const auto found = xmp.findKey(Exiv2::XmpKey(key));
        return found == xmp.end() ? nullptr : &found->value();
    };
    // A key the packet lacks leaves its field at the empty default.
    if (const Exiv2::Value* title = find("Xmp.dc.title"))
        texts.xmpTitle = defaultLanguage(*title);
    if (const Exiv2::Value* description = find("Xmp.dc.description"))
        texts.xmpDescription = defaultLanguage(*description);
    if (const Exiv2::Value* subject = find("Xmp.dc.subject"))
        texts.xmpSubject = items(*subject);
}

// Whether the IPTC changed since the XMP was last brought in line: a JPEG
// keeps the IPTC and its digest among the resources of its APP13 segments, a
// TIFF the IPTC in tag 33723 and the digest among the resources of tag 34377.
bool iptcChangedSinceXmp(const Exiv2::Image& image, QByteArrayView file) {
    // Without IPTC there is nothing to compare, so no change is reported.
    if (image.iptcData().empty())
        return false;
    if (image.imageType() == Exiv2::ImageType::jpeg) {
        // In a JPEG, the APP13 resources hold both the IPTC and its digest; iptcChangedSinceDigest
        // reports no change when the digest resource is absent.
        const QByteArray resources = photoshop::jpegResources(file);
        return photoshop::iptcChangedSinceDigest(
            photoshop::resource(resources, photoshop::kIptcDigestResource),
            photoshop::resource(resources, photoshop::kIptcResource));
    }
    if (image.imageType() == Exiv2::ImageType::tiff) {
        const Exiv2::ByteOrder order = image.byteOrder();
        const QByteArray iptc = exifBytes(image.exifData(), "Exif.Image.IPTCNAA", order);
        const QByteArray resources =
            exifBytes(image.exifData(), "Exif.Image.ImageResources", order);
        // A TIFF without the IPTC tag reports no change, even when a digest is stored.
        return !iptc.isEmpty() &&
               photoshop::iptcChangedSinceDigest(
                   photoshop::resource(resources, photoshop::kIptcDigestResource), iptc);
    }
    return false;
}

// Only JPEG, PNG, TIFF and WebP are read; any other type exiv2 recognises makes fromFile return
// empty.
bool readableKind(int type) {
    return type == Exiv2::ImageType::jpeg || type == Exiv2::ImageType::png ||
           type == Exiv2::ImageType::tiff || type == Exiv2::ImageType::webp;
}

} // namespace

EmbeddedMetadata fromFile(QByteArrayView file) {
    // exiv2's memory interface takes a long size, so a view that does not fit is refused, as is an
    // empty one.
    if (file.isEmpty() || file.size() > std::numeric_limits<long>::max())
        return {};
    try {
        initialiseOnce();
        const auto* data = reinterpret_cast<const Exiv2::byte*>(file.data());
        const long size = long(file.size());
        // The type is checked before opening, so exiv2 parses only a kind readableKind accepts.
        if (!readableKind(Exiv2::ImageFactory::getType(data, size)))
            return {};
        const Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(data, size);
        if (!image.get())
            return {};
        image->readMetadata();
        EmbeddedMetadata texts;
        readExif(image->exifData(), image->byteOrder(), texts);
        readIptc(image->iptcData(), texts);
        readXmp(image->xmpData(), texts);
        // Needs the original bytes as well as exiv2's parse, because the JPEG digest check walks
        // the APP13 segments itself.
        texts.iptcChangedSinceXmp = iptcChangedSinceXmp(*image, file);
        return texts;
    } catch (...) {
        // Exiv2::Error for what it cannot parse, std::bad_alloc, and whatever
        // else a hostile file may bring out of it.
        return {};
    }
}

EmbeddedMetadata fromBlocks(QByteArrayView exif, QByteArrayView xmp) {
    try {
        initialiseOnce();
        EmbeddedMetadata texts;
        if (!exif.isEmpty()) {
            Exiv2::ExifData exifData;
            // decode returns the byte order the block's TIFF header declares; readExif needs it to
            // copy values in that order.
            const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(
                exifData, reinterpret_cast<const Exiv2::byte*>(exif.data()), uint32_t(exif.size()));
            readExif(exifData, order, texts);
        }
        if (!xmp.isEmpty()) {
            Exiv2::XmpData xmpData;
            // Only a packet that decodes with result 0 is read; otherwise the XMP fields stay
            // empty, and any EXIF texts already read are kept.
            if (Exiv2::XmpParser::decode(xmpData,
                                         std::string(xmp.data(), std::size_t(xmp.size()))) == 0)
                readXmp(xmpData, texts);
        }
        return texts;
    } catch (...) {
        // An exception discards everything gathered so far, including EXIF texts already read.
        return {};
    }
}

} // namespace platform::exiv2_reading
