"""Prints the key order of every object of a venue document, one line each:
the venue, then for every room its keys, its groups' and their positions'.
Read with the standard JSON reader keeping the order of the pairs."""
import json
import sys


def keys(pairs):
    return ",".join(key for key, _ in pairs)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        venue = json.load(f, object_pairs_hook=lambda pairs: pairs)
    print("venue " + keys(venue))
    rooms = dict(venue).get("rooms", [])
    for r, room in enumerate(rooms):
        print("room%d %s" % (r, keys(room)))
        for g, group in enumerate(dict(room).get("groups", [])):
            print("group%d.%d %s" % (r, g, keys(group)))
            for p, position in enumerate(dict(group).get("positions", [])):
                print("position%d.%d.%d %s" % (r, g, p, keys(position)))


if __name__ == "__main__":
    main()
