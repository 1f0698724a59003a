#!/usr/bin/env python3
"""Writes the site's service worker from its template: the list of the site's files that the page
fetches, and a version made from the contents of every file, so any change is a new version.
    tools/web/make-sw.py TEMPLATE SITE_DIR
A file the page fetches is one its page or its scripts name (index.html, app.*.js): the
manifest and what only it names (the larger icons, the screenshots) the browser fetches when
it installs the app, and the licence and the compressed copies are for people and servers."""
import hashlib
import json
import os
import re
import sys


def main():
    template, site = sys.argv[1], sys.argv[2]
    files, digest = [], hashlib.sha256()
    with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
        page = f.read()
    # What the page links to (not what its link preview names, nor the manifest, which the
    # browser reads when it installs the app) and whatever its scripts name.
    named = "".join('"%s"' % n for n in re.findall(r'(?:href|src)="([^"]+)"', page)
                    if not n.endswith(".webmanifest"))
    for script in re.findall(r'<script src="([^"]+)"', page):
        with open(os.path.join(site, script), encoding="utf-8") as f:
            named += f.read()
    for root, dirs, names in os.walk(site):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(root, name)
            rel = os.path.relpath(path, site).replace(os.sep, "/")
            if rel == "sw.js" or name.startswith(".") or name.endswith((".gz", ".br", ".tmp")):
                continue
            if '"%s"' % rel in named:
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
