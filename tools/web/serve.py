#!/usr/bin/env python3
"""Serves the web build's folder with Python's http.server, as a static host should: the types
a browser wants for the module and the manifest, each file's brotli or gzip copy (written
beside it by the build) with its Content-Encoding when the browser takes it, and caching
headers: a name with a content hash in it kept for a year, everything else (the page, the
service worker) asked again each time, answered by a short "not modified" when unchanged.
    tools/web/serve.py DIR [--port N] [--bind ADDRESS] [--port-file FILE]
Port 0 picks a free one; --port-file writes the port it got (for scripts)."""
import argparse
import email.utils
import functools
import http.server
import os
import re
import urllib.parse

# A name such as "kvelmo.3f9c2a1b.wasm": its content never changes under that name.
HASHED = re.compile(r"\.[0-9a-f]{8,}\.[^/]+$")
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted(header):
    """The content codings a browser's Accept-Encoding allows (q=0 refuses one)."""
    out = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = re.search(r"q\s*=\s*([0-9.]+)", params)
        if name and not (q and float(q.group(1)) == 0):
            out.add(name.strip().lower())
    return out


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".json": "application/json",
        ".txt": "text/plain; charset=utf-8",
        ".words": "text/plain; charset=utf-8",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not urllib.parse.urlsplit(self.path).path.endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        sent, coding = path, None
        ok = accepted(self.headers.get("Accept-Encoding"))
        for name, ext in ENCODINGS:
            if name in ok and os.path.isfile(path + ext):
                sent, coding = path + ext, name
                break
        f = open(sent, "rb")
        try:
            st = os.fstat(f.fileno())
            # Each coding its own tag: a cache never hands a brotli body to a gzip request.
            etag = '"%x-%x-%s"' % (int(st.st_mtime * 1e6), st.st_size, coding or "identity")
            if self.headers.get("If-None-Match") == etag:
                self.send_response(304)
                self.send_caching(path, etag)
                self.end_headers()
                f.close()
                return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            if coding:
                self.send_header("Content-Encoding", coding)
            self.send_header("Content-Length", str(st.st_size))
            self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
            self.send_caching(path, etag)
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

    def send_caching(self, path, etag):
        self.send_header("ETag", etag)
        self.send_header("Vary", "Accept-Encoding")
        if HASHED.search(os.path.basename(path)):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")

    def log_message(self, *args):
        pass


def main():
    p = argparse.ArgumentParser()
    p.add_argument("dir")
    p.add_argument("--port", type=int, default=8000)
    p.add_argument("--bind", default="127.0.0.1")
    p.add_argument("--port-file")
    a = p.parse_args()
    server = http.server.ThreadingHTTPServer(
        (a.bind, a.port), functools.partial(Handler, directory=os.path.abspath(a.dir)))
    if a.port_file:
        with open(a.port_file + ".tmp", "w") as f:
            f.write(str(server.server_address[1]))
        os.replace(a.port_file + ".tmp", a.port_file)
    else:
        print("Serving %s at http://%s:%d/" % (a.dir, a.bind, server.server_address[1]), flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
