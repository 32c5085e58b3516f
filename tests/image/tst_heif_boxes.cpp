// What the image layer reads of a HEIF file itself, beside libheif: the
// coded pictures' own size and colour (HEVC's sequence parameter set, AV1's
// sequence header) in the layouts encoders write them, and how many items a
// file lists however it declares them.
#include "platform/image/coded_picture.h"
#include "platform/image/heif_items.h"

#include <QTest>
#include <cstdint>

// Lets CodedPicture be a QTest data column.
Q_DECLARE_METATYPE(platform::CodedPicture)

namespace {

// Writes bits from the most significant one on.
class BitWriter {
public:
    // Appends the low `count` bits of `value`, most significant first. A fresh zero byte is added
    // whenever the last one is full (bit_ back at 0), and ones are ORed in at position bit_. For
    // example, put(0b101, 3) on an empty writer gives 0xa0 with bit_ at 3.
    void put(std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (bit_ == 0)
                bytes_ += '\0';
            if ((value >> i) & 1)
                bytes_[bytes_.size() - 1] = char(bytes_.back() | (0x80 >> bit_));
            bit_ = (bit_ + 1) % 8;
        }
    }
    void flag(bool value) { put(value ? 1 : 0, 1); }
    // Unsigned Exp-Golomb, ue(v): coded = value + 1, `length` is floor(log2(coded)), then come
    // `length` zeros and coded in length + 1 bits. Value 4 becomes coded 5 = 101 with length 2,
    // written 00101.
    void golomb(std::uint32_t value) {
        const std::uint64_t coded = std::uint64_t(value) + 1;
        int length = 0;
        while ((coded >> length) > 1)
            ++length;
        put(0, length);
        put(coded, length + 1);
    }
    // rbsp_trailing_bits
    QByteArray finished() {
        // The stop bit, then zeros up to a byte boundary. A stream that already ends on a boundary
        // gains a whole 0x80 byte.
        put(1, 1);
        while (bit_ != 0)
            put(0, 1);
        return bytes_;
    }

private:
    // The bytes written so far; the last one may be partly filled.
    QByteArray bytes_;
    // The next bit position in the last byte, 0-7; 0 means a new byte is needed.
    int bit_ = 0;
};

// The payload with emulation prevention bytes, as a NAL unit carries it.
QByteArray escaped(const QByteArray& rbsp) {
    // After two zero bytes, any byte of 0 to 3 gets a 0x03 written before it, so no start-code
    // pattern appears. The zero run restarts after each insertion. For example, 00 00 01 becomes
    // 00 00 03 01.
    QByteArray out;
    int zeros = 0;
    for (const char c : rbsp) {
        if (zeros >= 2 && std::uint8_t(c) <= 3) {
            out += '\3';
            zeros = 0;
        }
        out += c;
        zeros = c == 0 ? zeros + 1 : 0;
    }
    return out;
}

// The defaults give 640 x 480 with colour codes 12, 13 and 5 at full range, the `p3` row's
// expectation. Each flag switches on an optional structure the reader must parse past to reach the
// size and the VUI.
struct SpsLayout {
    int subLayers = 0; // sps_max_sub_layers_minus1
    int width = 640, height = 480;
    bool conformanceWindow = false;
    bool scalingLists = false;
    bool pcm = false;
    bool predictedReferenceSets = false; // sets predicted from the one before
    bool longTermReferences = false;
    bool vui = true;
    bool extendedAspectRatio = false;
    bool signalType = true;
    bool colourDescription = true;
    int primaries = 12, transfer = 13, matrix = 5;
    bool fullRange = true;
};

