# SPDX-License-Identifier: MIT
"""Whether one system's PNG of the plot looks like another's: both valid PNG files of the size
asked for, each curve's colour in both in much the same amount (as ink, whether antialiased or not), and the same picture when seen
from afar. Antialiasing and glyph shapes differ between renderers, so pixels are not compared.
    compare_png.py REFERENCE.png OTHER.png WIDTHxHEIGHT"""
import struct
import sys
import zlib

# The first four curves' colours (Okabe and Ito's), and the frame's black.
COLOURS = {'blue': (0x00, 0x72, 0xB2), 'vermilion': (0xD5, 0x5E, 0x00), 'green': (0x00, 0x9E, 0x73),
           'purple': (0xCC, 0x79, 0xA7), 'black': (0, 0, 0)}
BLOCK = 10  # pixels a side of what is seen from afar


def read_png(path):
    """(width, height, rows of (r, g, b)), for 8-bit RGB or RGBA without interlacing."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('%s is not a PNG file' % path)
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack('>I', data[at + 8 + length:at + 12 + length])[0]:
            raise ValueError('%s: a damaged %r chunk' % (path, kind))
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError('%s: depth %d, colour type %d, interlace %d' % (path, depth, colour, interlace))
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b''.join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def ink(rows, colour):
    """How much of the colour is on white, in pixels' worth: an antialiased edge pixel counts for
    the part of it that is covered, so that a renderer that does not antialias measures the same."""
    white = (255, 255, 255)
    towards = [w - c for w, c in zip(white, colour)]
    length = sum(t * t for t in towards)
    total = 0.0
    for row in rows:
        for p in row:
            if p == white:
                continue
            away = [w - c for w, c in zip(white, p)]
            cover = sum(a * t for a, t in zip(away, towards)) / length
            if 0.1 < cover <= 1.1 and sum((a - cover * t) ** 2 for a, t in zip(away, towards)) < 30 ** 2:
                total += min(cover, 1.0)
    return total


def seen_from_afar(width, height, rows):
    blocks = []
    for by in range(0, height - BLOCK + 1, BLOCK):
        for bx in range(0, width - BLOCK + 1, BLOCK):
            blocks.append(sum(sum(rows[y][x]) for y in range(by, by + BLOCK) for x in range(bx, bx + BLOCK)) /
                          (3 * BLOCK * BLOCK))
    return blocks


def main():
    reference, other, size = sys.argv[1:4]
    expected = tuple(int(n) for n in size.split('x'))
    failures = []
    pictures = [read_png(reference), read_png(other)]
    for path, (width, height, _) in zip([reference, other], pictures):
        if (width, height) != expected:
            failures.append('%s is %dx%d, not %dx%d' % ((path, width, height) + expected))
    if failures:
        print('FAILED: ' + '; '.join(failures))
        return 1
    for name, colour in COLOURS.items():
        amounts = [ink(rows, colour) for _, _, rows in pictures]
        print('%s: %.0f and %.0f pixels' % (name, amounts[0], amounts[1]))
        if min(amounts) < 20 or not 0.5 <= amounts[1] / amounts[0] <= 2:
            failures.append('%s: %.0f and %.0f pixels' % (name, amounts[0], amounts[1]))
    blocks = [seen_from_afar(*picture) for picture in pictures]
    apart = sum(1 for a, b in zip(*blocks) if abs(a - b) > 40)
    print('%d of %d blocks apart' % (apart, len(blocks[0])))
    if apart > len(blocks[0]) * 0.03:
        failures.append('%d of %d blocks of %d pixels differ' % (apart, len(blocks[0]), BLOCK))
    if failures:
        print('FAILED: ' + '; '.join(failures))
        return 1
    print('ok: %s like %s' % (other, reference))
    return 0


if __name__ == '__main__':
    sys.exit(main())
