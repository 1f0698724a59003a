// Measures the web build in Chromium at the phone size (not a test: it prints figures).
//   tools/web-bench.sh   (or: KVELMO_URL=http://127.0.0.1:PORT/ KVELMO_SITE=DIR node bench.mjs)
// The first load of each language (each file gzip-compressed as a server sends it), the time
// from navigation to the first frame, the frame time while a row is revealed, and the frames
// an idle page draws.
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

async function firstLoad(browser, language) {
  const urls = [];
  const { context, page } = await visit(browser, language, { requests: urls });
  // What the day's board needs, before the page fetches the other lists ahead.
  const firstFrame = await page.evaluate(() => window.kvelmo.stats.firstFrameAt);
  const startedAt = await page.evaluate(() => window.kvelmo.stats.startedAt);
  await context.close();
  const all = [...new Set(urls.map((u) => new URL(u).pathname.replace(/^\//, '') || 'index.html'))];
  // The lists of the other language and of the challenge come once the board is up.
  const own = language === 'cz' ? 'data/cs_' : 'data/en_';
  const files = all.filter((f) => !f.startsWith('data/') || f.startsWith(own));
  const ahead = all.filter((f) => !files.includes(f));
  let total = 0, totalBr = 0;
  const rows = files.map((f) => {
    const bytes = fs.readFileSync(path.join(SITE, f === '' ? 'index.html' : f));
    const gz = zlib.gzipSync(bytes, { level: 6 }).length;
    const br = zlib.brotliCompressSync(bytes).length;
    total += gz;
    totalBr += br;
    return `    ${f.padEnd(28)} ${kb(bytes.length).padStart(9)} -> gzip ${kb(gz).padStart(9)}, brotli ${kb(br).padStart(9)}`;
  });
  rows.unshift(`  (brotli, where a server offers it: ${kb(totalBr)})`);
  const aheadBytes = ahead.reduce((n, f) => n + zlib.gzipSync(fs.readFileSync(path.join(SITE, f)), { level: 6 }).length, 0);
  rows.push(`    (then fetched ahead: ${ahead.join(', ')}: ${kb(aheadBytes)})`);
  return { rows, total, firstFrame, startedAt };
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
  for (const language of ['cz', 'en']) {
    const loads = [];
    for (let i = 0; i < RUNS; ++i) loads.push(await firstLoad(browser, language));
    console.log(`first load, ${language === 'cz' ? 'Czech' : 'English'}: ${kb(loads[0].total)} gzip`);
    console.log(loads[0].rows.join('\n'));
    console.log(`  navigation to first frame: median ${median(loads.map((l) => l.firstFrame)).toFixed(0)} ms ` +
      `(${loads.map((l) => l.firstFrame.toFixed(0)).join(', ')}); the files were in and the game ` +
      `started at ${median(loads.map((l) => l.startedAt)).toFixed(0)} ms`);
  }
  const times = await reveal(browser);
  const moving = times.filter((t) => t > 0);
  console.log(`row reveal at 412x915 CSS px x 2.625: ${moving.length} frames, median ` +
    `${median(moving).toFixed(2)} ms, slowest ${Math.max(...moving).toFixed(2)} ms`);
  const r = await idle(browser);
  console.log(`idle for 10 s with the countdown running: ${r.frames} frames drawn, ${r.turns} turns of the loop`);
} finally {
  await browser.close();
}
