// The few operations the tests played in every engine need, over each engine's own driver:
// Chromium through playwright-core, Firefox through WebDriver BiDi (puppeteer-core), WebKit
// (WebKitGTK's MiniBrowser under Xvfb) through classic WebDriver spoken here over HTTP. Each
// is Debian's browser; nothing is downloaded.
//   const engine = await launchEngine('webkit');
//   const page = await engine.page();      // a window of its own
//   await page.goto(url); await page.key('Enter'); await page.tap(x, y);
//   await page.evaluate((a) => ..., a);    // a function and its JSON arguments
//   const other = await page.tab();        // a second tab (WebKit: window) of the same profile
// A site served by `serveSite` is the engine-neutral part: a fresh origin for each test (its
// own storage and service worker), an init script in the page, and a switch for the network.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

export const ENGINES = ['chromium', 'firefox', 'webkit'];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const which = (name) => {
  try {
    return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
  } catch (e) {
    return '';
  }
};

// ---- The site, served plainly from the build's folder.
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.ttf': 'font/ttf', '.txt': 'text/plain; charset=utf-8',
};

// Collects what the page reports as an error, for every engine alike (classic WebDriver has no
// console of its own), and runs the test's own script before the page's.
const HARNESS = `window.__errors = [];
addEventListener('error', function (e) { __errors.push(String(e.message)); });
addEventListener('unhandledrejection', function (e) { __errors.push('rejected: ' + (e.reason && e.reason.message || e.reason)); });
(function () { var error = console.error; console.error = function () {
  __errors.push(Array.prototype.join.call(arguments, ' ')); return error.apply(console, arguments); }; })();`;

export async function serveSite(folder, { init = '' } = {}) {
  const dir = path.resolve(folder);
  let down = false;
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    if (down) { req.socket.destroy(); return; }
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404); res.end(); return;
    }
    let body = fs.readFileSync(file);
    if (file === path.join(dir, 'index.html')) {
      const script = `<script>${HARNESS}\n${init}</script>`;
      body = Buffer.from(body.toString('utf8').replace('<head>', '<head>\n' + script));
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache' });
    res.end(body);
  });
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    // The network as a page meets it offline: every connection is refused at once.
    offline(on) {
      down = on;
      if (on) for (const s of sockets) s.destroy();
    },
    close: () => new Promise((r) => { for (const s of sockets) s.destroy(); server.close(r); }),
  };
}

// ---- The engines. Each page offers goto, url, reload, back, evaluate, key, type, tap, tab,
// close. A tap is a touch, but in WebKitGTK, a desktop engine, where it is the mouse.
const PHONE = { width: 412, height: 915 };

export async function launchEngine(name) {
  if (name === 'chromium') return chromium();
  if (name === 'firefox') return firefox();
  if (name === 'webkit') return webkit();
  throw new Error(`no engine "${name}": one of ${ENGINES.join(', ')}`);
}

// The reason an engine cannot run here, or null.
export function missing(name) {
  if (name === 'chromium') return which('chromium') ? null : 'Debian\'s chromium is not installed';
  if (name === 'firefox') return which('firefox-esr') ? null : 'Debian\'s firefox-esr is not installed';
  if (name === 'webkit') {
    if (!which('WebKitWebDriver')) return 'Debian\'s webkit2gtk-driver is not installed';
    if (!which('Xvfb')) return 'Xvfb is not installed (WebKitGTK\'s browser needs a display)';
    return null;
  }
  return `no engine "${name}"`;
}

