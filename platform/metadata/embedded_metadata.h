#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace platform {

// The texts a photo file carries about itself, standard by standard, decoded
// into text but not yet weighed against each other. An empty value is one
// the file does not carry.
struct EmbeddedMetadata {
    // EXIF, first directory: ImageDescription (ASCII by the standard, read as
    // UTF-8 when it is valid UTF-8, else as Windows' Latin-1) and the tags
    // Windows' file properties write (UTF-16LE); XPKeywords split at ";".
    QString exifDescription;
    QString xpTitle;
    QString xpComment;
    QStringList xpKeywords;

    // IPTC-IIM, application record: Object Name, Caption-Abstract, Keywords,
    // in the coded character set the envelope names, else UTF-8 when valid,
    // else Windows' Latin-1.
    QString iptcObjectName;
    QString iptcCaption;
    QStringList iptcKeywords;
    // The IPTC was changed after the XMP was last written beside it: the
    // digest of the IPTC that Photoshop and its kin store with it (JPEG,
    // TIFF) no longer matches.
    bool iptcChangedSinceXmp = false;

    // XMP, Dublin Core: dc:title and dc:description in their default
    // language (x-default), dc:subject.
    QString xmpTitle;
    QString xmpDescription;
    QStringList xmpSubject;

    bool operator==(const EmbeddedMetadata&) const = default;
};

// Reads the texts of a JPEG, PNG, TIFF or WebP file from the file itself and
// those of a HEIC, HEIF or AVIF file from the EXIF and XMP blocks of its
// primary image. Only a JPEG's segments before its picture data are read;
// other files whole, up to the size the image layer reads. A file that cannot
// be read, of another kind, garbled, or with a metadata block larger than
// kMaxXmpBytes gives nothing. Works on any thread.
EmbeddedMetadata readEmbeddedMetadata(const QString& path);

// The same from the bytes of a whole file (or of a JPEG's header).
EmbeddedMetadata embeddedMetadataOf(QByteArrayView file);

// An XMP packet (or a PNG text chunk, a TIFF or WebP block that may hold one)
// above this is not read: parsing one costs time out of proportion (a 4 MB
// packet takes seconds), and no photo manager writes one so large.
inline constexpr qsizetype kMaxXmpBytes = 2 * 1024 * 1024;

} // namespace platform
