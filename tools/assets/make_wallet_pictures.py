#!/usr/bin/env python3
"""Draws the pictures of the wallet payment and receipt screens into assets/images: the receipt
kinds (sms, email, print), the payment results (tick, declined, invalidBarcode), the help picture
(qrcHelp) and the animated picture of a phone held under the scanner (qrcPayment.gif).

Plain Python, no imaging library: shapes are filled on an RGBA canvas, written as PNG (zlib) and
as GIF (uncompressed LZW with a clear code every 250 pixels). Run it from the repository root."""

import math
import struct
import sys
import zlib

PRIMARY = (0x6C, 0xBE, 0xBF, 255)
SECONDARY = (0x23, 0x89, 0xA9, 255)
DARK = (0x4A, 0x4A, 0x4A, 255)
WHITE = (255, 255, 255, 255)
GREEN = (0x43, 0xA0, 0x47, 255)
RED = (0xE5, 0x39, 0x35, 255)
LIGHT = (0xE0, 0xE0, 0xE0, 255)
CLEAR = (0, 0, 0, 0)


class Canvas:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = list(c)

    def rect(self, x0, y0, x1, y1, c, r=0):
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            for x in range(max(0, int(x0)), min(self.w, int(x1))):
                if r:
                    cx = min(max(x + 0.5, x0 + r), x1 - r)
                    cy = min(max(y + 0.5, y0 + r), y1 - r)
                    if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 > r * r:
                        continue
                self.px[y * self.w + x] = list(c)

    def circle(self, cx, cy, r, c):
        for y in range(max(0, int(cy - r)), min(self.h, int(cy + r) + 1)):
            for x in range(max(0, int(cx - r)), min(self.w, int(cx + r) + 1)):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.px[y * self.w + x] = list(c)

    def line(self, x0, y0, x1, y1, width, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.circle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c)

    def polygon(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            xs = []
            for i in range(len(pts)):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
                if (ay <= y + 0.5 < by) or (by <= y + 0.5 < ay):
                    xs.append(ax + (y + 0.5 - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(max(0, int(a)), min(self.w, int(b) + 1)):
                    self.px[y * self.w + x] = list(c)

    def png(self, path):
        raw = b''.join(b'\x00' + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))

        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

        with open(path, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n')
            f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0)))
            f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
            f.write(chunk(b'IEND', b''))


def qr_pattern(c, x0, y0, size, modules=21, colour=DARK, seed=7):
    m = size / modules
    state = seed
    for j in range(modules):
        for i in range(modules):
            state = (state * 1103515245 + 12345) & 0x7fffffff
            finder = (i < 7 and j < 7) or (i >= modules - 7 and j < 7) or (i < 7 and j >= modules - 7)
            if finder:
                ii, jj = i % (modules - 7) if i >= 7 else i, j % (modules - 7) if j >= 7 else j
                ring = max(abs(ii - 3), abs(jj - 3))
                on = ring != 2
            else:
                on = (state >> 16) & 1
            if on:
                c.rect(x0 + i * m, y0 + j * m, x0 + (i + 1) * m + 0.5, y0 + (j + 1) * m + 0.5, colour)


def sms():
    c = Canvas(214, 214)
    c.rect(20, 30, 194, 150, PRIMARY, 28)
    c.polygon([(60, 140), (100, 140), (50, 190)], PRIMARY)
    for x in (70, 107, 144):
        c.circle(x, 90, 12, WHITE)
    return c


def email():
    c = Canvas(214, 214)
    c.rect(15, 45, 199, 170, PRIMARY, 14)
    c.line(25, 55, 107, 118, 10, WHITE)
    c.line(189, 55, 107, 118, 10, WHITE)
    return c


def printer():
    c = Canvas(214, 214)
    c.rect(55, 20, 159, 80, LIGHT, 6)
    c.rect(20, 70, 194, 150, PRIMARY, 16)
    c.circle(170, 95, 7, WHITE)
    c.rect(55, 120, 159, 195, WHITE)
    c.rect(55, 120, 159, 124, DARK)
    for y in (142, 160, 178):
        c.rect(70, y, 144, y + 6, LIGHT)
    c.rect(55, 120, 59, 195, DARK)
    c.rect(155, 120, 159, 195, DARK)
    c.rect(55, 191, 159, 195, DARK)
    return c


def tick():
    c = Canvas(160, 160)
    c.circle(80, 80, 76, GREEN)
    c.line(42, 82, 70, 110, 16, WHITE)
    c.line(70, 110, 120, 52, 16, WHITE)
    return c


