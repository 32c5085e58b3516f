/*
 * Tests how a photo's title, description and keywords are read, in two layers.
 * platform::readEmbeddedMetadata and embeddedMetadataOf gather each standard's raw fields (EXIF,
 * Windows XP tags, IPTC, XMP), and photos::textsFrom and readPhotoTexts choose which of those
 * values counts. Each data-driven slot pairs a *_data method that adds rows with a test method
 * that fetches them by column name, so names and types must match between the two. Some rows read
 * photos from the fixtures folder. Others build PNG, WebP and TIFF bytes in memory to reach size
 * limits and damaged input, or feed raw bytes to the metadata_text decoders and
 * metadataBlocksWithin.
 */
#include "photos/photo_texts.h"
#include "platform/metadata/block_sizes.h"
#include "platform/metadata/embedded_metadata.h"
#include "platform/metadata/metadata_text.h"
#include "tests/metadata/metadata_fixtures.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

// Both types serve as QTest data columns and QFETCH targets, which requires them to be registered
// as metatypes.
Q_DECLARE_METATYPE(photos::PhotoTexts)
Q_DECLARE_METATYPE(platform::EmbeddedMetadata)

namespace {

// Returns an empty array when the file cannot be opened, so callers check isEmpty instead of
// getting an error.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A PNG chunk; the CRC is left at zero, which none of the readers checks.
QByteArray pngChunk(QByteArrayView type, QByteArrayView data) {
    // Lays out the length (4 bytes big-endian, counting the data only), then the type, the data
    // and four zero bytes in the CRC's place; e.g. type iTXt with 100 data bytes gives 4+4+100+4 =
    // 112 bytes.
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += type;
    chunk += data;
    chunk += QByteArray(4, '\0');
    return chunk;
}

// An XMP packet with a title, padded with blanks (as writers leave room for
// edits) to about `size` bytes.
QByteArray xmpPacket(qsizetype size) {
    QByteArray packet =
        "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
        "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:title><rdf:Alt><rdf:li "
        "xml:lang='x-default'>Velk\xC3\xBD</rdf:li></rdf:Alt></dc:title></rdf:Description>"
        "</rdf:RDF></x:xmpmeta>\n";
    // Padding comes in 100-byte lines (99 blanks and a newline), so a packet that starts below
    // size ends between size and size+99 bytes before the closing marker is added; a size under
    // the header's own length adds no padding.
    while (packet.size() < size)
        packet += QByteArray(99, ' ') + '\n';
    return packet + "<?xpacket end='w'?>";
}

// A PNG fixture with an XMP packet of about `size` bytes in an iTXt chunk
// right after its header chunk.
QByteArray pngWithXmp(qsizetype size) {
    const QByteArray png = fileBytes(fixtures::metadataPhoto("exif_xmp.png"));
    // After the keyword, the five NUL bytes stand for the iTXt keyword terminator, the compression
    // flag and method (uncompressed), and the ends of the empty language tag and translated
    // keyword.
    const QByteArray text = QByteArray("XML:com.adobe.xmp") + QByteArray(5, '\0') + xmpPacket(size);
    // 8 bytes of PNG signature plus the header chunk's 4+4+13+4 = 25 bytes, so the new chunk sits
    // right after the header chunk, before everything else the fixture holds.
    constexpr qsizetype kAfterHeader = 8 + 25;
    return png.first(kAfterHeader) + pngChunk("iTXt", text) + png.sliced(kAfterHeader);
}

// Starts from a default EmbeddedMetadata and lets the lambda set only the fields a row needs; the
// lambda runs before this returns, so rows may capture locals such as longXmp by reference.
platform::EmbeddedMetadata metadata(const std::function<void(platform::EmbeddedMetadata&)>& fill) {
    platform::EmbeddedMetadata m;
    fill(m);
    return m;
}

} // namespace

// QTest runs each private slot; a slot with an X_data sibling runs once per row that sibling adds.
class PhotoTextsTest : public QObject {
    Q_OBJECT

private slots:
    void fromFilesExiftoolWrote_data();
    void fromFilesExiftoolWrote();
    void everyStandardInCzech();
    void whichValueCounts_data();
    void whichValueCounts();
    void textsAsTheStandardsStoreThem_data();
    void textsAsTheStandardsStoreThem();
    void blockSizesFromTheContainers_data();
    void blockSizesFromTheContainers();
    void aHugeXmpPacketGivesNothing();
    void damagedFilesGiveNothingOrWhatSurvived();
    void unreadableFilesGiveNothing();
};

