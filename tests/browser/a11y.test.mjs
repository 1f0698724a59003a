// The page as assistive technology meets it: the accessibility tree that Chromium builds from
// the game's mirror (read through the DevTools protocol), the live region, the keyboard alone,
// zoom and reduced motion.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { answerOf, launch, list, phone, q, start, until } from './lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// The named, shown nodes of the tree: role and name.
async function tree(context, page) {
  const cdp = await context.newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes.filter((n) => !n.ignored).map((n) => ({ role: n.role?.value, name: n.name?.value ?? '' }));
}

// What the live region said, in order, from now on.
async function listen(page) {
  await page.evaluate(() => {
    window.said = [];
    const live = document.getElementById('live');
    new MutationObserver(() => { if (live.textContent) window.said.push(live.textContent); })
      .observe(live, { childList: true, characterData: true, subtree: true });
  });
}
const said = (page) => page.evaluate(() => window.said);

async function game(language) {
  const g = await phone(browser, { locale: language === 'cz' ? 'cs-CZ' : 'en-US' });
  await start(g.page);
  if (language === 'en') {
    // A player who chose English in the menu keeps it at every start.
    await q(g.page, 'set-text jazyk en');
    await q(g.page, 'set-int vlastni 1');
    await g.page.reload();
    await start(g.page);
  }
  // The first visit's help, closed by its key.
  const help = await until('the help', async () => (await q(g.page, 'shown helpPanel')) === '1', 3000)
    .catch(() => false);
  if (help) await g.page.keyboard.press('Escape');
  await until('the help closed', async () => (await q(g.page, 'shown helpPanel')) === '0');
  await until('the mirror without it', async () => !(await g.page.$('#a11y [role=dialog]')) &&
    (await g.page.$('#a11y [role=grid]')));
  await listen(g.page);
  return g;
}

// Each letter as a key press with its character, as a Czech keyboard sends it (Playwright's own
// typing inserts letters off the US layout as text, with no key press).
async function typeKeys(page, text) {
  const cdp = await page.context().newCDPSession(page);
  for (const c of Array.from(text)) {
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: c, text: c, unmodifiedText: c });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: c });
  }
  await cdp.detach();
}

async function typeRow(page, word) {
  await typeKeys(page, word);
  await page.keyboard.press('Enter');
}

// A guess word that is not the answer.
async function wrongWords(page, language, answer, n) {
  const words = await list(page, language === 'cz' ? 'cs_all.txt' : 'en_all.txt');
  return words.filter((w) => w !== answer && w.length > 0).slice(0, n);
}

// The name of what the game's focus is on, and once the page's focus has followed it.
async function focusName(page) {
  const f = await q(page, 'focused');
  const name = f === 'none' ? null : f.split('\t')[1];
  await until('the page to follow the focus', async () => {
    const a = await activeName(page);
    return a === name || (a && name && a.startsWith(name + ', '));  // a key's label adds its mark
  }, 2000);
  return name;
}

async function activeName(page) {
  return page.evaluate(() => {
    const a = document.activeElement;
    return a && a.closest('#a11y') ? a.getAttribute('aria-label') : null;
  });
}

// Tab until the focused element is named `name`, at most `limit` presses.
async function tabTo(page, name, limit = 120) {
  for (let i = 0; i < limit; ++i) {
    if ((await focusName(page)) === name) return;
    await page.keyboard.press('Tab');
  }
  throw new Error('Tab never reached ' + name);
}

const CASES = [
  { language: 'cz', lang: 'cs', title: 'Kvelmo', cell: /^1\. písmeno, \S, (na správném místě|jinde ve slově|není ve slově)$/,
    empty: '1. písmeno, prázdné', row: /^1\. řádek: / },
  { language: 'en', lang: 'en', title: 'Tilvex', cell: /^1st letter, \S, (correct|elsewhere in the word|absent)$/,
    empty: '1st letter, empty', row: /^Row 1: / },
];