async function chromium() {
  const { chromium: pw } = await import('playwright-core');
  const browser = await pw.launch({ executablePath: which('chromium'),
    args: ['--disable-gpu', '--disable-background-networking', '--no-first-run'] });
  const wrap = (context, p) => ({
    goto: (url) => p.goto(url),
    url: () => p.url(),
    reload: () => p.reload(),
    back: () => p.goBack(),
    evaluate: (fn, arg) => p.evaluate(fn, arg),
    key: (k) => p.keyboard.press(k),
    // Playwright inserts a letter off the US layout as text, with no key event; a Czech layout
    // gives a key event with the letter as its key, sent here as the browser's own input.
    type: async (t) => {
      for (const c of Array.from(t)) {
        if (/^[\x20-\x7e]$/.test(c)) { await p.keyboard.press(c); continue; }
        const cdp = await context.newCDPSession(p);
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: c, text: c, unmodifiedText: c });
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: c });
        await cdp.detach();
      }
    },
    tap: (x, y) => p.touchscreen.tap(x, y),
    tab: async () => wrap(context, await context.newPage()),
    close: () => p.close(),
  });
  return {
    name: 'chromium',
    async page() {
      const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true });
      const p = wrap(context, await context.newPage());
      return { ...p, close: () => context.close() };
    },
    close: () => browser.close(),
  };
}

