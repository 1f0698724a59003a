// The site as a host serves it and as a phone installs it: every response compressed with
// caching headers by name, an offline copy of exactly the files the page fetches, the
// manifest an installed app needs (icons for a launcher, screenshots in both themes), and the
// tags a messenger shows for a shared link.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import zlib from 'node:zlib';

import { BASE, launch, phone, q, rect, start, tab, tap, until } from './lib.mjs';

const SITE = process.env.KVELMO_SITE || '../../build/web/site';
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

function get(name, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(new URL(name, BASE), { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

function siteFiles(dir = SITE, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => e.isDirectory()
    ? siteFiles(path.join(dir, e.name), prefix + e.name + '/')
    : /\.(gz|br)$/.test(e.name) ? [] : [prefix + e.name]);
}

const DECODE = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };

test('the server sends every file compressed as the browser asks, and caches only hashed names for long', async () => {
  const files = siteFiles();
  assert.ok(files.length > 15, files.join(' '));
  for (const file of files) {
    const plain = fs.readFileSync(path.join(SITE, file));
    for (const [asked, coding] of [['br, gzip, deflate', 'br'], ['gzip, deflate', 'gzip'], ['br;q=0, gzip', 'gzip']]) {
      const r = await get(file, { 'Accept-Encoding': asked });
      assert.equal(r.status, 200, file);
      assert.equal(r.headers['content-encoding'], coding, `${file} for ${asked}`);
      assert.ok(DECODE[coding](r.body).equals(plain), `${file}: the ${coding} copy is the file`);
      assert.match(r.headers.vary || '', /Accept-Encoding/, file);
    }
  }
  const cases = [
    { name: '', cache: /^no-cache$/ },
    { name: 'index.html', cache: /^no-cache$/ },
    { name: 'sw.js', cache: /^no-cache$/ },
    { name: 'manifest.webmanifest', cache: /^no-cache$/ },
    { name: files.find((f) => /^kvelmo\.\w+\.wasm$/.test(f)), cache: /immutable/, type: 'application/wasm' },
    { name: files.find((f) => /^data\/cs_all\.\w+\.words$/.test(f)), cache: /max-age=31536000/ },
    { name: files.find((f) => /^layouts\/daily\.\w+\.json$/.test(f)), cache: /immutable/ },
  ];
  for (const c of cases) {
    const r = await get(c.name, { 'Accept-Encoding': 'gzip' });
    assert.match(r.headers['cache-control'], c.cache, c.name || '/');
    if (c.type) assert.equal(r.headers['content-type'], c.type);
    // Unchanged: a short answer with no body, for the copy the browser has.
    const again = await get(c.name, { 'Accept-Encoding': 'gzip', 'If-None-Match': r.headers.etag });
    assert.equal(again.status, 304, c.name);
    assert.equal(again.body.length, 0);
  }
  assert.equal((await get('no-such-file.js')).status, 404);
});

test('in the browser every response of the server comes compressed', async () => {
  const { context, page, errors } = await phone(browser, { serviceWorkers: 'block' });
  const plain = [], seen = [];
  let count = 0;
  page.on('response', async (r) => {
    if (!r.url().startsWith(BASE)) return;
    ++count;
    seen.push(r.url());
    const coding = (await r.allHeaders())['content-encoding'];
    if (!/^(gzip|br)$/.test(coding || '')) plain.push(r.url());
  });
  await start(page);
  // The other screens' files come once the day is playable.
  await until('every file fetched', () => seen.some((u) => /\/layouts\/challenge\./.test(u)));
  await new Promise((r) => setTimeout(r, 500));
  assert.ok(count > 10, `${count} responses`);
  assert.deepEqual(plain, []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the offline copy holds exactly the files the page fetches', async () => {
  const { context, page, errors } = await phone(browser);
  const fetched = new Set();
  page.on('request', (r) => {
    const u = new URL(r.url());
    if (u.origin === new URL(BASE).origin) fetched.add(u.pathname);
  });
  await start(page);
  const cached = await until('the offline copy', () => page.evaluate(async () => {
    const keys = await caches.keys();
    if (keys.length !== 1 || !navigator.serviceWorker.controller) return null;
    return (await (await caches.open(keys[0])).keys()).map((r) => new URL(r.url).pathname);
  }), 20000);
  // By then the page has fetched the later screens' files too.
  await until('the later files', () => [...fetched].some((p) => /\/layouts\/challenge\./.test(p)));
  const neverFetched = cached.filter((p) => !fetched.has(p));
  assert.deepEqual(neverFetched, [], 'cached, never fetched by the page');
  const notCached = [...fetched].filter((p) => !cached.includes(p) && !/\/sw\.js$/.test(p));
  assert.deepEqual(notCached, [], 'fetched, not in the offline copy');
  assert.ok(!cached.some((p) => /\.(txt|words)$/.test(p) && /\/data\/\w+\.(txt|words)$/.test(p)),
    'word lists only under their hashed names');
  assert.deepEqual(errors, []);
  await context.close();
});

// A picture of the site as the browser decodes it: its size and RGBA bytes.
const pixels = (page, src) => page.evaluate(async (u) => {
  const b = await createImageBitmap(await (await fetch(u)).blob());
  const c = new OffscreenCanvas(b.width, b.height);
  const g = c.getContext('2d');
  g.drawImage(b, 0, 0);
  return { w: b.width, h: b.height, data: Array.from(g.getImageData(0, 0, b.width, b.height).data) };
}, src);

test('the manifest names the app and has launcher icons and screenshots in both themes', async () => {
  const manifest = JSON.parse((await get('manifest.webmanifest')).body.toString('utf8'));
  for (const field of ['id', 'name', 'short_name', 'start_url', 'scope', 'description', 'lang'])
    assert.equal(typeof manifest[field], 'string', field);
  assert.equal(manifest.display, 'standalone');
  const { context, page } = await phone(browser, { serviceWorkers: 'block' });
  await page.goto(BASE);
  for (const icon of manifest.icons) {
    const p = await pixels(page, icon.src);
    assert.equal(`${p.w}x${p.h}`, icon.sizes, icon.src);
    const at = (x, y) => p.data.slice(4 * (y * p.w + x), 4 * (y * p.w + x) + 4);
    if (icon.purpose === 'maskable') {
      // Whatever a launcher's mask keeps (at least the circle of 40 %) holds all but the ground.
      const ground = at(0, 0);
      assert.equal(ground[3], 255, 'a maskable icon fills its square');
      let outside = 0;
      for (let y = 0; y < p.h; y += 2)
        for (let x = 0; x < p.w; x += 2) {
          const r = Math.hypot(x + 0.5 - p.w / 2, y + 0.5 - p.h / 2) / p.w;
          if (r > 0.4 && at(x, y).some((v, i) => Math.abs(v - ground[i]) > 2)) ++outside;
        }
      assert.equal(outside, 0, 'the maskable icon keeps to its safe zone');
    } else {
      // Rounded: its corners are clear, its middle is not.
      assert.equal(at(0, 0)[3], 0, `${icon.src}: a clear corner`);
      assert.equal(at(p.w >> 1, p.h >> 1)[3], 255, icon.src);
    }
  }
  assert.ok(manifest.icons.some((i) => i.purpose === 'maskable' && i.sizes === '512x512'));
  assert.ok(manifest.icons.some((i) => i.purpose === 'any' && i.sizes === '512x512'));
  // The screenshots: a phone's, one light and one dark.
  const light = [];
  for (const s of manifest.screenshots) {
    const p = await pixels(page, s.src);
    assert.equal(`${p.w}x${p.h}`, s.sizes, s.src);
    assert.equal(s.form_factor, 'narrow');
    let sum = 0;
    for (let i = 0; i < p.data.length; i += 4) sum += p.data[i] + p.data[i + 1] + p.data[i + 2];
    light.push(sum / (p.data.length / 4) / 3);
  }
  assert.equal(light.length, 2);
  assert.ok(Math.abs(light[0] - light[1]) > 40, `mean brightness ${light.join(', ')}: one theme each`);
  await context.close();
});

test('a shared link shows a title, a description and a picture in its language, and the page has words before its first frame', async () => {
  const tags = async (name) => {
    const html = (await get(name)).body.toString('utf8');
    const meta = (p) => (html.match(new RegExp(`<meta (?:property|name)="${p}" content="([^"]*)"`)) || [])[1];
    return { html, meta };
  };
  const cases = [
    { name: '', lang: 'cs', words: /slovo/, title: 'Kvelmo', first: /KVELMO/ },
    { name: 'en.html', lang: 'en', words: /word/, title: 'Tilvex', first: /TILVEX/ },
  ];
  for (const c of cases) {
    const { html, meta } = await tags(c.name);
    for (const p of ['og:title', 'og:description', 'og:image', 'description', 'twitter:card'])
      assert.ok(meta(p), `${c.name || '/'}: ${p}`);
    assert.match(meta('og:description'), c.words, c.name);
    assert.equal(meta('og:title'), c.title);
    assert.match(html, new RegExp(`<html lang="${c.lang}">`));
    assert.match(html, new RegExp(`<h1 id="first">${c.first.source}`));
  }
  const { meta } = await tags('');
  const { context, page, errors } = await phone(browser, { serviceWorkers: 'block' });
  // Before the module runs: the start screen's words as text.
  await page.route(/kvelmo\.\w+\.js$/, async (r) => { await new Promise((x) => setTimeout(x, 300)); await r.continue(); });
  await page.goto(BASE);
  assert.match(await page.locator('#first').innerText(), /KVELMO/);
  const preview = await pixels(page, meta('og:image'));
  assert.equal(`${preview.w}x${preview.h}`, `${meta('og:image:width')}x${meta('og:image:height')}`);
  await start(page);
  // Then the canvas draws them, and the text goes.
  assert.equal(await page.locator('#first').isVisible(), false);
  assert.equal(await page.locator('#game').evaluate((c) => getComputedStyle(c).visibility), 'visible');
  // The English page plays the same game: a challenge link in English opens its code.
  await start(page, BASE + 'en.html');
  assert.deepEqual(errors, []);
  await context.close();
});

// The page's first paint, the browser's bar and the game agree on the player's colours: a
// light player never sees the slate page or start screen, a dark one sees their own shade.
test('the page takes the player\'s theme from its first paint, and its bar follows the game', async () => {
  const cases = [
    { name: 'light', store: { 'kvelmo:dark': 'i0', 'kvelmo:firstStart': 'i1' }, first: '#ffffff', game: '#ffffff' },
    { name: 'dark, third shade', store: { 'kvelmo:dark': 'i1', 'kvelmo:d': 'i3', 'kvelmo:firstStart': 'i1' },
      first: '#35544e', game: '#35544e' },
    { name: 'light, in an older version\'s store', store: { kvelmo: JSON.stringify({ int: { dark: 0, firstStart: 1 }, float: {}, text: {} }) },
      first: '#ffffff', game: '#ffffff' },
    { name: 'new player', store: {}, first: '#323f4b', game: '#323f4b' },
  ];
  for (const c of cases) {
    const { context, page, errors } = await phone(browser, { serviceWorkers: 'block' });
    await context.addInitScript((entries) => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, c.store);
    // What the page shows while the module is on its way, and which screens the canvas showed.
    await page.route(/kvelmo\.\w+\.js$/, async (r) => { await new Promise((x) => setTimeout(x, 300)); await r.continue(); });
    await page.addInitScript(() => {
      window.kvShown = [];
      new MutationObserver(() => {
        const g = document.getElementById('game');
        if (g && getComputedStyle(g).visibility === 'visible' && !window.kvShown.length)
          window.kvShown.push(window.Module._kv_screen());
      }).observe(document, { attributes: true, subtree: true, attributeFilter: ['style'] });
    });
    await page.goto(BASE, { waitUntil: 'domcontentloaded' });
    const hex = (rgb) => '#' + rgb.match(/\d+/g).slice(0, 3).map((v) => Number(v).toString(16).padStart(2, '0')).join('');
    const before = await page.evaluate(() => ({
      background: getComputedStyle(document.documentElement).backgroundColor,
      bar: document.querySelector('meta[name=theme-color]').content,
    }));
    assert.equal(hex(before.background), c.first, `${c.name}: the first paint`);
    assert.equal(before.bar, c.first, `${c.name}: the bar before the game`);
    await page.waitForFunction(() => window.kvelmo && window.kvelmo.started);
    await until('the daily screen', async () => (await q(page, 'screen')) === '1');
    await q(page, 'call CloseHelp');
    await until('the bar in the game\'s colour', () => page.evaluate((g) =>
      document.querySelector('meta[name=theme-color]').content === g, c.game));
    // The start screen is slate: only a player of that colour sees it.
    assert.deepEqual(await page.evaluate(() => window.kvShown), [c.first === '#323f4b' ? 3 : 1], `${c.name}: the first screen shown`);
    assert.deepEqual(errors, []);
    await context.close();
  }
});

// No banner is ever shown on the web: the game's column reaches the bottom of the page, and
// gives the strip back while the store's notice is shown there.
test('the game takes the banner\'s strip, and leaves it to the store\'s notice', async () => {
  const { context, page, errors } = await phone(browser, { serviceWorkers: 'block' });
  await start(page);
  await q(page, 'call CloseHelp');
  const under = async (p) => {
    const r = await rect(p, 'keyboard[Enter]');
    const box = await p.locator('#game').boundingBox();
    return box.y + box.height - (r.y + r.h);
  };
  const free = await under(page);
  assert.ok(free < 20, `${free} CSS px under the keys`);
  // A second tab only looks: its notice lies under its keys, which move up for it.
  const other = await tab(context, errors);
  await start(other);
  await until('the keys above the notice', async () => (await under(other)) > free + 30);
  const notice = await rect(other, 'StoreNotice.button');
  const enter = await rect(other, 'keyboard[Enter]');
  assert.ok(notice.y >= enter.y + enter.h, 'the notice covers no key');
  // Played here: the notice goes, and the strip with it.
  await tap(other, 'StoreNotice.button');
  await until('the strip back to the game', async () => Math.abs((await under(other)) - free) < 2);
  assert.deepEqual(errors, []);
  await context.close();
});

// What a screen sets every frame is there in its first: the daily screen's label and countdown.
test('the daily screen\'s first frame has its day label and countdown', async () => {
  const { context, page, errors } = await phone(browser, { serviceWorkers: 'block' });
  await page.addInitScript(() => {
    window.kvFirstDaily = null;
    let present = null;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      set(m) {
        present = m.kvPresent;
        m.kvPresent = (...a) => {
          if (window.kvFirstDaily === null && m._kv_screen() === 1) window.kvFirstDaily = window.kvelmo.run('text textDay');
          return present(...a);
        };
        Object.defineProperty(window, 'Module', { value: m, writable: true, configurable: true });
      },
    });
  });
  await start(page);
  assert.match(await page.evaluate(() => window.kvFirstDaily), /^Slovo č\.\d+\\ndalší za: \d\d:\d\d:\d\d\n$/);
  assert.deepEqual(errors, []);
  await context.close();
});

