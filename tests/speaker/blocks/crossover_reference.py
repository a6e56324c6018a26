"""Reference levels of the crossover bands, computed independently of the C++.

Butterworth and Linkwitz-Riley: the analog prototype mapped by the bilinear
transform with the cutoff prewarped, which is the same as evaluating the
prototype at the normalized analog frequency tan(pi f/fs) / tan(pi fc/fs).
Bessel and the 18 dB Butterworth pair: the published section formulas
evaluated in double precision.

Reads lines "code cutoff frequency" on stdin and prints one level in dB each.
"""

import cmath
import math
import sys

FS = 88200.0


def analog(code, w):
    """H(jw) of the normalized analog prototype of a Butterworth/LR code."""
    s = 1j * w
    high = code & 0x100
    if high:
        s = 1 / s  # low-pass to high-pass
    family = code & 0xff
    slope = code >> 16

    def first():
        return 1 / (s + 1)

    def second(q):
        return 1 / (s * s + q * s + 1)

    if family == 0:
        if slope == 0:
            return first()
        if slope == 1:
            return second(math.sqrt(2))
        if slope == 3:
            return second(0.76485294) * second(1.845845)
    if family == 2:
        if slope == 1:
            return first() ** 2
        if slope == 3:
            return second(math.sqrt(2)) ** 2
    raise ValueError(hex(code))


def sections_response(sections, parallel, f):
    w = 2 * math.pi * f / FS
    z1 = cmath.exp(-1j * w)
    z2 = cmath.exp(-2j * w)
    values = [(b0 + b1 * z1 + b2 * z2) / (1 - fb1 * z1 - fb2 * z2)
              for (b0, b1, b2, fb1, fb2) in sections]
    if parallel:
        return sum(values)
    result = 1
    for v in values:
        result *= v
    return result


def bessel(code, fc, f):
    P = math.pi / FS
    t = fc / FS
    T = 1 / FS
    if code == 0x10001:
        w = 2 * fc * P
        e = math.exp(-0.8660254 * w)
        sec = (2 * e * w * math.sin(0.5 * w), 0, 0, 2 * e * math.cos(0.5 * w), -math.exp(-1.7320508 * w))
        return sections_response([sec], False, f)
    if code == 0x10101:
        d = 116.142 * t * t + 12
        h = 1 / (d + 64.661514 * t)
        sec = (12 * h, -24 * h, 12 * h, (24 - 232.284 * t * t) * h, (64.661514 * t - d) * h)
        return sections_response([sec], False, f)
    if code == 0x30001:
        w = fc * 0.9478673 * P
        G = -w / 0.3005907
        e1 = math.exp(-2.1037893 * w)
        e2 = math.exp(-2.8962107 * w)
        a1 = 2.657418 * w
        a2 = 0.86723423 * w
        s1 = (G, (1.3490975 * math.sin(a1) - math.cos(a1)) * e1 * G, 0, 2 * math.cos(a1) * e1,
              -math.exp(-4.2075787 * w))
        s2 = (-G, (math.cos(a2) - 5.047698 * math.sin(a2)) * e2 * G, 0, 2 * math.cos(a2) * e2,
              -math.exp(-5.7924213 * w))
        return sections_response([s1, s2], True, f)
    if code == 0x30101:
        u = 3.1489 * fc
        p = u * -332.8169631958008
        Q = (3847.0874 + 4814.185 - 9884.108) * fc + 967.8208368234336 * u
        R = (421.83548 + 527.87823 - 1083.7985 + 334.16796875) * u * u
        S1v = 9.869605 * T * T * R
        S2v = 1974.7424 * T * T * u * u
        D1 = S1v + 1828.7878 + 6.2831855 * T * Q
        D2 = S2v + 2298.5156 + 8328.212 * T * fc
        V = 6584.824 * T * fc
        s1 = ((4841.653 - 6.2831855 * T * p) / D1, -9683.306 / D1, (4841.653 + 6.2831855 * T * p) / D1,
              (3657.5757 - 2 * S1v) / D1, -(S1v + 1828.7878 - 6.2831855 * T * Q) / D1)
        s2 = ((-3786.7285 - V) / D2, 7573.457 / D2, (V - 3786.7285) / D2, (4597.0312 - 2 * S2v) / D2,
              (8328.212 * T * fc - S2v - 2298.5156) / D2)
        return sections_response([s1, s2], True, f)
    if code == 0x20001:
        w = fc * 1.1409013 * P
        g = 4.5297923 * w
        e1 = math.exp(-1.8389074 * w)
        a = 1.7543808 * w
        s1 = (g, 0, 0, math.exp(-2.3221853 * w), 0)
        s2 = (-g, g * e1 * (0.27546918 * math.sin(a) + math.cos(a)), 0, 2 * math.cos(a) * e1,
              -math.exp(-3.6778147 * w))
        return sections_response([s1, s2], True, f)
    if code == 0x20101:
        h1 = 1 / (49.296127 * t + 15.379414)
        s1 = (30 * h1, -30 * h1, 0, (15.379414 - 49.296127 * t) * h1, 0)
        d = 733.8592 * t * t + 85.55931
        h2 = 1 / (d + 362.60406 * t)
        s2 = ((-81.33777 - 446.6025 * t) * h2, 162.67554 * h2, (446.6025 * t - 81.33777) * h2,
              (171.11862 - 1467.7184 * t * t) * h2, (362.60406 * t - d) * h2)
        return sections_response([s1, s2], True, f)
    raise ValueError(hex(code))


def butterworth18(code, fc, f):
    """The 18 dB Butterworth pair as published: on x = fc pi/fs, no tangent."""
    x = fc * math.pi / FS
    h1 = 1 / (x + 1)
    h2 = 1 / (x + 1 + x * x)
    fb = ((1 - x) * h1, 0, (2 - 2 * x * x) * h2, (x - 1 - x * x) * h2)
    if code & 0x100:
        s1 = (h1, -h1, 0)
        s2 = (h2, -2 * h2, h2)
    else:
        g = 4 * x / (3 * x + 1) * h2
        s1 = (x * h1, x * h1, 0)
        s2 = (x * g, 2 * x * x * g, x * x * g)
    return sections_response([s1 + fb[0:2], s2 + fb[2:4]], False, f)


def level(code, fc, f):
    if code & 0xff == 1:
        h = bessel(code, fc, f)
    elif code >> 16 == 2 and code & 0xff == 0:
        h = butterworth18(code, fc, f)
    else:
        h = analog(code, math.tan(math.pi * f / FS) / math.tan(math.pi * fc / FS))
    return 20 * math.log10(abs(h))


for line in sys.stdin:
    if line.strip():
        code, fc, f = line.split()
        print("%.6f" % level(int(code, 0), float(fc), float(f)))
