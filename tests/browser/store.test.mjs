// The store in localStorage as players meet it: two tabs of the game at once, a full storage,
// a value this version cannot read, a store from a newer version, and stores left by an older
// version or by a tab closed in the middle of an event.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { answerOf, launch, list, phone, q, start, tab, tap, tapWord, until } from './lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// Puts `items` in the page's localStorage before the game's first load (once per browser
// context), and with `fill` fills what is left, so the game's next write is refused.
async function seed(context, items, { fill = false } = {}) {
  await context.addInitScript(([items, fill]) => {
    if (location.protocol !== 'http:' || localStorage.getItem('seeded')) return;
    localStorage.setItem('seeded', '1');
    for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
    if (!fill) return;
    let n = 0;
    for (let size = 1 << 20; size >= 1;) {
      try {
        localStorage.setItem('filler.' + n, 'x'.repeat(size));
        ++n;
      } catch (e) {
        size >>= 1;
      }
    }
  }, [items, fill]);
}

const storage = (page) => page.evaluate(() => Object.fromEntries(Object.keys(localStorage)
  .filter((k) => !k.startsWith('filler.')).map((k) => [k, localStorage.getItem(k)])));
const freeSpace = (page) => page.evaluate(() => {
  for (const k of Object.keys(localStorage)) if (k.startsWith('filler.')) localStorage.removeItem(k);
});
const state = async (page) => (await q(page, 'store-state')).split(' ')[0];
const old = (parts) => JSON.stringify({ int: {}, float: {}, text: {}, ...parts });

async function reload(page) {
  await page.reload();
  await until('the daily screen', async () => (await q(page, 'screen').catch(() => '')) === '1');
}

// What the store notice shows: its message, or null while it is hidden.
async function notice(page) {
  return (await q(page, 'shown StoreNotice.panel')) === '1' ? q(page, 'text StoreNotice.message') : null;
}

test('a second tab looks and saves nothing until it takes over, and then the first looks', async () => {
  const { context, page: a, errors } = await phone(browser);
  await start(a);
  await q(a, 'call CloseHelp');
  // B was opened before A won the day, and is still open.
  const b = await tab(context, errors);
  await start(b);
  await until('B told', async () => (await state(b)) === 'OtherTab');
  assert.match(await notice(b), /^Kvelmo je otevřené v jiné kartě/);
  assert.equal(await notice(a), null);

  const answer = await answerOf(a, 'cz');
  await tapWord(a, answer);
  await until('the day won', async () => (await q(a, 'field gameOver')) === '1');
  await b.keyboard.press('KeyA');
  await until('B typed', async () => (await q(b, 'store-text word1')) === 'A');

  // What A recorded is all there, whatever B did.
  const c = await tab(context, errors);
  await start(c);
  assert.equal(await q(c, 'store-float playedGames'), '1');
  assert.equal(await q(c, `store-text word1${await q(c, 'field slovo')}`), answer);
  assert.equal(await q(c, 'store-int maxScore'), await q(a, 'store-int maxScore'));
  await c.close();

  // Play here: B reads what A wrote and writes from now on; A looks.
  await tap(b, 'StoreNotice.button');
  assert.equal(await state(b), 'Saving');
  await until('B shows the day won', async () => (await q(b, 'field gameOver')) === '1');
  assert.equal(await notice(b), null);
  await until('A told', async () => (await state(a)) === 'OtherTab');
  await until('A shows the notice', async () => /^Kvelmo je otevřené v jiné kartě/.test(await notice(a) || ''));
  await a.keyboard.press('KeyB');
  await q(b, 'set-int maxStreak 7');
  assert.equal(await q(b, 'store-int maxStreak'), '7');
  assert.equal(await b.evaluate(() => localStorage.getItem('kvelmo:maxStreak')), 'i7');
  assert.deepEqual(errors, []);
  await context.close();
});

