#!/usr/bin/env python3
"""Writes the Windows icon file from the drawn sizes: 16, 32 and 48 pixels as 16-colour bitmaps with a
one-bit transparency mask, as every Windows draws them, and 256 pixels as PNG, the form Windows takes for
that size. Usage: make-ico.py OUT.ico 16.png 32.png 48.png 256.png (ImageMagick decodes the PNGs)."""
import struct
import subprocess
import sys


def pixels(png):
    size = int(subprocess.check_output(["identify", "-format", "%w", png]))
    rgba = subprocess.check_output(["convert", png, "-depth", "8", "rgba:-"])
    return size, [rgba[i:i + 4] for i in range(0, len(rgba), 4)]


def bitmap_entry(png):
    size, rgba = pixels(png)
    palette = sorted({p[:3] for p in rgba if p[3] >= 128})
    if len(palette) > 16:
        sys.exit(f"{png} has {len(palette)} colours; the icon takes 16")
    palette += [b"\0\0\0"] * (16 - len(palette))
    index = {colour: i for i, colour in enumerate(palette)}
    xor_row = (size // 2 + 3) // 4 * 4  # 4 bits a pixel, rows padded to 4 bytes
    and_row = (size // 8 + 3) // 4 * 4
    xor, mask = bytearray(), bytearray()
    for y in reversed(range(size)):  # bitmaps run bottom-up
        row = rgba[y * size:(y + 1) * size]
        nibbles = [index[p[:3]] if p[3] >= 128 else 0 for p in row]
        line = bytes((nibbles[x] << 4) | (nibbles[x + 1] if x + 1 < size else 0) for x in range(0, size, 2))
        xor += line.ljust(xor_row, b"\0")
        bits = 0
        line = bytearray()
        for x, p in enumerate(row):
            bits = bits << 1 | (p[3] < 128)
            if x % 8 == 7:
                line.append(bits)
                bits = 0
        mask += bytes(line).ljust(and_row, b"\0")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    colours = b"".join(bytes((c[2], c[1], c[0], 0)) for c in palette)  # BGRX
    return size, 16, 4, header + colours + bytes(xor) + bytes(mask)


def main():
    out, *pngs = sys.argv[1:]
    entries = [bitmap_entry(p) for p in pngs[:-1]]
    entries.append((256, 0, 32, open(pngs[-1], "rb").read()))
    data = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, colours, bpp, body in entries:
        data += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bpp, len(body), offset)
        offset += len(body)
    data += b"".join(body for *_, body in entries)
    open(out, "wb").write(data)


main()
