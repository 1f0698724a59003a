// Measures the web build in Chromium at the phone size (not a test: it prints figures).
//   tools/web-bench.sh   (or: KVELMO_URL=http://127.0.0.1:PORT/ KVELMO_SITE=DIR node bench.mjs)
// Two profiles: unthrottled, and a mid-range phone on a mobile network (the CPU slowed four
// times, 1.6 Mbit/s down, 750 kbit/s up, 150 ms round trips; CDP's Emulation and Network
// domains). For each: the first visit of each language (what came on the wire before the
// first frame and before the day could be played, file by file, and the times to both) and a
// repeat visit (the service worker's copy); the game's start-up and a key press with an empty
// store and with five years of history in both languages, a letter typed (its turn and the
// pixels it puts on the canvas) and Enter with the row's reveal after it; then what an idle
// page costs with the countdown running (main-thread time, CDP Performance).
// KVELMO_BENCH=keys measures the store and key cases alone, KVELMO_BENCH=mirror the accessible
// mirror alone; KVELMO_RUNS=N visits per figure.
import fs from 'node:fs';
import path from 'node:path';

import { BASE, launch, list, phone, q, start, until } from './lib.mjs';

const SITE = process.env.KVELMO_SITE || '../../build/web/site';
const RUNS = Number(process.env.KVELMO_RUNS) || 3;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1024).toFixed(1) + ' KB';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const PROFILES = [
  { name: 'unthrottled', cpu: 1, network: null },
  { name: 'phone (4x CPU, 1.6 Mbit/s, 150 ms)', cpu: 4,
    network: { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 } },
];

// The profile on a page, before it navigates.
async function throttle(page, profile) {
  const cdp = await page.context().newCDPSession(page);
  if (profile.cpu > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: profile.cpu });
  if (profile.network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', profile.network);
  }
  return cdp;
}

async function english(context) {
  await context.addInitScript(() => {
    if (!localStorage.getItem('kvelmo') && !localStorage.getItem('kvelmo.version'))
      localStorage.setItem('kvelmo', JSON.stringify({ int: { vlastni: 1 }, float: {}, text: { jazyk: 'en' } }));
  });
}

async function playable(page) {
  await until('the day playable', () => page.evaluate(() => !!window.kvelmo && window.kvelmo.stats.playableAt !== null), 30000);
}

// What the page fetched: each file with the bytes of its body on the wire and when its last
// byte came (from navigation, in ms); files the service worker served have no bytes.
const fetched = (page) => page.evaluate(() => performance.getEntriesByType('resource')
  .map((e) => ({ url: e.name, end: e.responseEnd, wire: e.encodedBodySize, worker: e.workerStart > 0 }))
  .concat([(() => {
    const n = performance.getEntriesByType('navigation')[0];
    return { url: location.href, end: n.responseEnd, wire: n.encodedBodySize, worker: n.workerStart > 0 };
  })()]));

