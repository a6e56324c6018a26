"""Reads a JSON document with the standard reader, keeping the order of the
pairs, and prints its top-level pairs one a line as key=value (lists as their
length, objects as {}), or "invalid" when it does not read."""
import json
import sys


def show(value):
    if isinstance(value, list):
        return "[%d]" % len(value)
    if isinstance(value, tuple) or isinstance(value, dict):
        return "{}"
    return json.dumps(value, ensure_ascii=False)


def main():
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            pairs = json.load(f, object_pairs_hook=lambda pairs: tuple(pairs))
    except (ValueError, OSError):
        print("invalid")
        return
    for key, value in pairs:
        print("%s=%s" % (key, show(value)))


if __name__ == "__main__":
    main()
