/*
 * Picks a photo's title, description and keywords from EXIF, IPTC, XMP and Windows fields by fixed
 * precedence lists. Each field takes the first candidate that holds something. When IPTC changed
 * after XMP, IPTC is placed ahead of XMP. A truncated IPTC value is then replaced by the longer
 * XMP value it begins.
 */
#include "photos/photo_texts.h"

#include "photos/camera_placeholders.h"
#include "platform/metadata/embedded_metadata.h"

#include <initializer_list>

namespace photos {
namespace {

// IPTC's own limits (bytes): a writer that keeps IPTC in step with the XMP
// cuts a longer text there, so an IPTC value of exactly this length that
// begins the XMP one is that XMP value cut short.
constexpr qsizetype kIptcCaptionBytes = 2000;
constexpr qsizetype kIptcKeywordBytes = 64;

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

bool isDescription(const QString& text) {
    return !isBlank(text) && !isCameraPlaceholder(text);
}

QString uncut(const QString& iptc, const QString& xmp, qsizetype limit) {
    const QByteArray iptcBytes = iptc.toUtf8();
    const QByteArray xmpBytes = xmp.toUtf8();
    // A 2000-byte IPTC caption equal to the first 2000 bytes of a 2500-byte XMP caption gives the
    // XMP text. At 1999 bytes, or when the XMP text begins differently, the IPTC caption stands.
    if (iptcBytes.size() == limit && xmpBytes.size() > limit && xmpBytes.startsWith(iptcBytes))
        return xmp;
    return iptc;
}

QStringList uncut(const QStringList& iptc, const QStringList& xmp) {
    QStringList whole = iptc;
    // Keywords are paired by position; IPTC keywords beyond the end of the XMP list are kept as
    // they are.
    for (qsizetype i = 0; i < whole.size() && i < xmp.size(); ++i)
        whole[i] = uncut(whole[i], xmp[i], kIptcKeywordBytes);
    return whole;
}

QStringList keywordsOf(const QStringList& stored) {
    QStringList keywords;
    for (const QString& keyword : stored) {
        if (!isBlank(keyword))
            keywords.append(keyword.trimmed());
    }
    return keywords;
}

// Descriptions skip blanks and camera placeholders, while titles skip only blanks. Both are
// returned untrimmed, unlike keywords.
QString firstDescription(std::initializer_list<QString> candidates) {
    for (const QString& candidate : candidates) {
        if (isDescription(candidate))
            return candidate;
    }
    return {};
}

QString firstTitle(std::initializer_list<QString> candidates) {
    for (const QString& candidate : candidates) {
        if (!isBlank(candidate))
            return candidate;
    }
    return {};
}

QStringList firstKeywords(std::initializer_list<QStringList> candidates) {
    for (const QStringList& candidate : candidates) {
        // A list counts only when at least one keyword is not blank, so an all-blank IPTC list
        // falls through to the next source.
        QStringList keywords = keywordsOf(candidate);
        if (!keywords.isEmpty())
            return keywords;
    }
    return {};
}

} // namespace

PhotoTexts textsFrom(const platform::EmbeddedMetadata& m) {
    PhotoTexts texts;
    texts.title = firstTitle({m.xmpTitle, m.iptcObjectName, m.xpTitle});
    if (m.iptcChangedSinceXmp) {
        texts.description = firstDescription(
            {m.exifDescription, uncut(m.iptcCaption, m.xmpDescription, kIptcCaptionBytes),
             m.xmpDescription, m.xpComment});
        texts.keywords =
            firstKeywords({uncut(m.iptcKeywords, m.xmpSubject), m.xmpSubject, m.xpKeywords});
    } else {
        texts.description =
            firstDescription({m.exifDescription, m.xmpDescription, m.iptcCaption, m.xpComment});
        texts.keywords = firstKeywords({m.xmpSubject, m.iptcKeywords, m.xpKeywords});
    }
    return texts;
}

PhotoTexts readPhotoTexts(const QString& path) {
    return textsFrom(platform::readEmbeddedMetadata(path));
}

} // namespace photos
