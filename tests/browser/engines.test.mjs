// The game as a player meets it in each browser engine (KVELMO_ENGINE: webkit, firefox or
// chromium): a day by keys and by taps, a reload, the offline start, a store that cannot be
// read, two tabs, a friend's link, the back key, and the page without the APIs an engine may
// lack. Every test has its own origin, so its storage and service worker start empty.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchEngine, missing, serveSite } from './engines.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = process.env.KVELMO_SITE || path.join(ROOT, 'build/web/site');
const NAME = process.env.KVELMO_ENGINE || 'webkit';
const absent = missing(NAME);
// A test that hangs fails after two minutes, naming itself; the file as a whole has no limit,
// as it runs beside Chromium's suite and may be slowed by it.
const it = (name, fn) => (absent ? test(`${NAME}: ${name}`, { skip: absent })
  : test(`${NAME}: ${name}`, { timeout: 120000 }, fn));

let engine;
before(async () => { if (!absent) engine = await launchEngine(NAME); });
after(async () => { if (engine) await engine.close(); });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(what, fn, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await fn().catch(() => null);
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(50);
  }
}
const q = async (page, line) => (await page.evaluate((l) => window.kvelmo.run(l), line)).replace(/\n$/, '');
const errors = (page) => page.evaluate(() => window.__errors);
const state = async (page) => (await q(page, 'store-state')).split(' ')[0];

// A site of its own (a fresh origin: empty storage, no service worker) and a page on it; both
// go when the test ends, or at done().
async function open(t, options) {
  const site = await serveSite(SITE, options);
  const page = await engine.page().catch(async (e) => { await site.close(); throw e; });
  let open = true;
  const done = async () => {
    if (!open) return;
    open = false;
    await page.close();
    await site.close();
  };
  t.after(done);
  return { site, page, done };
}
async function daily(page) {
  await until('the daily screen', async () => (await q(page, 'screen')) === '1', 30000);
}
async function start(page, url) {
  await page.goto(url);
  await daily(page);
}
// A new player's first day opens with help, once the day has started up: closed only once it
// shows, or a slow engine would open it over the test's first move.
async function closeHelp(page) {
  await until('the help', async () => (await q(page, 'shown helpPanel')) === '1');
  await q(page, 'call CloseHelp');
}

// The rectangle of a field in page CSS pixels, and a tap at its middle.
async function rect(page, name) {
  const r = await q(page, 'rect ' + name);
  if (!/^-?\d+,-?\d+,\d+,\d+$/.test(r)) throw new Error('rect ' + name + ': ' + r);
  const [x, y, w, h] = r.split(',').map(Number);
  const box = await page.evaluate(() => {
    const b = document.getElementById('game').getBoundingClientRect();
    return { x: b.left, y: b.top };
  });
  return { x: box.x + x, y: box.y + y, w, h };
}
async function tap(page, name) {
  const r = await rect(page, name);
  await page.tap(r.x + r.w / 2, r.y + r.h / 2);
}
async function tapWord(page, word) {
  for (const c of Array.from(word)) await tap(page, `keyboard[${c}]`);
  await tap(page, 'keyboard[Enter]');
}
const list = async (page, file) => (await page.evaluate(
  (f) => window.kvelmo.file(f).then((b) => new TextDecoder().decode(b)), 'data/' + file)).split(' ');
async function answer(page) {
  const day = Number(await q(page, 'field slovo'));
  return (await list(page, 'cs_daily.txt'))[day];
}
async function wrongWord(page, right, letters = '') {
  return (await list(page, 'cs_all.txt')).find((w) => w !== right &&
    (!letters || Array.from(w).some((c) => letters.includes(c))));
}
async function row(page, r) {
  let w = '';
  for (let i = 0; i < 5; ++i) w += await q(page, `text word${r}[${i}]`);
  return w;
}
async function scored(page, r) {
  await until(`row ${r} scored`, async () => (await q(page, `color panel${r}[4]`)) !== (await q(page, 'color panel6[0]')));
}

