// The web build in Chromium at a phone's size with touch: a day played by taps and by typing,
// colours checked by pixels, the store across reloads, sharing, offline, Czech, the calendar
// and the friend's link. Moves come from the browser's input; the page's query bridge only
// reads state and sets a test up.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import {
  BASE, answerOf, fillPoint, launch, list, phone, q, shows, start, tap, tapWord, until,
} from './lib.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SHOTS = process.env.KVELMO_SHOTS;  // a folder: the README's pictures are taken there
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

async function shot(page, name) {
  if (SHOTS) await page.screenshot({ path: path.join(SHOTS, `web-${name}.png`) });
}

// A guess word that is not the answer, holding one of `letters` when given.
async function wrongWord(page, file, answer, letters = null) {
  const words = await list(page, file);
  return words.find((w) => w !== answer && (!letters || Array.from(w).some((c) => letters.includes(c))));
}

async function rowColours(page, row) {
  const out = [];
  for (let i = 0; i < 5; ++i) out.push(await q(page, `color panel${row}[${i}]`));
  return out;
}

// Every tile of the row and every key of its word shows its logical colour.
async function checkRowOnScreen(page, row, word) {
  for (let i = 0; i < 5; ++i) await shows(page, `panel${row}[${i}]`, await q(page, `color panel${row}[${i}]`));
  for (const c of new Set(Array.from(word))) await shows(page, `keyboard[${c}]`, await q(page, `color keyboard[${c}]`));
}

// The row's last tile has its colour: it no longer looks like a tile of an untouched row.
async function scored(page, row) {
  await until(`row ${row} scored`, async () =>
    (await q(page, `color panel${row}[4]`)) !== (await q(page, 'color panel6[0]')));
}

async function finishedRows(page) {
  const rows = [];
  for (let r = 1; r <= 6; ++r) {
    let w = '';
    for (let i = 0; i < 5; ++i) w += await q(page, `text word${r}[${i}]`);
    rows.push(w);
  }
  return rows;
}

test('a Czech day played by taps: accented keys, colours by pixels, reload, statistics, sharing', async () => {
  const { context, page, errors } = await phone(browser);
  await start(page);
  assert.equal(await q(page, 'store-text jazyk'), 'cz');
  await q(page, 'call CloseHelp');
  await shot(page, 'start');

  const answer = await answerOf(page, 'cz');
  const wrong = await wrongWord(page, 'cs_all.txt', answer, 'ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ');
  await tapWord(page, wrong);
  await scored(page, 1);
  await checkRowOnScreen(page, 1, wrong);
  assert.equal(await finishedRows(page).then((r) => r[0]), wrong);
  await shot(page, 'cs-midgame');

  await tapWord(page, answer);
  await until('the day won', async () => (await q(page, 'field gameOver')) === '1');
  const green = await q(page, 'field colorGreen');
  await until('row 2 green', async () => (await rowColours(page, 2)).every((c) => c === green));
  for (let i = 0; i < 5; ++i) await shows(page, `panel2[${i}]`, green);
  await until('the game-over panel', async () => (await q(page, 'shown GameOverPanel')) === '1');
  // The panel fades in over the board; the picture is of it settled.
  await new Promise((r) => setTimeout(r, 2000));
  await shot(page, 'cs-won');

  // The result reaches the clipboard exactly as the game wrote it.
  const day = await q(page, 'field slovo');
  const squares = async (row) => {
    const gray = await q(page, 'field colorGray'), yellow = await q(page, 'field colorYellow');
    const dark = (await q(page, 'store-int dark')) === '1';
    return (await rowColours(page, row)).map((c) => (c === green ? '\u{1F7E9}' : c === yellow ? '\u{1F7E8}'
      : c === gray ? (dark ? '\u2B1B' : '\u2B1C') : '?')).join('');
  };
  const expected = `Kvelmo č.${day}. [2/6]\n\n${await squares(1)}\n${await squares(2)}\n` +
    `#Kvelmo #den${day}\nKvelmo\nhttps://kvelmo.app/g (Google Play)`;
  await tap(page, 'ShareResult');
  const copied = await until('the clipboard', async () => {
    const t = await page.evaluate(() => navigator.clipboard.readText());
    return t || null;
  });
  assert.equal(copied, expected);

  // Statistics: one game played, one won.
  await tap(page, 'Close');
  await until('the panel closed', async () => (await q(page, 'shown GameOverPanel')) === '0');
  await tap(page, 'StatsButton');
  await until('statistics', async () => (await q(page, 'shown statPanel')) === '1');
  assert.equal(await q(page, 'text played'), '1');
  assert.equal(await q(page, 'text winPercent'), '100');
  await new Promise((r) => setTimeout(r, 1500));
  await shot(page, 'cs-stats');

  // A reload restores the day as it was left.
  const rows = await finishedRows(page);
  await page.reload();
  await until('the daily screen', async () => (await q(page, 'screen').catch(() => '')) === '1');
  assert.deepEqual(await finishedRows(page), rows);
  assert.equal(await q(page, 'field gameOver'), '1');
  assert.equal(await q(page, 'store-float playedGames'), '1');
  await shows(page, 'panel2[0]', green);

  assert.deepEqual(errors, []);
  await context.close();
});

