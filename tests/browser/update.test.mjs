// A new version of the site replaces the old offline copy on the next visit, and the game's
// store survives it. Runs its own server over a copy of the site, so it can change a file.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launch, phone, q, start, until } from './lib.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = process.env.KVELMO_SITE || path.join(ROOT, 'build/web/site');
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

let browser, server, dir, url;
before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kvelmo-site-'));
  fs.cpSync(SITE, dir, { recursive: true });
  server = http.createServer((req, res) => {
    const file = path.join(dir, decodeURIComponent(new URL(req.url, 'http://x').pathname) || '/');
    const target = file.endsWith('/') ? path.join(file, 'index.html') : file;
    if (!target.startsWith(dir) || !fs.existsSync(target)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(target)] || 'application/octet-stream',
      'Cache-Control': 'no-cache' });
    res.end(fs.readFileSync(target));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  url = `http://127.0.0.1:${server.address().port}/`;
  browser = await launch();
});
after(async () => {
  await browser.close();
  server.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

const cached = (page) => page.evaluate(async () => {
  const keys = await caches.keys();
  const c = keys.length === 1 ? await caches.open(keys[0]) : null;
  const page = c ? await c.match('./') : null;
  return { keys, page: page ? await page.text() : '' };
}).catch(() => ({ keys: [], page: '' }));  // the page may be reloading itself

test('a new version takes over on the next visit and the store stays', async () => {
  const { context, page, errors } = await phone(browser);
  const v1 = url;
  await start(page, v1);
  await until('the offline copy', async () => (await cached(page)).keys.length === 1 &&
    (await page.evaluate(() => !!navigator.serviceWorker.controller)));
  const old = (await cached(page)).keys[0];
  await q(page, 'set-int dark 1');

  // The next version: one file changed, and the worker that lists it.
  fs.appendFileSync(path.join(dir, 'index.html'), '<!-- the next version -->\n');
  execFileSync('python3', [path.join(ROOT, 'tools/web/make-sw.py'),
    path.join(ROOT, 'platform/web/site/sw.js'), dir]);
  await page.reload();
  await until('the new offline copy', async () => {
    const c = await cached(page);
    return c.keys.length === 1 && c.keys[0] !== old && c.page.includes('the next version');
  }, 15000);
  await until('the daily screen', async () => (await q(page, 'screen').catch(() => '')) === '1');
  assert.equal(await q(page, 'store-int dark'), '1');
  assert.ok(Number(await q(page, 'store-int openApp')) >= 2);
  assert.deepEqual(errors, []);
  await context.close();
});