// Writes the HEVC SPS syntax elements in their order, each optional structure only when the layout
// asks for it.
QByteArray spsOf(const SpsLayout& layout) {
    BitWriter bits;
    bits.put(0x4201, 16); // NAL unit header: SPS
    // sps_video_parameter_set_id in 4 bits, then sps_max_sub_layers_minus1 in 3, then the temporal
    // id nesting flag.
    bits.put(0, 4);
    bits.put(std::uint32_t(layout.subLayers), 3);
    bits.flag(true);
    // The general profile takes 88 bits before general_level_idc, written as 32 + 32 + 24.
    bits.put(0x01600000, 32); // general profile space, tier, idc, compatibility flags
    bits.put(0xb0000000, 32); // constraint flags
    bits.put(0, 24);
    bits.put(93, 8); // general_level_idc
    // One profile-present and one level-present flag per sub-layer. Only even sub-layers get a
    // level.
    for (int i = 0; i < layout.subLayers; ++i) {
        bits.flag(true); // sub_layer_profile_present_flag
        bits.flag(i % 2 == 0);
    }
    // Two reserved bits for every unused slot up to 8: with 3 sub-layers, 2 * 5 = 10 bits.
    if (layout.subLayers > 0)
        bits.put(0, 2 * (8 - layout.subLayers));
    // Each sub-layer's profile is 88 bits, written as 40 + 48. The 8-bit level comes only where
    // its flag was set above.
    for (int i = 0; i < layout.subLayers; ++i) {
        bits.put(0x0160000000ULL, 40);
        bits.put(0xb0000000000ULL, 48);
        if (i % 2 == 0)
            bits.put(90, 8);
    }
    bits.golomb(0); // sps_seq_parameter_set_id
    bits.golomb(1); // 4:2:0
    // pic_width and pic_height in luma samples.
    bits.golomb(std::uint32_t(layout.width));
    bits.golomb(std::uint32_t(layout.height));
    bits.flag(layout.conformanceWindow);
    // Left, right, top and bottom offsets. The "everything" row still expects 640 x 480, so the
    // reader reports pic_width and pic_height, not the cropped size.
    if (layout.conformanceWindow)
        for (const int offset : {0, 4, 0, 2})
            bits.golomb(std::uint32_t(offset));
    // bit_depth_luma_minus8 and bit_depth_chroma_minus8.
    bits.golomb(2); // 10 bits
    bits.golomb(2);
    bits.golomb(4); // log2_max_pic_order_cnt_lsb_minus4: 8 bits
    // With sub-layer ordering info present, there is one triple per sub-layer:
    // max_dec_pic_buffering_minus1, max_num_reorder_pics and max_latency_increase_plus1.
    bits.flag(true);
    for (int i = 0; i <= layout.subLayers; ++i)
        for (const int value : {4, 2, 0})
            bits.golomb(std::uint32_t(value));
    // The coding and transform block sizes and the two transform hierarchy depths.
    for (const int value : {0, 3, 0, 3, 2, 2})
        bits.golomb(std::uint32_t(value));
    bits.flag(layout.scalingLists);
    if (layout.scalingLists) {
        bits.flag(true); // sps_scaling_list_data_present_flag
        // scaling_list_data: size 3 has only matrices 0 and 3. A predicted list writes
        // pred_matrix_id_delta. An explicit one writes a DC coefficient for sizes above 1, then 16
        // coefficients for size 0 and 64 for the rest. Coefficients are se(v), and every ue code
        // is also a valid se code, so the reader just consumes the same number of codes.
        for (int size = 0; size < 4; ++size)
            for (int matrix = 0; matrix < 6; matrix += size == 3 ? 3 : 1) {
                const bool explicitList = (size + matrix) % 2 == 0;
                bits.flag(explicitList);
                if (!explicitList) {
                    bits.golomb(0);
                    continue;
                }
                if (size > 1)
                    bits.golomb(7);
                for (int i = 0; i < std::min(64, 1 << (4 + (size << 1))); ++i)
                    bits.golomb(std::uint32_t(i % 5));
            }
    }
    bits.flag(true); // amp
    bits.flag(true); // sample adaptive offset
    bits.flag(layout.pcm);
    if (layout.pcm) {
        // PCM luma and chroma bit depths in 4 bits each, the two PCM block-size codes, then the
        // loop-filter flag.
        bits.put(7, 4);
        bits.put(7, 4);
        bits.golomb(0);
        bits.golomb(1);
        bits.flag(true);
    }
    // num_short_term_ref_pic_sets.
    const int sets = layout.predictedReferenceSets ? 3 : 1;
    bits.golomb(std::uint32_t(sets));
    // Set 0: two pictures before, one after.
    bits.golomb(2);
    bits.golomb(1);
    for (int i = 0; i < 3; ++i) {
        bits.golomb(std::uint32_t(i));
        bits.flag(true);
    }
    // Sets 1 and 2 predicted from the one before: set 0 has 3 deltas, so 4
    // flags; set 1 keeps 3 of them (one used, two kept unused), so set 2
    // reads 4 again.
    for (int set = 1; set < sets; ++set) {
        bits.flag(true); // inter_ref_pic_set_prediction_flag
        // delta_rps_sign, then abs_delta_rps_minus1. In an SPS no delta_idx is written, so each
        // set predicts from the one just before it.
        bits.flag(false);
        bits.golomb(0);
        for (const auto& [used, kept] : {std::pair{true, true}, std::pair{false, true},
                                         std::pair{false, false}, std::pair{false, true}}) {
            bits.flag(used);
            if (!used)
                bits.flag(kept);
        }
    }
    bits.flag(layout.longTermReferences);
    if (layout.longTermReferences) {
        // Two long-term pictures. Each POC LSB takes 8 bits, because
        // log2_max_pic_order_cnt_lsb_minus4 was 4.
        bits.golomb(2);
        for (int i = 0; i < 2; ++i) {
            bits.put(std::uint32_t(i * 100), 8);
            bits.flag(true);
        }
    }
    bits.flag(true); // temporal motion vector prediction
    bits.flag(true); // strong intra smoothing
    bits.flag(layout.vui);
    if (layout.vui) {
        bits.flag(true);
        // Aspect ratio idc 255 means an extended SAR, which sends its width and height in 16 bits
        // each.
        bits.put(layout.extendedAspectRatio ? 255 : 1, 8);
        if (layout.extendedAspectRatio) {
            bits.put(4, 16);
            bits.put(3, 16);
        }
        // Overscan info is present, so the overscan-appropriate flag follows.
        bits.flag(true); // overscan_info_present_flag
        bits.flag(false);
        bits.flag(layout.signalType);
        if (layout.signalType) {
            // video_format in 3 bits, then the range flag that the range-only rows expect back.
            bits.put(5, 3);
            bits.flag(layout.fullRange);
            bits.flag(layout.colourDescription);
            if (layout.colourDescription) {
                bits.put(std::uint32_t(layout.primaries), 8);
                bits.put(std::uint32_t(layout.transfer), 8);
                bits.put(std::uint32_t(layout.matrix), 8);
            }
        }
        bits.flag(false); // chroma_loc_info_present_flag, and on
        bits.put(0, 12);
    }
    bits.flag(false); // sps_extension_present_flag
    // Escaping comes last, over the whole unit including its header, as a NAL unit carries it.
    return escaped(bits.finished());
}