// The expected values are exiftool's own reading of each file
// (fixtures/READINGS.txt: "exiftool -use MWG -s -Description -Keywords" and
// the title's sources "-XMP-dc:Title -IPTC:ObjectName -XPTitle"), except
// where this program reads more on purpose: a camera's placeholder counts as
// no description, Windows' XP tags fill in what the standards leave empty,
// and keywords are trimmed.
void PhotoTextsTest::fromFilesExiftoolWrote_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<photos::PhotoTexts>("texts");

    // Each row is named by its file and carries the fixture's full path with the expected title,
    // description and keywords.
    const auto row = [](const char* file, const QString& title, const QString& description,
                        const QStringList& keywords) {
        QTest::newRow(file) << fixtures::metadataPhoto(file)
                            << photos::PhotoTexts{title, description, keywords};
    };
    row("all_three.jpg", u"Sněžka"_qs, u"Sněžka při západu slunce"_qs,
        {u"hory"_qs, u"Krkonoše"_qs});
    row("only_exif.jpg", {}, u"Jen v EXIF"_qs, {});
    row("only_iptc.jpg", u"Titulek z IPTC"_qs, u"Popis z IPTC"_qs, {u"řeka"_qs, u"most"_qs});
    row("xmp_iptc_disagree.jpg", u"Titulek XMP"_qs, u"Popis XMP"_qs, {u"xmp"_qs});
    row("iptc_changed_after_xmp.jpg", {}, u"Opravený popis"_qs, {u"opravené"_qs});
    row("in_step_by_digest.jpg", {}, u"Popis XMP"_qs, {u"xmp"_qs});
    // exiftool wrote the digest of the IPTC without the padding its TIFF tag
    // has, and reads it back as out of step (as it warns when writing).
    row("in_step_by_digest.tif", {}, u"Popis IPTC"_qs, {u"iptc"_qs});
    // exiftool: "OLYMPUS DIGITAL CAMERA".
    row("camera_placeholder.jpg", {}, u"Kočka na plotě"_qs, {});
    // exiftool: "HORY,  sníh , Krkonoše, hory".
    row("keywords_case.jpg", {}, {}, {u"HORY"_qs, u"sníh"_qs, u"Krkonoše"_qs, u"hory"_qs});
    row("czech_everywhere.jpg", u"Kůň v XMP"_qs, u"Žluťoučký kůň v EXIF"_qs,
        {u"žížala"_qs, u"ňadro"_qs});
    // exiftool: no description and no keywords (XP tags are none of the three standards).
    row("xp_only.jpg", u"Název z Windows"_qs, u"Komentář z Windows"_qs,
        {u"les"_qs, u"louka"_qs, u"pole"_qs});
    row("outside_1250.jpg", u"Tokio 東京"_qs, u"Fuji ✓"_qs, {u"sakura 桜"_qs});
    row("xmp.heic", u"Telefon"_qs, u"Fotka z telefonu"_qs, {u"mobil"_qs, u"léto"_qs});
    row("exif_xmp.png", u"Obrázek PNG"_qs, u"PNG s EXIF"_qs, {u"png"_qs});
    row("iptc_xmp.tif", u"Sken TIFF"_qs, u"Sken z alba"_qs, {u"sken"_qs, u"album"_qs});
    row("xmp.webp", u"Web"_qs, u"Obrázek WebP"_qs, {u"web"_qs});
    // The description is 160 copies of one sentence, and the row expects it back whole, so nothing
    // between file and result may shorten a long description.
    QString river;
    for (int i = 0; i < 160; ++i)
        river += u"Řeka se vlévá do moře, vítr čeří hladinu. "_qs;
    row("too_long.jpg", {}, river, {});
}

void PhotoTextsTest::fromFilesExiftoolWrote() {
    QFETCH(QString, file);
    QFETCH(photos::PhotoTexts, texts);
    // Fields are compared one at a time so that a failure names the field that differs.
    const photos::PhotoTexts read = photos::readPhotoTexts(file);
    QCOMPARE(read.title, texts.title);
    QCOMPARE(read.description, texts.description);
    QCOMPARE(read.keywords, texts.keywords);
}