async function firefox() {
  const { default: puppeteer } = await import('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kvelmo-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', executablePath: which('firefox-esr'), headless: true,
    userDataDir: profile,
    // Quiet: no updates, telemetry or first-run pages from a browser under test.
    extraPrefsFirefox: { 'app.update.enabled': false, 'datareporting.policy.dataSubmissionEnabled': false,
      'browser.shell.checkDefaultBrowser': false },
  });
  const wrap = (context, p) => ({
    goto: (url) => p.goto(url),
    // Asked of the document: puppeteer's own record may miss a step back through history.
    url: () => p.evaluate(() => location.href),
    reload: () => p.reload(),
    // The step back lands in the page's own history first: no load to wait for.
    back: () => p.goBack({ timeout: 3000 }).catch(() => {}),
    evaluate: (fn, arg) => p.evaluate(fn, arg),
    key: (k) => p.keyboard.press(k),
    type: (t) => p.keyboard.type(t),
    tap: (x, y) => p.touchscreen.tap(x, y),
    tab: async () => wrap(context, await setUp(await context.newPage())),
    close: () => p.close(),
  });
  const setUp = async (p) => {
    await p.setViewport({ ...PHONE, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true });
    return p;
  };
  return {
    name: 'firefox',
    async page() {
      const context = await browser.createBrowserContext();
      const p = wrap(context, await setUp(await context.newPage()));
      return { ...p, close: () => context.close() };
    },
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Classic WebDriver over HTTP: just the commands these tests use.
const KEYS = { Enter: '\uE007', Backspace: '\uE003', Escape: '\uE00C' };

async function freePort() {
  const s = net.createServer();
  await new Promise((r) => s.listen(0, '127.0.0.1', r));
  const { port } = s.address();
  await new Promise((r) => s.close(r));
  return port;
}

async function webkit() {
  // A display of its own, so nothing reaches the session's screen; GDK_SCALE gives the page a
  // device pixel ratio of 2, as a phone has one above 1.
  const display = await startXvfb();
  const port = await freePort();
  const driver = spawn(which('WebKitWebDriver'), [`--port=${port}`], {
    // WebKitGTK 2.50 now and then traps in the game's module ("Out of bounds memory access",
    // in the painter's text loops) when its WebAssembly interpreter hands a hot loop to the
    // baseline compiler mid-run, and only on a loaded machine; never with the interpreter off,
    // in Chromium or Firefox, or under AddressSanitizer. The page recovers (app.js), but the
    // tests are to see the game, so WebKit compiles the module up front here.
    stdio: 'ignore', env: { ...process.env, DISPLAY: display.name, GDK_SCALE: '2', GDK_BACKEND: 'x11', JSC_useWasmLLInt: '0' },
  });
  // Neither outlives the tests, however they end.
  const leave = () => { driver.kill(); display.stop(); };
  process.once('exit', leave);
  for (const signal of ['SIGINT', 'SIGTERM']) process.once(signal, () => { leave(); process.exit(1); });
  const base = `http://127.0.0.1:${port}`;
  // A command the browser never answers fails the test, naming itself, rather than holding it.
  const call = async (method, where, body) => {
    const r = await fetch(base + where, { method, headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body), signal: AbortSignal.timeout(45000) })
      .catch((e) => { throw new Error(`WebDriver ${method} ${where}: ${e.message}`); });
    const j = await r.json();
    if (j.value && j.value.error) throw new Error(`WebDriver ${where}: ${j.value.error}: ${j.value.message}`);
    return j.value;
  };
  for (let i = 0; ; ++i) {
    try { await fetch(base + '/status'); break; } catch (e) { if (i > 100) throw new Error('WebKitWebDriver did not start'); }
    await sleep(100);
  }
  const binary = fs.readdirSync('/usr/lib').flatMap((d) => {
    const dir = path.join('/usr/lib', d);
    try {
      return fs.readdirSync(dir).filter((e) => /^webkit2gtk-/.test(e)).map((e) => path.join(dir, e, 'MiniBrowser'));
    } catch (e) {
      return [];
    }
  }).find((f) => fs.existsSync(f));
  // One session for the whole run (WebKit's driver holds one at a time, and a new browser a
  // test costs more than it buys): each page is a window of its own on an origin of its own,
  // whose storage no other test's page shares. The first window stays open, so the session does.
  const made = await call('POST', '/session', { capabilities: { alwaysMatch: { browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary, args: ['--automation'] } } } });
  const at = (where) => `/session/${made.sessionId}${where}`;
  // One window is driven at a time: every command first makes its own the current one.
  let current = await call('GET', at('/window'));
  const home = current;
  const on = async (handle) => {
    if (current !== handle) { await call('POST', at('/window'), { handle }); current = handle; }
  };
  async function window(windows) {
    // A window, not a tab: a tab behind another is hidden, and a hidden page draws no frames
    // until the player looks at it.
    const { handle } = await call('POST', at('/window/new'), { type: 'window' });
    windows.push(handle);
    await on(handle);
    await call('POST', at('/window/rect'), PHONE).catch(() => {});
    return wrap(handle, windows);
  }
  const wrap = (handle, windows) => {
    const keys = async (values) => {
      await on(handle);
      const actions = [];
      for (const v of values) actions.push({ type: 'keyDown', value: v }, { type: 'keyUp', value: v });
      await call('POST', at('/actions'), { actions: [{ type: 'key', id: 'keyboard', actions }] });
    };
    return {
      goto: async (url) => { await on(handle); await call('POST', at('/url'), { url }); },
      url: async () => { await on(handle); return call('GET', at('/url')); },
      reload: async () => { await on(handle); await call('POST', at('/refresh'), {}); },
      back: async () => { await on(handle); await call('POST', at('/back'), {}); },
      evaluate: async (fn, arg) => {
        await on(handle);
        return call('POST', at('/execute/sync'), {
          script: `return Promise.resolve((${fn}).call(null, arguments[0]));`, args: [arg === undefined ? null : arg] });
      },
      key: (k) => keys([KEYS[k] || k]),
      type: (t) => keys(Array.from(t)),
      // WebKitGTK is a desktop engine: a touch would reach the page as the mouse anyway.
      tap: async (x, y) => {
        await on(handle);
        await call('POST', at('/actions'), { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
          actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 },
            { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 40 }, { type: 'pointerUp', button: 0 }] }] });
        await call('DELETE', at('/actions')).catch(() => {});
      },
      tab: () => window(windows),
      close: async () => {
        for (const w of windows.splice(0)) {
          await on(w).then(() => call('DELETE', at('/window'))).catch(() => {});
          current = null;
        }
        // Back to the window that stays: WebDriver opens new ones from the current.
        await on(home);
      },
    };
  };

  return {
    name: 'webkit',
    page: () => window([]),
    async close() {
      await call('DELETE', at('')).catch(() => {});
      leave();
    },
  };
}

// An X server of its own on a free display number.
async function startXvfb() {
  for (let n = 90 + Math.floor(Math.random() * 200); ; ++n) {
    if (fs.existsSync(`/tmp/.X${n}-lock`)) continue;
    const x = spawn(which('Xvfb'), [`:${n}`, '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
    let exited = false;
    x.on('exit', () => { exited = true; });
    for (let i = 0; i < 50 && !exited && !fs.existsSync(`/tmp/.X11-unix/X${n}`); ++i) await sleep(50);
    if (exited) continue;
    return { name: `:${n}`, stop: () => x.kill() };
  }
}
