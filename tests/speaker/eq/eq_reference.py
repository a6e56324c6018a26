"""Reference levels of the EQ band shapes, computed independently of the C++.

The second-order shapes are the Audio EQ Cookbook's (a0-normalized, complex
evaluation of H(e^jw) in double precision); code 0 is the first-order
low-pass 1/(1 + s) through the bilinear transform with the cutoff prewarped.

Reads lines "code freq q gain frequency" on stdin and prints one level in dB
each ("floor" where the magnitude is below the -144 dB floor).
"""

import cmath
import math
import sys

FS = 88200.0


def coefficients(code, f0, q, gain):
    w0 = 2 * math.pi * f0 / FS
    c, s = math.cos(w0), math.sin(w0)
    alpha = s / (2 * q)
    a = 10 ** (gain / 40)
    if code == 0:
        k = math.tan(math.pi * f0 / FS)
        return [k, k, 0], [1 + k, k - 1, 0]
    if code == 2:
        return [(1 - c) / 2, 1 - c, (1 - c) / 2], [1 + alpha, -2 * c, 1 - alpha]
    if code == 3:
        return [(1 + c) / 2, -(1 + c), (1 + c) / 2], [1 + alpha, -2 * c, 1 - alpha]
    if code == 6:
        return [1 + alpha * a, -2 * c, 1 - alpha * a], [1 + alpha / a, -2 * c, 1 - alpha / a]
    if code == 7:
        return [alpha, 0, -alpha], [1 + alpha, -2 * c, 1 - alpha]
    if code in (8, 9):
        sa = 2 * math.sqrt(a) * alpha
        if code == 8:
            b = [a * ((a + 1) - (a - 1) * c + sa), 2 * a * ((a - 1) - (a + 1) * c), a * ((a + 1) - (a - 1) * c - sa)]
            d = [(a + 1) + (a - 1) * c + sa, -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - sa]
        else:
            b = [a * ((a + 1) + (a - 1) * c + sa), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - sa)]
            d = [(a + 1) - (a - 1) * c + sa, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - sa]
        return b, d
    if code == 10:
        return [1 - alpha, -2 * c, 1 + alpha], [1 + alpha, -2 * c, 1 - alpha]
    if code == 12:
        return [1, -2 * c, 1], [1 + alpha, -2 * c, 1 - alpha]
    return [1, 0, 0], [1, 0, 0]


def level(code, f0, q, gain, f):
    b, d = coefficients(code, f0, q, gain)
    z = cmath.exp(-1j * 2 * math.pi * f / FS)
    h = (b[0] + b[1] * z + b[2] * z * z) / (d[0] + d[1] * z + d[2] * z * z)
    m = abs(h)
    if m < 6.309573e-08:
        return "floor"
    return "%.6f" % (20 * math.log10(m))


for line in sys.stdin:
    parts = line.split()
    if len(parts) == 5:
        code = int(parts[0])
        print(level(code, *map(float, parts[1:])))