for (const c of CASES) {
  test(`${c.language}: the board's 30 cells are named after a scored row, which is announced; a loss is announced with the answer`, async () => {
    const { context, page, errors } = await game(c.language);
    assert.equal(await page.evaluate(() => document.documentElement.lang), c.lang);
    assert.equal(await page.title(), c.title);
    const answer = await answerOf(page, c.language);
    const wrong = await wrongWords(page, c.language, answer, 6);
    await typeRow(page, wrong[0]);
    const announced = await until('the row announced', async () => (await said(page)).find((s) => c.row.test(s)));
    assert.equal(announced.split(', ').length, 5, announced);
    const cells = (await tree(context, page)).filter((n) => n.role === 'gridcell');
    assert.equal(cells.length, 30);
    assert.match(cells[0].name, c.cell);
    assert.ok(cells[0].name.includes(Array.from(wrong[0])[0]));
    assert.equal(cells[5].name, c.empty);
    assert.ok((await tree(context, page)).some((n) => n.role === 'grid' && n.name));
    for (const w of wrong.slice(1)) await typeRow(page, w);
    const end = await until('the loss announced', async () => (await said(page)).find((s) => s.includes(answer)), 15000);
    assert.match(end, c.language === 'cz' ? /Odehráno 1, výher 0 %/ : /Played 1, won 0%/);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('every shown button is named and reached by Tab; a panel opened by the keyboard takes the focus and gives it back', async () => {
  const { context, page, errors } = await game('cz');
  const nodes = await tree(context, page);
  const buttons = nodes.filter((n) => n.role === 'button' || n.role === 'switch');
  assert.ok(buttons.length >= 40, `${buttons.length} buttons`);
  assert.deepEqual(buttons.filter((b) => !b.name), []);
  const reached = new Set();
  for (let i = 0; i < buttons.length + 5; ++i) {
    await page.keyboard.press('Tab');
    reached.add(await focusName(page));
  }
  assert.deepEqual(buttons.map((b) => b.name).filter((n) => !reached.has(n)), []);
  // Shift+Tab goes back.
  await tabTo(page, 'Statistika');
  await page.keyboard.press('Shift+Tab');
  await until('back one', async () => (await activeName(page)) === 'Jak hrát');
  await page.keyboard.press('Tab');
  await until('on Statistika', async () => (await activeName(page)) === 'Statistika');
  await page.keyboard.press('Enter');
  await until('the focus in the panel', async () => page.evaluate(() =>
    !!document.activeElement.closest('[role=dialog]')));
  const dialog = (await tree(context, page)).find((n) => n.role === 'dialog');
  assert.equal(dialog.name, 'STATISTIKY');
  // What the panel covers is not read while it is open, nor a closed panel after it closes,
  // however the page keeps them; opened again, it is the one dialog and takes the focus again.
  const covered = (nodes) => nodes.filter((n) => n.role === 'gridcell' || n.name === 'Nabídka');
  assert.deepEqual(covered(await tree(context, page)), []);
  await page.keyboard.press('Escape');
  await until('the focus back', async () => (await activeName(page)) === 'Statistika');
  await until('the board read again', async () => covered(await tree(context, page)).length === 31);
  assert.deepEqual((await tree(context, page)).filter((n) => n.role === 'dialog'), []);
  await page.keyboard.press('Enter');
  await until('the focus in the panel again', async () => page.evaluate(() =>
    !!document.activeElement.closest('[role=dialog]')));
  assert.deepEqual((await tree(context, page)).filter((n) => n.role === 'dialog').map((n) => n.name), ['STATISTIKY']);
  assert.deepEqual(covered(await tree(context, page)), []);
  await page.keyboard.press('Escape');
  await until('the focus back again', async () => (await activeName(page)) === 'Statistika');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the browser\'s focus follows the game\'s ring and leaves a text field of the page its keys and its focus', async () => {
  const { context, page, errors } = await game('cz');
  for (let i = 0; i < 3; ++i) {
    await page.keyboard.press('Tab');
    const name = await focusName(page);
    assert.ok(name, 'the ring on a button');
    // The same element that holds the document's focus is the one the game's ring is on.
    assert.equal(await page.evaluate(() => document.activeElement.closest('#a11y') !== null), true);
  }
  await page.evaluate(() => {
    const field = document.createElement('input');
    field.id = 'field';
    document.body.appendChild(field);
    field.focus();
  });
  const cell = () => page.$eval('#a11y [role=gridcell]', (c) => c.getAttribute('aria-label'));
  const empty = await cell();
  await typeKeys(page, 'AB');
  assert.equal(await cell(), empty);  // the letters went to the field, not to the board
  // A panel that opens takes the game's focus, but not the field's.
  await q(page, 'call OpenStats');
  await until('the panel mirrored', () => page.$('#a11y [role=dialog]'));
  await page.waitForTimeout(200);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'field');
  assert.equal(await page.$eval('#field', (f) => f.value), 'AB');
  assert.deepEqual(errors, []);
  await context.close();
});

for (const language of ['cz', 'en']) {
  test(`${language}: a whole day played and shared with the keyboard alone, the win announced`, async () => {
    const { context, page, errors } = await game(language);
    await page.evaluate(() => {
      window.pointers = 0;
      for (const t of ['pointerdown', 'mousedown', 'touchstart'])
        window.addEventListener(t, () => window.pointers++, true);
    });
    const answer = await answerOf(page, language);
    const [wrong] = await wrongWords(page, language, answer, 1);
    await typeRow(page, wrong);
    // On-screen keys reached by Tab and the arrows type as well: the answer's first letter.
    for (let i = 0; i < 12 && !/\t1:/.test(await q(page, 'focused')); ++i) await page.keyboard.press('Tab');
    const first = Array.from(answer)[0];
    let way = 'ArrowRight';
    for (let i = 0; i < 60; ++i) {
      const was = await focusName(page);
      if (was === first) break;
      await page.keyboard.press(way);
      if ((await focusName(page)) === was) {
        await page.keyboard.press('ArrowDown');
        way = way === 'ArrowRight' ? 'ArrowLeft' : 'ArrowRight';
      }
    }
    assert.equal(await focusName(page), first);
    await page.keyboard.press('Space');
    await typeKeys(page, Array.from(answer).slice(1).join(''));
    await page.keyboard.press('Enter');
    const won = await until('the win announced', async () => (await said(page)).find((s) => s.includes(answer)), 15000);
    assert.match(won, language === 'cz' ? /Odehráno 1, výher 100 %/ : /Played 1, won 100%/);
    await tabTo(page, language === 'cz' ? 'Sdílet výsledek' : 'Share the result');
    await page.keyboard.press('Enter');
    const copied = await until('the clipboard', () => page.evaluate(() => navigator.clipboard.readText()));
    assert.match(copied, language === 'cz' ? /Kvelmo č\.\d+\. \[2\/6\]/ : /\[2\/6\]/);
    assert.equal(await page.evaluate(() => window.pointers), 0);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('zoom is the player\'s: the viewport allows it and the page takes two fingers for it', async () => {
  const { context, page } = await phone(browser);
  await start(page);
  const viewport = await page.getAttribute('meta[name=viewport]', 'content');
  assert.doesNotMatch(viewport, /user-scalable\s*=\s*(no|0)|maximum-scale/);
  for (const sel of ['html', 'body', '#game'])
    assert.notEqual(await page.$eval(sel, (e) => getComputedStyle(e).touchAction), 'none', sel);
  await context.close();
});

test('reduced motion: a row turns without flips, at the game\'s own timings, from the system or the menu', async () => {
  const frames = {};
  for (const motion of ['no-preference', 'reduce']) {
    const g = await phone(browser);
    await g.page.emulateMedia({ reducedMotion: motion });
    await start(g.page);
    const { context, page, errors } = g;
    await q(page, 'call CloseHelp');
    await listen(page);
    const answer = await answerOf(page, 'cz');
    const [wrong] = await wrongWords(page, 'cz', answer, 1);
    const before = await page.evaluate(() => window.kvelmo.stats.frames);
    await typeRow(page, wrong);
    await until('the row announced', async () => (await said(page)).length > 0);
    await page.waitForTimeout(600);  // the last flip and the keys, had they moved
    frames[motion] = (await page.evaluate(() => window.kvelmo.stats.frames)) - before;
    // The row is scored as it is with motion: every tile has its mark.
    assert.equal(await q(page, 'store-int try'), '2');
    assert.deepEqual(errors, []);
    await context.close();
  }
  assert.ok(frames.reduce * 2 < frames['no-preference'], JSON.stringify(frames));
  // The menu's switch asks for the same, stored.
  const { context, page } = await game('cz');
  await q(page, 'call OpenMenu');
  const cdpTree = async () => (await tree(context, page)).find((n) => n.role === 'switch' && n.name === 'Méně pohybu');
  assert.ok(await until('the switch', cdpTree));
  await q(page, 'call ReduceMotion');
  assert.equal(await q(page, 'store-int kvReduceMotion'), '1');
  await context.close();
});
