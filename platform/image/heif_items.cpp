/*
 * Gathers facts about one item of a HEIF file held in memory: its type, the properties associated
 * with it, its coded picture and the items it is derived from. It also estimates how many items
 * the file declares and reads an item's grid layout. metaOf finds the top-level 'meta' box and
 * splits it into views of its parts (Meta), walking boxes with Boxes and child. The per-item
 * functions then read those views with Cursor, which reads big-endian fields and stays failed once
 * a read runs short. Meta and Box only view `file`'s bytes, so `file` must outlive them; only
 * itemData copies bytes out.
 */
#include "platform/image/heif_items.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <optional>

namespace platform {
namespace {

// One box of the ISO base media file format: its four-letter type and what
// follows its header.
struct Box {
    // The four bytes after the size field, viewed in place.
    QByteArrayView type;
    // Everything after the 8- or 16-byte header up to the box's end; for a full box this still
    // begins with version and flags.
    QByteArrayView body;
};

// The caller must keep `at + 1` inside `bytes`; bytes 0x01 0x02 give 258.
std::uint32_t big16(QByteArrayView bytes, qsizetype at) {
    return std::uint32_t(std::uint8_t(bytes[at])) << 8 | std::uint8_t(bytes[at + 1]);
}

// Joins two 16-bit halves, high first: 00 00 01 00 gives 256.
std::uint32_t big32(QByteArrayView bytes, qsizetype at) {
    return big16(bytes, at) << 16 | big16(bytes, at + 2);
}

// Reads values one after another; every read past the end fails and leaves
// the reader failed.
class Cursor {
public:
    explicit Cursor(QByteArrayView bytes) : bytes_(bytes) {}

    // Width 1 or 2 reads that many bytes and width 4 reads four. Because failure is sticky, a
    // caller may check only the results it needs and still notice an earlier short read.
    std::optional<std::uint32_t> read(int width) {
        if (failed_ || bytes_.size() - at_ < width) {
            failed_ = true;
            return std::nullopt;
        }
        const std::uint32_t value = width == 1   ? std::uint8_t(bytes_[at_])
                                    : width == 2 ? big16(bytes_, at_)
                                                 : big32(bytes_, at_);
        // The position moves only on success.
        at_ += width;
        return value;
    }

    // A field of 0, 4 or 8 bytes, as 'iloc' sizes its offsets and lengths.
    std::optional<std::uint64_t> readSized(int width) {
        // A zero-width field is absent: it yields 0 without consuming bytes, even after a failure.
        if (width == 0)
            return 0;
        // Any other width, such as 2, fails the reader.
        if (width != 4 && width != 8) {
            failed_ = true;
            return std::nullopt;
        }
        // For width 4 this is the whole value; for width 8 it is the high half.
        const std::optional<std::uint32_t> high = read(4);
        if (width == 4 || !high)
            return high;
        const std::optional<std::uint32_t> low = read(4);
        if (!low)
            return std::nullopt;
        // High 1 and low 2 give 4294967298.
        return std::uint64_t(*high) << 32 | *low;
    }

private:
    QByteArrayView bytes_;
    // Offset of the next unread byte.
    qsizetype at_ = 0;
    // Once set, it is never cleared.
    bool failed_ = false;
};

// The boxes that lie one after another in `bytes`; stops at the first box
// whose size does not fit.
class Boxes {
public:
    explicit Boxes(QByteArrayView bytes) : bytes_(bytes) {}

