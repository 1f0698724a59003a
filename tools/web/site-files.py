#!/usr/bin/env python3
"""Writes the site's files that the page fetches, each under a name with its content's hash
(kept by browsers and caches for a year: a new content is a new name), the page's script
from its template with the list of those files grouped by when the page needs them, and the
page, with a preload of what its first frame and the daily screen need. Each word list goes
in the one form the page fetches: packed, or as it is when packing does not make it smaller
on the wire. A file of an earlier build that is not written again is removed.
    tools/web/site-files.py SOURCE_DIR SITE_DIR MODULE_DIR FONT_DIR FONT... [--url=ADDRESS]
MODULE_DIR holds the linked kvelmo.js and kvelmo.wasm, FONT_DIR the cut-down fonts; ADDRESS,
the site's public address (https://.../), makes the preview's picture a whole address.

Groups: "first" (the first frame: the start screen and the painter's fonts), "play" (the daily
screen), "cz" and "en" (each language's lists, from the daily layout's values) and "later"
(the other screens and their lists, fetched once the day can be played); and for each screen's
layout, "reads:" + its path, the lists it reads (a screen waits for them before it opens); "packed", the lists sent
packed, and "wire", every file's name on the wire by the game's name for it.

A packed list: line 1 the alphabet, line 2 the length of every word, then per word the number
of characters it shares with the word before (one digit) and its other characters as one byte
each ("A" + index into the alphabet). Sorted lists of five-letter words shrink to a third with
gzip. A list with repeats may instead have on line 2 the length and the count of its entries:
then its distinct words, sorted, in that form, a line's end, and each entry's index into them,
first every index's high byte, then every low byte. A list that does not fit the form is
packed with length 0: the text itself follows."""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

FIRST_LAYOUTS = ["start.json"]
PLAY_LAYOUTS = ["daily.json"]
LATER_LAYOUTS = ["menu.json", "challenge.json"]
LANGUAGE_KEYS = {"czAll": "cz", "czDaily": "cz", "enAll": "en", "enDaily": "en"}


def shared(words, size, index):
    """Each word as the count of characters it shares with the one before and the others."""
    out, prev = [], ""
    for w in words:
        k = 0
        while k < size and k < len(prev) and prev[k] == w[k]:
            k += 1
        out.append(str(k) + "".join(index[c] for c in w[k:]))
        prev = w
    return "".join(out)


def pack(text):
    """The list's smallest packed form on the wire (gzip): a list with repeats (the daily
    answers, each used a few times) as its sorted words once and each entry's index into them."""
    words = text.split(" ")
    letters = sorted(set(text) - {" "})
    size = len(words[0])
    if (not text or len(letters) > 60 or not 0 < size <= 9
            or any(len(w) != size for w in words)):
        return ("\n0\n" + text).encode("utf-8")
    index = {c: chr(65 + i) for i, c in enumerate(letters)}
    head = "".join(letters) + "\n" + str(size)
    forms = [(head + "\n" + shared(words, size, index)).encode("utf-8")]
    pool = sorted(set(words))
    if len(pool) < len(words) and len(pool) <= 65536:
        at = {w: i for i, w in enumerate(pool)}
        forms.append((head + " " + str(len(words)) + "\n" + shared(pool, size, index) + "\n")
                     .encode("utf-8") + bytes(at[w] >> 8 for w in words) + bytes(at[w] & 255 for w in words))
    return min(forms, key=lambda f: len(gzip.compress(f, 9)))


def unpack(packed):
    """The page's decoder, here to prove each packed list gives back the text exactly."""
    letters, size, rest = packed.split(b"\n", 2)
    size, count = (size.decode("utf-8").split(" ") + [None])[:2]
    size = int(size)
    if not size:
        return rest.decode("utf-8")
    body, entries = rest, b""
    if count is not None:
        body, entries = rest.split(b"\n", 1)
    letters, words, prev, i = list(letters.decode("utf-8")), [], "", 0
    while i < len(body):
        k = body[i] - 48
        i += 1
        w = prev[:k] + "".join(letters[c - 65] for c in body[i:i + size - k])
        i += size - k
        words.append(w)
        prev = w
    if count is not None:
        n = int(count)
        if len(entries) != 2 * n:
            raise ValueError("a broken packed list")
        words = [words[entries[j] << 8 | entries[n + j]] for j in range(n)]
    return " ".join(words)