// The privacy page, the rating and a word's suggestion open pages of the site itself, in both
// languages, whichever way the game opens them.
test('the pages the game opens are served by the site', async () => {
  const { context, page, errors } = await phone(browser);
  await start(page);
  await q(page, 'call CloseHelp');
  const cases = [
    { name: 'privacy', calls: ['OpenPrivacy'], text: /Nic z toho, co hra ví, neopouští tvoje zařízení[\s\S]*Nothing the game knows leaves your device/ },
    { name: 'rating', calls: ['OpenRate', 'Ohodnotit5', 'RateApp'], text: /Díky za hvězdy[\s\S]*Thank you for the stars/ },
    { name: 'suggestion', calls: ['AddSlovo'], text: /Navrhnout slovo[\s\S]*Suggest a word/ },
  ];
  for (const c of cases) {
    const opened = context.waitForEvent('page');
    for (const call of c.calls) await q(page, 'call ' + call);
    const other = await opened;
    await other.waitForLoadState();
    assert.ok(other.url().startsWith(new URL('pages/', BASE).href), `${c.name}: ${other.url()}`);
    assert.equal((await get(new URL(other.url()).pathname.slice(1))).status, 200, c.name);
    assert.match(await other.locator('body').innerText(), c.text, c.name);
    await other.close();
    await q(page, 'call CloseCalendar').catch(() => {});
  }
  assert.deepEqual(errors, []);
  await context.close();
});