// An 'hvcC' body of a VPS and this SPS, each an array of its own.
QByteArray hvcCWith(const QByteArray& sps) {
    // The 22-byte fixed part of the HEVC decoder configuration record. Byte 0 is the configuration
    // version, byte 16 holds the chroma format with its reserved bits set, and byte 21 ends with
    // lengthSizeMinusOne. numOfArrays follows, then each array: completeness bit and NAL type, a
    // 16-bit unit count of 1, a 16-bit length and the unit.
    QByteArray body(22, '\0');
    body[0] = 1;
    body[16] = char(0xfd); // 4:2:0
    body[21] = 0x0f;
    body += char(2);
    const QByteArray vps("\x40\x01\x0c\x01\xff\xff", 6);
    for (const auto& [type, unit] : {std::pair{32, vps}, std::pair{33, sps}}) {
        body += char(0x80 | type);
        body += '\0';
        body += '\1';
        body += char(unit.size() >> 8);
        body += char(unit.size());
        body += unit;
    }
    return body;
}

// AV1 OBUs: a temporal delimiter, then a sequence header.
struct SequenceHeaderLayout {
    // The defaults give 4000 x 3000 with colour codes 12, 13 and 6 at full range, the `av1P3`
    // expectation.
    bool reduced = false;
    int profile = 0;
    bool timingAndDecoderModel = false;
    bool frameIds = false;
    bool screenContentChoice = true;
    bool highBitDepth = false;
    bool monochrome = false;
    bool colourDescription = true;
    int primaries = 12, transfer = 13, matrix = 6;
    bool fullRange = true;
    int width = 4000, height = 3000;
};

