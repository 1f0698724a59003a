#!/usr/bin/env node
// Writes a gzip (.gz) and a brotli (.br) copy beside every file of the site, for servers that
// send a file's compressed copy as it is (tools/web/serve.py, nginx's gzip_static and
// brotli_static, and the like). Node's own zlib: no package beyond the one Emscripten runs on.
//   tools/web/compress.mjs SITE_DIR
// Each copy is written only when it is missing or older than its file, and copies whose file
// is gone are removed, so a rebuild compresses only what changed.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const site = process.argv[2];
if (!site) {
  console.error('usage: compress.mjs SITE_DIR');
  process.exit(2);
}
const COPIES = {
  '.gz': (data) => zlib.gzipSync(data, { level: 9, memLevel: 9 }),
  '.br': (data) => zlib.brotliCompressSync(data, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
    },
  }),
};

function walk(dir) {
  const out = [];
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) out.push(...walk(p));
    else if (!e.name.startsWith('.') && !e.name.endsWith('.tmp')) out.push(p);
  }
  return out;
}

for (const file of walk(site)) {
  const ext = Object.keys(COPIES).find((x) => file.endsWith(x));
  if (ext) {
    if (!fs.existsSync(file.slice(0, -ext.length))) fs.rmSync(file);
    continue;
  }
  const mtime = fs.statSync(file).mtimeMs;
  let data = null;
  for (const [x, compress] of Object.entries(COPIES)) {
    const copy = file + x;
    if (fs.existsSync(copy) && fs.statSync(copy).mtimeMs >= mtime) continue;
    data ??= fs.readFileSync(file);
    fs.writeFileSync(copy + '.tmp', compress(data));
    fs.renameSync(copy + '.tmp', copy);
  }
}
