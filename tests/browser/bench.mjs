// Measures the web build in Chromium at the phone size (not a test: it prints figures).
//   tools/web-bench.sh   (or: KVELMO_URL=http://127.0.0.1:PORT/ KVELMO_SITE=DIR node bench.mjs)
// The time of a key press with an empty store and with five years of history; the first load
// of each language (each file gzip-compressed as a server sends it): what came before the first
// frame and what came before the day could be played; the times from navigation to both, the
// frame time while a row is revealed, and the frames an idle page draws.
// KVELMO_BENCH=keys measures the key press alone.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { BASE, launch, list, phone, q, start, until } from './lib.mjs';

const SITE = process.env.KVELMO_SITE || '../../build/web/site';
const RUNS = 5;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1024).toFixed(1) + ' KB';

// Real time here: the tests' fixed clock also coarsens performance.now() to whole milliseconds.
async function visit(browser, language, { fixedTime = null, requests = null } = {}) {
  const { context, page } = await phone(browser, { fixedTime });
  if (requests) page.on('request', (r) => requests.push(r.url()));
  if (language === 'en')
    await page.addInitScript(() => {
      if (!localStorage.getItem('kvelmo'))
        localStorage.setItem('kvelmo', JSON.stringify({ int: { vlastni: 1 }, float: {}, text: { jazyk: 'en' } }));
    });
  await start(page);
  return { context, page };
}

// Each file the page fetched, with when its last byte came (from navigation, in ms).
async function visitTimed(browser, language) {
  const { context, page } = await visit(browser, language);
  await until('the day playable', () => page.evaluate(() => window.kvelmo.stats.playableAt !== null));
  // The rest is fetched once the day is playable: let it come, so it is listed.
  await new Promise((r) => setTimeout(r, 1500));
  const got = await page.evaluate(() => ({
    stats: { ...window.kvelmo.stats },
    files: performance.getEntriesByType('resource').map((e) => ({ url: e.name, end: e.responseEnd }))
      .concat([{ url: location.href, end: performance.getEntriesByType('navigation')[0].responseEnd }]),
  }));
  await context.close();
  return got;
}

