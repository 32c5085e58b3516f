/*
 * Reads the coded size and colour signalling of a picture from an HEVC 'hvcC' configuration or
 * from AV1 OBUs. Each path finds its parameter block, then walks its fields in order with
 * StreamBits and skips those it does not keep. A result with no size means the block was missing
 * or broke before its size. Once the size is read, a later read failure or an out-of-range field
 * keeps the size and drops only the colour fields.
 */
#include "platform/image/coded_picture.h"

#include <QByteArray>
#include <array>
#include <cstdint>

namespace platform {
namespace {

// Reads bits from the most significant one on. A read past the end fails,
// gives 0 and leaves the reader failed, so a parse runs on to its end and
// its caller looks once.
class StreamBits {
public:
    explicit StreamBits(QByteArrayView bytes) : bytes_(bytes) {}

    // Bits fill value from the most significant end: read(3) over the byte 0xA0 gives 101, that is
    // 5.
    std::uint32_t read(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            if (at_ >= bytes_.size() * 8) {
                failed_ = true;
                return 0;
            }
            const int bit = (std::uint8_t(bytes_[at_ >> 3]) >> (7 - (at_ & 7))) & 1;
            value = value << 1 | std::uint32_t(bit);
            ++at_;
        }
        return value;
    }
    bool flag() { return read(1) != 0; }
    // Reads in chunks of at most 32 bits so that read()'s 32-bit value cannot overflow, and stops
    // once the reader has failed.
    void skip(int count) {
        for (int done = 0; done < count && !failed_; done += 32)
            read(std::min(32, count - done));
    }

    // Exp-Golomb (HEVC's ue(v)); a se(v) is skipped the same way. A code
    // longer than 32 bits is no field of a sequence parameter set.
    std::uint32_t golomb() {
        int zeros = 0;
        while (!failed_ && !flag())
            if (++zeros > 31) {
                failed_ = true;
                return 0;
            }
        // For 00101, two zeros are counted and the next two bits 01 are read, giving 3 + 1 = 4; a
        // single 1 gives 0.
        return (std::uint32_t(1) << zeros) - 1 + read(zeros);
    }

    // AV1's uvlc().
    void skipUvlc() {
        // A code of 32 zeros or more has no value bits to skip.
        int zeros = 0;
        while (!failed_ && !flag())
            ++zeros;
        if (zeros < 32)
            read(zeros);
    }