def declined():
    c = Canvas(160, 160)
    c.circle(80, 80, 76, RED)
    c.line(50, 50, 110, 110, 16, WHITE)
    c.line(110, 50, 50, 110, 16, WHITE)
    return c


def invalid_barcode():
    c = Canvas(160, 160)
    widths = [6, 3, 3, 9, 3, 6, 3, 3, 6, 9, 3, 3, 6, 3]
    x = 22
    for i, w in enumerate(widths):
        if i % 2 == 0:
            c.rect(x, 30, x + w, 130, DARK)
        x += w + 2
    c.circle(118, 118, 34, RED)
    c.line(103, 103, 133, 133, 10, WHITE)
    c.line(133, 103, 103, 133, 10, WHITE)
    return c


def phone(c, x, y, scale=1.0):
    w, h = 200 * scale, 360 * scale
    c.rect(x, y, x + w, y + h, DARK, 28 * scale)
    c.rect(x + 12 * scale, y + 40 * scale, x + w - 12 * scale, y + h - 40 * scale, WHITE, 6 * scale)
    qr_pattern(c, x + 30 * scale, y + 90 * scale, 140 * scale)
    c.rect(x + 75 * scale, y + 16 * scale, x + 125 * scale, y + 24 * scale, LIGHT, 4 * scale)


def scanner(c, cx, top, beam):
    c.rect(cx - 150, top, cx + 150, top + 70, SECONDARY, 18)
    c.rect(cx - 110, top + 70, cx + 110, top + 84, DARK, 4)
    if beam:
        c.polygon([(cx - 100, top + 84), (cx + 100, top + 84), (cx + 140, top + 200), (cx - 140, top + 200)],
                  (0xE5, 0x39, 0x35, 255))


def help_picture():
    c = Canvas(800, 800, (0xF3, 0xF5, 0xF5, 255))
    scanner(c, 400, 60, True)
    phone(c, 290, 300, 1.1)
    c.line(640, 560, 640, 330, 14, PRIMARY)
    c.polygon([(610, 340), (670, 340), (640, 290)], PRIMARY)
    return c


def payment_frames():
    frames = []
    for i in range(12):
        c = Canvas(400, 600, WHITE)
        t = i / 12
        lift = int(70 * (0.5 - 0.5 * math.cos(2 * math.pi * t)))
        scanner(c, 200, 20, lift > 50)
        phone(c, 100, 230 - lift, 1.0)
        frames.append(c)
    return frames


def lzw(pixels):
    """GIF's LZW for 8-bit pixels: codes grow from 9 to 12 bits, the table restarts when full."""
    clear, end = 256, 257
    table = {bytes([i]): i for i in range(256)}
    next_code, width = 258, 9
    bits, nbits, data = 0, 0, bytearray()

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            data.append(bits & 0xff)
            bits >>= 8
            nbits -= 8

    emit(clear)
    run = b''
    for p in pixels:
        longer = run + bytes([p])
        if longer in table:
            run = longer
            continue
        emit(table[run])
        if next_code < 4096:
            table[longer] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear)
            table = {bytes([i]): i for i in range(256)}
            next_code, width = 258, 9
        run = bytes([p])
    emit(table[run])
    emit(end)
    if nbits:
        data.append(bits & 0xff)
    return data


def gif(frames, path, delay_cs=12):
    palette = []
    index = {}
    for f in frames:
        for p in f.px:
            key = tuple(p[:3])
            if key not in index:
                index[key] = len(palette)
                palette.append(key)
    if len(palette) > 256:
        sys.exit('too many colours for a GIF')
    while len(palette) < 256:
        palette.append((0, 0, 0))
    w, h = frames[0].w, frames[0].h
    out = bytearray(b'GIF89a' + struct.pack('<HHBBB', w, h, 0xF7, 0, 0))
    for rgb in palette:
        out += bytes(rgb)
    out += b'\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00'
    for f in frames:
        out += b'\x21\xF9\x04\x04' + struct.pack('<H', delay_cs) + b'\x00\x00'
        out += b'\x2C' + struct.pack('<HHHHB', 0, 0, w, h, 0)
        out += b'\x08'
        data = lzw([index[tuple(p[:3])] for p in f.px])
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            out += bytes([len(block)]) + block
        out += b'\x00'
    out += b'\x3B'
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    folder = 'assets/images/'
    sms().png(folder + 'sms.png')
    email().png(folder + 'email.png')
    printer().png(folder + 'print.png')
    tick().png(folder + 'tick.png')
    declined().png(folder + 'declined.png')
    invalid_barcode().png(folder + 'invalidBarcode.png')
    help_picture().png(folder + 'qrcHelp.png')
    gif(payment_frames(), folder + 'qrcPayment.gif')