// Each tile of the row shows its colour on the canvas, read at the device's pixels.
async function rowOnScreen(page, r) {
  for (let i = 0; i < 5; ++i) {
    const want = (await q(page, `color panel${r}[${i}]`)).split(',').map(Number);
    const { x, y, w, h } = await rect(page, `panel${r}[${i}]`);
    await until(`panel${r}[${i}] to show ${want}`, async () => {
      const got = await page.evaluate(([px, py]) => {
        const c = document.getElementById('game');
        const b = c.getBoundingClientRect();
        return Array.from(c.getContext('2d').getImageData(Math.floor((px - b.left) * c.width / b.width),
          Math.floor((py - b.top) * c.height / b.height), 1, 1).data);
      }, [x + w * 0.18, y + h * 0.18]);
      return got.every((v, k) => Math.abs(v - want[k]) <= 3);
    }, 8000);
  }
}

it('a day typed on the keys, Czech letters included, drawn at the device\'s pixel ratio and restored by a reload', async (t) => {
  const { site, page } = await open(t);
  await start(page, site.url);
  await closeHelp(page);
  // The canvas has a pixel for each of the screen's: a phone's ratio is above 1.
  const size = await page.evaluate(() => {
    const c = document.getElementById('game'), b = c.getBoundingClientRect();
    return { ratio: devicePixelRatio, width: c.width, height: c.height, css: [b.width, b.height] };
  });
  assert.ok(size.ratio > 1, `device pixel ratio ${size.ratio}`);
  assert.ok(Math.abs(size.width - size.css[0] * size.ratio) <= 1, JSON.stringify(size));
  assert.ok(Math.abs(size.height - size.css[1] * size.ratio) <= 1, JSON.stringify(size));

  const right = await answer(page);
  const wrong = await wrongWord(page, right, 'ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ');
  // Lower case as typed; the decomposed form is what some input methods hand over.
  await page.type(wrong.toLowerCase().normalize('NFD').normalize('NFC'));
  await page.key('Backspace');
  await page.type(wrong.slice(-1).toLowerCase());
  await page.key('Enter');
  await scored(page, 1);
  assert.equal(await row(page, 1), wrong);
  await rowOnScreen(page, 1);

  await page.reload();
  await daily(page);
  // The rows are back by the screen's first frame, which a loaded machine may run a moment
  // after the screen reports itself.
  await until('the row restored', async () => (await row(page, 1)) === wrong);
  assert.equal(await q(page, `store-text word1${await q(page, 'field slovo')}`), wrong);
  await rowOnScreen(page, 1);
  assert.deepEqual(await errors(page), []);
});

// A letter and its accent as two code points in one key event, as a composing input method
// may give them, is one letter; keys pressed while it composes are not the game's.
it('a Czech letter composed by the input method is one letter', async (t) => {
  const { site, page } = await open(t);
  await start(page, site.url);
  await closeHelp(page);
  await page.evaluate(() => {
    const send = (key, composing) => window.dispatchEvent(new KeyboardEvent('keydown', { key, isComposing: composing, bubbles: true }));
    send('ˇ', true);
    send('c\u030C', false);
    send('e\u0301', false);
  });
  await until('the letters', async () => (await q(page, 'text word1[1]')) === 'É');
  assert.equal(await q(page, 'text word1[0]'), 'Č');
  assert.equal(await q(page, 'text word1[2]'), '');
  assert.deepEqual(await errors(page), []);
});

const POINTERS = `window.__pointers = [];
addEventListener('pointerdown', function (e) { __pointers.push(e.pointerType); }, true);`;

// WebKitGTK is a desktop engine: no touch reaches its pages, its driver's touch included.
const TOUCH = NAME === 'webkit' ? 'mouse' : 'touch';
it(`a day won by taps${TOUCH === 'mouse' ? ' (as mouse clicks: WebKitGTK delivers no touch)' : ''}`, async (t) => {
  const { site, page } = await open(t, { init: POINTERS });
  await start(page, site.url);
  await closeHelp(page);
  const right = await answer(page);
  await tapWord(page, await wrongWord(page, right));
  await scored(page, 1);
  await tapWord(page, right);
  await until('the day won', async () => (await q(page, 'field gameOver')) === '1');
  assert.equal(await q(page, 'store-float playedGames'), '1');
  assert.deepEqual([...new Set(await page.evaluate(() => window.__pointers))], [TOUCH]);
  assert.deepEqual(await errors(page), []);
});