// Each standard's own coding: EXIF's ASCII as UTF-8, the XP tags in
// UTF-16LE, IPTC in the UTF-8 its envelope names, XMP in UTF-8.
void PhotoTextsTest::everyStandardInCzech() {
    // Reads the raw per-standard fields, before any choice between them, from a fixture that
    // carries Czech text in every standard.
    const platform::EmbeddedMetadata m =
        platform::readEmbeddedMetadata(fixtures::metadataPhoto("czech_everywhere.jpg"));
    QCOMPARE(m.exifDescription, u"Žluťoučký kůň v EXIF"_qs);
    QCOMPARE(m.xpTitle, u"Ďábelské ódy ve Windows"_qs);
    QCOMPARE(m.xpComment, u"Úpěl ve Windows"_qs);
    QCOMPARE(m.xpKeywords, (QStringList{u"čáp"_qs, u"ďatel"_qs}));
    QCOMPARE(m.iptcObjectName, u"Příliš žluťoučký"_qs);
    QCOMPARE(m.iptcCaption, u"Úpěl ďábelské ódy v IPTC"_qs);
    QCOMPARE(m.iptcKeywords, (QStringList{u"šťovík"_qs, u"řepa"_qs}));
    QCOMPARE(m.xmpTitle, u"Kůň v XMP"_qs);
    QCOMPARE(m.xmpDescription, u"Ódy v XMP"_qs);
    QCOMPARE(m.xmpSubject, (QStringList{u"žížala"_qs, u"ňadro"_qs}));
    // The flag is false here and true for the fixture whose IPTC was edited after its XMP;
    // textsFrom uses it to let IPTC win over XMP, as the whichValueCounts rows show.
    QVERIFY(!m.iptcChangedSinceXmp);
    QVERIFY(platform::readEmbeddedMetadata(fixtures::metadataPhoto("iptc_changed_after_xmp.jpg"))
                .iptcChangedSinceXmp);
}

