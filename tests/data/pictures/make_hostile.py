#!/usr/bin/python3
"""Writes pictures that are small on disk and costly to decode, each the way a hostile file would
make a decoder work: a progressive JPEG whose one scan repeats thousands of times over a picture
of millions of pixels. Usage: make_hostile.py FOLDER
"""
import struct
import sys
import zlib

folder = sys.argv[1]


def segment(marker, payload):
    return b"\xFF" + bytes([marker]) + struct.pack(">H", len(payload) + 2) + payload


def scan_repeating_jpeg(width, height, repeats):
    """A grey progressive JPEG: one DC scan, then the same AC scan `repeats` times. Each AC scan
    is four end-of-band runs of 16,384 blocks: a few bytes that make the decoder visit every block
    of the picture again."""
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    assert blocks % 16384 == 0
    out = b"\xFF\xD8"
    out += segment(0xDB, b"\x00" + bytes([1] * 64))  # quantisation table 0, all ones
    out += segment(0xC2, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    # DC table 0: one code "0" for difference category 0; AC table 0: one code "0" for EOBRUN 14.
    out += segment(0xC4, b"\x00" + bytes([1] + [0] * 15) + b"\x00")
    out += segment(0xC4, b"\x10" + bytes([1] + [0] * 15) + b"\xE0")
    # DC first scan: one bit "0" per block.
    out += segment(0xDA, b"\x01\x01\x00\x00\x00\x00")
    out += b"\x00" * (blocks // 8)
    # AC first scan over coefficients 1..63: EOBRUN 14 with extra bits 0 = 16,384 blocks, one
    # 15-bit symbol per run, padded with ones.
    bits = "0" * 15 * (blocks // 16384)
    bits += "1" * (-len(bits) % 8)
    data = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8)).replace(b"\xFF", b"\xFF\x00")
    ac = segment(0xDA, b"\x01\x01\x00\x01\x3F\x00") + data
    out += ac * repeats
    return out + b"\xFF\xD9"


def deflate_zeros(count):
    """zlib data of `count` zero bytes, made a megabyte at a time."""
    z = zlib.compressobj(9)
    chunk = bytes(1 << 20)
    out = []
    while count > 0:
        out.append(z.compress(chunk[: min(count, len(chunk))]))
        count -= len(chunk)
    out.append(z.flush())
    return b"".join(out)


def png_bomb(width, height, bit_depth=16):
    """A transparent RGBA PNG whose rows are all zeros (filter byte included)."""
    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))
    row = 1 + width * 4 * bit_depth // 8
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bit_depth, 6, 0, 0, 0))
            + chunk(b"IDAT", deflate_zeros(row * height)) + chunk(b"IEND", b""))


def tiff_bomb(width, height):
    """A black RGB TIFF in one deflated strip."""
    data = deflate_zeros(width * height * 3)
    entries = [  # tag, type, count, value
        (256, 4, 1, width), (257, 4, 1, height), (258, 3, 3, 8 + len(data) + 8 + 14 * 12 + 6),
        (259, 3, 1, 8), (262, 3, 1, 2), (273, 4, 1, 8), (277, 3, 1, 3), (278, 4, 1, height),
        (279, 4, 1, len(data)), (284, 3, 1, 1),
    ]
    ifd_at = 8 + len(data)
    bits_at = ifd_at + 2 + len(entries) * 12 + 4
    entries[2] = (258, 3, 3, bits_at)
    out = b"II*\x00" + struct.pack("<I", ifd_at) + data + struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        if kind == 3 and count == 1:
            out += struct.pack("<HHIHH", tag, kind, count, value, 0)
        else:
            out += struct.pack("<HHII", tag, kind, count, value)
    return out + struct.pack("<I", 0) + struct.pack("<HHH", 8, 8, 8)


def svg_bomb(width, height):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"><rect width="9" height="9"/></svg>'
            % (width, height)).encode()


def grey_baseline_jpeg(width, height):
    """A grey baseline JPEG whose every block is flat: two bits of DC difference 0 and a four-bit
    end of block with the usual tables, so that a picture of 134 million pixels takes 1.5 MB."""
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    assert blocks % 4 == 0
    out = b"\xFF\xD8"
    out += segment(0xDB, b"\x00" + bytes([1] * 64))
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    # DC: category 0 is the code "00"; AC: end of block is "1010" (the usual luminance tables).
    out += segment(0xC4, b"\x00" + bytes([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]) + bytes(range(12)))
    ac_counts = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D]
    ac_values = bytes.fromhex(
        "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a"
        "3435363738393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a9293949596"
        "9798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2"
        "f3f4f5f6f7f8f9fa")
    out += segment(0xC4, b"\x10" + bytes(ac_counts) + ac_values)
    out += segment(0xDA, b"\x01\x01\x00\x00\x3F\x00")
    # "001010" four times is 24 bits: three bytes, none of them 0xFF.
    out += bytes([0x28, 0xA2, 0x8A]) * (blocks // 4)
    return out + b"\xFF\xD9"


def write(name, data):
    with open(f"{folder}/{name}", "wb") as f:
        f.write(data)


write("scans-3000.jpg", scan_repeating_jpeg(2048, 2048, 3000))
if len(sys.argv) > 2 and sys.argv[2] == "bombs":
    # Just within the pixels a picture file may declare, and a JPEG far beyond them.
    write("bomb.png", png_bomb(5792, 5792))
    write("bomb.tif", tiff_bomb(5792, 5792))
    write("bomb.svg", svg_bomb(5792, 5792))
    write("bomb.jpg", grey_baseline_jpeg(11584, 11584))