test('an English day typed on the keyboard', async () => {
  const { context, page, errors } = await phone(browser, { locale: 'en-US' });
  await start(page);
  // A player who chose English in the menu keeps it at every start.
  await q(page, 'set-text jazyk en');
  await q(page, 'set-int vlastni 1');
  await page.reload();
  await until('English', async () => (await q(page, 'screen').catch(() => '')) === '1' &&
    (await q(page, 'store-text jazyk')) === 'en');
  await q(page, 'call CloseHelp');
  const answer = await answerOf(page, 'en');
  const wrong = await wrongWord(page, 'en_all.txt', answer);
  await page.keyboard.type(wrong.toLowerCase());
  await page.keyboard.press('Backspace');
  await page.keyboard.type(wrong.slice(-1).toLowerCase());
  await page.keyboard.press('Enter');
  await scored(page, 1);
  await checkRowOnScreen(page, 1, wrong);
  await page.keyboard.type(answer);
  await page.keyboard.press('Enter');
  await until('the day won', async () => (await q(page, 'field gameOver')) === '1');
  await until('the game-over panel', async () => (await q(page, 'shown GameOverPanel')) === '1');
  await new Promise((r) => setTimeout(r, 2000));
  await shot(page, 'en-won');
  assert.deepEqual(errors, []);
  await context.close();
});

