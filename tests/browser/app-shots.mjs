// Takes the pictures the manifest shows when the app is installed: a day in play on a phone,
// in the light and in the dark theme (platform/web/site/screenshots/). Run by
// tools/web-test.sh --screenshots; not a test.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { answerOf, launch, list, phone, q, start, tapWord, until } from './lib.mjs';

const OUT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../platform/web/site/screenshots');
const browser = await launch();
try {
  for (const [name, dark] of [['light', 0], ['dark', 1]]) {
    const { context, page } = await phone(browser);
    await start(page);
    await q(page, 'call CloseHelp');
    // A first start turns the dark theme on; its button turns it off.
    if (!dark) await q(page, 'call DarkMode');
    const answer = await answerOf(page, 'cz');
    const words = (await list(page, 'cs_all.txt')).filter((w) => w !== answer);
    // Two guesses, one sharing letters with the answer: a board with colours on it.
    const near = words.find((w) => Array.from(w).filter((c) => answer.includes(c)).length >= 3) || words[1];
    for (const [row, word] of [[1, words[words.length >> 1]], [2, near]]) {
      await tapWord(page, word);
      await until(`row ${row} scored`, async () => (await q(page, `color panel${row}[4]`)) !== (await q(page, 'color panel6[0]')));
    }
    await new Promise((r) => setTimeout(r, 2000));
    // At one CSS pixel a pixel: the size the manifest names.
    await page.screenshot({ path: path.join(OUT, `${name}.png`), scale: 'css' });
    await context.close();
  }
} finally {
  await browser.close();
}