    // A size of 1 means a 64-bit size follows in bytes 8 to 15 and the header is 16 bytes. A size
    // of 0 means the box runs to the end of the view.
    std::optional<Box> next() {
        const qsizetype left = bytes_.size() - at_;
        if (left < 8)
            return std::nullopt;
        std::uint64_t size = big32(bytes_, at_);
        qsizetype header = 8;
        if (size == 1) {
            if (left < 16)
                return std::nullopt;
            size = std::uint64_t(big32(bytes_, at_ + 8)) << 32 | big32(bytes_, at_ + 12);
            header = 16;
        } else if (size == 0) {
            size = std::uint64_t(left); // to the end of what holds it
        }
        // A size below the header or beyond what is left rejects the box without moving `at_`, so
        // every later call also returns nullopt. For example, with 20 bytes left a size of 24
        // stops the walk.
        if (size < std::uint64_t(header) || size > std::uint64_t(left))
            return std::nullopt;
        const Box box{bytes_.sliced(at_ + 4, 4),
                      bytes_.sliced(at_ + header, qsizetype(size) - header)};
        // Skips the whole box, children included, so the next call starts at its sibling.
        at_ += qsizetype(size);
        return box;
    }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
};

// Only direct children are searched, up to the first malformed box; the first match wins.
std::optional<QByteArrayView> child(QByteArrayView container, QByteArrayView type) {
    Boxes boxes(container);
    while (const std::optional<Box> box = boxes.next())
        if (box->type == type)
            return box->body;
    return std::nullopt;
}

// A full box starts with its version and flags.
constexpr qsizetype kFullBoxHeader = 4;

// A body shorter than the four-byte header gives an empty view.
QByteArrayView fullBoxContent(QByteArrayView body) {
    return body.size() >= kFullBoxHeader ? body.sliced(kFullBoxHeader) : QByteArrayView();
}

// The parts of a 'meta' box that tell about its items.
struct Meta {
    QList<Box> properties; // the children of 'ipco', 1-based in associations
    QHash<std::uint32_t, QList<int>> associations; // item -> property indexes, in order
    QByteArrayView iref;                           // its content: the reference boxes
    int irefVersion = 0;                           // 0: identifiers of 16 bits, else of 32
    // Whole bodies, still with full-box headers for 'iloc' and 'iinf'; empty when the box is
    // absent.
    QByteArrayView iloc;
    QByteArrayView idat;
    QByteArrayView iinf;
};

// Every association of every 'ipma' box: the property indexes (1-based in
// 'ipco') of each item, in order.
void addAssociations(QByteArrayView ipma, QHash<std::uint32_t, QList<int>>& associations) {
    // A body without a full-box header adds nothing.
    if (ipma.size() < kFullBoxHeader)
        return;
    const int version = std::uint8_t(ipma[0]);
    // Bit 0 of the low flags byte selects 15-bit indexes in two bytes instead of 7-bit ones in
    // one.
    const bool wideIndexes = (std::uint8_t(ipma[3]) & 1) != 0;
    Cursor cursor(ipma.sliced(kFullBoxHeader));
    const std::optional<std::uint32_t> entries = cursor.read(4);
    for (std::uint32_t e = 0; entries && e < *entries; ++e) {
        const std::optional<std::uint32_t> item = cursor.read(version < 1 ? 2 : 4);
        const std::optional<std::uint32_t> count = cursor.read(1);
        if (!item || !count)
            return;
        // Creates the entry even for a count of zero; a repeated item, in this box or a later one,
        // has its indexes appended after the earlier ones.
        QList<int>& indexes = associations[*item];
        for (std::uint32_t a = 0; a < *count; ++a) {
            const std::optional<std::uint32_t> association = cursor.read(wideIndexes ? 2 : 1);
            if (!association)
                return;
            // The top bit is masked off, so a one-byte 0x83 becomes index 3.
            indexes.append(int(*association & (wideIndexes ? 0x7fffu : 0x7fu)));
        }
    }
}

// Returns nullopt only when `file` has no top-level 'meta'; missing children leave empty views and
// an empty property list.
std::optional<Meta> metaOf(QByteArrayView file) {
    const std::optional<QByteArrayView> meta = child(file, "meta");
    if (!meta)
        return std::nullopt;
    const QByteArrayView content = fullBoxContent(*meta);
    Meta parts;
    if (const std::optional<QByteArrayView> iref = child(content, "iref");
        iref && iref->size() >= kFullBoxHeader) {
        parts.irefVersion = std::uint8_t((*iref)[0]);
        parts.iref = fullBoxContent(*iref);
    }
    parts.iloc = child(content, "iloc").value_or(QByteArrayView());
    parts.idat = child(content, "idat").value_or(QByteArrayView());
    parts.iinf = child(content, "iinf").value_or(QByteArrayView());
    if (const std::optional<QByteArrayView> iprp = child(content, "iprp")) {
        Boxes children(*iprp);
        while (const std::optional<Box> box = children.next()) {
            if (box->type == "ipma")
                addAssociations(box->body, parts.associations);
            else if (box->type == "ipco" && parts.properties.isEmpty()) {
                Boxes properties(box->body);
                while (const std::optional<Box> property = properties.next())
                    parts.properties.append(*property);
            }
        }
    }
    return parts;
}

// The properties associated with the item, in order.
QList<Box> itemProperties(const Meta& meta, std::uint32_t itemId) {
    // Index 0 and indexes beyond the list are skipped, as are properties with empty bodies, so
    // callers may read body[0]. With three properties, indexes {2, 0, 9} yield only the second.
    QList<Box> found;
    for (const int index : meta.associations.value(itemId))
        if (index >= 1 && index <= meta.properties.size() &&
            !meta.properties[index - 1].body.isEmpty())
            found.append(meta.properties[index - 1]);
    return found;
}

// Appends, in property order, {0, low two bits} for each 'irot' and {1, low bit} for each 'imir'.
void addTransformations(const QList<Box>& properties, HeifItemFacts& facts) {
    for (const Box& property : properties) {
        const int value = std::uint8_t(property.body[0]);
        if (property.type == "irot")
            facts.transformations.append({0, value & 3});
        else if (property.type == "imir")
            facts.transformations.append({1, value & 1});
    }
}

using Chroma = HeifItemFacts::Chroma;

// HEVC's chroma_format_idc sits in the 17th byte of 'hvcC'; AV1's monochrome
// and subsampling flags in the third of 'av1C'.
Chroma chromaOf(const QList<Box>& properties) {
    // The first 'hvcC' or 'av1C' decides, whichever comes first.
    for (const Box& property : properties) {
        if (property.type == "hvcC" && property.body.size() > 16) {
            constexpr Chroma kByIdc[] = {Chroma::Grey, Chroma::Half, Chroma::HalfAcross,
                                         Chroma::Full};
            // Byte 16 of 0x01 gives Half.
            return kByIdc[std::uint8_t(property.body[16]) & 3];
        }
        if (property.type == "av1C" && property.body.size() > 2) {
            const int flags = std::uint8_t(property.body[2]);
            // Flags 0x0c give Half, while 0x04 alone gives Unknown.
            const bool grey = flags & 0x10, acrossX = flags & 0x08, acrossY = flags & 0x04;
            return grey                   ? Chroma::Grey
                   : acrossX && acrossY   ? Chroma::Half
                   : acrossX              ? Chroma::HalfAcross
                   : !acrossX && !acrossY ? Chroma::Full
                                          : Chroma::Unknown;
        }
    }
    return Chroma::Unknown;
}

// Only the first 'ispe' counts; none gives an invalid default QSize. A truncated 'ispe' also takes
// the oversized branch below.
QSize storedSizeOf(const QList<Box>& properties) {
    for (const Box& property : properties) {
        if (property.type != "ispe")
            continue;
        Cursor cursor(fullBoxContent(property.body));
        const std::optional<std::uint32_t> width = cursor.read(4);
        const std::optional<std::uint32_t> height = cursor.read(4);
        if (!width || !height || *width > 65535 || *height > 65535)
            return QSize(65536, 65536); // beyond every limit: not a picture to decode
        return QSize(int(*width), int(*height));
    }
    return {};
}

bool hasColourProperty(const QList<Box>& properties) {
    for (const Box& property : properties)
        if (property.type == "colr")
            return true;
    return false;
}

// The start of an item's data, at most `limit` bytes of it, where 'iloc'
// puts it: in the file or in 'idat'. Empty when it lies elsewhere or the
// location does not fit what holds it.
QByteArray itemData(const Meta& meta, QByteArrayView file, std::uint32_t itemId, qsizetype limit) {
    // Needs the full-box header plus the two-byte field of sizes.
    if (meta.iloc.size() < kFullBoxHeader + 2)
        return {};
    const int version = std::uint8_t(meta.iloc[0]);
    // Only versions 0 to 2 are read.
    if (version > 2)
        return {};
    Cursor cursor(fullBoxContent(meta.iloc));
    const std::optional<std::uint32_t> sizes = cursor.read(2);
    if (!sizes)
        return {};
    // Four nibbles, high first: 0x4400 gives offset 4, length 4, base 0 and index 0.
    const int offsetSize = int(*sizes >> 12), lengthSize = int(*sizes >> 8) & 15;
    const int baseSize = int(*sizes >> 4) & 15, indexSize = version > 0 ? int(*sizes & 15) : 0;
    const std::optional<std::uint32_t> count = cursor.read(version < 2 ? 2 : 4);
    for (std::uint32_t i = 0; count && i < *count; ++i) {
        const std::optional<std::uint32_t> id = cursor.read(version < 2 ? 2 : 4);
        // Version 0 has no construction method, so it counts as 0, data in the file.
        const std::optional<std::uint32_t> method = version > 0 ? cursor.read(2) : 0;
        // A short read here surfaces when `extents` is read.
        cursor.read(2); // data_reference_index
        const std::optional<std::uint64_t> base = cursor.readSized(baseSize);
        const std::optional<std::uint32_t> extents = cursor.read(2);
        if (!id || !method || !base || !extents)
            return {};
        QByteArray data;
        for (std::uint32_t e = 0; e < *extents; ++e) {
            // The extent index is read past and not used.
            if (indexSize > 0 && !cursor.readSized(indexSize))
                return {};
            const std::optional<std::uint64_t> offset = cursor.readSized(offsetSize);
            const std::optional<std::uint64_t> length = cursor.readSized(lengthSize);
            if (!offset || !length)
                return {};
            // Other items' extents must still be read to reach the next entry; once `limit` is
            // reached, this item's remaining extents are read but not copied.
            if (*id != itemId || data.size() >= limit)
                continue;
            // Method 0 reads the file and method 1 reads 'idat'. Any other method gives an empty
            // source, which fails the bounds check unless start and length are both zero.
            const QByteArrayView source = (*method & 15) == 0   ? file
                                          : (*method & 15) == 1 ? meta.idat
                                                                : QByteArrayView();
            const std::uint64_t start = *base + *offset;
            if (start > std::uint64_t(source.size()))
                return {};
            const std::uint64_t available = std::uint64_t(source.size()) - start;
            // A length of 0 means to the end of the source.
            const std::uint64_t wanted = *length == 0 ? available : *length;
            if (wanted > available)
                return {};
            // Caps the copy at what `limit` leaves: with a limit of 12, extents of 8 and 10 bytes
            // copy 8, then 4.
            data += source.sliced(
                qsizetype(start),
                qsizetype(std::min<std::uint64_t>(wanted, std::uint64_t(limit - data.size()))));
        }
        // The first entry with this id decides, even when it has no extents.
        if (*id == itemId)
            return data;
    }
    return {};
}

// What the coded picture of an item with these properties says of itself:
// HEVC from its 'hvcC'; AV1 from the sequence header in its 'av1C', else at
// the start of its data.
CodedPicture codedPictureOf(const Meta& meta, QByteArrayView file, std::uint32_t itemId,
                            const QList<Box>& properties) {
    // The first 'hvcC' or 'av1C' decides.
    for (const Box& property : properties) {
        if (property.type == "hvcC")
            return hevcPicture(property.body);
        if (property.type == "av1C") {
            // The four bytes before the configuration's trailing data are skipped. If what follows
            // yields no valid size, the first 1024 bytes of the item's data are tried instead.
            if (property.body.size() > 4)
                if (const CodedPicture inConfiguration = av1Picture(property.body.sliced(4));
                    inConfiguration.size.isValid())
                    return inConfiguration;
            // A sequence header is a few dozen bytes, after a temporal delimiter.
            return av1Picture(itemData(meta, file, itemId, 1024));
        }
    }
    return {};
}

// The item's type, from its entry ('infe' of version 2 or 3) in 'iinf'.
QByteArray itemType(const Meta& meta, std::uint32_t itemId) {
    // 'iinf' of version 0 has a two-byte entry count, later versions a four-byte one; the count is
    // skipped and the entries are found by walking boxes.
    if (meta.iinf.size() < kFullBoxHeader)
        return {};
    const int countWidth = std::uint8_t(meta.iinf[0]) == 0 ? 2 : 4;
    const QByteArrayView entries = fullBoxContent(meta.iinf);
    if (entries.size() < countWidth)
        return {};
    Boxes boxes(entries.sliced(countWidth));
    while (const std::optional<Box> entry = boxes.next()) {
        if (entry->type != "infe" || entry->body.size() < kFullBoxHeader)
            continue;
        const int version = std::uint8_t(entry->body[0]);
        // Entries of versions 0 and 1 carry no item type.
        if (version < 2)
            continue;
        Cursor cursor(fullBoxContent(entry->body));
        const std::optional<std::uint32_t> id = cursor.read(version == 2 ? 2 : 4);
        const std::optional<std::uint32_t> protection = cursor.read(2);
        const std::optional<std::uint32_t> type = cursor.read(4);
        if (id && protection && type && *id == itemId) {
            // Unpacks the four-character code high byte first, so 0x67726964 gives "grid".
            QByteArray name(4, '\0');
            for (int i = 0; i < 4; ++i)
                name[i] = char(*type >> (24 - 8 * i));
            return name;
        }
    }
    return {};
}

// The items a 'dimg' reference of the item names, in order, as far as the
// reference boxes hold them.
QList<std::uint32_t> derivedFrom(const Meta& meta, std::uint32_t itemId) {
    // Reference boxes are plain boxes, so a body starts with the source id. Several 'dimg' boxes
    // for the same item are concatenated, and a truncated list keeps what is present.
    QList<std::uint32_t> ids;
    const int idWidth = meta.irefVersion == 0 ? 2 : 4;
    Boxes references(meta.iref);
    while (const std::optional<Box> reference = references.next()) {
        if (reference->type != "dimg")
            continue;
        Cursor cursor(reference->body);
        const std::optional<std::uint32_t> from = cursor.read(idWidth);
        const std::optional<std::uint32_t> declared = cursor.read(2);
        if (!from || !declared || *from != itemId)
            continue;
        for (std::uint32_t i = 0; i < *declared; ++i) {
            const std::optional<std::uint32_t> to = cursor.read(idWidth);
            if (!to)
                break;
            ids.append(*to);
        }
    }
    return ids;
}

} // namespace

// Without a 'meta' box every field keeps its default.
HeifItemFacts heifItemFacts(QByteArrayView file, std::uint32_t itemId) {
    HeifItemFacts facts;
    const std::optional<Meta> meta = metaOf(file);
    if (!meta)
        return facts;
    facts.type = itemType(*meta, itemId);
    const QList<Box> properties = itemProperties(*meta, itemId);
    addTransformations(properties, facts);
    facts.chroma = chromaOf(properties);
    facts.stored = storedSizeOf(properties);
    facts.colourProperty = hasColourProperty(properties);
    facts.coded = codedPictureOf(*meta, file, itemId, properties);

    const QList<std::uint32_t> ingredients = derivedFrom(*meta, itemId);
    // Counts every referenced id, duplicates included.
    facts.derivedFrom = int(ingredients.size());
    // A grid's tiles share one decoder configuration: it is read once.
    QHash<const char*, CodedPicture> codedByConfiguration;
    for (const std::uint32_t id : ingredients) {
        const QList<Box> own = itemProperties(*meta, id);
        HeifItemFacts::Ingredient ingredient{id, storedSizeOf(own), {}, false};
        const auto configuration = std::find_if(own.cbegin(), own.cend(), [](const Box& box) {
            return box.type == "hvcC" || box.type == "av1C";
        });
        CodedPicture coded;
        // Without a configuration property, codedPictureOf finds nothing and returns an empty
        // picture.
        if (configuration == own.cend())
            coded = codedPictureOf(*meta, file, id, own);
        else if (const auto known = codedByConfiguration.constFind(configuration->body.data());
                 known != codedByConfiguration.cend())
            coded = *known;
        else
            coded = *codedByConfiguration.insert(configuration->body.data(),
                                                 codedPictureOf(*meta, file, id, own));
        ingredient.coded = coded.size;
        // Looks only one level down: whether this ingredient has 'dimg' references of its own.
        ingredient.derived = !derivedFrom(*meta, id).isEmpty();
        // Only the first ingredient fills in chroma and the coded picture, and only where the
        // item's own properties left them unknown or invalid.
        if (facts.ingredients.isEmpty()) {
            if (facts.chroma == Chroma::Unknown)
                facts.chroma = chromaOf(own);
            if (!facts.coded.size.isValid())
                facts.coded = coded;
        }
        facts.ingredients.append(ingredient);
    }
    return facts;
}

// The largest of four counts: iinf's declared count, the boxes iinf holds, iloc's item count and
// the sum of 'ipma' entry counts. For example, if iinf declares 2 but holds 3 boxes, iloc says 5
// and ipma 4, the result is 5.
std::int64_t heifItemCount(QByteArrayView file) {
    const std::optional<QByteArrayView> meta = child(file, "meta");
    if (!meta)
        return 0;
    const QByteArrayView content = fullBoxContent(*meta);
    std::int64_t most = 0;
    if (const std::optional<QByteArrayView> iinf = child(content, "iinf");
        iinf && iinf->size() >= kFullBoxHeader) {
        const int width = std::uint8_t((*iinf)[0]) == 0 ? 2 : 4;
        Cursor cursor(fullBoxContent(*iinf));
        // A count field that runs short counts as 0.
        most = std::max<std::int64_t>(most, cursor.read(width).value_or(0));
        // What libheif reads is the boxes that are there, whatever was declared.
        const QByteArrayView entries =
            fullBoxContent(*iinf).sliced(std::min<qsizetype>(width, fullBoxContent(*iinf).size()));
        std::int64_t present = 0;
        Boxes boxes(entries);
        while (boxes.next())
            ++present;
        most = std::max(most, present);
    }
    if (const std::optional<QByteArrayView> iloc = child(content, "iloc");
        iloc && iloc->size() >= kFullBoxHeader) {
        Cursor cursor(fullBoxContent(*iloc));
        // Skips the field of sizes to reach the item count.
        cursor.read(2);
        most = std::max<std::int64_t>(
            most, cursor.read(std::uint8_t((*iloc)[0]) < 2 ? 2 : 4).value_or(0));
    }
    if (const std::optional<QByteArrayView> iprp = child(content, "iprp")) {
        Boxes children(*iprp);
        std::int64_t associated = 0;
        while (const std::optional<Box> box = children.next())
            if (box->type == "ipma")
                associated += Cursor(fullBoxContent(box->body)).read(4).value_or(0);
        most = std::max(most, associated);
    }
    return most;
}

std::optional<HeifGrid> heifGrid(QByteArrayView file, std::uint32_t itemId) {
    const std::optional<Meta> meta = metaOf(file);
    if (!meta)
        return std::nullopt;
    // Twelve bytes cover the four leading bytes plus two output sizes of up to four bytes each.
    const QByteArray data = itemData(*meta, file, itemId, 12);
    Cursor cursor(data);
    const std::optional<std::uint32_t> version = cursor.read(1);
    const std::optional<std::uint32_t> flags = cursor.read(1);
    const std::optional<std::uint32_t> rows = cursor.read(1);
    const std::optional<std::uint32_t> columns = cursor.read(1);
    // Only version 0 is accepted.
    if (!version || !flags || !rows || !columns || *version != 0)
        return std::nullopt;
    // Bit 0 of the flags selects 32-bit output sizes instead of 16-bit ones.
    const int width = (*flags & 1) ? 4 : 2;
    const std::optional<std::uint32_t> outputWidth = cursor.read(width);
    const std::optional<std::uint32_t> outputHeight = cursor.read(width);
    if (!outputWidth || !outputHeight || *outputWidth > 65535 || *outputHeight > 65535)
        return std::nullopt;
    // Rows and columns are stored minus one: bytes 1 and 2 give 2 rows and 3 columns.
    return HeifGrid{int(*rows) + 1, int(*columns) + 1,
                    QSize(int(*outputWidth), int(*outputHeight))};
}

} // namespace platform
