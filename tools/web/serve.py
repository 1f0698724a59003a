#!/usr/bin/env python3
"""Serves the web build's folder with Python's http.server, with the types a browser wants for
the module and the manifest.
    tools/web/serve.py DIR [--port N] [--bind ADDRESS] [--port-file FILE]
Port 0 picks a free one; --port-file writes the port it got (for scripts)."""
import argparse
import functools
import http.server
import os


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".json": "application/json",
        ".txt": "text/plain; charset=utf-8",
    }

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
