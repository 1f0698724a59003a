// Shared by the browser tests and the benchmark: Debian's Chromium at a phone's size, the
// page's query bridge, and taps and pixels at the rectangles the game reports.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

export const BASE = process.env.KVELMO_URL || 'http://127.0.0.1:8000/';
export const PHONE = {
  viewport: { width: 412, height: 915 },
  deviceScaleFactor: 2.625,
  hasTouch: true,
  isMobile: true,
  timezoneId: 'Europe/Prague',
};
// A fixed day, so every run plays the same word.
export const DAY = new Date('2024-03-15T10:00:00+01:00');

export function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// A step that does not end fails with what it was waiting for, well before the test runner's
// own timeout, which names only the test. Playwright bounds its navigations and waits itself,
// but not evaluate() or close().
export function bounded(what, promise, ms = 30000) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`still waiting after ${ms / 1000} s for ${what}`)), ms);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

export async function launch() {
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run'],
  });
  const close = browser.close.bind(browser);
  browser.close = (options) => bounded('the browser to close', close(options));
  return browser;
}

// A fresh phone (empty storage) on the fixed day; console errors and page errors are kept.
// serviceWorkers: 'block' keeps every request on the wire, where a test's route sees it.
export async function phone(browser, { locale = 'cs-CZ', fixedTime = DAY, serviceWorkers = 'allow' } = {}) {
  const context = await browser.newContext({ ...PHONE, locale, serviceWorkers });
  const close = context.close.bind(context);
  context.close = (options) => bounded('the browser context to close', close(options));
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(BASE).origin });
  if (fixedTime) await context.clock.setFixedTime(fixedTime);
  const errors = [];
  const page = await tab(context, errors);
  return { context, page, errors };
}

// Another page of the same browser (a second tab), its errors kept with the first's.
export async function tab(context, errors) {
  const page = await context.newPage();
  // Every test's evaluate() in the page, bounded here where every page is made.
  const evaluate = page.evaluate.bind(page);
  page.evaluate = (fn, arg) => bounded(`the page to run ${String(fn).replace(/\s+/g, ' ').slice(0, 100)}`,
    evaluate(fn, arg), 60000);
  // The game's page names its icon; a favicon.ico the browser asks for belongs to another page
  // a test opened (the one before the game).
  page.on('console', (m) => {
    if (m.type() === 'error' && !/\/favicon\.ico$/.test(m.location().url || '')) errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(e.message));
  return page;
}

export async function q(page, line) {
  const out = await bounded(`the game's answer to "${line}"`, page.evaluate((l) => window.kvelmo.run(l), line), 20000);
  return out.replace(/\n$/, '');
}

export async function until(what, fn, timeout = 10000) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    // A look that itself never answers ends the wait too.
    last = await bounded(`a look at ${what}`, fn(), Math.max(end - Date.now(), 0) + 5000);
    if (last) return last;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Loads the page and waits for the daily screen.
export async function start(page, url = BASE) {
  await page.goto(url);
  await page.waitForFunction(() => window.kvelmo && (window.kvelmo.started || window.kvelmo.failed));
  await until('the daily screen', async () => (await q(page, 'screen')) === '1');
}

// The rectangle of a field (or a shown button's name) in page CSS pixels.
export async function rect(page, name) {
  const r = await q(page, 'rect ' + name);
  if (!/^-?\d+,-?\d+,\d+,\d+$/.test(r)) throw new Error('rect ' + name + ': ' + r);
  const [x, y, w, h] = r.split(',').map(Number);
  const box = await page.locator('#game').boundingBox();
  return { x: box.x + x, y: box.y + y, w, h };
}

export async function tap(page, name) {
  const r = await rect(page, name);
  await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
}

export async function tapWord(page, word) {
  for (const c of Array.from(word)) await tap(page, `keyboard[${c}]`);
  await tap(page, 'keyboard[Enter]');
}

// The canvas's pixel at a point of the page, as R,G,B,A bytes.
export async function pixel(page, x, y) {
  return page.evaluate(([px, py]) => {
    const c = document.getElementById('game');
    const b = c.getBoundingClientRect();
    const d = c.getContext('2d').getImageData(Math.floor((px - b.left) * c.width / b.width),
      Math.floor((py - b.top) * c.height / b.height), 1, 1).data;
    return Array.from(d);
  }, [x, y]);
}

export function rgba(text) {
  return text.split(',').map(Number);
}

export function near(a, b, tolerance = 3) {
  return a.length === b.length && a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
}

// A point inside the object clear of its letter and rounded corners.
export async function fillPoint(page, name) {
  const r = await rect(page, name);
  return [r.x + r.w * 0.18, r.y + r.h * 0.18];
}

// The object shows its logical colour on screen (once any animation has settled).
export async function shows(page, name, colour) {
  const [x, y] = await fillPoint(page, name);
  return until(`${name} to show ${colour}`, async () => near(await pixel(page, x, y), rgba(colour)), 8000);
}

export async function list(page, file) {
  // As the game reads it: the site ships most lists packed.
  const text = await page.evaluate((f) => window.kvelmo.file(f).then((b) => new TextDecoder().decode(b)), 'data/' + file);
  return text.split(' ');
}

// The answer of the day on show.
export async function answerOf(page, language) {
  const day = Number(await q(page, 'field slovo'));
  return (await list(page, language === 'cz' ? 'cs_daily.txt' : 'en_daily.txt'))[day];
}
