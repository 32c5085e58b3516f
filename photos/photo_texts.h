#pragma once

#include <QString>
#include <QStringList>

namespace platform {
struct EmbeddedMetadata;
}

namespace photos {

// A photo's own texts: what it is called, what it shows and its keywords, as
// its file carries them. Empty where the file says nothing (blank values and
// the descriptions cameras write by themselves count as nothing).
struct PhotoTexts {
    QString title;
    QString description;
    QStringList keywords; // each trimmed, in the file's order

    bool isEmpty() const { return title.isEmpty() && description.isEmpty() && keywords.isEmpty(); }
    bool operator==(const PhotoTexts&) const = default;
};

// Which of the standards' values count, as the Metadata Working Group
// reconciles EXIF, IPTC and XMP:
// - the description: EXIF ImageDescription; else XMP dc:description, or IPTC
//   Caption-Abstract where that was changed after the XMP (its stored digest
//   no longer matches), either one standing in for the other when it has
//   none; else Windows' XPComment;
// - the keywords: XMP dc:subject or IPTC Keywords the same way; else
//   Windows' XPKeywords;
// - the title: XMP dc:title, else IPTC Object Name, else Windows' XPTitle.
PhotoTexts textsFrom(const platform::EmbeddedMetadata& metadata);

// The texts of a photo file (textsFrom what platform::readEmbeddedMetadata
// reads). Works on any thread; a file without them, or one that cannot be
// read, gives empty texts.
PhotoTexts readPhotoTexts(const QString& path);

} // namespace photos
