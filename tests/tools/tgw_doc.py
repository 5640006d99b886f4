#!/usr/bin/env python3
"""Independent reader and writer of Tagweller label documents (.tgw).

Written from the file layout alone (zlib + struct), so that the program's own reader and writer can be
checked against something that shares none of their code.

  tgw_doc.py read FILE          prints the document as JSON
  tgw_doc.py write FILE < JSON  writes a document from JSON of the same shape that `read` prints

The reader walks the header, the surface block, the four decoration records, the template page and the
page list. Object records belong to each object kind and are not parsed here: the reader stops at the
first object and reports its class name ("stopped_at"). Documents whose pages hold no objects are read
to their end, including the merge settings and the stored workbook's length.
"""
import json
import struct
import sys
import zlib

CURRENT_FORMAT = 181201

SURFACE_FIELDS = [  # name, struct code; 37 bytes, packed little-endian
    ("ShowVisible", "B"), ("Options", "B"), ("ViewScale", "i"), ("SaveDataInfo", "B"),
    ("PageIndex", "i"), ("ZipCol", "i"), ("FixedZipRect", "B"), ("ZipColor", "i"),
    ("ZipPanelColor", "B"), ("Bar", "B"), ("BarCol", "i"), ("BarType", "B"), ("BarText", "B"),
    ("ZipBar", "B"), ("HonorCol", "i"), ("FromLabel", "i"),
]
SURFACE_FMT = "<" + "".join(code for _, code in SURFACE_FIELDS)
assert struct.calcsize(SURFACE_FMT) == 37

DECORATIONS = [  # record name, fields, struct format
    ("PageInfo", ("Color", "FrameColor"), "<ii"),
    ("MarginSize", ("LeftRight", "TopBottom"), "<ii"),
    ("FourCorner", ("Color", "Visible"), "<iB"),
    ("Gridding", ("Color", "SpaceSize", "Visible"), "<iiB"),
]