// Writes an AV1 sequence header: profile, still_picture and reduced_still_picture_header. A
// reduced header has only a 5-bit seq_level_idx before the frame size.
QByteArray obusOf(const SequenceHeaderLayout& layout) {
    BitWriter bits;
    bits.put(std::uint32_t(layout.profile), 3);
    bits.flag(layout.reduced); // still_picture
    bits.flag(layout.reduced);
    if (layout.reduced) {
        bits.put(8, 5);
    } else {
        bits.flag(layout.timingAndDecoderModel);
        if (layout.timingAndDecoderModel) {
            // num_units_in_display_tick and time_scale.
            bits.put(1, 32);
            bits.put(30, 32);
            bits.flag(true);      // equal_picture_interval
            bits.put(0b00101, 5); // uvlc of 4
            bits.flag(true);      // decoder_model_info_present_flag
            bits.put(9, 5);       // buffer_delay_length_minus_1: 10 bits
            // num_units_in_decoding_tick, then the buffer removal time length and the frame
            // presentation time length, 5 bits each.
            bits.put(1, 32);
            bits.put(4, 5);
            bits.put(4, 5);
        }
        bits.flag(true); // initial_display_delay_present_flag
        bits.put(1, 5);  // two operating points
        for (int point = 0; point < 2; ++point) {
            // operating_point_idc in 12 bits.
            bits.put(point == 0 ? 0x103 : 0x101, 12);
            bits.put(point == 0 ? 9 : 5, 5); // seq_level_idx: above 7 has a tier
            if (point == 0)
                bits.flag(true);
            // Decoder and encoder buffer delays take 10 bits each, buffer_delay_length_minus_1 +
            // 1, followed by low_delay_mode_flag.
            if (layout.timingAndDecoderModel) {
                bits.flag(true);
                bits.put(500, 10);
                bits.put(300, 10);
                bits.flag(false);
            }
            // initial_display_delay_present_for_this_op, then initial_display_delay_minus_1 in 4
            // bits.
            bits.flag(true);
            bits.put(3, 4);
        }
    }
    bits.put(15, 4); // frame_width_bits_minus_1
    bits.put(15, 4);
    // 16 bits hold 3999 and 2999 with room to spare.
    bits.put(std::uint32_t(layout.width - 1), 16);
    bits.put(std::uint32_t(layout.height - 1), 16);
    if (!layout.reduced) {
        bits.flag(layout.frameIds);
        if (layout.frameIds) {
            // delta_frame_id_length_minus_2 in 4 bits, additional_frame_id_length_minus_1 in 3.
            bits.put(5, 4);
            bits.put(2, 3);
        }
    }
    bits.put(0b011, 3); // superblock size, filter intra, intra edge
    if (!layout.reduced) {
        bits.put(0b1111, 4);
        bits.flag(true); // enable_order_hint
        bits.put(0b11, 2);
        // seq_choose_screen_content_tools. When it is off, a forced value of 1 follows. Both leave
        // screen content tools above 0, so seq_choose_integer_mv is read next.
        bits.flag(layout.screenContentChoice);
        if (!layout.screenContentChoice)
            bits.flag(true); // seq_force_screen_content_tools
        bits.flag(false);    // seq_choose_integer_mv
        bits.flag(true);     // seq_force_integer_mv
        bits.put(6, 3);      // order_hint_bits_minus_1
    }
    bits.put(0b011, 3); // superres, cdef, restoration
    // high_bitdepth. Only profile 2 with high bit depth adds twelve_bit, which the "12 bits" row
    // sets.
    bits.flag(layout.highBitDepth);
    if (layout.profile == 2 && layout.highBitDepth)
        bits.flag(true);
    // Profile 1 has no monochrome flag.
    if (layout.profile != 1)
        bits.flag(layout.monochrome);
    bits.flag(layout.colourDescription);
    if (layout.colourDescription) {
        bits.put(std::uint32_t(layout.primaries), 8);
        bits.put(std::uint32_t(layout.transfer), 8);
        bits.put(std::uint32_t(layout.matrix), 8);
    }
    bits.flag(layout.fullRange);
    bits.put(0, 3); // subsampling, chroma position, separate_uv_delta_q, film grain
    const QByteArray header = bits.finished();
    // The temporal delimiter OBU has a size field of 0, so the reader must skip it to find the
    // sequence header. The "no sequence header" row keeps only these two bytes.
    QByteArray obus("\x12\x00", 2);              // temporal delimiter, size 0
    obus += char(0x0a);                          // sequence header, with a size
    // The size always takes two leb128 bytes, the first with its continuation bit set; a 12-byte
    // header is written 0x8c 0x00.
    obus += char(0x80 | (header.size() & 0x7f)); // its size in two bytes of leb128
    obus += char(header.size() >> 7);
    return obus + header;
}

