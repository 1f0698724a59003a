#!/usr/bin/env python3
"""Writes the site's service worker from its template: the list of every file of the site and a
version made from their contents, so any change to any file is a new version.
    tools/web/make-sw.py TEMPLATE SITE_DIR"""
import hashlib
import json
import os
import sys


def main():
    template, site = sys.argv[1], sys.argv[2]
    files, digest = [], hashlib.sha256()
    for root, dirs, names in os.walk(site):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(root, name)
            rel = os.path.relpath(path, site).replace(os.sep, "/")
            if rel == "sw.js" or name.startswith("."):
                continue
            files.append(rel)
            digest.update(rel.encode() + b"\0")
            with open(path, "rb") as f:
                digest.update(f.read())
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@VERSION@", digest.hexdigest()[:16])
    text = text.replace("@FILES@", json.dumps(["./"] + files))
    out = os.path.join(site, "sw.js")
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
