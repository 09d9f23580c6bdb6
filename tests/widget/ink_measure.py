#!/usr/bin/python3
"""Compares a screenshot of text at GDK_SCALE=1 with one at GDK_SCALE=2.

Prints, one per line: the ink's bounding box in each (width height), their
ratios, and for the scale-2 image and for a nearest-neighbour upscale of the
scale-1 image the share of aligned 2x2 blocks over the ink whose four pixels
differ (0 for a blown-up picture) and the share of partly inked pixels among
the inked ones (edge softness). Usage: ink_measure.py SCALE1.png SCALE2.png
"""
import subprocess
import sys

INK = 200  # darker than this is ink on the light background


def grey(path):
    data = subprocess.run(["convert", path, "-colorspace", "Gray", "-depth", "8", "pgm:-"],
                          check=True, capture_output=True).stdout
    fields, rest = [], data
    while len(fields) < 4:  # magic, width, height, maximum
        rest = rest.lstrip()
        if rest.startswith(b"#"):
            rest = rest.split(b"\n", 1)[1]
            continue
        token, rest = rest.split(None, 1) if len(fields) < 3 else rest.split(maxsplit=1)
        fields.append(token)
    width, height = int(fields[1]), int(fields[2])
    pixels = rest[:width * height] if len(rest) >= width * height else rest
    return width, height, pixels


def bbox(width, height, pixels):
    xs = [i % width for i, v in enumerate(pixels) if v < INK]
    ys = [i // width for i, v in enumerate(pixels) if v < INK]
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


def upscale(width, height, pixels):
    out = bytearray(4 * width * height)
    for y in range(2 * height):
        row = pixels[(y // 2) * width:(y // 2 + 1) * width]
        out[y * 2 * width:(y + 1) * 2 * width] = bytes(v for v in row for _ in (0, 1))
    return 2 * width, 2 * height, bytes(out)


def block_share(width, height, pixels, box):
    left, top, right, bottom = box
    inked = mixed = 0
    for y in range(top - top % 2, bottom, 2):
        for x in range(left - left % 2, right, 2):
            if x + 1 >= width or y + 1 >= height:
                continue
            block = (pixels[y * width + x], pixels[y * width + x + 1],
                     pixels[(y + 1) * width + x], pixels[(y + 1) * width + x + 1])
            if min(block) < INK:
                inked += 1
                mixed += len(set(block)) > 1
    return mixed / inked if inked else 0.0


def softness(pixels):
    inked = [v for v in pixels if v < INK]
    return sum(1 for v in inked if v > 60) / len(inked) if inked else 0.0


def main():
    one = grey(sys.argv[1])
    two = grey(sys.argv[2])
    box1, box2 = bbox(*one), bbox(*two)
    if box1 is None or box2 is None:
        print("no ink")
        return 1
    size1 = (box1[2] - box1[0], box1[3] - box1[1])
    size2 = (box2[2] - box2[0], box2[3] - box2[1])
    print("box1", *size1)
    print("box2", *size2)
    print("ratio %.3f %.3f" % (size2[0] / size1[0], size2[1] / size1[1]))
    blown = upscale(*one)
    blown_box = bbox(*blown)
    print("mixed-blocks-scale2 %.3f" % block_share(*two, box2))
    print("mixed-blocks-upscaled %.3f" % block_share(*blown, blown_box))
    print("softness-scale1 %.3f" % softness(one[2]))
    print("softness-scale2 %.3f" % softness(two[2]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