void PhotoTextsTest::whichValueCounts_data() {
    using M = platform::EmbeddedMetadata;
    QTest::addColumn<platform::EmbeddedMetadata>("read");
    QTest::addColumn<photos::PhotoTexts>("texts");

    // 2100 ASCII characters, so the byte count equals the length and the first 2000 characters are
    // exactly what a 2000-byte IPTC caption holds.
    const QString longXmp = QString(2100, u'a');
    // The EXIF description wins over IPTC and XMP, even when the IPTC is marked as changed since
    // the XMP.
    QTest::newRow("EXIF before the others") << metadata([](M& m) {
        m.exifDescription = u"exif"_qs;
        m.iptcCaption = u"iptc"_qs;
        m.xmpDescription = u"xmp"_qs;
        m.iptcChangedSinceXmp = true;
    }) << photos::PhotoTexts{{}, u"exif"_qs, {}};
    QTest::newRow("a blank EXIF counts as none") << metadata([](M& m) {
        m.exifDescription = u"   \t"_qs;
        m.xmpDescription = u"xmp"_qs;
    }) << photos::PhotoTexts{{}, u"xmp"_qs, {}};
    // Trailing blanks are ignored when matching a known camera placeholder, so the placeholder
    // counts as no description and the IPTC caption is used.
    QTest::newRow("a padded placeholder counts as none") << metadata([](M& m) {
        m.exifDescription = u"SONY DSC        "_qs;
        m.iptcCaption = u"iptc"_qs;
    }) << photos::PhotoTexts{{}, u"iptc"_qs, {}};
    // A placeholder is dropped wherever it appears: in EXIF, in XMP and in the XP comment (there
    // with a leading blank), which leaves an empty PhotoTexts.
    QTest::newRow("placeholders wherever they were copied") << metadata([](M& m) {
        m.exifDescription = u"OLYMPUS DIGITAL CAMERA"_qs;
        m.xmpDescription = u"OLYMPUS DIGITAL CAMERA"_qs;
        m.xpComment = u" Exif_JPEG_PICTURE"_qs;
    }) << photos::PhotoTexts{};
    QTest::newRow("a placeholder inside a real description is kept")
        << metadata([](M& m) { m.xmpDescription = u"SONY DSC na výletě"_qs; })
        << photos::PhotoTexts{{}, u"SONY DSC na výletě"_qs, {}};
    // Without the changed flag, both description and keywords come from XMP.
    QTest::newRow("XMP before IPTC without a digest") << metadata([](M& m) {
        m.iptcCaption = u"iptc"_qs;
        m.iptcKeywords = {u"i"_qs};
        m.xmpDescription = u"xmp"_qs;
        m.xmpSubject = {u"x"_qs};
    }) << photos::PhotoTexts{{}, u"xmp"_qs, {u"x"_qs}};
    QTest::newRow("IPTC changed after the XMP wins") << metadata([](M& m) {
        m.iptcCaption = u"iptc"_qs;
        m.iptcKeywords = {u"i"_qs};
        m.xmpDescription = u"xmp"_qs;
        m.xmpSubject = {u"x"_qs};
        m.iptcChangedSinceXmp = true;
    }) << photos::PhotoTexts{{}, u"iptc"_qs, {u"i"_qs}};
    // The flag lets IPTC win field by field: the title comes from IPTC's object name, while
    // description and keywords, which IPTC lacks, still come from XMP.
    QTest::newRow("changed IPTC without the field leaves the XMP") << metadata([](M& m) {
        m.iptcObjectName = u"jen titulek"_qs;
        m.xmpDescription = u"xmp"_qs;
        m.xmpSubject = {u"x"_qs};
        m.iptcChangedSinceXmp = true;
    }) << photos::PhotoTexts{u"jen titulek"_qs, u"xmp"_qs, {u"x"_qs}};
    // An IPTC caption that equals the first 2000 bytes of the XMP description counts as the XMP
    // text cut to IPTC's size, so the full XMP text is kept despite the flag; the next row's
    // caption of other content stays.
    QTest::newRow("IPTC cut at its 2000 bytes is the XMP's") << metadata([&longXmp](M& m) {
        m.iptcCaption = longXmp.first(2000);
        m.xmpDescription = longXmp;
        m.iptcChangedSinceXmp = true;
    }) << photos::PhotoTexts{{}, longXmp, {}};
    QTest::newRow("IPTC of 2000 bytes of its own stays") << metadata([&longXmp](M& m) {
        m.iptcCaption = QString(2000, u'b');
        m.xmpDescription = longXmp;
        m.iptcChangedSinceXmp = true;
    }) << photos::PhotoTexts{{}, QString(2000, u'b'), {}};
    // Keywords are matched one by one: the 64-byte IPTC keyword is a prefix of the 70-byte XMP one
    // and gives way to it, while jiné differs from jine and stays as IPTC wrote it.
    QTest::newRow("a keyword cut at 64 bytes is the XMP's") << metadata([](M& m) {
        m.iptcKeywords = {QString(64, u'k'), u"jiné"_qs};
        m.xmpSubject = {QString(70, u'k'), u"jine"_qs};
        m.iptcChangedSinceXmp = true;
    }) << photos::PhotoTexts{{}, {}, {QString(70, u'k'), u"jiné"_qs}};
    // An XMP subject holding only blanks counts as no keywords, so all three XP fields fill in.
    QTest::newRow("XP tags only where the standards say nothing") << metadata([](M& m) {
        m.xpTitle = u"xp titulek"_qs;
        m.xpComment = u"xp popis"_qs;
        m.xpKeywords = {u"a"_qs, u"b"_qs};
        m.xmpSubject = {u"  "_qs};
    }) << photos::PhotoTexts{u"xp titulek"_qs, u"xp popis"_qs, {u"a"_qs, u"b"_qs}};
    QTest::newRow("XP tags behind the standards") << metadata([](M& m) {
        m.xpTitle = u"xp titulek"_qs;
        m.xpComment = u"xp popis"_qs;
        m.xpKeywords = {u"a"_qs};
        m.iptcObjectName = u"iptc titulek"_qs;
        m.iptcCaption = u"iptc popis"_qs;
        m.iptcKeywords = {u"i"_qs};
    }) << photos::PhotoTexts{u"iptc titulek"_qs, u"iptc popis"_qs, {u"i"_qs}};
    // Title order is XMP, IPTC, Windows; the blank XMP title gives way to IPTC, and the XP title
    // is never reached.
    QTest::newRow("title: XMP, then IPTC, then Windows; blank ones skipped") << metadata([](M& m) {
        m.xmpTitle = u" "_qs;
        m.iptcObjectName = u"iptc"_qs;
        m.xpTitle = u"xp"_qs;
    }) << photos::PhotoTexts{u"iptc"_qs, {}, {}};
    // Title and description keep their blanks and line breaks; only keywords are trimmed, and
    // empty or blank ones are dropped.
    QTest::newRow("texts as written, keywords trimmed and blank ones dropped")
        << metadata([](M& m) {
               m.xmpTitle = u" Titulek "_qs;
               m.xmpDescription = u"Popis\nna dva řádky "_qs;
               m.xmpSubject = {u" a "_qs, u""_qs, u"\t"_qs, u"b"_qs};
           })
        << photos::PhotoTexts{u" Titulek "_qs, u"Popis\nna dva řádky "_qs, {u"a"_qs, u"b"_qs}};
}