it('after one visit the game starts and plays with the network gone', async (t) => {
  const { site, page } = await open(t);
  await start(page, site.url);
  await until('the offline copy', () => page.evaluate(async () => {
    if (!navigator.serviceWorker.controller) return false;
    const keys = await caches.keys();
    return keys.length > 0 && (await (await caches.open(keys[0])).keys()).length > 10;
  }), 30000);
  site.offline(true);
  await page.reload();
  await daily(page);
  await q(page, 'call CloseHelp');
  const right = await answer(page);
  await page.type(await wrongWord(page, right));
  await page.key('Enter');
  await scored(page, 1);
  await q(page, 'call GoToMenu');
  await until('the menu offline', async () => (await q(page, 'screen')) === '0');
  assert.deepEqual(await errors(page), []);
});

// Seeded before the game's first start on this origin.
const seed = (items) => `if (!localStorage.getItem('seeded')) { localStorage.setItem('seeded', '1');
  ${Object.entries(items).map(([k, v]) => `localStorage.setItem(${JSON.stringify(k)}, ${JSON.stringify(v)});`).join('\n')} }`;

it('a store that cannot be read is kept aside and a new one saved', async (t) => {
  const broken = '{"int": {"openApp": "x"';
  const { site, page } = await open(t, { init: seed({ kvelmo: broken }) });
  await start(page, site.url);
  assert.equal(await state(page), 'Saving');
  const aside = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('kvelmo.unreadable.'))
    .map((k) => localStorage.getItem(k)));
  assert.deepEqual(aside, [broken]);
  assert.equal(await q(page, 'store-int openApp'), '1');
  await page.reload();
  await daily(page);
  assert.equal(await q(page, 'store-int openApp'), '2');
});

async function notice(page) {
  return (await q(page, 'shown StoreNotice.panel')) === '1' ? q(page, 'text StoreNotice.message') : null;
}

// The second tab is told by the lock (or, without locks, the first by the storage event).
it('a second tab looks until it takes over, and then the first looks', async (t) => {
  const { site, page: a } = await open(t);
  await start(a, site.url);
  await closeHelp(a);
  const b = await a.tab();
  await start(b, site.url);
  await until('B told', async () => (await state(b)) === 'OtherTab');
  assert.match(await notice(b), /^Kvelmo je otevřené v jiné kartě/);
  await q(a, 'set-int maxStreak 3');
  await tap(b, 'StoreNotice.button');
  await until('B writes', async () => (await state(b)) === 'Saving');
  assert.equal(await q(b, 'store-int maxStreak'), '3');
  await until('A told', async () => (await state(a)) === 'OtherTab');
  await until('A shows the notice', async () => /^Kvelmo je otevřené v jiné kartě/.test(await notice(a) || ''));
  await q(b, 'set-int maxStreak 7');
  assert.equal(await b.evaluate(() => localStorage.getItem('kvelmo:maxStreak')), 'i7');
  assert.deepEqual(await errors(a), []);
  assert.deepEqual(await errors(b), []);
});

// An older engine, or one on a desktop: no Web Locks, no Wake Lock, no share sheet. The page
// plays, a code goes to the clipboard (recorded here, never the real one), and the tab opened
// last writes; nothing is reported wrong.
const WITHOUT = `for (const name of ['locks', 'wakeLock', 'share']) {
  try { delete Navigator.prototype[name]; } catch (e) {}
  try { Object.defineProperty(navigator, name, { value: undefined, configurable: true }); } catch (e) {}
}
window.__copied = [];
if (navigator.clipboard) Object.defineProperty(navigator.clipboard, 'writeText', { configurable: true,
  value: function (t) { __copied.push(t); return Promise.resolve(); } });
document.execCommand = function (c) {
  if (c === 'copy') __copied.push(document.activeElement && document.activeElement.value);
  return true;
};`;

