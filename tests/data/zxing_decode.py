#!/usr/bin/python3
# Decodes the barcodes in a binary PGM picture with zxing-cpp and prints their texts, one a line.
# Exit status 77 when zxing-cpp is not installed.
import sys

try:
    import numpy
    import zxingcpp
except ImportError:
    sys.exit(77)

with open(sys.argv[1], "rb") as f:
    data = f.read()
fields = []
pos = 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    if data[pos:pos + 1] == b"#":
        pos = data.index(b"\n", pos)
        continue
    end = pos
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[pos:end])
    pos = end
pos += 1
width, height = int(fields[1]), int(fields[2])
pixels = numpy.frombuffer(data, dtype=numpy.uint8, count=width * height, offset=pos).reshape(height, width)
for result in zxingcpp.read_barcodes(pixels):
    sys.stdout.write(result.text + "\n")