// An ISO BMFF box: a 32-bit big-endian size that counts the header, then the four-character type.
// A non-negative version adds the full-box version byte and 24 zero flag bits; box("ipco", {}) is
// 8 bytes.
QByteArray box(const char* type, const QByteArray& body, int fullBoxVersion = -1) {
    QByteArray header;
    const qsizetype size = 8 + (fullBoxVersion >= 0 ? 4 : 0) + body.size();
    for (int shift = 24; shift >= 0; shift -= 8)
        header += char(size >> shift);
    header += QByteArray(type, 4);
    if (fullBoxVersion >= 0)
        header += QByteArray(1, char(fullBoxVersion)) + QByteArray(3, '\0');
    return header + body;
}

// `value` big-endian in `bytes` bytes; higher bits are cut off.
QByteArray count(std::uint32_t value, int bytes) {
    QByteArray out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += char(value >> shift);
    return out;
}

// A file whose 'meta' holds these boxes, after an 'ftyp'.
QByteArray withMeta(const QByteArray& children) {
    return box("ftyp", "heic" + count(0, 4) + "mif1heic") + box("meta", children, 0);
}

// Version 2 'infe' entries: a 16-bit item ID counting from 1, a zero protection index, type hvc1
// and an empty name ended by NUL.
QByteArray infes(int number) {
    QByteArray entries;
    for (int i = 0; i < number; ++i)
        entries += box("infe", count(std::uint32_t(i + 1), 2) + count(0, 2) + "hvc1" + '\0', 2);
    return entries;
}

// Sets colourDescribed. Rows without a colour description build their CodedPicture by hand,
// leaving it and the codes at their defaults.
platform::CodedPicture described(QSize size, int primaries, int transfer, int matrix,
                                 bool fullRange) {
    platform::CodedPicture picture;
    picture.size = size;
    picture.primaries = primaries;
    picture.transfer = transfer;
    picture.matrix = matrix;
    picture.fullRange = fullRange;
    picture.colourDescribed = true;
    return picture;
}

} // namespace

class HeifBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void theCodedPictureSaysItsSizeAndColour_data() {
        QTest::addColumn<bool>("av1");
        QTest::addColumn<QByteArray>("configuration");
        QTest::addColumn<platform::CodedPicture>("expected");
        const platform::CodedPicture p3 = described(QSize(640, 480), 12, 13, 5, true);
        QTest::newRow("hevc, plain") << false << hvcCWith(spsOf({})) << p3;
        // Every optional branch is on, so misreading any one of them would shift the colour fields
        // that follow.
        SpsLayout everything;
        everything.subLayers = 3;
        everything.conformanceWindow = true;
        everything.scalingLists = true;
        everything.pcm = true;
        everything.predictedReferenceSets = true;
        everything.longTermReferences = true;
        everything.extendedAspectRatio = true;
        everything.primaries = 9;
        everything.transfer = 16;
        everything.matrix = 9;
        everything.fullRange = false;
        QTest::newRow("hevc, sub-layers, scaling lists, predicted and long-term references")
            << false << hvcCWith(spsOf(everything)) << described(QSize(640, 480), 9, 16, 9, false);
        // 8192 needs a 27-bit Exp-Golomb code: coded 8193 takes 13 zeros and then 14 bits.
        SpsLayout large;
        large.width = 8192;
        large.height = 5464;
        QTest::newRow("hevc, 8192 x 5464")
            << false << hvcCWith(spsOf(large)) << described(QSize(8192, 5464), 12, 13, 5, true);
        // The range flag survives, while colourDescribed and the three codes stay at their
        // defaults.
        SpsLayout noColour;
        noColour.colourDescription = false;
        platform::CodedPicture range;
        range.size = QSize(640, 480);
        range.fullRange = true;
        QTest::newRow("hevc, a range but no colour description")
            << false << hvcCWith(spsOf(noColour)) << range;
        SpsLayout noVui;
        noVui.vui = false;
        platform::CodedPicture sized;
        sized.size = QSize(640, 480);
        QTest::newRow("hevc without VUI") << false << hvcCWith(spsOf(noVui)) << sized;
        // Losing the last four bytes breaks the VUI. The size still comes through, while range and
        // colour stay at their defaults.
        QTest::newRow("hevc, its SPS cut short in the VUI")
            << false << hvcCWith(spsOf({}).chopped(4)) << sized;
        const QByteArray sps = hvcCWith(spsOf({}));
        // 23 bytes of fixed part and array count, 11 for the VPS array and 5 of SPS array header
        // make 39, so 40 bytes keep just one byte of the SPS.
        QTest::newRow("hevc, its SPS cut short in its size")
            << false << sps.first(40) << platform::CodedPicture{};
        // The fixed part alone, cut before numOfArrays.
        QTest::newRow("hevc, no arrays") << false << sps.first(22) << platform::CodedPicture{};

