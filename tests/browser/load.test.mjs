// Files that come late or not at all, and friends' links: the page keeps answering, says what
// went wrong in the player's language and can try again; every link opens its code.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { answerOf, BASE, launch, list, phone, q, start, tap, until } from './lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The menu's layout is held on the wire until the test lets it go: a tap that needs it waits,
// visibly, and the page goes on answering meanwhile.
test('a tap that opens a screen still on its way waits for it without blocking the page', async () => {
  const { context, page, errors } = await phone(browser, { serviceWorkers: 'block' });
  let release;
  const held = new Promise((r) => { release = r; });
  let asked = 0;
  await page.route(/layouts\/menu\.\w+\.json$/, async (route) => {
    ++asked;
    await held;
    await route.continue().catch(() => {});
  });
  await start(page);
  // Not awaited: a page blocked by the tap would not answer either.
  const taps = (async () => {
    await q(page, 'call CloseHelp');
    await tap(page, 'MenuButton');
    await until('the side menu', async () => {
      const [x, y, w, h] = (await q(page, 'rect ChallengeRow')).split(',').map(Number);
      return (await q(page, `hit ${x + w / 2} ${y + h / 2}`)).endsWith('ChallengeRow');
    });
    await sleep(300);
    await tap(page, 'ChallengeRow');
  })();
  try {
    const answered = await Promise.race([taps.then(() => q(page, 'screen')), sleep(8000).then(() => 'no answer')]);
    assert.equal(answered, '1');
    await until('the wait shown', () => page.locator('#wait').isVisible());
    assert.equal(await q(page, 'screen'), '1');
  } finally {
    // A page blocked on the layout is let go too, so the test ends either way.
    release();
  }
  await until('the menu screen', async () => (await q(page, 'screen')) === '0');
  assert.equal(await page.locator('#wait').isVisible(), false);
  assert.equal(asked, 1);
  assert.deepEqual(errors, []);
  await context.close();
});

// A file that fails after its retries: the page says so in the player's language and offers to
// try again, which then plays.
test('a file that cannot be fetched is told, in the player\'s language, with a button to try again', async () => {
  const cases = [
    { name: 'a list of the day, Czech', locale: 'cs-CZ', fail: /data\/cs_daily\.\w+\.(txt|words)$/,
      text: /^Hru se nepodařilo načíst/, button: 'Zkusit znovu' },
    { name: 'a font of the first frame, an English browser', locale: 'en-US', fail: /fonts\/DejaVuSans\.\w+\.ttf$/,
      text: /^The game could not be loaded/, button: 'Try again' },
    { name: 'a list, offline', locale: 'cs-CZ', fail: /data\/cs_all\.\w+\.(txt|words)$/, offline: true,
      text: /jednou otevřít s připojením k internetu/, button: 'Zkusit znovu' },
  ];
  for (const c of cases) {
    const { context, page } = await phone(browser, { locale: c.locale, serviceWorkers: 'block' });
    let failing = true;
    await page.route(c.fail, (route) => (failing ? route.abort(c.offline ? 'internetdisconnected' : 'failed') : route.continue()));
    await page.goto(BASE);
    if (c.offline) await context.setOffline(true);
    await until(`${c.name}: the message`, () => page.locator('#message').isVisible(), 15000);
    assert.match(await page.locator('#message-text').innerText(), c.text, c.name);
    assert.equal(await page.locator('#retry').innerText(), c.button, c.name);
    failing = false;
    if (c.offline) await context.setOffline(false);
    await page.locator('#retry').click();
    assert.equal(await page.locator('#message').isVisible(), false, c.name);
    await until(`${c.name}: the daily screen`, async () =>
      (await page.evaluate(() => window.kvelmo.started)) && (await q(page, 'screen')) === '1', 15000);
    await context.close();
  }
});

// The browser may stop the module mid-frame (WebKit's compiler has been seen to): the page
// starts afresh where the player was, once; a second stop within a minute is told.
test('a module stopped by the browser mid-frame comes back where the player was, then says so', async () => {
  const { context, page, errors } = await phone(browser);
  await start(page);
  await q(page, 'call CloseHelp');
  // A row entered, and the next begun: the entered row is what a fresh page shows.
  const answer = await answerOf(page, 'cz');
  const wrong = (await list(page, 'cs_all.txt')).find((w) => w !== answer && /^[A-Z]{5}$/.test(w));
  await page.keyboard.type(wrong.toLowerCase());
  await page.keyboard.press('Enter');
  const scored = () => until('the row scored', async () =>
    (await q(page, 'color panel1[4]')) !== (await q(page, 'color panel6[0]')), 15000);
  await scored();
  const stop = () => page.evaluate(() => {
    const real = Module._kv_tick;
    Module._kv_tick = () => { Module._kv_tick = real; throw new WebAssembly.RuntimeError('Out of bounds memory access'); };
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'A', bubbles: true }));
  });
  const loaded = page.waitForEvent('load');
  await stop();
  await loaded;
  await until('the game again', async () => (await page.evaluate(() => window.kvelmo && window.kvelmo.started)) &&
    (await q(page, 'screen')) === '1', 15000);
  await scored();
  let row = '';
  for (let i = 0; i < 5; ++i) row += await q(page, `text word1[${i}]`);
  assert.equal(row, wrong);
  await stop();
  await until('the message', () => page.locator('#message').isVisible());
  assert.match(await page.locator('#message-text').innerText(), /^Hra narazila na chybu prohlížeče/);
  assert.deepEqual(errors.filter((e) => !/the game stopped: Out of bounds memory access/.test(e)), []);
  await context.close();
});

test('every link opens its code, from any screen, and leaves the page idle', async () => {
  const { context, page, errors } = await phone(browser);
  const typed = async () => {
    let s = '';
    for (let i = 0; i < 5; ++i) s += await q(page, `text word1[${i}]`);
    return s;
  };
  const follow = async (code) => {
    await page.evaluate((c) => { location.hash = 'c=' + c; }, code);
    await until(`${code} typed`, async () => (await q(page, 'screen')) === '0' && (await typed()) === code, 15000);
    assert.equal(await q(page, 'shown panelCode'), '1');
  };
  await page.goto(BASE + '#c=ABCDE');
  await until('the first code typed', async () => (await page.evaluate(() => window.kvelmo.started)) &&
    (await q(page, 'screen')) === '0' && (await typed()) === 'ABCDE', 15000);
  await follow('FGHIJ');  // from the menu, its code panel open
  await q(page, 'call DailyWordle');
  await until('the daily screen', async () => (await q(page, 'screen')) === '1');
  await follow('KLMNO');  // from the day
  await sleep(1500);
  const count = () => page.evaluate(() => window.kvelmo.stats.ticks);
  const before = await count();
  await sleep(2000);
  assert.ok((await count()) - before <= 6, `${(await count()) - before} turns of the loop in 2 s`);
  assert.deepEqual(errors, []);
  await context.close();
});