    bool failed() const { return failed_; }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
    bool failed_ = false;
};

std::uint32_t twoBytes(QByteArrayView bytes, qsizetype at) {
    return std::uint32_t(std::uint8_t(bytes[at])) << 8 | std::uint8_t(bytes[at + 1]);
}

// --- HEVC ---------------------------------------------------------------------

// A NAL unit's payload without its emulation prevention bytes.
QByteArray rbspOf(QByteArrayView nal) {
    QByteArray rbsp;
    rbsp.reserve(nal.size());
    int zeros = 0;
    for (const char c : nal) {
        const auto byte = std::uint8_t(c);
        // A 3 after two zero bytes is dropped and resets the count: 00 00 03 01 becomes 00 00 01.
        if (zeros >= 2 && byte == 3) {
            zeros = 0;
            continue;
        }
        rbsp += c;
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return rbsp;
}

// The first sequence parameter set among the arrays of an 'hvcC' body.
QByteArrayView spsIn(QByteArrayView hvcC) {
    // The count of arrays sits after 22 bytes of fixed fields. Each array is a byte with the NAL
    // type in its low 6 bits, a two-byte unit count, then units that each start with a two-byte
    // length.
    constexpr qsizetype kArrays = 22;
    if (hvcC.size() <= kArrays)
        return {};
    const int arrays = std::uint8_t(hvcC[kArrays]);
    qsizetype at = kArrays + 1;
    for (int a = 0; a < arrays; ++a) {
        if (hvcC.size() - at < 3)
            return {};
        const int type = std::uint8_t(hvcC[at]) & 0x3f;
        const std::uint32_t units = twoBytes(hvcC, at + 1);
        at += 3;
        for (std::uint32_t u = 0; u < units; ++u) {
            if (hvcC.size() - at < 2)
                return {};
            const qsizetype length = twoBytes(hvcC, at);
            at += 2;
            if (hvcC.size() - at < length)
                return {};
            // Type 33 marks a sequence parameter set; more than 2 bytes are needed because
            // parseSps starts after the 2-byte NAL unit header.
            if (type == 33 && length > 2)
                return hvcC.sliced(at, length);
            at += length;
        }
    }
    return {};
}

void skipProfileTierLevel(StreamBits& bits, int subLayers) {
    bits.skip(88 + 8); // general profile, its flags, general_level_idc
    std::array<bool, 8> profile{}, level{};
    for (int i = 0; i < subLayers; ++i) {
        profile[std::size_t(i)] = bits.flag();
        level[std::size_t(i)] = bits.flag();
    }
    // The flag pairs are padded to eight, at 2 reserved bits for each missing pair: a value of 3
    // reads 3 pairs and skips 10 bits.
    if (subLayers > 0)
        bits.skip(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i) {
        if (profile[std::size_t(i)])
            bits.skip(88);
        if (level[std::size_t(i)])
            bits.skip(8);
    }
}

void skipScalingListData(StreamBits& bits) {
    // Size 3 has only matrices 0 and 3, hence the step of 3.
    for (int size = 0; size < 4 && !bits.failed(); ++size)
        for (int matrix = 0; matrix < 6; matrix += size == 3 ? 3 : 1) {
            if (!bits.flag()) {
                bits.golomb(); // the matrix it is predicted from
                continue;
            }
            // Size 0 has 16 coefficients and each larger size has 64; sizes 2 and 3 also carry a
            // DC value first.
            const int coefficients = std::min(64, 1 << (4 + (size << 1)));
            if (size > 1)
                bits.golomb();
            for (int i = 0; i < coefficients && !bits.failed(); ++i)
                bits.golomb();
        }
}

// The short-term reference picture sets; false when one is out of range.
bool skipShortTermSets(StreamBits& bits, std::uint32_t count) {
    // NumDeltaPocs is kept for each set because a predicted set reads one entry more than the set
    // before it has.
    std::array<std::uint32_t, 65> deltas{}; // NumDeltaPocs of each set
    for (std::uint32_t set = 0; set < count && !bits.failed(); ++set) {
        if (set != 0 && bits.flag()) { // predicted from the set before
            bits.flag();               // delta_rps_sign
            bits.golomb();             // abs_delta_rps_minus1
            std::uint32_t used = 0;
            for (std::uint32_t j = 0; j <= deltas[set - 1] && !bits.failed(); ++j) {
                const bool usedByCurrent = bits.flag();
                // use_delta_flag is read only when the first flag is 0, and the entry counts when
                // either flag is set.
                if (usedByCurrent || bits.flag())
                    ++used;
            }
            deltas[set] = used;
            continue;
        }
        const std::uint32_t negative = bits.golomb();
        const std::uint32_t positive = bits.golomb();
        // Sets with more than 16 pictures either way are refused, which keeps the counts in deltas
        // small.
        if (negative > 16 || positive > 16)
            return false;
        for (std::uint32_t i = 0; i < negative + positive; ++i) {
            bits.golomb();
            bits.flag();
        }
        deltas[set] = negative + positive;
    }
    return true;
}

CodedPicture parseSps(QByteArrayView rbsp) {
    CodedPicture picture;
    // hevcPicture has ensured at least 3 bytes, so the slice after the 2-byte header is not empty.
    StreamBits bits(rbsp.sliced(2)); // after the NAL unit header
    bits.skip(4);
    const int subLayers = int(bits.read(3));
    bits.skip(1);
    // The field holds the count less one, and refusing 7 keeps 2 * (8 - subLayers) positive.
    if (subLayers > 6)
        return {};
    skipProfileTierLevel(bits, subLayers);
    bits.golomb(); // sps_seq_parameter_set_id
    const std::uint32_t chroma = bits.golomb();
    if (chroma > 3)
        return {};
    if (chroma == 3)
        bits.flag();
    const std::uint32_t width = bits.golomb();
    const std::uint32_t height = bits.golomb();
    // A side of 0 or more than 65535, or a read past the end, gives an empty result.
    if (bits.failed() || width == 0 || height == 0 || width > 65535 || height > 65535)
        return {};
    picture.size = QSize(int(width), int(height));
    if (bits.flag())
        for (int i = 0; i < 4; ++i)
            bits.golomb();
    bits.golomb(); // bit depths
    bits.golomb();
    // pocBits sizes each long-term entry below; past 16 the parse stops and keeps only the size.
    const std::uint32_t pocBits = bits.golomb() + 4;
    if (pocBits > 16)
        return picture;
    const bool orderingForEach = bits.flag();
    // Without per-layer ordering, only the highest sub-layer's three values are present.
    for (int i = orderingForEach ? 0 : subLayers; i <= subLayers; ++i)
        for (int field = 0; field < 3; ++field)
            bits.golomb();
    for (int field = 0; field < 6; ++field) // coding and transform block sizes, depths
        bits.golomb();
    if (bits.flag() && bits.flag())
        skipScalingListData(bits);
    bits.skip(2);      // amp, sample adaptive offset
    if (bits.flag()) { // pcm
        bits.skip(8);
        bits.golomb();
        bits.golomb();
        bits.skip(1);
    }
    const std::uint32_t sets = bits.golomb();
    if (sets > 64 || !skipShortTermSets(bits, sets))
        return picture;
    if (bits.flag()) { // long-term reference pictures
        const std::uint32_t longTerm = bits.golomb();
        if (longTerm > 32)
            return picture;
        for (std::uint32_t i = 0; i < longTerm; ++i)
            bits.skip(int(pocBits) + 1);
    }
    bits.skip(2); // temporal motion vector prediction, strong intra smoothing
    // The colour fields go into a copy, so a read past the end below still leaves the result with
    // the size alone.
    CodedPicture described = picture;
    if (bits.flag()) {                          // vui_parameters
        // The extended value is followed by a 16-bit width and a 16-bit height.
        if (bits.flag() && bits.read(8) == 255) // aspect_ratio_idc: extended
            bits.skip(32);
        if (bits.flag())
            bits.skip(1); // overscan
        if (bits.flag()) {
            bits.skip(3); // video_format
            described.fullRange = bits.flag();
            if (bits.flag()) {
                described.primaries = int(bits.read(8));
                described.transfer = int(bits.read(8));
                described.matrix = int(bits.read(8));
                described.colourDescribed = true;
            }
        }
    }
    return bits.failed() ? picture : described;
}

// --- AV1 ----------------------------------------------------------------------

constexpr int kSequenceHeader = 1;

// The payload of the first sequence header OBU.
QByteArrayView sequenceHeaderIn(QByteArrayView obus) {
    qsizetype at = 0;
    while (at < obus.size()) {
        // The type is in bits 6 to 3, the extension flag in bit 2 and the size-field flag in bit
        // 1; the extension adds one byte.
        const int header = std::uint8_t(obus[at]);
        const int type = (header >> 3) & 15;
        const bool extension = header & 4;
        const bool sized = header & 2;
        at += extension ? 2 : 1;
        std::uint64_t size = 0;
        if (sized) {
            for (int i = 0;; ++i) {
                if (at >= obus.size() || i == 8)
                    return {};
                const int byte = std::uint8_t(obus[at++]);
                // LEB128, lowest group first, in at most 8 bytes: the bytes 0x96 0x01 give 0x16 +
                // (1 << 7) = 150.
                size |= std::uint64_t(byte & 0x7f) << (7 * i);
                if (!(byte & 0x80))
                    break;
            }
        } else {
            // Without a size field, the OBU runs to the end of the data.
            size = std::uint64_t(std::max<qsizetype>(0, obus.size() - at));
        }
        // at can pass the end when the extension byte is missing; both checks keep the slice
        // inside the data.
        if (at > obus.size() || size > std::uint64_t(obus.size() - at))
            return {};
        if (type == kSequenceHeader)
            return obus.sliced(at, qsizetype(size));
        at += qsizetype(size);
    }
    return {};
}

CodedPicture parseSequenceHeader(QByteArrayView header) {
    StreamBits bits(header);
    const int profile = int(bits.read(3));
    bits.skip(1); // still_picture
    const bool reduced = bits.flag();
    // A reduced header has only a 5-bit level, with no timing information or operating points.
    if (reduced) {
        bits.skip(5);
    } else {
        bool decoderModel = false;
        int delayLength = 0;
        if (bits.flag()) { // timing_info
            bits.skip(64);
            if (bits.flag())
                bits.skipUvlc();
            decoderModel = bits.flag();
            if (decoderModel) {
                // delayLength sizes both buffer delays of each operating point, so with the
                // low-delay flag that is 2 * delayLength + 1 bits.
                delayLength = int(bits.read(5)) + 1;
                bits.skip(32 + 5 + 5);
            }
        }
        const bool displayDelay = bits.flag();
        const int points = int(bits.read(5)) + 1;
        for (int i = 0; i < points && !bits.failed(); ++i) {
            bits.skip(12);
            if (bits.read(5) > 7)
                bits.skip(1); // seq_tier
            if (decoderModel && bits.flag())
                bits.skip(2 * delayLength + 1);
            if (displayDelay && bits.flag())
                bits.skip(4);
        }
    }
    const int widthBits = int(bits.read(4)) + 1;
    const int heightBits = int(bits.read(4)) + 1;
    // Each side is stored less one in up to 16 bits, so 65536 can appear and is refused below.
    const std::uint32_t width = bits.read(widthBits) + 1;
    const std::uint32_t height = bits.read(heightBits) + 1;
    if (bits.failed() || width > 65535 || height > 65535)
        return {};
    CodedPicture picture;
    picture.size = QSize(int(width), int(height));
    if (!reduced && bits.flag())
        bits.skip(4 + 3); // frame id lengths
    bits.skip(3);         // superblock size, filter intra, intra edge filter
    if (!reduced) {
        bits.skip(4); // interintra, masked compound, warped motion, dual filter
        const bool orderHint = bits.flag();
        if (orderHint)
            bits.skip(2);
        int screenContentTools = 2;
        // When the choose flag is 0, a 1-bit value is read; otherwise the value is 2, and any
        // non-zero value brings the integer-MV flag.
        if (!bits.flag())
            screenContentTools = int(bits.read(1));
        if (screenContentTools > 0 && !bits.flag())
            bits.skip(1);
        if (orderHint)
            bits.skip(3);
    }
    bits.skip(3); // superres, cdef, restoration
    const bool high = bits.flag();
    // Only profile 2 at high bit depth has the extra bit-depth flag, and profile 1 has no
    // monochrome flag.
    if (profile == 2 && high)
        bits.skip(1);
    const bool monochrome = profile == 1 ? false : bits.flag();
    CodedPicture described = picture;
    if (bits.flag()) {
        described.primaries = int(bits.read(8));
        described.transfer = int(bits.read(8));
        described.matrix = int(bits.read(8));
        described.colourDescribed = true;
    }
    const bool identity =
        described.primaries == 1 && described.transfer == 13 && described.matrix == 0;
    // A colour picture with primaries 1, transfer 13 and matrix 0 stores no range flag and counts
    // as full range; in every other case the flag is read.
    described.fullRange = !monochrome && identity ? true : bits.flag();
    return bits.failed() ? picture : described;
}

} // namespace

CodedPicture hevcPicture(QByteArrayView hvcC) {
    const QByteArrayView sps = spsIn(hvcC);
    // The rbsp must hold the 2-byte header plus at least one byte.
    if (sps.isEmpty())
        return {};
    const QByteArray rbsp = rbspOf(sps);
    if (rbsp.size() < 3)
        return {};
    return parseSps(rbsp);
}

CodedPicture av1Picture(QByteArrayView obus) {
    const QByteArrayView header = sequenceHeaderIn(obus);
    if (header.isEmpty())
        return {};
    return parseSequenceHeader(header);
}

} // namespace platform