test('after the first visit the game starts and plays with the network cut', async () => {
  const { context, page, errors } = await phone(browser);
  await start(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await until('the offline copy', () => page.evaluate(async () => {
    const keys = await caches.keys();
    if (!keys.length) return false;
    const c = await caches.open(keys[0]);
    return (await c.keys()).length > 10 && !!navigator.serviceWorker.controller;
  }));
  await context.setOffline(true);
  await page.reload();
  await until('the daily screen offline', async () => (await q(page, 'screen').catch(() => '')) === '1');
  await q(page, 'call CloseHelp');
  const answer = await answerOf(page, 'cz');
  const wrong = await wrongWord(page, 'cs_all.txt', answer);
  await tapWord(page, wrong);
  await scored(page, 1);
  await checkRowOnScreen(page, 1, wrong);
  // The menu's lists are there too.
  await q(page, 'call GoToMenu');
  await until('the menu offline', async () => (await q(page, 'screen')) === '0');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the packed word lists reach the game as the very text of the lists', async () => {
  const { context, page } = await phone(browser);
  await start(page);
  const packed = await page.evaluate(() => Object.keys(window.kvelmo.files.packed));
  assert.ok(packed.length >= 3, `${packed.length} lists packed`);
  for (const file of packed) {
    const game = Buffer.from(await page.evaluate(async (p) => Array.from(await window.kvelmo.file(p)), file));
    assert.ok(game.equals(fs.readFileSync(path.join(ROOT, file))), file);
  }
  await context.close();
});

test('the calendar opens and a past day is played', async () => {
  const { context, page, errors } = await phone(browser);
  await start(page);
  await q(page, 'call CloseHelp');
  const today = Number(await q(page, 'field slovo'));
  await tap(page, 'CalendarIcon');
  await until('the calendar', async () => {
    const [made] = (await q(page, 'cells')).split(' ').map(Number);
    return made >= today;
  }, 15000);
  await new Promise((r) => setTimeout(r, 500));
  await shot(page, 'calendar');
  // The latest past day whose cell a tap reaches on the calendar's page as it opens.
  let past = today - 1;
  for (; past > today - 80; --past) {
    const [x, y, w, h] = (await q(page, `rect cell[${past}]`)).split(',').map(Number);
    if ((await q(page, `hit ${x + w / 2} ${y + h / 2}`)).endsWith('/Days/Day')) break;
  }
  await tap(page, `cell[${past}]`);
  await until('the past day', async () => Number(await q(page, 'field slovo')) === past);
  const answer = (await list(page, 'cs_daily.txt'))[past];
  await until('the board', async () => (await q(page, 'shown Calendar')) === '0');
  await tapWord(page, answer);
  await until('the past day won', async () => (await q(page, 'field gameOver')) === '1');
  assert.deepEqual(errors, []);
  await context.close();
});

test("a friend's link opens the code panel with the code typed", async () => {
  const { context, page, errors } = await phone(browser);
  await page.goto(BASE + '#c=' + encodeURIComponent('ábcde'));
  await until('the menu', async () => (await page.evaluate(() => window.kvelmo.started)) &&
    (await q(page, 'screen')) === '0', 15000);
  await until('the code typed', async () => (await q(page, 'text word1[4]')) === 'E');
  const typed = [];
  for (let i = 0; i < 5; ++i) typed.push(await q(page, `text word1[${i}]`));
  assert.deepEqual(typed, ['Á', 'B', 'C', 'D', 'E']);
  assert.equal(await q(page, 'shown panelCode'), '1');
  assert.equal(new URL(page.url()).hash, '');
  assert.deepEqual(errors, []);
  await context.close();
});

// A phone's progress (days 5 and 6 of 2022 in Czech, won in three and lost, a dark theme), as
// the game codes it.
const PROGRESS = 'AQClq4xAFIXKs6Dx4hJ5';

test('a progress link opens its panel, says what it brings, and takes it; a cut one changes nothing', async () => {
  const { context, page, errors } = await phone(browser);
  await page.goto(BASE + '#p=' + PROGRESS.slice(0, -3));
  await until('the panel', async () => (await page.evaluate(() => window.kvelmo.started)) &&
    (await q(page, 'shown progressPanel')) === '1', 15000);
  assert.equal(await q(page, 'text progressInfo'), 'Kód je neúplný nebo špatně opsaný. Nic se nezměnilo.');
  assert.equal(await q(page, 'shown progressTake'), '0');
  // No QR code on the web: the code itself is shown.
  assert.equal(await q(page, 'shown progressQr'), '0');
  assert.equal(await q(page, 'shown progressCode'), '1');
  assert.equal(new URL(page.url()).hash, '');

  await page.evaluate((code) => { location.hash = 'p=' + code; }, PROGRESS);
  await until('the question', async () => (await q(page, 'shown progressTake')) === '1');
  assert.equal(await q(page, 'text progressInfo'), 'Převzít postup z tohoto kódu?');
  assert.equal(await q(page, 'text progressCode'), 'Přibude dní: 2\\n\\nOdehráno: 2\\nVýher: 1\\nSérie: 0');
  assert.equal(await q(page, 'store-int wordd5'), 'absent');
  await tap(page, 'progressTake');
  await until('taken', async () => (await q(page, 'store-int wordd5')) === '1');
  assert.equal(await q(page, 'store-int wordd6'), '2');
  assert.equal(await q(page, 'store-float playedGames'), '2');
  assert.equal(await q(page, 'store-int dark'), '1');
  await until('the board again', async () => (await q(page, 'shown progressPanel')) === '0');
  assert.deepEqual(errors, []);
  await context.close();
});

test('PASTE A CODE reads the clipboard as a link would, and says so when the browser refuses', async () => {
  const { context, page, errors } = await phone(browser);
  await start(page);
  await q(page, 'call CloseHelp');
  await q(page, 'call OpenProgress');
  assert.equal(await q(page, 'shown progressPaste'), '1');
  // A whole link pasted, as COPY LINK gives it; the test's context holds its own clipboard.
  await page.evaluate((code) => navigator.clipboard.writeText('https://example.org/#p=' + code), PROGRESS);
  await tap(page, 'progressPaste');
  await until('the question', async () => (await q(page, 'shown progressTake')) === '1');
  assert.equal(await q(page, 'text progressInfo'), 'Převzít postup z tohoto kódu?');
  assert.equal(await q(page, 'store-int wordd5'), 'absent');

  await tap(page, 'progressKeep');
  await page.evaluate(() => {
    navigator.clipboard.readText = () => Promise.reject(new DOMException('denied', 'NotAllowedError'));
  });
  await tap(page, 'progressPaste');
  await until('the refusal', async () => (await q(page, 'text progressInfo')).startsWith('Prohlížeč hře nedovolil'));
  assert.equal(await q(page, 'shown progressTake'), '0');
  assert.equal(await q(page, 'store-int wordd5'), 'absent');
  assert.deepEqual(errors, []);
  await context.close();
});

test('an idle page draws only the countdown, once a second', async () => {
  const { context, page } = await phone(browser);
  await start(page);
  await q(page, 'call CloseHelp');
  await new Promise((r) => setTimeout(r, 1500));
  const count = () => page.evaluate(() => ({ ...window.kvelmo.stats }));
  const before = await count();
  await new Promise((r) => setTimeout(r, 3000));
  const idle = await count();
  // The day label's countdown changes each second; nothing else runs a frame.
  assert.ok(idle.frames - before.frames <= 4, `${idle.frames - before.frames} frames in 3 s`);
  assert.ok(idle.ticks - before.ticks <= 8, `${idle.ticks - before.ticks} turns of the loop in 3 s`);
  // A tap wakes it at once.
  const [x, y] = await fillPoint(page, 'keyboard[A]');
  await page.touchscreen.tap(x, y);
  await until('a frame', async () => (await count()).frames > idle.frames, 500);
  await context.close();
});

test('a notice that fades out leaves no trace over the day label', async () => {
  const { context, page, errors } = await phone(browser);
  await start(page);
  await q(page, 'call CloseHelp');
  const [x, y, w, h] = (await q(page, 'rect neni')).split(',').map(Number);
  // The light pixels of the canvas under the notice: the label's white letters on the dark
  // theme's background, and the whole white card while the notice is up. The countdown
  // changes its digits each second, so the count, not each pixel, is compared.
  const light = () => page.evaluate(([ax, ay, aw, ah]) => {
    const c = document.getElementById('game');
    const s = c.width / c.getBoundingClientRect().width;
    const d = c.getContext('2d').getImageData(Math.round(ax * s), Math.round(ay * s),
      Math.round(aw * s), Math.round(ah * s)).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 600) ++n;
    return { n, all: d.length / 4 };
  }, [x, y, w, h]);
  for (const c of 'QQQQQ') await tap(page, `keyboard[${c}]`);
  await new Promise((r) => setTimeout(r, 1000));
  const typed = await light();
  await tap(page, 'keyboard[Enter]');
  await new Promise((r) => setTimeout(r, 300));
  const shown = await light();
  assert.ok(shown.n > shown.all / 2, `the notice's card covers the label (${shown.n} of ${shown.all})`);
  // Shown, faded and gone: the label as it was is all that is left there.
  await new Promise((r) => setTimeout(r, 4000));
  const after = await light();
  assert.ok(Math.abs(after.n - typed.n) <= typed.n / 4 + 20,
    `${after.n} light pixels under the notice after it went, ${typed.n} before it showed`);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the back gesture is the game's back key: on the daily screen it leaves the game", async () => {
  const { context, page, errors } = await phone(browser);
  const before = new URL('manifest.webmanifest', BASE).href;
  await page.goto(before);
  await start(page);
  await q(page, 'call CloseHelp');
  // The gesture's step back stays in the game's page, which then leaves by a navigation of its
  // own: wait for that one, to the page before, loaded.
  const left = page.waitForURL(before, { waitUntil: 'load', timeout: 20000 });
  await page.goBack({ waitUntil: 'commit', timeout: 20000 });
  await left;
  // The page before itself, not the game again at its address from the offline copy.
  assert.equal(await page.evaluate(() => typeof window.kvelmo), 'undefined');
  assert.match(await page.evaluate(() => document.body.innerText), /"name"/);
  assert.deepEqual(errors, []);
  await context.close();
});

