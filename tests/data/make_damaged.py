#!/usr/bin/python3
"""Writes damaged workbooks and pictures into a folder, each the way such a file is met in the
wild: a cut download, a zip that lies about its sizes, a picture header that declares a gigantic
image. Usage: make_damaged.py FOLDER GOOD.xlsx SEED.jpg
"""
import re
import struct
import sys
import zipfile
import zlib

folder, good_xlsx, seed_jpg = sys.argv[1:4]


def write(name, data):
    with open(f"{folder}/{name}", "wb") as f:
        f.write(data)


def rezip(name, change):
    """Copies the good workbook entry by entry; change(name, bytes) returns new bytes or None."""
    with zipfile.ZipFile(good_xlsx) as src, zipfile.ZipFile(f"{folder}/{name}", "w", zipfile.ZIP_DEFLATED) as dst:
        for item in src.infolist():
            data = change(item.filename, src.read(item.filename))
            if data is not None:
                dst.writestr(item.filename, data)


# Workbooks.
write("bad zip.xlsx", b"PK\x03\x04" + bytes(range(256)) * 2)
rezip("no sheet.xlsx", lambda n, d: None if n == "xl/worksheets/sheet1.xml" else d)
rezip("string index.xlsx", lambda n, d: re.sub(rb't="inlineStr"><is><t>[^<]*</t></is>', b't="s"><v>99999</v>', d, count=3)
      if n == "xl/worksheets/sheet1.xml" else d)
rezip("broken xml.xlsx", lambda n, d: d[: len(d) // 2] if n == "xl/worksheets/sheet1.xml" else d)
# A hundred megabytes of padding, deflated to a few hundred kilobytes.
rezip("hundred mb.xlsx", lambda n, d: d.replace(b"</worksheet>", b" " * (100 << 20) + b"</worksheet>")
      if n == "xl/worksheets/sheet1.xml" else d)
# An entry whose headers declare a hundred megabytes more than it holds.
with open(good_xlsx, "rb") as f:
    raw = bytearray(f.read())
for sig, at in ((b"PK\x03\x04", 22), (b"PK\x01\x02", 24)):
    for m in re.finditer(re.escape(sig), bytes(raw)):
        struct.pack_into("<I", raw, m.start() + at, 100 << 20)
write("declared size.xlsx", bytes(raw))
with open(good_xlsx, "rb") as f:
    write("cut.xlsx", f.read()[:3000])
write("not a workbook.xls", "이것은 엑셀 파일이 아닙니다\r\n".encode("utf-8") * 20)
write("picture.xls", b"\x89PNG\r\n\x1a\n" + b"\0" * 64)
write("utf16 without mark.txt", "이름\t주소\n홍길동\t서울\n".encode("utf-16-be"))
write("binary.txt", bytes(range(256)) * 4)


# Pictures.
def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


png_sig = b"\x89PNG\r\n\x1a\n"
write("garbage.png", png_sig + b"x" * 40)
write("empty.png", b"")
# A valid header declaring 100000 x 100000 pixels over one row of data.
write("huge.png", png_sig + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 100000, 100000, 8, 2, 0, 0, 0))
      + png_chunk(b"IDAT", zlib.compress(b"\0" + b"\0" * 300)) + png_chunk(b"IEND", b""))
# 60000 x 60000 at 24 bits, with twelve bytes of pixels.
bmp_pixels = b"\0" * 12
write("huge.bmp", b"BM" + struct.pack("<IHHI", 54 + len(bmp_pixels), 0, 0, 54)
      + struct.pack("<IiiHHIIiiII", 40, 60000, 60000, 1, 24, 0, 0, 2835, 2835, 0, 0) + bmp_pixels)
write("cut.bmp", b"BM" + struct.pack("<IHHI", 70, 0, 0, 54))
with open(seed_jpg, "rb") as f:
    jpg = bytearray(f.read())
write("head only.jpg", bytes(jpg[:20]))
write("cut.jpg", bytes(jpg[: len(jpg) * 2 // 5]))
# The frame header's height and width set to 65500.
sof = next(m.start() for m in re.finditer(rb"\xFF[\xC0\xC1\xC2]", bytes(jpg)))
struct.pack_into(">HH", jpg, sof + 5, 65500, 65500)
write("huge.jpg", bytes(jpg))