// Without the Web Locks API the tab opened last plays; the one before it looks from then on.
test('without Web Locks the newest tab plays and the one before it stops writing', async () => {
  const { context, page: a, errors } = await phone(browser);
  await context.addInitScript(() => { Object.defineProperty(navigator, 'locks', { value: undefined }); });
  const stored = (page) => page.evaluate(() => localStorage.getItem('kvelmo:maxStreak'));
  await start(a);
  await q(a, 'set-int maxStreak 5');
  await until('A saved', async () => (await stored(a)) === 'i5');
  const b = await tab(context, errors);
  await start(b);
  assert.equal(await state(b), 'Saving');
  assert.equal(await q(b, 'store-int maxStreak'), '5');
  await until('A told', async () => (await state(a)) === 'OtherTab');
  await q(a, 'set-int maxStreak 6');
  await a.keyboard.press('KeyA');
  await q(b, 'set-int maxStreak 8');
  await until('B saved', async () => (await stored(b)) === 'i8');
  // A takes over: it reads what B wrote.
  assert.equal(await q(a, 'take-over'), '1');
  assert.equal(await q(a, 'store-int maxStreak'), '8');
  await until('B told', async () => (await state(b)) === 'OtherTab');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a full storage at launch: the store is read, and saved once space is freed', async () => {
  const { context, page, errors } = await phone(browser);
  await seed(context, {
    // A Czech player who answered the notices of corrected days long ago.
    kvelmo: old({ int: { firstStart: 1, maxStreak: 4, opravaUkryt: 1 }, float: { playedGames: 3 }, text: { jazyk: 'cz' } }),
  }, { fill: true });
  await start(page);
  assert.equal(await state(page), 'Retrying');
  assert.equal(await q(page, 'store-float playedGames'), '3');
  assert.match(await notice(page), /^Postup se neukládá/);
  // A row played while nothing is kept, then a key pressed once there is room.
  const answer = await answerOf(page, 'cz');
  const guess = (await list(page, 'cs_all.txt')).find((w) => w !== answer && /^[A-Z]+$/.test(w));
  await page.keyboard.type(guess);
  await page.keyboard.press('Enter');
  const row = `word1${await q(page, 'field slovo')}`;
  await until('the row played', async () => (await q(page, `store-text ${row}`)) === guess);
  assert.equal(await state(page), 'Retrying');
  await freeSpace(page);
  await page.keyboard.press('KeyA');
  assert.equal(await state(page), 'Saving');
  await until('the notice gone', async () => (await notice(page)) === null);
  await reload(page);
  assert.equal(await q(page, `store-text ${row}`), guess);
  assert.equal(await q(page, 'store-float playedGames'), '3');
  assert.equal(await q(page, 'store-int maxStreak'), '4');
  assert.equal(await page.evaluate(() => localStorage.getItem('kvelmo')), null);
  // The log said the storage refused, and nothing else went wrong.
  assert.ok(errors.length > 0 && errors.every((e) => /refused/.test(e)), errors.join('\n'));
  await context.close();
});

test('a value that cannot be read is kept aside, or, when it cannot be, left alone and nothing is saved', async () => {
  // Large, so that a fresh store would fit in its place.
  const broken = '{"int": {"openApp": "x"' + ' '.repeat(4000);
  for (const fill of [false, true]) {
    const { context, page } = await phone(browser);
    await seed(context, { kvelmo: broken }, { fill });
    await start(page);
    const aside = async () => Object.entries(await storage(page)).filter(([k]) => k.startsWith('kvelmo.unreadable.'));
    const log = await q(page, 'log');
    if (fill) {
      assert.equal(await state(page), 'Unsaved');
      assert.deepEqual(await aside(), []);
      assert.match(log, /could not be kept aside/);
      assert.match(await notice(page), /neukládá/);
      await page.keyboard.press('KeyA');
      await reload(page);
      assert.equal(await state(page), 'Unsaved');
      assert.equal(await page.evaluate(() => localStorage.getItem('kvelmo')), broken);
    } else {
      assert.equal(await state(page), 'Saving');
      assert.deepEqual((await aside()).map(([, v]) => v), [broken]);
      assert.match(log, /kept as kvelmo\.unreadable\./);
      assert.equal(await q(page, 'store-int openApp'), '1');
      await reload(page);
      assert.equal(await q(page, 'store-int openApp'), '2');
    }
    await context.close();
  }
});

// Whatever this version cannot read stays exactly as it was, through events and a delete-all.
test('a newer store, and entries or parts this version does not know, are kept as they are', async () => {
  const cases = [
    { name: 'a newer version', state: 'Newer', kept: 'all',
      items: { 'kvelmo.version': '2', 'kvelmo:playedGames': 'f3', 'kvelmo:future': 'z[1,2]' } },
    { name: 'unknown and unreadable entries', state: 'Saving',
      kept: ['kvelmo:future', 'kvelmo:maxStreak', 'kvelmo:bad\ud800'],
      items: { 'kvelmo.version': '1', 'kvelmo:playedGames': 'f3', 'kvelmo:future': 'z[1,2]',
        'kvelmo:maxStreak': 'i7x', 'kvelmo:bad\ud800': 't\udfff' } },
    { name: 'a part of the old single value', state: 'Saving', kept: [],
      items: { kvelmo: old({ float: { playedGames: 3 }, bool: { x: true } }) },
      part: ['kvelmo.part.bool', { x: true }] },
  ];
  for (const c of cases) {
    const { context, page, errors } = await phone(browser);
    await seed(context, c.items);
    await start(page);
    assert.equal(await state(page), c.state, c.name);
    assert.equal(await q(page, 'store-float playedGames'), '3', c.name);
    await q(page, 'call CloseHelp');
    await page.keyboard.press('KeyA');
    await q(page, 'delete-all');
    await q(page, 'set-int maxStreak 1');
    const now = await storage(page);
    if (c.kept === 'all') assert.deepEqual(now, { ...c.items, seeded: '1' }, c.name);
    for (const k of c.kept === 'all' ? [] : c.kept) assert.equal(now[k], c.items[k], `${c.name}: ${k}`);
    if (c.part) assert.deepEqual(JSON.parse(now[c.part[0]]), c.part[1], c.name);
    if (c.state === 'Saving') assert.equal(now['kvelmo:playedGames'], undefined, c.name);
    assert.equal(await q(page, 'store-int maxStreak'), '1');
    assert.deepEqual(errors.filter((e) => !/cannot read|does not know/.test(e)), [], c.name);
    await context.close();
  }
});

