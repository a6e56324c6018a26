"""The X screen as a PNG file: the root window through GDK, in device pixels;
with a rectangle, only that part of it.

    xshot.py OUT.png [X Y WIDTH HEIGHT]

Run it with GDK_SCALE=1 so that GDK reads the root window pixel for pixel.
"""

import sys

import gi

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402


def main():
    if len(sys.argv) not in (2, 6):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = Gdk.get_default_root_window()
    if root is None:
        print("xshot: no display", file=sys.stderr)
        return 1
    area = [int(value) for value in sys.argv[2:]] or [0, 0, root.get_width(), root.get_height()]
    picture = Gdk.pixbuf_get_from_window(root, *area)
    if picture is None:
        print("xshot: the root window could not be read", file=sys.stderr)
        return 1
    picture.savev(sys.argv[1], "png", [], [])
    return 0


if __name__ == "__main__":
    sys.exit(main())