def values(path):
    found = {}

    def walk(o):
        if isinstance(o, dict):
            v = o.get("values")
            if isinstance(v, dict):
                found.update({k: s for k, s in v.items() if isinstance(s, str)})
            for x in o.values():
                walk(x)
        elif isinstance(o, list):
            for x in o:
                walk(x)

    with open(path, encoding="utf-8") as f:
        walk(json.load(f))
    return found


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path + ".tmp", mode, **({} if mode == "wb" else {"encoding": "utf-8"})) as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def hashed(path, data):
    """The path with the content's hash before its extension: "fonts/DejaVuSans.1a2b3c4d.ttf"."""
    stem, ext = os.path.splitext(path)
    return "%s.%s%s" % (stem, hashlib.sha256(data).hexdigest()[:10], ext)


def read(path):
    with open(path, "rb") as f:
        return f.read()


# Files of the site that other steps write (the manifest, the icons, the pages, the service
# worker) and the compressed copies (tools/web/compress.mjs keeps those): never removed here.
KEPT = ("manifest.webmanifest", "sw.js", "icons/", "screenshots/", "pages/")


# The words of each language's page: the preview a messenger shows for a link to it, and the
# start screen's words until the canvas draws them.
PAGES = {
    "index.html": {"LANG": "cs", "TITLE": "Kvelmo", "LOCALE": "cs_CZ", "LOCALE_OTHER": "en_US",
                   "DESCRIPTION": "Denní slovo o pěti písmenech: šest pokusů, nové slovo každou půlnoc. "
                                  "Hraj i výzvu od kamaráda.",
                   "FIRST": "KVELMO<span>Slovník se načítá</span>"},
    "en.html": {"LANG": "en", "TITLE": "Tilvex", "LOCALE": "en_US", "LOCALE_OTHER": "cs_CZ",
                "DESCRIPTION": "A five-letter word a day: six tries, a new word every midnight. "
                               "Play a friend's challenge too.",
                "FIRST": "TILVEX<span>Loading dictionary</span>"},
}


# Debian's terser (node-terser), as a library: its command needs modules Debian's node finds
# only in its own folder.
TERSER = """
const fs = require('fs');
const { minify } = require('/usr/share/nodejs/terser');
minify(fs.readFileSync(process.argv[1], 'utf8'), { compress: { passes: 2 }, mangle: true })
  .then((r) => process.stdout.write(r.code), (e) => { console.error(e.message); process.exit(1); });
"""