class Stop(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if n < 0 or self.pos + n > len(self.data):
            raise ValueError("data ends at %d, %d bytes wanted" % (self.pos, n))
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def unpack(self, fmt):
        return struct.unpack(fmt, self.take(struct.calcsize(fmt)))

    def int32(self):
        return self.unpack("<i")[0]

    def text(self):
        n = self.int32()
        raw = self.take(n)
        return raw[: n - n % 2].decode("utf-16-le", "surrogatepass")

    def lines(self):
        return [self.text() for _ in range(self.int32())]

    def font(self):
        name = self.text()
        size, charset, color = self.unpack("<iii")
        (style,) = self.unpack("<B")
        return {"Name": name, "Size": size, "Charset": charset & 0xFF, "Color": color, "Style": style & 0x0F}


def read_page(r):
    first = r.int32()
    page = {}
    if first > 100100:
        page["Version"] = first
        page["Tag"] = r.int32()
    else:
        page["Version"] = None
        page["Tag"] = first
    page["Name"] = r.text()
    page["LabelCodeNumber"] = r.text()
    count = r.int32()
    page["LabelInfo"] = r.lines()
    page["ObjectCount"] = count
    if count:
        page["FirstObjectClass"] = r.text()
        raise Stop(page)
    return page


def unpack_container(raw):
    if len(raw) < 4:
        raise ValueError("too short for a container")
    (plain_size,) = struct.unpack_from("<i", raw)
    plain = zlib.decompressobj().decompress(raw[4:], plain_size) if plain_size > 0 else b""
    if len(plain) != plain_size:
        raise ValueError("container holds %d bytes, says %d" % (len(plain), plain_size))
    return plain


def read_document(raw):
    r = Reader(unpack_container(raw))
    doc = {"AllCount": r.int32()}
    version = r.int32()
    if version >= 180000:
        doc["FormatVersion"] = version
        doc["ScreenDPI"] = r.int32()
    else:
        doc["FormatVersion"] = 0
        doc["ScreenDPI"] = version
    doc["Surface"] = dict(zip((n for n, _ in SURFACE_FIELDS), r.unpack(SURFACE_FMT)))
    for name, fields, fmt in DECORATIONS:
        doc[name] = dict(zip(fields, r.unpack(fmt)))
    try:
        doc["Template"] = read_page(r)
        doc["Pages"] = []
        for _ in range(r.int32()):
            doc["Pages"].append(read_page(r))
    except Stop as stop:
        page = stop.args[0]
        if "Template" in doc:
            doc["Pages"].append(page)
        else:
            doc["Template"] = page
        doc["stopped_at"] = page["FirstObjectClass"]
        return doc
    doc["HonorTitle"] = r.text()
    doc["Company"] = r.text()
    doc["HonorFont"] = r.font()
    if doc["FormatVersion"] >= 180000:
        (ncol,) = r.unpack("<H")
    else:
        (ncol,) = r.unpack("<B")
    doc["SelCol"] = [r.int32() for _ in range(ncol)]
    doc["SelRow"] = []
    for _ in range(r.int32()):
        row = r.int32()
        doc["SelRow"].append([row, r.text()])
    (has_sheet,) = r.unpack("<B")
    doc["HasSheet"] = bool(has_sheet)
    if has_sheet:
        doc["SheetIndex"] = r.int32()
        doc["SheetBytes"] = len(r.data) - r.pos
        r.pos = len(r.data)
    doc["Rest"] = len(r.data) - r.pos
    return doc


class Writer:
    def __init__(self):
        self.out = bytearray()

    def pack(self, fmt, *values):
        self.out += struct.pack(fmt, *values)

    def int32(self, v):
        self.pack("<i", v)

    def text(self, s):
        raw = s.encode("utf-16-le", "surrogatepass")
        self.int32(len(raw))
        self.out += raw

    def lines(self, items):
        self.int32(len(items))
        for s in items:
            self.text(s)


def write_page(w, page):
    if page.get("Version") is not None:
        w.int32(page["Version"])
    w.int32(page.get("Tag", 0))
    w.text(page.get("Name", ""))
    w.text(page.get("LabelCodeNumber", ""))
    w.int32(0)
    w.lines(page.get("LabelInfo", []))


def write_document(doc):
    w = Writer()
    pages = doc.get("Pages", [])
    w.int32((len(pages) + 25) & 0xFFFF)
    old = doc.get("FormatVersion", CURRENT_FORMAT) < 180000
    if old:
        w.int32(doc.get("ScreenDPI", 96))
    else:
        w.int32(doc.get("FormatVersion", CURRENT_FORMAT))
        w.int32(doc.get("ScreenDPI", 96))
    surface = doc.get("Surface", {})
    w.pack(SURFACE_FMT, *(surface.get(n, 0) for n, _ in SURFACE_FIELDS))
    for name, fields, fmt in DECORATIONS:
        rec = doc.get(name, {})
        w.pack(fmt, *(rec.get(f, 0) for f in fields))
    write_page(w, doc.get("Template", {}))
    w.int32(len(pages))
    for page in pages:
        write_page(w, page)
    w.text(doc.get("HonorTitle", ""))
    w.text(doc.get("Company", "TAGWELL"))
    font = doc.get("HonorFont", {})
    w.text(font.get("Name", ""))
    w.pack("<iiiB", font.get("Size", 0), font.get("Charset", 0), font.get("Color", 0), font.get("Style", 0))
    cols = doc.get("SelCol", [])
    w.pack("<B" if old else "<H", len(cols))
    for c in cols:
        w.int32(c)
    rows = doc.get("SelRow", [])
    w.int32(len(rows))
    for row, honor in rows:
        w.int32(row)
        w.text(honor)
    w.pack("<B", 0)
    plain = bytes(w.out)
    return struct.pack("<i", len(plain)) + zlib.compress(plain)


def main(argv):
    if len(argv) != 3 or argv[1] not in ("read", "write"):
        sys.stderr.write(__doc__)
        return 2
    if argv[1] == "read":
        with open(argv[2], "rb") as f:
            json.dump(read_document(f.read()), sys.stdout, ensure_ascii=False, indent=1)
        sys.stdout.write("\n")
    else:
        with open(argv[2], "wb") as f:
            f.write(write_document(json.load(sys.stdin)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
