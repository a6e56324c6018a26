#!/usr/bin/python3
"""A raw ZQ peer for tests (standard library only): listens on a loopback TCP
port, records every frame a connection sends it and sends the frames it is
told to. The test adds it to its network manager with addRemoteServer.

Prints "port N" once listening; then takes lines on standard input:
  send HEX     frames the payload (type, ids, body; hex) and sends it
  frames [N MS]  prints each frame received so far as hex, then "."; with N
               and MS, only once more than N frames are held or MS
               milliseconds have passed, so a test waits without polling
  quit
Commands other than frames answer "ok" or "error ...".
"""

import selectors
import socket
import struct
import sys
import time

MAGIC = b"ZQ\x00\x01"


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    listener.setblocking(False)
    selector = selectors.DefaultSelector()
    selector.register(listener, selectors.EVENT_READ, "listen")
    selector.register(sys.stdin, selectors.EVENT_READ, "stdin")
    print("port %d" % listener.getsockname()[1], flush=True)

    connections = []
    buffers = {}
    frames = []
    waiting = None  # (frame count to pass, deadline) of a held "frames N MS"

    def answer_frames():
        for frame in frames:
            print(frame)
        print(".", flush=True)

    while True:
        timeout = None if waiting is None else max(0.0, waiting[1] - time.monotonic())
        for key, _ in selector.select(timeout):
            if key.data == "listen":
                connection, _ = listener.accept()
                connection.setblocking(False)
                connections.append(connection)
                buffers[connection] = b""
                selector.register(connection, selectors.EVENT_READ, "peer")
            elif key.data == "peer":
                connection = key.fileobj
                data = connection.recv(65536)
                if not data:
                    selector.unregister(connection)
                    connections.remove(connection)
                    continue
                buffers[connection] += data
                buffer = buffers[connection]
                while len(buffer) >= 6:
                    if buffer[:4] != MAGIC:
                        frames.append("bad " + buffer[:16].hex())
                        buffer = b""
                        break
                    length = struct.unpack("<H", buffer[4:6])[0]
                    if len(buffer) < 6 + length:
                        break
                    frames.append(buffer[6:6 + length].hex())
                    buffer = buffer[6 + length:]
                buffers[connection] = buffer
            else:
                line = sys.stdin.readline()
                if not line:
                    return
                words = line.split()
                if not words:
                    continue
                if words[0] == "quit":
                    print("ok", flush=True)
                    return
                if words[0] == "frames" and len(words) == 3:
                    try:
                        waiting = (int(words[1]), time.monotonic() + int(words[2]) / 1000.0)
                    except ValueError:
                        print("error not a number", flush=True)
                elif words[0] == "frames":
                    answer_frames()
                elif words[0] == "send" and len(words) == 2:
                    try:
                        payload = bytes.fromhex(words[1])
                    except ValueError:
                        print("error not hex", flush=True)
                        continue
                    if not connections or len(payload) > 16384:
                        print("error no connection or too long", flush=True)
                        continue
                    connections[-1].sendall(MAGIC + struct.pack("<H", len(payload)) + payload)
                    print("ok", flush=True)
                else:
                    print("error unknown command", flush=True)
        if waiting is not None and (len(frames) > waiting[0] or time.monotonic() >= waiting[1]):
            waiting = None
            answer_frames()


if __name__ == "__main__":
    main()
