#include "platform/image/heif_items.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace platform {
namespace {

// One box of the ISO base media file format: its four-letter type and what
// follows its header.
struct Box {
    QByteArrayView type;
    QByteArrayView body;
};

std::uint32_t big16(QByteArrayView bytes, qsizetype at) {
    return std::uint32_t(std::uint8_t(bytes[at])) << 8 | std::uint8_t(bytes[at + 1]);
}

std::uint32_t big32(QByteArrayView bytes, qsizetype at) {
    return big16(bytes, at) << 16 | big16(bytes, at + 2);
}

// Reads values one after another; every read past the end fails and leaves
// the reader failed.
class Cursor {
public:
    explicit Cursor(QByteArrayView bytes) : bytes_(bytes) {}

    std::optional<std::uint32_t> read(int width) {
        if (failed_ || bytes_.size() - at_ < width) {
            failed_ = true;
            return std::nullopt;
        }
        const std::uint32_t value = width == 1   ? std::uint8_t(bytes_[at_])
                                    : width == 2 ? big16(bytes_, at_)
                                                 : big32(bytes_, at_);
        at_ += width;
        return value;
    }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
    bool failed_ = false;
};

// The boxes that lie one after another in `bytes`; stops at the first box
// whose size does not fit.
class Boxes {
public:
    explicit Boxes(QByteArrayView bytes) : bytes_(bytes) {}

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
        if (size < std::uint64_t(header) || size > std::uint64_t(left))
            return std::nullopt;
        const Box box{bytes_.sliced(at_ + 4, 4),
                      bytes_.sliced(at_ + header, qsizetype(size) - header)};
        at_ += qsizetype(size);
        return box;
    }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
};

std::optional<QByteArrayView> child(QByteArrayView container, QByteArrayView type) {
    Boxes boxes(container);
    while (const std::optional<Box> box = boxes.next())
        if (box->type == type)
            return box->body;
    return std::nullopt;
}

// A full box starts with its version and flags.
constexpr qsizetype kFullBoxHeader = 4;

QByteArrayView fullBoxContent(QByteArrayView body) {
    return body.size() >= kFullBoxHeader ? body.sliced(kFullBoxHeader) : QByteArrayView();
}

// The property indexes (1-based in 'ipco') associated with the item, in order.
QList<int> propertiesOf(QByteArrayView ipma, std::uint32_t itemId) {
    QList<int> indexes;
    if (ipma.size() < kFullBoxHeader)
        return indexes;
    const int version = std::uint8_t(ipma[0]);
    const bool wideIndexes = (std::uint8_t(ipma[3]) & 1) != 0;
    Cursor cursor(ipma.sliced(kFullBoxHeader));
    const std::optional<std::uint32_t> entries = cursor.read(4);
    for (std::uint32_t e = 0; entries && e < *entries; ++e) {
        const std::optional<std::uint32_t> item = cursor.read(version < 1 ? 2 : 4);
        const std::optional<std::uint32_t> count = cursor.read(1);
        if (!item || !count)
            break;
        for (std::uint32_t a = 0; a < *count; ++a) {
            const std::optional<std::uint32_t> association = cursor.read(wideIndexes ? 2 : 1);
            if (!association)
                return indexes;
            if (*item == itemId)
                indexes.append(int(*association & (wideIndexes ? 0x7fffu : 0x7fu)));
        }
    }
    return indexes;
}

// The properties associated with the item, in order.
QList<Box> itemProperties(QByteArrayView iprp, std::uint32_t itemId) {
    QList<Box> found;
    const std::optional<QByteArrayView> ipco = child(iprp, "ipco");
    if (!ipco)
        return found;
    QList<int> associated;
    Boxes children(iprp);
    while (const std::optional<Box> box = children.next())
        if (box->type == "ipma")
            associated += propertiesOf(box->body, itemId);
    QList<Box> properties;
    Boxes boxes(*ipco);
    while (const std::optional<Box> property = boxes.next())
        properties.append(*property);
    for (const int index : associated)
        if (index >= 1 && index <= properties.size() && !properties[index - 1].body.isEmpty())
            found.append(properties[index - 1]);
    return found;
}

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
    for (const Box& property : properties) {
        if (property.type == "hvcC" && property.body.size() > 16) {
            constexpr Chroma kByIdc[] = {Chroma::Grey, Chroma::Half, Chroma::HalfAcross,
                                         Chroma::Full};
            return kByIdc[std::uint8_t(property.body[16]) & 3];
        }
        if (property.type == "av1C" && property.body.size() > 2) {
            const int flags = std::uint8_t(property.body[2]);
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

// The identifiers a reference box lists, as far as the box holds them: how
// many, and the first.
std::pair<int, std::optional<std::uint32_t>> derivedFrom(QByteArrayView iref,
                                                         std::uint32_t itemId) {
    if (iref.size() < kFullBoxHeader)
        return {0, std::nullopt};
    const int idWidth = std::uint8_t(iref[0]) == 0 ? 2 : 4;
    qint64 count = 0;
    std::optional<std::uint32_t> first;
    Boxes references(fullBoxContent(iref));
    while (const std::optional<Box> reference = references.next()) {
        if (reference->type != "dimg")
            continue;
        Cursor cursor(reference->body);
        const std::optional<std::uint32_t> from = cursor.read(idWidth);
        const std::optional<std::uint32_t> declared = cursor.read(2);
        if (!from || !declared || *from != itemId)
            continue;
        const qint64 present = (reference->body.size() - idWidth - 2) / idWidth;
        if (!first && *declared > 0 && present > 0)
            first = cursor.read(idWidth);
        count += std::min<qint64>(*declared, present);
    }
    return {int(std::min<qint64>(count, std::numeric_limits<int>::max())), first};
}

} // namespace

HeifItemFacts heifItemFacts(QByteArrayView file, std::uint32_t itemId) {
    HeifItemFacts facts;
    const std::optional<QByteArrayView> meta = child(file, "meta");
    if (!meta)
        return facts;
    const QByteArrayView content = fullBoxContent(*meta);
    const std::optional<QByteArrayView> iprp = child(content, "iprp");
    if (iprp) {
        const QList<Box> properties = itemProperties(*iprp, itemId);
        addTransformations(properties, facts);
        facts.chroma = chromaOf(properties);
    }
    if (const std::optional<QByteArrayView> iref = child(content, "iref")) {
        const auto [count, first] = derivedFrom(*iref, itemId);
        facts.derivedFrom = count;
        if (iprp && first && facts.chroma == Chroma::Unknown)
            facts.chroma = chromaOf(itemProperties(*iprp, *first));
    }
    return facts;
}

} // namespace platform