def minified(script):
    """A script shortened: by terser (names shortened too) when it is installed, else without
    its comments and spaces by the JavaScript optimizer that Emscripten minifies the module's
    loader with; as it is when there is neither."""
    env = dict(os.environ, NODE_PATH=os.environ.get("NODE_PATH", "/usr/share/nodejs"))
    emcc = shutil.which("emcc")
    tool = emcc and os.path.join(os.path.dirname(os.path.realpath(emcc)), "tools", "acorn-optimizer.js")
    terser = os.path.isfile("/usr/share/nodejs/terser/package.json")
    if not terser and (not tool or not os.path.isfile(tool)):
        return script
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "script.js")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        if terser:
            out = subprocess.run(["node", "-e", TERSER, path], capture_output=True, env=env)
        else:
            out = subprocess.run(["node", tool, path, "minifyWhitespace"], capture_output=True, env=env)
    if out.returncode != 0:
        sys.exit("site-files: a script of the page does not parse:\n" + out.stderr.decode("utf-8", "replace"))
    return out.stdout.decode("utf-8")


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--url=")]
    # The site's public address, when known: a messenger's preview wants its picture's whole.
    url = "".join(a[6:] for a in sys.argv[1:] if a.startswith("--url="))
    if url and not url.endswith("/"):
        url += "/"
    source, site, module, font_dir, fonts = args[0], args[1], args[2], args[3], args[4:]
    groups = {"first": ["layouts/" + f for f in FIRST_LAYOUTS] + ["fonts/" + f for f in fonts],
              "play": ["layouts/" + f for f in PLAY_LAYOUTS], "cz": [], "en": [],
              "later": ["layouts/" + f for f in LATER_LAYOUTS]}
    reads = {}
    for layout in PLAY_LAYOUTS + LATER_LAYOUTS:
        lists = reads.setdefault("reads:layouts/" + layout, [])
        for key, name in values(os.path.join(source, "layouts", layout)).items():
            if not name.endswith(".txt"):
                continue
            group = groups[LANGUAGE_KEYS.get(key, "later")]
            if "data/" + name not in group:
                group.append("data/" + name)
            if "data/" + name not in lists:
                lists.append("data/" + name)
    # The game's name of each file ("data/cs_all.txt") and the name it has on the wire.
    wire, written = {}, set()

    def put(logical, data, shipped=None):
        name = hashed(shipped or logical, data)
        wire[logical] = name
        written.add(name)
        write(os.path.join(site, name), data)

    packed = {}
    for name in sorted(os.listdir(os.path.join(source, "data"))):
        if not name.endswith(".txt"):
            continue
        raw = read(os.path.join(source, "data", name))
        text = raw.decode("utf-8")
        data = pack(text)
        if unpack(data) != text:
            sys.exit("site-files: %s does not pack back to itself" % name)
        if len(gzip.compress(data, 9)) < len(gzip.compress(raw, 9)):
            put("data/" + name, data, "data/" + name[:-4] + ".words")
            packed["data/" + name] = wire["data/" + name]
        else:
            put("data/" + name, raw)
    for layout in FIRST_LAYOUTS + PLAY_LAYOUTS + LATER_LAYOUTS:
        put("layouts/" + layout, read(os.path.join(source, "layouts", layout)))
    for font in fonts:
        put("fonts/" + font, read(os.path.join(font_dir, font)))
    # The licence goes with the fonts, under its own name: people read it, the page does not.
    write(os.path.join(site, "fonts/DejaVu-LICENSE.txt"), read(os.path.join(font_dir, "DejaVu-LICENSE.txt")))
    written.add("fonts/DejaVu-LICENSE.txt")
    put("kvelmo.wasm", read(os.path.join(module, "kvelmo.wasm")))
    put("kvelmo.js", minified(read(os.path.join(module, "kvelmo.js")).decode("utf-8")).encode("utf-8"))
    groups["packed"] = packed
    groups["wire"] = wire
    groups.update(reads)
    script = read(os.path.join(source, "platform/web/site/app.js")).decode("utf-8")
    script = minified(script.replace("@FILES@", json.dumps(groups, separators=(",", ":")))).encode("utf-8")
    app = hashed("app.js", script)
    write(os.path.join(site, app), script)
    written.add(app)
    # "fetch" with crossorigin is how the page's fetch() and the module's loader ask for them,
    # so the browser hands the preloaded bytes over instead of fetching again. The daily
    # screen's layout comes with them (its lists depend on the language: the script asks).
    preload = ['<link rel="preload" href="%s" as="fetch" crossorigin>' % wire[f]
               for f in ["kvelmo.wasm"] + groups["first"] + groups["play"]]
    template = read(os.path.join(source, "platform/web/site/index.html")).decode("utf-8")
    template = template.replace("@PRELOAD@", "\n".join(preload)).replace("@APP@", app)
    template = template.replace("@MODULE@", wire["kvelmo.js"]).replace("@URL@", url)
    # One page a language, for the preview of a shared link: the same page with its words.
    for name, words in PAGES.items():
        address = url + ("" if name == "index.html" else name)
        page = template.replace("@ADDRESS@", '<meta property="og:url" content="%s">\n<link rel="canonical" href="%s">\n'
                                % (address, address) if url else "")
        for key, value in words.items():
            page = page.replace("@%s@" % key, value)
        write(os.path.join(site, name), page)
        written.add(name)
    for root, _, names in os.walk(site):
        for n in names:
            rel = os.path.relpath(os.path.join(root, n), site).replace(os.sep, "/")
            if rel not in written and not rel.startswith(KEPT) and not rel.endswith((".gz", ".br")):
                os.remove(os.path.join(root, n))


if __name__ == "__main__":
    main()
