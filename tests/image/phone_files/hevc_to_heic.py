#!/usr/bin/env python3
"""Wraps one coded HEVC picture (an Annex B stream, as the x265 program writes
it) into a HEIC file of one image item: ftyp, meta (hdlr, pitm, iloc, iinf,
iprp with hvcC and ispe, and nothing else: no colr) and mdat.

    hevc_to_heic.py STREAM.hevc WIDTH HEIGHT OUT.heic
"""
import struct
import sys


def box(kind, body):
    return struct.pack(">I", 8 + len(body)) + kind + body


def full_box(kind, version, flags, body):
    return box(kind, struct.pack(">I", version << 24 | flags) + body)


def nal_units(stream):
    """The NAL units of an Annex B stream, without their start codes."""
    units, i = [], 0
    starts = []
    while True:
        j = stream.find(b"\x00\x00\x01", i)
        if j < 0:
            break
        starts.append(j + 3)
        i = j + 3
    for k, start in enumerate(starts):
        end = starts[k + 1] - 3 if k + 1 < len(starts) else len(stream)
        unit = stream[start:end]
        while unit.endswith(b"\x00"):  # the zero byte of the next four-byte start code
            unit = unit[:-1]
        units.append(unit)
    return units


def unescaped(unit):
    out, zeros = bytearray(), 0
    for byte in unit:
        if zeros >= 2 and byte == 3:
            zeros = 0
            continue
        out.append(byte)
        zeros = zeros + 1 if byte == 0 else 0
    return bytes(out)


class Bits:
    def __init__(self, data):
        self.data, self.at = data, 0

    def read(self, n):
        value = 0
        for _ in range(n):
            value = value << 1 | (self.data[self.at >> 3] >> (7 - (self.at & 7))) & 1
            self.at += 1
        return value

    def ue(self):
        zeros = 0
        while self.read(1) == 0:
            zeros += 1
        return (1 << zeros) - 1 + self.read(zeros)


def hvcc(units):
    """The decoder configuration record, its profile fields taken from the SPS."""
    sps = next(u for u in units if (u[0] >> 1) & 0x3F == 33)
    rbsp = unescaped(sps)[2:]  # after the two-byte NAL header
    bits = Bits(rbsp)
    bits.read(4)  # sps_video_parameter_set_id
    max_sub_layers = bits.read(3) + 1
    bits.read(1)
    # general_profile_space .. general_level_idc: 12 bytes, byte aligned here
    ptl = rbsp[1:13]
    bits.at = 8 + 96
    # sub-layer flags and data (none for x265's single layer)
    assert max_sub_layers == 1
    bits.ue()  # sps_seq_parameter_set_id
    chroma = bits.ue()
    if chroma == 3:
        bits.read(1)
    bits.ue(), bits.ue()  # width, height
    if bits.read(1):  # conformance window
        bits.ue(), bits.ue(), bits.ue(), bits.ue()
    depth_luma = bits.ue() + 8
    depth_chroma = bits.ue() + 8
    record = bytes([1]) + ptl[0:1] + ptl[1:5] + ptl[5:11] + ptl[11:12]
    record += struct.pack(">H", 0xF000)  # min_spatial_segmentation_idc 0
    record += bytes([0xFC, 0xFC | chroma, 0xF8 | (depth_luma - 8), 0xF8 | (depth_chroma - 8)])
    record += struct.pack(">H", 0)  # avgFrameRate
    record += bytes([0x0F])  # one temporal layer, nested, 4-byte lengths
    arrays = [u for u in units if (u[0] >> 1) & 0x3F in (32, 33, 34)]
    record += bytes([len(arrays)])
    for unit in arrays:
        record += bytes([0x80 | (unit[0] >> 1) & 0x3F]) + struct.pack(">HH", 1, len(unit)) + unit
    return box(b"hvcC", record)


def heic(stream, width, height):
    units = nal_units(stream)
    picture = b"".join(
        struct.pack(">I", len(u)) + u for u in units if (u[0] >> 1) & 0x3F < 32
    )
    ipco = box(b"ipco", hvcc(units) + full_box(b"ispe", 0, 0, struct.pack(">II", width, height)))
    ipma = full_box(b"ipma", 0, 0, struct.pack(">IHB", 1, 1, 2) + bytes([0x81, 0x02]))
    infe = full_box(b"infe", 2, 0, struct.pack(">HH", 1, 0) + b"hvc1" + b"\x00")
    iinf = full_box(b"iinf", 0, 0, struct.pack(">H", 1) + infe)
    hdlr = full_box(b"hdlr", 0, 0, b"\x00" * 4 + b"pict" + b"\x00" * 13)
    pitm = full_box(b"pitm", 0, 0, struct.pack(">H", 1))
    ftyp = box(b"ftyp", b"heic" + struct.pack(">I", 0) + b"mif1heic")

    def meta(offset):
        iloc = full_box(b"iloc", 0, 0, b"\x44\x00" + struct.pack(">HHHHII", 1, 1, 0, 1, offset, len(picture)))
        return full_box(b"meta", 0, 0, hdlr + pitm + iloc + iinf + box(b"iprp", ipco + ipma))

    offset = len(ftyp) + len(meta(0)) + 8
    return ftyp + meta(offset) + box(b"mdat", picture)


if __name__ == "__main__":
    stream = open(sys.argv[1], "rb").read()
    with open(sys.argv[4], "wb") as out:
        out.write(heic(stream, int(sys.argv[2]), int(sys.argv[3])))