const fileOf = (url) => decodeURIComponent(new URL(url).pathname.replace(/^\//, '')) || 'index.html';
const sizeOf = (f, ext = '') => {
  const p = path.join(SITE, f + ext);
  return fs.existsSync(p) ? fs.statSync(p).size : fs.statSync(path.join(SITE, f)).size;
};

// A first visit: a fresh phone; then, with `repeat`, a second visit of the same phone once its
// service worker holds the offline copy.
async function visit(browser, profile, language, repeat) {
  const { context, page } = await phone(browser, { fixedTime: null });
  if (language === 'en') await english(context);
  let measured = page;
  if (repeat) {
    await page.goto(BASE);
    await playable(page);
    await until('the offline copy', () => page.evaluate(async () => !!navigator.serviceWorker.controller &&
      (await caches.keys()).length === 1), 30000);
    await page.close();
    measured = await context.newPage();
  }
  await throttle(measured, profile);
  await measured.goto(BASE);
  await playable(measured);
  // The rest is fetched once the day is playable: let it come, so it is listed.
  await sleep(profile.network && !repeat ? 6000 : 1500);
  const stats = await measured.evaluate(() => ({ ...window.kvelmo.stats }));
  const files = await fetched(measured);
  await context.close();
  const seen = new Map();
  for (const f of files) {
    const name = fileOf(f.url);
    if (!seen.has(name) || seen.get(name).end > f.end) seen.set(name, f);
  }
  const sorted = [...seen].sort((x, y) => x[1].end - y[1].end);
  const before = (t) => sorted.filter(([, f]) => f.end <= t);
  const sum = (xs, size) => xs.reduce((n, [name, f]) => n + size(name, f), 0);
  const wire = (name, f) => f.wire;
  const br = (name) => sizeOf(name, '.br'), gz = (name) => sizeOf(name, '.gz');
  const first = before(stats.firstFrameAt), play = before(stats.playableAt);
  return {
    stats, rows: sorted.map(([name, f]) => {
      const when = f.end <= stats.firstFrameAt ? 'a' : f.end <= stats.playableAt ? 'b' : '-';
      return `    ${when} ${name.padEnd(28)} ${kb(sizeOf(name)).padStart(9)}, on the wire ${kb(f.wire).padStart(9)}` +
        ` (gzip ${kb(gz(name)).padStart(8)}, brotli ${kb(br(name)).padStart(8)}), in at ${f.end.toFixed(0).padStart(5)} ms`;
    }),
    fromWorker: sorted.filter(([, f]) => f.worker).length, count: sorted.length,
    first: { wire: sum(first, wire), gz: sum(first, gz), br: sum(first, br) },
    play: { wire: sum(play, wire), gz: sum(play, gz), br: sum(play, br) },
  };
}

const ms = (xs, key) => `median ${median(xs.map((x) => x.stats[key])).toFixed(0)} ms ` +
  `(${xs.map((x) => x.stats[key].toFixed(0)).join(', ')})`;

async function loads(browser, profile) {
  for (const language of ['cz', 'en']) {
    const runs = [];
    for (let i = 0; i < RUNS; ++i) runs.push(await visit(browser, profile, language, false));
    const l = runs[0];
    console.log(`  first visit, ${language === 'cz' ? 'Czech' : 'English'}: (a) before the first frame ` +
      `${kb(l.first.wire)} on the wire (the files' gzip ${kb(l.first.gz)}, brotli ${kb(l.first.br)}); ` +
      `(b) before the day can be played ${kb(l.play.wire)} on the wire (gzip ${kb(l.play.gz)}, ` +
      `brotli ${kb(l.play.br)}; goals 200 and 160 KB)`);
    if (profile.cpu === 1) {
      console.log('    files (a: in before the first frame, b: before the day is playable, -: after)');
      console.log(l.rows.join('\n'));
    }
    console.log(`    navigation to first frame: ${ms(runs, 'firstFrameAt')}; to the day playable: ` +
      `${ms(runs, 'playableAt')}${profile.cpu > 1 ? ' (goal: 1.6 s)' : ''}`);
    console.log(`    the game started at ${ms(runs, 'startedAt')}, its start-up took ${ms(runs, 'startTook')}`);
  }
  const again = [];
  for (let i = 0; i < RUNS; ++i) again.push(await visit(browser, profile, 'cz', true));
  console.log(`  repeat visit (the offline copy), Czech: first frame ${ms(again, 'firstFrameAt')}; ` +
    `the day playable ${ms(again, 'playableAt')}${profile.cpu > 1 ? ' (goal: 0.6 s)' : ''}; ` +
    `${again[0].fromWorker} of its ${again[0].count} files from the service worker`);
}

// Five years of played days as an older version stored them (one value): every day with its
// rows and result in Czech, and in English too.
function history(today) {
  const store = { int: { firstStart: 1, vlastni: 1 }, float: { playedGames: 0, winGames: 0 }, text: { jazyk: 'cz' } };
  const letters = 'ABCDEFGHIJKLMNOPRSTUVZÁÉÍŠČŘŽ';
  let seed = 7;
  const word = () => Array.from({ length: 5 }, () => letters[(seed = (seed * 48271) % 2147483647) % letters.length]).join('');
  for (let day = today - 5 * 365; day < today; ++day) {
    for (const prefix of ['', 'en_']) {
      for (let row = 1; row <= 6; ++row) store.text[`${prefix}word${row}${day}`] = word();
      store.int[`${prefix}wordd${day}`] = 1;
      store.float.playedGames++;
      store.float.winGames++;
    }
  }
  return JSON.stringify(store);
}

// The game's start-up and the time of one key press (a letter, then Backspace: each writes
// the row), median of many, with an empty store or five years of history. The first start
// moves an older version's value to entries; the ones measured only read them.
async function store(browser, profile, big) {
  const { context, page } = await phone(browser, { fixedTime: null });
  if (big) {
    const today = Math.floor((Date.now() - Date.UTC(2022, 0, 1)) / 86400000) + 1;
    await page.addInitScript((value) => {
      if (!localStorage.getItem('kvelmo') && !localStorage.getItem('kvelmo.version')) localStorage.setItem('kvelmo', value);
    }, history(today));
  }
  await start(page);
  const moved = await page.evaluate(() => window.kvelmo.stats.startTook);
  await throttle(page, { ...profile, network: null });
  const starts = [];
  for (let i = 0; i < RUNS; ++i) {
    await page.reload();
    await until('the daily screen', async () => (await q(page, 'screen').catch(() => '')) === '1');
    starts.push(await page.evaluate(() => window.kvelmo.stats.startTook));
  }
  await q(page, 'call CloseHelp');
  const stored = await page.evaluate(() => Object.keys(localStorage).reduce((n, k) => n + k.length + localStorage.getItem(k).length, 0));
  const entries = await page.evaluate(() => localStorage.length);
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
  return { key: median(times), start: median(starts), moved, stored, entries };
}

async function stores(browser, profile) {
  const empty = await store(browser, profile, false), big = await store(browser, profile, true);
  console.log(`  the game's start-up: ${empty.start.toFixed(1)} ms with an empty store, ${big.start.toFixed(1)} ms ` +
    `with five years of history in both languages (${big.entries} entries, ${kb(big.stored)}): ` +
    `${(big.start / empty.start).toFixed(2)}x (goal: within 1.3x); moving that history from an older ` +
    `version's value took ${big.moved.toFixed(0)} ms once`);
  console.log(`  a key press: ${empty.key.toFixed(2)} ms with an empty store, ${big.key.toFixed(2)} ms with ` +
    `that history: ${(big.key / empty.key).toFixed(2)}x (goal: within 1.3x)`);
}

// A word typed and Enter, as the page runs them: each letter's next turn of the loop (its time
// and the device pixels it put on the canvas), Enter's first turn, and the frames of the
// row's reveal after it.
async function reveal(browser, profile) {
  const { context, page } = await phone(browser, { fixedTime: null });
  await start(page);
  await q(page, 'call CloseHelp');
  const answer = (await list(page, 'cs_daily.txt'))[Number(await q(page, 'field slovo'))];
  // Letters of a US keyboard: the others would come as text, not as keys.
  const word = (await list(page, 'cs_all.txt')).find((w) => w !== answer && /^[A-Z]+$/.test(w));
  await page.evaluate(() => {
    const tick = Module._kv_tick, present = Module.kvPresent;
    window.kvTurns = null;
    Module.kvPresent = (pixels, width, height, x, y, w, h) => {
      if (window.kvTurns && window.kvTurns.length) window.kvTurns[window.kvTurns.length - 1].area += w * h;
      return present(pixels, width, height, x, y, w, h);
    };
    Module._kv_tick = (dt) => {
      const turn = { area: 0 };
      if (window.kvTurns) window.kvTurns.push(turn);
      const t0 = performance.now();
      const r = tick(dt);
      turn.ms = performance.now() - t0;
      return r;
    };
  });
  await sleep(500);
  const cdp = await throttle(page, { ...profile, network: null });
  const pixels = await page.evaluate(() => { const c = document.getElementById('game'); return c.width * c.height; });
  const letters = [];
  for (const c of word) {
    await page.evaluate(() => { window.kvTurns = []; });
    await page.keyboard.press('Key' + c);
    await sleep(400);
    letters.push((await page.evaluate(() => window.kvTurns))[0]);
  }
  await page.evaluate(() => { window.kvTurns = []; });
  await page.keyboard.press('Enter');
  await sleep(2500);
  const turns = await page.evaluate(() => window.kvTurns);
  await cdp.detach();
  await context.close();
  const moving = turns.slice(1).filter((t) => t.area > 0).map((t) => t.ms);
  const f = (x) => x.toFixed(2);
  console.log(`  a letter typed: its turn median ${f(median(letters.map((t) => t.ms)))} ms, slowest ` +
    `${f(Math.max(...letters.map((t) => t.ms)))} ms, ${(100 * median(letters.map((t) => t.area)) / pixels).toFixed(1)} % ` +
    `of the canvas's ${(pixels / 1e6).toFixed(2)} M device pixels put on it`);
  console.log(`  Enter's first turn ${f(turns[0].ms)} ms (${(100 * turns[0].area / pixels).toFixed(1)} % of the canvas); ` +
    `the row's reveal: ${moving.length} frames, median ${f(median(moving))} ms, slowest ${f(Math.max(...moving))} ms ` +
    '(goal: Enter no more than a reveal frame)');
}

// The countdown in the day label changes once a second; nothing else should run. The page's
// main-thread time (CDP Performance's TaskDuration) over IDLE seconds, and the game's own
// share of it (its loop's turns, timed in the page).
const IDLE = 20;
async function idle(browser) {
  const { context, page } = await phone(browser, { fixedTime: null });
  await start(page);
  await q(page, 'call CloseHelp');
  await sleep(2000);
  await page.evaluate(() => {
    const tick = Module._kv_tick;
    window.kvTurns = [];
    Module._kv_tick = (dt) => {
      const t0 = performance.now();
      const r = tick(dt);
      window.kvTurns.push(performance.now() - t0);
      return r;
    };
  });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const a = await page.evaluate(() => ({ ...window.kvelmo.stats })), t0 = await task();
  await sleep(IDLE * 1000);
  const t1 = await task(), b = await page.evaluate(() => ({ ...window.kvelmo.stats }));
  const turns = await page.evaluate(() => window.kvTurns);
  await context.close();
  const busy = (t1 - t0) * 1000;
  console.log(`idle for ${IDLE} s with the countdown running: ${b.frames - a.frames} frames drawn, ` +
    `${b.ticks - a.ticks} turns of the loop; main thread ${busy.toFixed(0)} ms ` +
    `(${(busy / IDLE / 10).toFixed(3)} % of a core; ${(busy * 30 / IDLE).toFixed(0)} ms in 30 s; goal: within 2x ` +
    `of the window's 0.07-0.10 %), of it the game's turns ${turns.reduce((x, y) => x + y, 0).toFixed(1)} ms ` +
    `(median ${median(turns).toFixed(2)} ms a second)`);
}

// The accessible mirror: what each change a player sees costs the page, in three parts: the
// game's description (C++, what it hands over), the page's script (reading it, patching or
// building elements) and the focus call that follows the game's ring; over rows typed and
// scored, the focus moved by Tab, and panels opened and closed by the keyboard. Descriptions
// that found nothing new to hand over are counted apart. The page is cross-origin isolated
// (the headers added here), so that its clock counts in 5 us rather than 0.1 ms.
async function isolated(context) {
  await context.route('**/*', async (route) => {
    const response = await route.fetch();
    await route.fulfill({ response, headers: { ...response.headers(),
      'cross-origin-opener-policy': 'same-origin', 'cross-origin-embedder-policy': 'require-corp' } });
  });
}

async function mirror(browser) {
  const { context, page } = await phone(browser, { fixedTime: null, serviceWorkers: 'block' });
  await isolated(context);
  await start(page);
  const precise = await page.evaluate(() => window.crossOriginIsolated);
  await q(page, 'call CloseHelp');
  const answer = (await list(page, 'cs_daily.txt'))[Number(await q(page, 'field slovo'))];
  const words = (await list(page, 'cs_all.txt')).filter((w) => w !== answer && /^[A-Z]+$/.test(w)).slice(0, 3);
  await sleep(500);
  await page.evaluate(() => { window.kvMirrorCost.last = []; });
  for (const w of words) {
    for (const c of w) { await page.keyboard.press('Key' + c); await sleep(120); }
    await page.keyboard.press('Enter');
    await sleep(1800);
  }
  for (let i = 0; i < 10; ++i) { await page.keyboard.press('Tab'); await sleep(120); }
  // Each header button's panel, opened by the keyboard (the focus goes into it) and closed by
  // Escape (the focus comes back).
  for (const name of ['Statistika', 'Jak hrát', 'Nabídka', 'Statistika']) {
    for (let i = 0; i < 60 && (await q(page, 'focused')).split('\t')[1] !== name; ++i) {
      await page.keyboard.press('Tab');
      await sleep(60);
    }
    await page.keyboard.press('Enter');
    await sleep(800);
    await page.keyboard.press('Escape');
    await sleep(800);
  }
  const last = await page.evaluate(() => window.kvMirrorCost.last);
  const alone = await page.evaluate(() => {
    const t0 = performance.now();
    for (let i = 0; i < 200; ++i) window.kvelmo.run('describe');
    return (performance.now() - t0) / 200;
  });
  await context.close();
  const f = (x) => x.toFixed(precise ? 3 : 2);
  const total = (c) => c.game + c.script + c.focus;
  const stat = (xs, part) => xs.length ? `median ${f(median(xs.map(part)))}, slowest ${f(Math.max(...xs.map(part)))}` : '-';
  const line = (what, xs) => `    ${what}: ${xs.length}; all ${stat(xs, total)} ms (goal: under 0.5 ms); ` +
    `description ${stat(xs, (c) => c.game)}, script ${stat(xs, (c) => c.script)}, focus ${stat(xs, (c) => c.focus)}`;
  const changes = last.filter((c) => c.kind !== 'same');
  console.log(`the accessible mirror (${precise ? 'a 5 us clock' : 'the clock counts in 0.1 ms'}): ` +
    `${changes.length} changes, slowest ${f(Math.max(...changes.map(total)))} ms`);
  console.log(line('patched in place', last.filter((c) => c.kind === 'patch')));
  console.log(line('new screens or panels built', last.filter((c) => c.kind === 'build')));
  console.log(line('panels closed or opened again (kept aside)', last.filter((c) => c.kind === 'again')));
  console.log(line('described with nothing new', last.filter((c) => c.kind === 'same')));
  console.log(`    a description alone, 200 in a row through the driver: ${f(alone)} ms each`);
}

const browser = await launch();
try {
  for (const profile of process.env.KVELMO_BENCH === 'mirror' ? [] : PROFILES) {
    console.log(`${profile.name}:`);
    await stores(browser, profile);
    await reveal(browser, profile);
    if (process.env.KVELMO_BENCH !== 'keys') await loads(browser, profile);
  }
  if (!['keys', 'mirror'].includes(process.env.KVELMO_BENCH)) await idle(browser);
  if (process.env.KVELMO_BENCH !== 'keys') await mirror(browser);
} finally {
  await browser.close();
}
