#!/usr/bin/python3
# Test helper: reads JSON or UBJSON with Python's own libraries and prints the
# document as an event listing (see EventListing.h), or generates a random
# document, writes it and prints its listing.
#
#   json_events.py dump json|ubjson FILE...
#   json_events.py generate json|json-ascii|ubjson FIRST-SEED COUNT PREFIX
#
# Listings are printed one after another, each followed by a line "=====";
# generated documents go to PREFIX.SEED.
import json
import math
import random
import struct
import sys


def hexname(text):
    data = text.encode('utf-8')
    return data.hex() if data else '-'


def events(value, name, out):
    if isinstance(value, dict):
        out.append('{ ' + hexname(name))
        for key, item in value.items():
            events(item, key, out)
        out.append('} ' + hexname(name))
    elif isinstance(value, list):
        out.append('[ ' + hexname(name))
        for item in value:
            events(item, '', out)
        out.append('] ' + hexname(name))
    elif value is None:
        out.append('n ' + hexname(name))
    elif isinstance(value, bool):
        out.append('b %s %d' % (hexname(name), 1 if value else 0))
    elif isinstance(value, int):
        out.append('i %s %d' % (hexname(name), value))
    elif isinstance(value, float):
        out.append('f %s %016x' % (hexname(name), struct.unpack('<Q', struct.pack('<d', value))[0]))
    elif isinstance(value, str):
        out.append('s %s %s' % (hexname(name), hexname(value)))
    else:
        raise TypeError(type(value))


def random_text(rng):
    pieces = ['a', 'Z', ' ', '"', '\\', '/', '\b', '\f', '\n', '\r', '\t', '\x01', '\x1f', '\x7f',
              '\u00e9', '\u20ac', '\U0001f3b5', '\ud7ff', '\ufffd', '\u2028', 'key', '{', ']', ':', ',']
    return ''.join(rng.choice(pieces) for _ in range(rng.randrange(12)))


# python3-ubjson writes subnormal reals as high-precision numbers ('H'),
# which the reader refuses; UBJSON documents leave them out.
allow_subnormal = True


def random_real(rng):
    value = random_real_any(rng)
    if not allow_subnormal and value != 0 and abs(value) < 2.2250738585072014e-308:
        return 0.5
    return value


def random_real_any(rng):
    kind = rng.randrange(5)
    if kind == 0:
        return rng.uniform(-1e6, 1e6)
    if kind == 1:
        while True:
            value = struct.unpack('<d', struct.pack('<Q', rng.getrandbits(64)))[0]
            if math.isfinite(value):
                return value
    if kind == 2:
        return rng.choice([0.1, 0.2, 0.3, -0.0, 0.0, 1e308, 5e-324, 2.2250738585072014e-308, 1.0, 123456789.0])
    if kind == 3:
        return math.ldexp(rng.getrandbits(30), rng.randrange(-100, 100))
    return float(rng.randrange(-10**6, 10**6))


def random_int(rng):
    return rng.choice([-2**63, 2**63 - 1, rng.randrange(-2**63, 2**63), rng.randrange(-300, 300),
                       rng.randrange(-2**32, 2**32)])


def random_value(rng, depth):
    kind = rng.randrange(8 if depth < 4 else 6)
    if kind == 0:
        return random_int(rng)
    if kind == 1:
        return random_real(rng)
    if kind == 2:
        return rng.random() < 0.5
    if kind == 3:
        return random_text(rng)
    if kind == 4:
        return None
    if kind == 5:
        return random_text(rng)
    return random_container(rng, depth + 1, kind == 6)


def random_container(rng, depth, is_object):
    count = 0 if depth > 4 else rng.randrange(8)
    if is_object:
        return {random_text(rng) + '#' + str(i): random_value(rng, depth) for i in range(count)}
    return [random_value(rng, depth) for _ in range(count)]


def load(kind, path):
    with open(path, 'rb') as f:
        data = f.read()
    if kind == 'json':
        return json.loads(data.decode('utf-8'))
    import ubjson
    return ubjson.loadb(data)


def save(kind, document, path):
    with open(path, 'wb') as f:
        if kind == 'json':
            f.write(json.dumps(document, ensure_ascii=False).encode('utf-8'))
        elif kind == 'json-ascii':
            f.write(json.dumps(document, ensure_ascii=True, indent=1).encode('ascii'))
        else:
            import ubjson
            f.write(ubjson.dumpb(document, container_count=False, no_float32=True))


def main():
    mode, kind = sys.argv[1], sys.argv[2]
    documents = []
    if mode == 'dump':
        documents = [load(kind, path) for path in sys.argv[3:]]
    else:
        first, count, prefix = int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
        global allow_subnormal
        allow_subnormal = kind != 'ubjson'
        for seed in range(first, first + count):
            rng = random.Random(seed)
            document = random_container(rng, 0, rng.random() < 0.7)
            save(kind, document, '%s.%d' % (prefix, seed))
            documents.append(document)
    for document in documents:
        out = []
        events(document, '', out)
        sys.stdout.write('\n'.join(out) + '\n=====\n')


main()