void PhotoTextsTest::whichValueCounts() {
    QFETCH(platform::EmbeddedMetadata, read);
    QFETCH(photos::PhotoTexts, texts);
    // textsFrom works on metadata that has already been read, so these rows test the choice
    // without touching any file.
    const photos::PhotoTexts counted = photos::textsFrom(read);
    QCOMPARE(counted.title, texts.title);
    QCOMPARE(counted.description, texts.description);
    QCOMPARE(counted.keywords, texts.keywords);
}

void PhotoTextsTest::textsAsTheStandardsStoreThem_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("codedCharacterSet");
    QTest::addColumn<QString>("text");

    // Valid UTF-8 is read as UTF-8.
    QTest::newRow("ASCII: valid UTF-8") << u"utf8"_qs
                                        << QByteArray("\xC5\x99"
                                                      "eka")
                                        << QByteArray() << u"řeka"_qs;
    // Bytes that are not valid UTF-8 are read in the Windows Latin-1 set, where the 0x80–0x9F
    // range gives € and typographic quotes, as the expected text shows, not control characters.
    QTest::newRow("ASCII: Windows Latin-1") << u"utf8"_qs
                                            << QByteArray("caf\xE9 \x80 \x84"
                                                          "a\x93")
                                            << QByteArray() << u"café € „a“"_qs;
    // Everything from the first NUL on is dropped, so def never appears.
    QTest::newRow("ASCII: ends at NUL")
        << u"nul"_qs << QByteArray("abc\0\0def", 8) << QByteArray() << u"abc"_qs;
    // The UTF-16LE text stops at the first NUL code unit, and the x after it is ignored.
    QTest::newRow("XP: UTF-16LE to NUL") << u"utf16"_qs
                                         << QByteArray("\x59\x01"
                                                       "e\0k\0a\0\0\0x\0",
                                                       12)
                                         << QByteArray() << u"řeka"_qs;
    // A trailing odd byte cannot form a code unit and is dropped.
    QTest::newRow("XP: odd byte dropped")
        << u"utf16"_qs << QByteArray("a\0b", 3) << QByteArray() << u"a"_qs;
    QTest::newRow("IPTC: UTF-8 named")
        << u"iptc"_qs << QByteArray("\xC5\x99") << QByteArray("\x1b%G") << u"ř"_qs;
    // A named set wins over a guess: these two bytes are valid UTF-8, but because Latin-1 is named
    // they are read as two Latin-1 characters.
    QTest::newRow("IPTC: Latin-1 named, though valid UTF-8")
        << u"iptc"_qs << QByteArray("\xC3\xA9") << QByteArray("\x1b-A") << u"Ã©"_qs;
    QTest::newRow("IPTC: Latin-2 named")
        << u"iptc"_qs << QByteArray("\xF8\xE1") << QByteArray("\x1b.B") << u"řá"_qs;
    // With no set named, valid UTF-8 is read as UTF-8 (this row) and anything else as Latin-1 (the
    // next row).
    QTest::newRow("IPTC: none named, UTF-8")
        << u"iptc"_qs << QByteArray("\xC5\xBE") << QByteArray() << u"ž"_qs;
    QTest::newRow("IPTC: none named, Latin-1")
        << u"iptc"_qs << QByteArray("\xE9t\xE9") << QByteArray() << u"été"_qs;
    // A set that iptcText does not know is handled as if none were named, so the byte, invalid as
    // UTF-8, falls back to Latin-1.
    QTest::newRow("IPTC: an unknown set")
        << u"iptc"_qs << QByteArray("\xE9") << QByteArray("\x1b(J") << u"é"_qs;
}