it('without Web Locks, Wake Lock and Web Share the page plays, copies the code and the newest tab writes', async (t) => {
  const { site, page: a } = await open(t, { init: WITHOUT });
  await start(a, site.url);
  assert.deepEqual(await a.evaluate(() => ['locks', 'wakeLock', 'share'].filter((n) => navigator[n])), []);
  await closeHelp(a);
  await a.type(await wrongWord(a, await answer(a)));
  await a.key('Enter');
  await scored(a, 1);
  await q(a, 'call GoToMenu');
  await until('the menu', async () => (await q(a, 'screen')) === '0');
  await tap(a, 'Create');
  const code = await until('a code made', async () => (await q(a, 'field shareCode')) || null);
  await tap(a, 'Share');
  assert.equal(await until('the clipboard', () => a.evaluate(() => window.__copied[0] || null)), code);
  // Nothing told: the store is kept as ever.
  assert.equal(await state(a), 'Saving');
  assert.equal(await notice(a), null);

  const b = await a.tab();
  await start(b, site.url);
  assert.equal(await state(b), 'Saving');
  await until('A told', async () => (await state(a)) === 'OtherTab');
  assert.deepEqual(await errors(a), []);
  assert.deepEqual(await errors(b), []);
});

it("a friend's link opens the code panel with the code typed", async (t) => {
  const { site, page } = await open(t);
  await page.goto(site.url + '#c=' + encodeURIComponent('ábcde'));
  await until('the code typed', async () => (await q(page, 'screen')) === '0' && (await q(page, 'text word1[4]')) === 'E', 30000);
  assert.equal(await row(page, 1), 'ÁBCDE');
  assert.equal(await q(page, 'shown panelCode'), '1');
  assert.equal(new URL(await page.url()).hash, '');
  assert.deepEqual(await errors(page), []);
});

it('the back gesture on the daily screen leaves the game for the page before it, Escape never does', async (t) => {
  for (const how of ['Escape', 'back']) {
    const { site, page, done } = await open(t);
    // A page every engine shows (Firefox would download the manifest rather than show it).
    const before = site.url + 'icons/icon-192.png';
    await page.goto(before);
    await start(page, site.url);
    await closeHelp(page);
    if (how === 'back') {
      await page.back();
      await until(`${how}: the page before the game`, async () => (await page.url()) === before);
    } else {
      // A physical keyboard's Escape with no panel open stays in the game.
      await page.key('Escape');
      await new Promise((r) => setTimeout(r, 500));
      assert.notEqual(await page.url(), before);
      assert.equal(await q(page, 'screen'), '1');
    }
    await done();
  }
});

// The mirror is plain DOM and ARIA, read here from the document as each engine built it.
it('the accessible mirror names the board\'s cells and its live region tells the row', async (t) => {
  const { site, page } = await open(t);
  await start(page, site.url);
  await closeHelp(page);
  const right = await answer(page);
  const wrong = await wrongWord(page, right);
  await page.type(wrong.toLowerCase());
  await page.key('Enter');
  await scored(page, 1);
  const first = Array.from(wrong)[0];
  const read = () => page.evaluate(() => ({
    cells: Array.from(document.querySelectorAll('#a11y [role=gridcell]')).map((e) => e.getAttribute('aria-label')),
    live: document.getElementById('live').textContent,
    buttons: document.querySelectorAll('#a11y [role=button]').length,
  }));
  const seen = await until('the row in the mirror', async () => {
    const m = await read();
    return m.cells.length === 30 && m.cells[0].startsWith('1. písmeno, ' + first + ', ') && m.live.includes(first) ? m : null;
  });
  assert.match(seen.cells[5], /^1\. písmeno, prázdné$/);
  assert.ok(seen.buttons > 30, `${seen.buttons} buttons`);
  assert.deepEqual(await errors(page), []);
});