        const platform::CodedPicture av1P3 = described(QSize(4000, 3000), 12, 13, 6, true);
        SequenceHeaderLayout still;
        still.reduced = true;
        QTest::newRow("av1, reduced still picture header") << true << obusOf(still) << av1P3;
        SequenceHeaderLayout full;
        full.timingAndDecoderModel = true;
        full.frameIds = true;
        full.screenContentChoice = false;
        full.profile = 2;
        full.highBitDepth = true;
        full.primaries = 9;
        full.transfer = 16;
        full.matrix = 9;
        full.fullRange = false;
        QTest::newRow("av1, timing, decoder model, operating points, 12 bits")
            << true << obusOf(full) << described(QSize(4000, 3000), 9, 16, 9, false);
        SequenceHeaderLayout srgb;
        srgb.primaries = 1;
        srgb.matrix = 0;
        srgb.fullRange = false; // not written: identity is full range
        QTest::newRow("av1, sRGB identity matrix: full range without a flag")
            << true << obusOf(srgb) << described(QSize(4000, 3000), 1, 13, 0, true);
        const QByteArray obus = obusOf(still);
        // Losing six bytes cuts into the header before its colour fields.
        QTest::newRow("av1, its header cut short")
            << true << obus.first(obus.size() - 6) << platform::CodedPicture{};
        QTest::newRow("av1, no sequence header")
            << true << obus.first(2) << platform::CodedPicture{};
    }
    void theCodedPictureSaysItsSizeAndColour() {
        QFETCH(bool, av1);
        QFETCH(QByteArray, configuration);
        QFETCH(platform::CodedPicture, expected);
        const platform::CodedPicture found =
            av1 ? platform::av1Picture(configuration) : platform::hevcPicture(configuration);
        QCOMPARE(found.size, expected.size);
        QCOMPARE(found.colourDescribed, expected.colourDescribed);
        QCOMPARE(found.primaries, expected.primaries);
        QCOMPARE(found.transfer, expected.transfer);
        QCOMPARE(found.matrix, expected.matrix);
        QCOMPARE(found.fullRange, expected.fullRange);
    }

    // The HEIF decoder walks each list of the items once for every item: the
    // longest list counts, declared or held.
    void theItemsOfAFileAreCountedAsTheirLongestList_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("items");
        // A file without 'meta' lists no items.
        QTest::newRow("no meta") << box("ftyp", "heic" + count(0, 4) + "mif1") << qint64(0);
        // The declared count wins over the two entries held, so the answer is the larger of the
        // two.
        QTest::newRow("item information declaring more than it holds")
            << withMeta(box("iinf", count(3000, 2) + infes(2), 0)) << qint64(3000);
        QTest::newRow("item information holding more than it declares")
            << withMeta(box("iinf", count(1, 2) + infes(2500), 0)) << qint64(2500);
        // Version 1 'iinf' carries its entry count in 32 bits.
        QTest::newRow("item information of version 1: 32-bit count")
            << withMeta(box("iinf", count(70000, 4) + infes(1), 1)) << qint64(70000);
        // The two bytes after the full-box header give the field sizes. The item count follows in
        // 16 bits for version 0 and in 32 bits for version 2.
        QTest::newRow("locations")
            << withMeta(box("iinf", count(1, 2) + infes(1), 0) +
                        box("iloc", QByteArray("\x44\x00", 2) + count(5000, 2), 0))
            << qint64(5000);
        QTest::newRow("locations of version 2: 32-bit count")
            << withMeta(box("iloc", QByteArray("\x44\x00", 2) + count(90000, 4), 2))
            << qint64(90000);
        // Entry counts of separate 'ipma' boxes add up: 1500 + 1600 = 3100, more than any other
        // list.
        QTest::newRow("associations in two boxes")
            << withMeta(box("iprp", box("ipco", {}) + box("ipma", count(1500, 4), 0) +
                                        box("ipma", count(1600, 4), 0)))
            << qint64(3100);
    }
    void theItemsOfAFileAreCountedAsTheirLongestList() {
        QFETCH(QByteArray, file);
        QFETCH(qint64, items);
        QCOMPARE(qint64(platform::heifItemCount(file)), items);
    }
};

QTEST_GUILESS_MAIN(HeifBoxesTest)
#include "tst_heif_boxes.moc"
