// The back key in a browser: the phone's back gesture and Escape close the panel on top and
// nothing else; with no panel open the gesture leaves the page as an app's back does, and
// Escape never leaves it. A tap on the dimmed backdrop closes the panel beside it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { BASE, launch, phone, q, start, tap, until } from './lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// A page before the game, so that leaving the game has somewhere to go.
async function startAfterAnotherPage(page) {
  const before = new URL('manifest.webmanifest', BASE).href;
  await page.goto(before);
  await start(page);
  return before;
}

test('the back gesture closes the first-start help, then leaves the page', async () => {
  const { context, page, errors } = await phone(browser);
  const before = await startAfterAnotherPage(page);
  const game = page.url();
  assert.equal(await q(page, 'shown helpPanel'), '1');
  await page.goBack();
  await until('the help closed', async () => (await q(page, 'shown helpPanel')) === '0');
  assert.equal(page.url(), game);
  assert.equal(await q(page, 'screen'), '1');
  await page.goBack();
  await until('the page before the game', async () => page.url() === before);
  assert.deepEqual(errors, []);
  await context.close();
});

test('Escape closes the panel on top and never leaves the page', async () => {
  const { context, page, errors } = await phone(browser);
  await startAfterAnotherPage(page);
  const game = page.url();
  await page.keyboard.press('Escape');
  await until('the help closed', async () => (await q(page, 'shown helpPanel')) === '0');
  await tap(page, 'StatsButton');
  await until('the statistics', async () => (await q(page, 'shown statPanel')) === '1');
  await page.keyboard.press('Escape');
  await until('the statistics closed', async () => (await q(page, 'shown statPanel')) === '0');
  // No panel open: nothing happens, however long the page waits.
  await page.keyboard.press('Escape');
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(page.url(), game);
  assert.equal(await q(page, 'screen'), '1');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a tap on the dimmed backdrop beside the help closes it', async () => {
  const { context, page, errors } = await phone(browser);
  await start(page);
  assert.equal(await q(page, 'hit 3 3'), 'Canvas/Backdrop');
  const box = await page.locator('#game').boundingBox();
  await page.touchscreen.tap(box.x + 3, box.y + 3);
  await until('the help closed', async () => (await q(page, 'shown helpPanel')) === '0');
  assert.equal(await q(page, 'shown menuPanel'), '0');
  assert.deepEqual(errors, []);
  await context.close();
});
