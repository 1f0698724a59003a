#!/usr/bin/env python3
"""Where the web module's bytes go: links the module once more with its functions' names kept
(the shipped one has none), and prints the size of its code by source file and by library,
its data, and the largest functions, each with what it would weigh compressed.
    tools/web/size-map.py [BUILD_DIR]   (default build/web, built by `cmake --build --preset web`)
The link is the build's own (ninja's command for the module), so the map is of the module
that ships. Code inlined into another function counts where it was inlined."""
import collections
import gzip
import os
import re
import shlex
import subprocess
import sys
import tempfile


def leb(data, at):
    value = shift = 0
    while True:
        b = data[at]
        at += 1
        value |= (b & 0x7F) << shift
        shift += 7
        if b < 0x80:
            return value, at


def sections(data):
    at = 8
    while at < len(data):
        kind = data[at]
        size, at = leb(data, at + 1)
        yield kind, data[at:at + size]
        at += size


def functions(wasm):
    """(name, body) of every function the module defines, and its data segments' bytes."""
    imported, bodies, names, data = 0, [], {}, b""
    for kind, body in sections(wasm):
        if kind == 2:  # imports: functions among them take the first indices
            count, at = leb(body, 0)
            for _ in range(count):
                for _ in range(2):
                    n, at = leb(body, at)
                    at += n
                what = body[at]
                at += 1
                if what == 0:
                    imported += 1
                    _, at = leb(body, at)
                elif what == 1:
                    at += 1
                    flags, at = leb(body, at)
                    _, at = leb(body, at)
                    if flags & 1:
                        _, at = leb(body, at)
                elif what == 2:
                    flags, at = leb(body, at)
                    _, at = leb(body, at)
                    if flags & 1:
                        _, at = leb(body, at)
                elif what == 3:
                    at += 2
                else:  # a tag
                    at += 1
                    _, at = leb(body, at)
        elif kind == 10:
            count, at = leb(body, 0)
            for _ in range(count):
                size, at = leb(body, at)
                bodies.append(body[at:at + size])
                at += size
        elif kind == 11:
            data = body
        elif kind == 0:
            n, at = leb(body, 0)
            if body[at:at + n] != b"name":
                continue
            at += n
            while at < len(body):
                sub, at = body[at], at + 1
                size, at = leb(body, at)
                end = at + size
                if sub == 1:
                    count, at = leb(body, at)
                    for _ in range(count):
                        index, at = leb(body, at)
                        n, at = leb(body, at)
                        names[index] = body[at:at + n].decode("utf-8", "replace")
                        at += n
                at = end
    return [(names.get(imported + i, "function %d" % i), b) for i, b in enumerate(bodies)], data


def demangled(symbols):
    out = subprocess.run(["c++filt"], input="\n".join(symbols), capture_output=True, text=True)
    lines = out.stdout.split("\n")
    return dict(zip(symbols, lines)) if out.returncode == 0 and len(lines) >= len(symbols) else {
        s: s for s in symbols}


def owners(build, objects):
    """The source file that defines each symbol for itself (not a template or inline copy)."""
    owner = {}
    for obj in objects:
        out = subprocess.run(["emnm", "--defined-only", os.path.join(build, obj)],
                             capture_output=True, text=True)
        source = re.sub(r"^CMakeFiles/[^/]+\.dir/", "", obj)[:-2]
        for line in out.stdout.splitlines():
            parts = line.split()
            if len(parts) >= 3 and parts[-2] in ("T", "t", "D", "d"):
                owner.setdefault(parts[-1], source)
    # The module's names are written demangled.
    plain = demangled(list(owner))
    return {plain[k]: v for k, v in owner.items()}


LIBRARIES = [
    (re.compile(r"^(rapidjson::|kv::.*Json)"), "RapidJSON (header)"),
    (re.compile(r"^stbtt"), "stb_truetype (header)"),
    (re.compile(r"^(std::|__cxxabiv1|__cxa_|operator new|operator delete|void std::|\w[\w:<>, ]* std::)"),
     "libc++ and libc++abi"),
    (re.compile(r"^(emmalloc|_emmalloc|malloc|free|realloc|calloc|memalign|posix_memalign)"), "emmalloc"),
    (re.compile(r"^(__|_?[a-z][a-z0-9_]*$)"), "libc and compiler-rt"),
]


def kind_of(name, plain, owner):
    if name in owner or plain in owner:
        return owner.get(name) or owner[plain]
    for pattern, library in LIBRARIES:
        if pattern.search(plain):
            return library
    # A template or an inline function of the game's headers: by the namespace or class.
    return "other: " + re.sub(r"[(<].*", "", plain).rsplit("::", 1)[0]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/web"
    command = subprocess.run(["ninja", "-C", build, "-t", "commands", "module/kvelmo.js"],
                             capture_output=True, text=True, check=True).stdout.strip().split("\n")[-1]
    command = command.lstrip(": &").split(" && ")[0]
    args = shlex.split(command)
    objects = [a for a in args if a.endswith(".o")]
    with tempfile.TemporaryDirectory() as tmp:
        at = args.index("-o")
        args[at + 1] = os.path.join(tmp, "kvelmo.js")
        subprocess.run(args + ["--profiling-funcs"], cwd=build, check=True)
        with open(os.path.join(tmp, "kvelmo.wasm"), "rb") as f:
            wasm = f.read()
    funcs, data = functions(wasm)
    plain = demangled([n for n, _ in funcs])
    owner = owners(build, objects)
    groups = collections.defaultdict(lambda: [0, 0, []])
    for name, body in funcs:
        g = groups[kind_of(name, plain[name], owner)]
        g[0] += len(body)
        g[1] += 1
        g[2].append(body)
    total = len(wasm)
    gz = lambda b: len(gzip.compress(b, 9))
    print("the module: %d bytes, %d with gzip; code %d bytes in %d functions, data %d bytes "
          "(%d with gzip)" % (total, gz(wasm), sum(len(b) for _, b in funcs), len(funcs), len(data),
                              gz(data)))
    print("\ncode by source file and library (bytes, share of the code, gzip of it alone, functions):")
    code = sum(len(b) for _, b in funcs) or 1
    for kind, (size, count, bodies) in sorted(groups.items(), key=lambda x: -x[1][0]):
        if size < 400:
            continue
        print("  %-48s %8d %5.1f %% %8d %5d" % (kind[:48], size, 100 * size / code,
                                                gz(b"".join(bodies)), count))
    print("\nthe largest functions of the libraries:")
    for name, body in sorted(funcs, key=lambda f: -len(f[1]))[:400]:
        if kind_of(name, plain[name], owner).startswith(("libc", "RapidJSON")) and len(body) > 900:
            print("  %7d  %s" % (len(body), plain[name][:110]))
    print("\nthe largest functions:")
    for name, body in sorted(funcs, key=lambda f: -len(f[1]))[:25]:
        print("  %7d  %s" % (len(body), plain[name][:110]))


if __name__ == "__main__":
    main()
