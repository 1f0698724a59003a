#!/usr/bin/env python3
"""Writes the page's script from its template with the site's list of files, grouped by when
the page needs them, the page with a preload of what its first frame needs, and the word lists
in their packed form beside the plain ones.
    tools/web/site-files.py SOURCE_DIR SITE_DIR FONT...

Groups: "first" (the first frame: the start screen and the painter's fonts), "play" (the daily
screen), "cz" and "en" (each language's lists, from the daily layout's values) and "later"
(the other screens and their lists, fetched once the day can be played); and for each screen's
layout, "reads:" + its path, the lists it reads (a screen waits for them before it opens).

A packed list: line 1 the alphabet, line 2 the length of every word, then per word the number
of characters it shares with the word before (one digit) and its other characters as one byte
each ("A" + index into the alphabet). Sorted lists of five-letter words shrink to a third with
gzip. A list that does not fit the form is packed with length 0: the text itself follows."""
import gzip
import json
import os
import sys

FIRST_LAYOUTS = ["start.json"]
PLAY_LAYOUTS = ["daily.json"]
LATER_LAYOUTS = ["menu.json", "challenge.json"]
LANGUAGE_KEYS = {"czAll": "cz", "czDaily": "cz", "enAll": "en", "enDaily": "en"}


def pack(text):
    words = text.split(" ")
    letters = sorted(set(text) - {" "})
    size = len(words[0])
    if (not text or len(letters) > 60 or not 0 < size <= 9
            or any(len(w) != size for w in words)):
        return "\n0\n" + text
    index = {c: chr(65 + i) for i, c in enumerate(letters)}
    out, prev = [], ""
    for w in words:
        k = 0
        while k < size and k < len(prev) and prev[k] == w[k]:
            k += 1
        out.append(str(k) + "".join(index[c] for c in w[k:]))
        prev = w
    return "".join(letters) + "\n" + str(size) + "\n" + "".join(out)


def unpack(packed):
    """The page's decoder, here to prove each packed list gives back the text exactly."""
    letters, size, body = packed.split("\n", 2)
    size = int(size)
    if not size:
        return body
    letters, words, prev, i = list(letters), [], "", 0
    while i < len(body):
        k = ord(body[i]) - 48
        i += 1
        w = prev[:k] + "".join(letters[ord(c) - 65] for c in body[i:i + size - k])
        i += size - k
        words.append(w)
        prev = w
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


def main():
    source, site, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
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
    packed = {}
    for name in sorted(os.listdir(os.path.join(source, "data"))):
        if not name.endswith(".txt"):
            continue
        with open(os.path.join(source, "data", name), "rb") as f:
            raw = f.read()
        text = raw.decode("utf-8")
        form = pack(text)
        if unpack(form) != text:
            sys.exit("site-files: %s does not pack back to itself" % name)
        data = form.encode("utf-8")
        write(os.path.join(site, "data", name[:-4] + ".words"), data)
        if len(gzip.compress(data, 9)) < len(gzip.compress(raw, 9)):
            packed["data/" + name] = "data/" + name[:-4] + ".words"
    groups["packed"] = packed
    groups.update(reads)
    with open(os.path.join(source, "platform/web/site/app.js"), encoding="utf-8") as f:
        script = f.read()
    write(os.path.join(site, "app.js"), script.replace("@FILES@", json.dumps(groups, indent=1)))
    # "fetch" with crossorigin is how the page's fetch() and the module's loader ask for them,
    # so the browser hands the preloaded bytes over instead of fetching again.
    preload = ['<link rel="preload" href="%s" as="fetch" crossorigin>' % f
               for f in ["kvelmo.wasm"] + groups["first"]]
    with open(os.path.join(source, "platform/web/site/index.html"), encoding="utf-8") as f:
        page = f.read()
    write(os.path.join(site, "index.html"), page.replace("@PRELOAD@", "\n".join(preload)))


if __name__ == "__main__":
    main()