const gzipped = (f) => zlib.gzipSync(fs.readFileSync(path.join(SITE, f)), { level: 6 }).length;
const brotlied = (f) => zlib.brotliCompressSync(fs.readFileSync(path.join(SITE, f))).length;
const fileOf = (url) => decodeURIComponent(new URL(url).pathname.replace(/^\//, '')) || 'index.html';

// (a) the bytes that came before the first frame, (b) those before the day can be played
// (the daily screen shown and taking keys), each file gzip-compressed as a server sends it.
async function firstLoad(browser, language) {
  const { stats, files } = await visitTimed(browser, language);
  const seen = new Map();
  for (const f of files) {
    const name = fileOf(f.url);
    if (!seen.has(name) || seen.get(name) > f.end) seen.set(name, f.end);
  }
  const sorted = [...seen].sort((x, y) => x[1] - y[1]);
  const sum = (list, size) => list.reduce((n, [f]) => n + size(f), 0);
  const first = sorted.filter(([, end]) => end <= stats.firstFrameAt);
  const playable = sorted.filter(([, end]) => end <= stats.playableAt);
  const rows = sorted.map(([f, end]) => {
    const bytes = fs.statSync(path.join(SITE, f)).size;
    const when = end <= stats.firstFrameAt ? 'a' : end <= stats.playableAt ? 'b' : '-';
    return `    ${when} ${f.padEnd(28)} ${kb(bytes).padStart(9)} -> gzip ${kb(gzipped(f)).padStart(9)}, ` +
      `brotli ${kb(brotlied(f)).padStart(9)}, in at ${end.toFixed(0).padStart(4)} ms`;
  });
  return {
    rows, stats, first: sum(first, gzipped), playable: sum(playable, gzipped),
    firstBr: sum(first, brotlied), playableBr: sum(playable, brotlied),
  };
}

async function reveal(browser) {
  const { context, page } = await visit(browser, 'cz');
  await q(page, 'call CloseHelp');
  const answer = (await list(page, 'cs_daily.txt'))[Number(await q(page, 'field slovo'))];
  // Letters of a US keyboard: the others would come as text, not as keys.
  const word = (await list(page, 'cs_all.txt')).find((w) => w !== answer && /^[A-Z]+$/.test(w));
  await page.evaluate(() => {
    const tick = Module._kv_tick;
    window.kvTimes = null;
    Module._kv_tick = (dt) => {
      const t0 = performance.now();
      const r = tick(dt);
      if (window.kvTimes) window.kvTimes.push(performance.now() - t0);
      return r;
    };
  });
  await page.keyboard.type(word);
  await new Promise((r) => setTimeout(r, 500));
  await page.evaluate(() => { window.kvTimes = []; });
  await page.keyboard.press('Enter');
  await new Promise((r) => setTimeout(r, 2500));
  const times = await page.evaluate(() => window.kvTimes);
  await context.close();
  return times;
}

// Five years of played days as an older version stored them (one value): every day with its
// rows and result, in Czech, and every other day in English too.
function history(today) {
  const store = { int: { firstStart: 1, vlastni: 1 }, float: { playedGames: 0, winGames: 0 }, text: { jazyk: 'cz' } };
  const letters = 'ABCDEFGHIJKLMNOPRSTUVZÁÉÍŠČŘŽ';
  let seed = 7;
  const word = () => Array.from({ length: 5 }, () => letters[(seed = (seed * 48271) % 2147483647) % letters.length]).join('');
  for (let day = today - 5 * 365; day < today; ++day) {
    for (const prefix of day % 2 ? ['', 'en_'] : ['']) {
      for (let row = 1; row <= 6; ++row) store.text[`${prefix}word${row}${day}`] = word();
      store.int[`${prefix}wordd${day}`] = 1;
      store.float.playedGames++;
      store.float.winGames++;
    }
  }
  return JSON.stringify(store);
}

// The time the game takes for one key press (a letter, then Backspace: each writes the row),
// median of many, with an empty store and with five years of history.
async function keyPress(browser, big) {
  const { context, page } = await phone(browser, { fixedTime: null });
  if (big) {
    const today = Math.floor((Date.now() - Date.UTC(2022, 0, 1)) / 86400000) + 1;
    await page.addInitScript((value) => {
      if (!localStorage.getItem('kvelmo') && !localStorage.getItem('kvelmo.version')) localStorage.setItem('kvelmo', value);
    }, history(today));
  }
  await start(page);
  // The first start moves an older version's value to entries; the next only reads them.
  const startTook = [await page.evaluate(() => window.kvelmo.stats.startTook)];
  await page.reload();
  await until('the daily screen', async () => (await q(page, 'screen').catch(() => '')) === '1');
  startTook.push(await page.evaluate(() => window.kvelmo.stats.startTook));
  await q(page, 'call CloseHelp');
  const stored = await page.evaluate(() => Object.keys(localStorage).reduce((n, k) => n + k.length + localStorage.getItem(k).length, 0));
  await page.evaluate(() => {
    const key = Module._kv_key;
    window.kvTimes = [];
    Module._kv_key = (name) => {
      const t0 = performance.now();
      key(name);
      window.kvTimes.push(performance.now() - t0);
    };
  });
  for (let i = 0; i < 30; ++i) {
    await page.keyboard.press('KeyA');
    await page.keyboard.press('Backspace');
  }
  const times = await page.evaluate(() => window.kvTimes);
  await context.close();
  return { median: median(times), stored, startTook };
}

// The countdown in the day label changes once a second; nothing else should run a frame.
async function idle(browser) {
  const { context, page } = await visit(browser, 'cz');
  await q(page, 'call CloseHelp');
  await new Promise((r) => setTimeout(r, 1500));
  const a = await page.evaluate(() => ({ ...window.kvelmo.stats }));
  await new Promise((r) => setTimeout(r, 10000));
  const b = await page.evaluate(() => ({ ...window.kvelmo.stats }));
  await context.close();
  return { frames: b.frames - a.frames, turns: b.ticks - a.ticks };
}

const browser = await launch();
try {
  const empty = await keyPress(browser, false), big = await keyPress(browser, true);
  console.log(`a key press: ${empty.median.toFixed(3)} ms with an empty store (${kb(empty.stored)} stored), ` +
    `${big.median.toFixed(3)} ms with five years of history (${kb(big.stored)}): ` +
    `${(big.median / empty.median).toFixed(1)}x (goal: within 2x)`);
  console.log(`  the game's start-up with that history: ${big.startTook[0].toFixed(0)} ms the first time ` +
    `(moving an older version's value), ${big.startTook[1].toFixed(0)} ms after; empty: ` +
    `${empty.startTook[1].toFixed(0)} ms`);
  if (process.env.KVELMO_BENCH !== 'keys') await pages(browser);
} finally {
  await browser.close();
}

async function pages(browser) {
  for (const language of ['cz', 'en']) {
    const loads = [];
    for (let i = 0; i < RUNS; ++i) loads.push(await firstLoad(browser, language));
    const l = loads[0];
    console.log(`first load, ${language === 'cz' ? 'Czech' : 'English'}: (a) before the first frame ` +
      `${kb(l.first)} gzip (brotli ${kb(l.firstBr)}); (b) before the day can be played ` +
      `${kb(l.playable)} gzip (brotli ${kb(l.playableBr)})`);
    console.log('  files (a: in before the first frame, b: before the day is playable, -: after)');
    console.log(l.rows.join('\n'));
    const ms = (key) => `median ${median(loads.map((x) => x.stats[key])).toFixed(0)} ms ` +
      `(${loads.map((x) => x.stats[key].toFixed(0)).join(', ')})`;
    console.log(`  navigation to first frame: ${ms('firstFrameAt')}; to the day playable: ${ms('playableAt')}`);
    console.log(`  the game started at ${ms('startedAt')}, its start-up took ${ms('startTook')}`);
  }
  const times = await reveal(browser);
  const moving = times.filter((t) => t > 0);
  console.log(`row reveal at 412x915 CSS px x 2.625: ${moving.length} frames, median ` +
    `${median(moving).toFixed(2)} ms, slowest ${Math.max(...moving).toFixed(2)} ms`);
  const r = await idle(browser);
  console.log(`idle for 10 s with the countdown running: ${r.frames} frames drawn, ${r.turns} turns of the loop`);
}