void PhotoTextsTest::textsAsTheStandardsStoreThem() {
    namespace decode = platform::metadata_text;
    QFETCH(QString, how);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, codedCharacterSet);
    QFETCH(QString, text);
    // The how column picks the decoder: utf8 goes to utf8OrLatin1, nul cuts at untilNul first,
    // utf16 goes to utf16le, and anything else goes to iptcText with the row's coded character
    // set.
    if (how == u"utf8")
        QCOMPARE(decode::utf8OrLatin1(bytes), text);
    else if (how == u"nul")
        QCOMPARE(decode::utf8OrLatin1(decode::untilNul(bytes)), text);
    else if (how == u"utf16")
        QCOMPARE(decode::utf16le(bytes), text);
    else
        QCOMPARE(decode::iptcText(bytes, codedCharacterSet), text);
}

void PhotoTextsTest::blockSizesFromTheContainers_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("within");

    // The eight-byte PNG signature; each row adds one chunk header whose declared length is far
    // beyond the 16 bytes that follow, so the check goes by the declared length, not by the bytes
    // present.
    const QByteArray png("\x89PNG\r\n\x1a\n");
    const auto pngDeclaring = [&png](QByteArrayView type, quint32 length) {
        QByteArray chunk(4, '\0');
        qToBigEndian(length, chunk.data());
        return png + chunk + type.toByteArray() + QByteArray(16, 'x');
    };
    // A text chunk of exactly kMaxXmpBytes is within the limit; one byte more is not.
    QTest::newRow("PNG text at the limit") << pngDeclaring("iTXt", platform::kMaxXmpBytes) << true;
    QTest::newRow("PNG text beyond") << pngDeclaring("iTXt", platform::kMaxXmpBytes + 1) << false;
    QTest::newRow("PNG compressed text beyond") << pngDeclaring("zTXt", 0xFFFFFFFF) << false;
    QTest::newRow("PNG EXIF beyond") << pngDeclaring("eXIf", 0x7FFFFFFF) << false;
    // Pixel data chunks are not limited, whatever length they declare.
    QTest::newRow("PNG pixels of any size") << pngDeclaring("IDAT", 0x7FFFFFFF) << true;

    // RIFF with its size field left zero, then WEBP, the chunk's fourcc and the chunk size written
    // little-endian at offset 16 (4+4+4+4), followed by 8 filler bytes.
    const auto webpDeclaring = [](QByteArrayView type, quint32 size) {
        QByteArray file = QByteArray("RIFF") + QByteArray(4, '\0') + "WEBP" + type.toByteArray() +
                          QByteArray(4, '\0');
        qToLittleEndian(size, file.data() + 16);
        return file + QByteArray(8, 'x');
    };
    QTest::newRow("WebP XMP at the limit") << webpDeclaring("XMP ", platform::kMaxXmpBytes) << true;
    QTest::newRow("WebP XMP beyond") << webpDeclaring("XMP ", platform::kMaxXmpBytes + 1) << false;
    QTest::newRow("WebP EXIF beyond") << webpDeclaring("EXIF", 0xFFFFFFF0) << false;

    // Little-endian TIFF, its first directory at 8 with one entry.
    const auto tiffDeclaring = [](quint16 tag, quint16 type, quint32 count) {
        // 26 bytes: an 8-byte header, a 2-byte entry count, one 12-byte entry and a 4-byte
        // next-directory offset; the entry's value field at 18 and the next offset stay zero.
        QByteArray file(8 + 2 + 12 + 4, '\0');
        file.replace(0, 4, QByteArray("II*\0", 4));
        qToLittleEndian(quint32(8), file.data() + 4);
        qToLittleEndian(quint16(1), file.data() + 8);
        qToLittleEndian(tag, file.data() + 10);
        qToLittleEndian(type, file.data() + 12);
        qToLittleEndian(count, file.data() + 14);
        return file;
    };
    QTest::newRow("TIFF XMP at the limit") << tiffDeclaring(700, 1, platform::kMaxXmpBytes) << true;
    QTest::newRow("TIFF XMP beyond") << tiffDeclaring(700, 1, platform::kMaxXmpBytes + 1) << false;
    // Type 4 entries take four bytes each, so kMaxXmpBytes / 4 + 1 of them exceed the limit by one
    // to four bytes; e.g. a limit of 1000 gives 251 × 4 = 1004.
    QTest::newRow("TIFF IPTC as LONGs beyond")
        << tiffDeclaring(33723, 4, platform::kMaxXmpBytes / 4 + 1) << false;
    // Strip offsets point at image data and are not limited, however many there are.
    QTest::newRow("TIFF strips of any size") << tiffDeclaring(273, 4, 0x40000000) << true;
    // A big-endian header that points its first directory far past the file's end declares no
    // block, so it counts as within; so does a PNG cut inside a chunk header.
    QTest::newRow("TIFF directory beyond the file")
        << QByteArray("MM\0*\x7F\xFF\xFF\xFF", 8) << true;
    QTest::newRow("PNG cut in a chunk header") << png + QByteArray("\0\0", 2) << true;
}