// Chromium on Linux has no Web Share API: a stand-in records what the page hands it. A code
// goes to the share sheet; when the sheet refuses, it goes to the clipboard instead.
test('a challenge code goes to the share sheet, or to the clipboard when the sheet refuses', async () => {
  const { context, page, errors } = await phone(browser);
  await context.addInitScript(() => {
    window.__shared = [];
    window.__refuse = false;
    Object.defineProperty(navigator, 'share', {
      configurable: true,
      value: (data) => {
        window.__shared.push(data);
        return window.__refuse ? Promise.reject(new DOMException('no', 'NotAllowedError')) : Promise.resolve();
      },
    });
  });
  await start(page);
  await q(page, 'call CloseHelp');
  await q(page, 'call GoToMenu');
  await until('the menu', async () => (await q(page, 'screen')) === '0');
  await tap(page, 'Create');
  await until('a code made', async () => (await q(page, 'field shareCode')) !== '');
  const code = await q(page, 'field shareCode');
  await page.evaluate(() => navigator.clipboard.writeText('before'));
  await tap(page, 'Share');
  const shared = await until('the share sheet', () => page.evaluate(() => window.__shared[0] || null));
  assert.deepEqual(shared, { text: code });
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'before');

  await page.evaluate(() => { window.__refuse = true; });
  await tap(page, 'Share');
  assert.equal(await until('the clipboard', async () => {
    const t = await page.evaluate(() => navigator.clipboard.readText());
    return t !== 'before' && t;
  }), code);
  assert.equal(await page.evaluate(() => window.__shared.length), 2);
  assert.deepEqual(errors, []);
  await context.close();
});
