#!/usr/bin/env python3
"""HTTP peer for the download tests: serves a folder on 127.0.0.1 like `python3 -m http.server`,
plus a few misbehaving answers under /x/<kind>/<name>.

usage: download_server.py ROOT LOGFILE
Prints the port on the first line of stdout; appends every request path to LOGFILE.
"""
import functools
import gzip
import http.server
import os
import sys
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(self.server.log_path, "a") as log:
            log.write(self.path + "\n")
        parts = self.path.split("/")
        if len(parts) >= 4 and parts[1] == "x":
            kind, name = parts[2], "/".join(parts[3:])
            getattr(self, "x_" + kind)(name)
        else:
            super().do_GET()

    def body_of(self, name):
        with open(os.path.join(self.directory, name), "rb") as f:
            return f.read()

    def head(self, status, length=None, close=False):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        if length is not None:
            self.send_header("Content-Length", str(length))
        if close:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()

    def x_nolength(self, name):  # body ends when the connection closes
        self.head(200, close=True)
        self.wfile.write(self.body_of(name))

    def x_short(self, name):  # promises the whole file, sends half, hangs up
        body = self.body_of(name)
        self.head(200, len(body), close=True)
        self.wfile.write(body[: len(body) // 2])

    def x_stall(self, name):  # a few bytes, then silence
        body = self.body_of(name)
        self.head(200, len(body), close=True)
        self.wfile.write(body[:100])
        self.wfile.flush()
        time.sleep(30)

    def x_endless(self, name):  # a byte now and then, never the end
        self.head(200, 10**6, close=True)
        for _ in range(120):
            self.wfile.write(b"x")
            self.wfile.flush()
            time.sleep(0.25)

    def x_hang(self, name):  # accepts and never answers
        self.close_connection = True
        time.sleep(30)

    def x_redirect(self, name):
        self.send_response(302)
        self.send_header("Location", "/" + name)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def x_huge(self, name):  # announces a terabyte and sends nothing of it
        self.head(200, 10**12, close=True)

    def x_gzip(self, name):  # compresses although nobody asked
        body = gzip.compress(self.body_of(name))
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def x_agent(self, name):  # echoes the User-Agent header as the body
        body = self.headers.get("User-Agent", "").encode()
        self.head(200, len(body))
        self.wfile.write(body)


def main():
    root, log_path = sys.argv[1], sys.argv[2]
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=root))
    server.daemon_threads = True
    server.log_path = log_path
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