void PhotoTextsTest::blockSizesFromTheContainers() {
    QFETCH(QByteArray, file);
    QFETCH(bool, within);
    QCOMPARE(platform::metadataBlocksWithin(file, platform::kMaxXmpBytes), within);
}

// The 4096-byte margins exceed the packet's overshoot (up to 99 bytes of padding, the closing
// marker and the chunk framing), so the first file is surely under the limit and the second surely
// over.
void PhotoTextsTest::aHugeXmpPacketGivesNothing() {
    // Just under the limit the packet is read (the test is not empty) ...
    QCOMPARE(platform::embeddedMetadataOf(pngWithXmp(platform::kMaxXmpBytes - 4096)).xmpTitle,
             u"Velký"_qs);
    // ... and above it nothing of the file, not even its EXIF.
    QCOMPARE(platform::embeddedMetadataOf(pngWithXmp(platform::kMaxXmpBytes + 4096)),
             platform::EmbeddedMetadata());
}

// Cut short or with bytes changed, every file reads without a crash or an
// exception; a file cut inside its first bytes gives nothing.
void PhotoTextsTest::damagedFilesGiveNothingOrWhatSurvived() {
    // Together these cover JPEG, HEIC, PNG, TIFF and WebP.
    const char* files[] = {
        "all_three.jpg", "czech_everywhere.jpg", "xp_only.jpg", "xmp.heic",
        "exif_xmp.png",  "iptc_xmp.tif",         "xmp.webp",    "iptc_changed_after_xmp.jpg"};
    for (const char* name : files) {
        const QByteArray whole = fileBytes(fixtures::metadataPhoto(name));
        // An empty read would make the loop below run zero times and pass without testing
        // anything.
        QVERIFY2(!whole.isEmpty(), name);
        // Twelve bytes are too few for anything to be found, so the result must equal
        // default-constructed metadata.
        QCOMPARE(platform::embeddedMetadataOf(whole.first(12)), platform::EmbeddedMetadata());
        // Tries every 37th offset: the file cut to that length (at 0 the input is empty), and a
        // copy with the byte there inverted and the byte at (at*7) mod size set to 0xFF; e.g. in a
        // 1000-byte file, offset 148 also changes byte 36. Results are discarded, so only a crash
        // or an exception fails.
        for (qsizetype at = 0; at < whole.size(); at += 37) {
            (void)platform::embeddedMetadataOf(whole.first(at));
            QByteArray changed = whole;
            changed[at] = char(~changed[at]);
            changed[(at * 7) % whole.size()] = '\xFF';
            (void)platform::embeddedMetadataOf(changed);
        }
    }
}

void PhotoTextsTest::unreadableFilesGiveNothing() {
    // Neither a missing file nor the fixtures folder itself (an empty name) yields any text.
    QCOMPARE(photos::readPhotoTexts(fixtures::metadataPhoto("no such photo.jpg")),
             photos::PhotoTexts());
    QCOMPARE(photos::readPhotoTexts(fixtures::metadataPhoto("")), photos::PhotoTexts());
    // /dev/zero reads as an endless run of zero bytes; it too must give an empty result.
    QCOMPARE(photos::readPhotoTexts(QStringLiteral("/dev/zero")), photos::PhotoTexts());
    // A GIF or BMP says nothing, whatever exiv2 might find in it.
    QCOMPARE(platform::embeddedMetadataOf(QByteArray("GIF89a") + QByteArray(64, '\0')),
             platform::EmbeddedMetadata());
}

QTEST_GUILESS_MAIN(PhotoTextsTest)
#include "tst_photo_texts.moc"