// An older version kept one value; a tab closed in the middle of moving it, or of an event,
// leaves part of its writes: the store reads as it was before them or after them all.
test('the old single value moves to one entry a key, and writes cut short read whole', async () => {
  const day = old({ int: { firstStart: 1, maxStreak: 4, wordd100: 1 }, float: { playedGames: 3 },
    text: { jazyk: 'cz', word1100: 'KOČKA' } });
  const cases = [
    { name: 'the old value', items: { kvelmo: day },
      want: { 'store-float playedGames': '3', 'store-text word1100': 'KOČKA', 'store-int wordd100': '1' } },
    { name: 'a move cut short', items: { kvelmo: day, 'kvelmo:playedGames': 'f1', 'kvelmo:word1100': 'tPES' },
      want: { 'store-float playedGames': '3', 'store-text word1100': 'KOČKA' } },
    { name: 'an event cut short', items: { 'kvelmo.version': '1', 'kvelmo:playedGames': 'f3',
      'kvelmo:note1': 'tA', 'kvelmo:note2': 'tB', 'kvelmo:jazyk': 'tcz', 'kvelmo:firstStart': 'i1',
      'kvelmo.journal': JSON.stringify({ playedGames: 'f4', note1: 'tC', note2: null }) },
    want: { 'store-float playedGames': '4', 'store-text note1': 'C', 'store-text note2': 'absent' } },
  ];
  for (const c of cases) {
    const { context, page, errors } = await phone(browser);
    await seed(context, c.items);
    await start(page);
    for (const [line, value] of Object.entries(c.want)) assert.equal(await q(page, line), value, `${c.name}: ${line}`);
    const now = await storage(page);
    assert.equal(now.kvelmo, undefined, c.name);
    assert.equal(now['kvelmo.journal'], undefined, c.name);
    assert.equal(now['kvelmo.version'], '1', c.name);
    assert.equal(now['kvelmo:playedGames'], 'f' + c.want['store-float playedGames'], c.name);
    await reload(page);
    for (const [line, value] of Object.entries(c.want)) assert.equal(await q(page, line), value, `${c.name}: ${line}`);
    assert.deepEqual(errors, [], c.name);
    await context.close();
  }
});

// A tab killed (its renderer crashed) at a random moment of its take-over: the next tab gets
// the store, and what was recorded before is all there, in agreement. The seed is printed.
test('a tab killed while it takes over leaves the recorded day whole for the next', async () => {
  const seed = Number(process.env.KVELMO_KILL_SEED || 20261224);
  let x = seed;
  const random = () => ((x = (x * 1103515245 + 12345) % 2147483648) / 2147483648);
  console.log(`# kill seed ${seed}`);
  const rounds = 5;
  let held = 0, tookOver = 0;
  for (let round = 0; round < rounds; ++round) {
    const { context, page: a, errors } = await phone(browser);
    await start(a);
    await q(a, 'call CloseHelp');
    const answer = await answerOf(a, 'cz');
    const day = await q(a, 'field slovo');
    await tapWord(a, answer);
    await until('the day won', async () => (await q(a, 'field gameOver')) === '1');
    const b = await tab(context, errors);
    await start(b);
    await until('B looks', async () => (await state(b)) === 'OtherTab');
    // B takes over, and dies somewhere in it: before, during or after its rebuilt screen's
    // first writes.
    const delay = Math.floor(random() * 250);
    const cdp = await context.newCDPSession(b);
    const tapped = tap(b, 'StoreNotice.button').catch(() => {});
    await new Promise((r) => setTimeout(r, delay));
    cdp.send('Page.crash').catch(() => {});
    await tapped;
    // Whether B got as far as taking the store from A before it died.
    if ((await state(a)) === 'OtherTab') ++tookOver;
    await a.close();
    const c = await tab(context, errors);
    await start(c);
    await until('C writes', async () => (await state(c)) === 'Saving');
    const got = {};
    for (const k of ['playedGames', 'winGames']) got[k] = await q(c, `store-float ${k}`);
    for (const k of ['maxScore', 'maxStreak', `wordd${day}`]) got[k] = await q(c, `store-int ${k}`);
    got.row = await q(c, `store-text word1${day}`);
    assert.deepEqual(got, { playedGames: '1', winGames: '1', maxScore: '1', maxStreak: '1',
      [`wordd${day}`]: '1', row: answer }, `round ${round}, killed after ${delay} ms`);
    ++held;
    await context.close();
  }
  console.log(`# ${rounds} take-overs killed (${tookOver} after the store had changed hands), ` +
    `${held} held, 0 days lost`);
});
