// The page around the game: fetches what the game needs before it starts, feeds it input, runs
// its frames only while something moves, and shows its pictures on the canvas.
'use strict';
(function () {
  var canvas = document.getElementById('game');
  var holder = document.getElementById('screen');
  var message = document.getElementById('message');
  var messageText = document.getElementById('message-text');
  var retry = document.getElementById('retry');
  var waitMark = document.getElementById('wait');
  var context = canvas.getContext('2d', { alpha: false });
  var first = document.getElementById('first');

  // The site's files by when the page needs them (written in when the site is built): the
  // first frame's, the daily screen's, each language's lists, and the rest; some lists come
  // packed and are unpacked here to the very text the game reads.
  var FILES = @FILES@;

  // firstFrameAt: the first picture on the canvas; playableAt: the first of the daily screen,
  // which takes keys from then on (both from navigation, as performance.now() counts).
  var stats = { frames: 0, ticks: 0, firstFrameAt: null, startedAt: null, startTook: null, playableAt: null };
  var started = false, failed = false, touched = false;
  var raf = 0, timer = 0, last = 0, unit = 1;

  // A file by the game's name for it ("layouts/daily.json"), fetched by its name on the wire,
  // which carries its content's hash.
  function bytesOf(path) {
    return fetch(FILES.wire[path] || path).then(function (r) {
      if (!r.ok) throw new Error(path + ': ' + r.status);
      return r.arrayBuffer();
    }).then(function (b) { return new Uint8Array(b); });
  }

  // A packed list: its alphabet, the length of its words, then each word as the count of
  // characters it shares with the one before (a digit) and its other characters as indices
  // ("A" + i). Written straight into UTF-8 bytes: the Czech guess list has 27 000 words. A list
  // with repeats (the daily answers) has the count of its entries after the length, and after
  // its distinct words each entry's index into them: all high bytes, then all low bytes.
  function unpack(bytes) {
    var a = bytes.indexOf(10), b = a < 0 ? -1 : bytes.indexOf(10, a + 1);
    if (b < 0) throw new Error('not a packed list');
    var text = new TextDecoder(), utf8 = new TextEncoder();
    var letters = Array.from(text.decode(bytes.subarray(0, a))).map(function (c) { return utf8.encode(c); });
    var head = text.decode(bytes.subarray(a + 1, b)).split(' ');
    var size = Number(head[0]);
    if (!size) return bytes.slice(b + 1);
    var count = head.length > 1 ? Number(head[1]) : -1;
    var end = bytes.length;
    if (count >= 0) {
      end = bytes.indexOf(10, b + 1);
      if (!(count >= 0 && end >= 0 && bytes.length - end - 1 === 2 * count)) throw new Error('a broken packed list');
    }
    var out = new Uint8Array((end - b) * (4 * size + 1)), n = 0, starts = [];
    var word = new Array(size);
    for (var i = b + 1; i < end;) {
      var k = bytes[i++] - 48;
      if (!(k >= 0 && k <= size)) throw new Error('a broken packed list');
      if (n) out[n++] = 32;
      starts.push(n);
      for (var j = 0; j < size; ++j) {
        if (j >= k) {
          word[j] = letters[bytes[i++] - 65];
          if (word[j] === undefined) throw new Error('a broken packed list');
        }
        var c = word[j];
        for (var m = 0; m < c.length; ++m) out[n++] = c[m];
      }
    }
    if (count < 0) return out.slice(0, n);
    // Word w is out[starts[w], starts[w + 1] - 1): the space after it left out.
    var words = starts.length;
    starts.push(n + 1);
    var hi = end + 1, lo = hi + count, total = 0, e, x;
    for (e = 0; e < count; ++e) {
      x = bytes[hi + e] << 8 | bytes[lo + e];
      if (x >= words) throw new Error('a broken packed list');
      total += starts[x + 1] - starts[x];
    }
    var list = new Uint8Array(Math.max(0, total - 1)), at = 0;
    for (e = 0; e < count; ++e) {
      x = bytes[hi + e] << 8 | bytes[lo + e];
      if (e) list[at++] = 32;
      list.set(out.subarray(starts[x], starts[x + 1] - 1), at);
      at += starts[x + 1] - 1 - starts[x];
    }
    return list;
  }

  // Each file is fetched once, whoever asks first; a failed fetch may be tried again.
  var fetching = {};
  function get(path) {
    if (!fetching[path]) {
      var packed = FILES.packed[path];
      fetching[path] = (packed ? bytesOf(path).then(unpack) : bytesOf(path)).catch(function (e) {
        delete fetching[path];
        throw e;
      });
    }
    return fetching[path];
  }

  // What the game asks for goes in as it arrives, once.
  var given = {};
  function give(path, bytes) {
    if (given[path]) return;
    given[path] = true;
    put(path, bytes);
    wake();
  }
  // The culture's decimal separator: the browser's number formatting loads its locale data on
  // first use (tens of milliseconds), so it is asked now, while the module is on its way.
  var decimal = '.';
  try {
    decimal = (1.5).toLocaleString(navigator.language).indexOf(',') >= 0 ? ',' : '.';
  } catch (e) {}

  // A file with a few tries, a little longer apart each time; fails once they are all used.
  function fetchTried(path) {
    var tries = 0;
    return new Promise(function (resolve, reject) {
      (function attempt() {
        get(path).then(resolve, function (e) {
          if (++tries < 4) setTimeout(attempt, 500 * tries);
          else reject(e);
        });
      })();
    });
  }

  // ---- Which tab writes the store: the one holding its lock (Web Locks) for as long as it is
  // open; a tab opened beside it only looks, until the player takes over there, which takes
  // the lock away from the other. Without locks the tab opened last writes. Either way the
  // writer names itself under WRITER, and a tab that sees another write stops writing.
  var WRITER = 'kvelmo.writer', LOCK = 'kvelmo.store';
  var tab = {
    id: Date.now().toString(36) + '.' + Math.random().toString(36).slice(2),
    locks: false,
    mine: false,  // this tab holds the lock, or has asked to take it
    seen: null,  // WRITER as this tab left it when it became the writer
    request: 0,
  };
  try { tab.locks = !!(navigator.locks && navigator.locks.request); } catch (e) {}
  function writerKey() {
    try { return localStorage.getItem(WRITER); } catch (e) { return null; }
  }
  function others() {
    if (!started) return;
    Module._kv_store_changed();
    wake();
  }
  // Resolves true once the lock is held (kept then until the page goes or another tab takes
  // it), false when another tab keeps it. A reload's new page may ask before the old one has
  // let go: it waits a moment rather than finding its own tab in the way.
  function holdLock(steal) {
    var n = ++tab.request;
    return new Promise(function (resolve) {
      var options = { steal: true };
      if (!steal) {
        options = { ifAvailable: true };
        if (typeof AbortController === 'function') {
          var stop = new AbortController();
          options = { signal: stop.signal };
          setTimeout(function () { stop.abort(); }, 300);
        }
      }
      try {
        navigator.locks.request(LOCK, options, function (held) {
          resolve(!!held);
          return held ? new Promise(function () {}) : null;
        }).catch(function () {
          resolve(false);
          // Taken away by another tab's take-over: this one looks from now on.
          if (n === tab.request && tab.mine) {
            tab.mine = false;
            others();
          }
        });
      } catch (e) {
        tab.locks = false;
        resolve(true);
      }
    });
  }
  var tabReady = (tab.locks ? holdLock(false) : Promise.resolve(true)).then(function (held) {
    tab.mine = held;
  });
  window.addEventListener('storage', function (e) {
    try {
      if (e.storageArea !== localStorage) return;
    } catch (x) {
      return;
    }
    if (e.key === null || /^kvelmo($|[.:])/.test(e.key)) others();
  });

  // The language the game will pick (StartScript): the one the player chose, else Czech
  // unless an older player was kept in English on a device in neither Czech nor Slovak.
  function czechLikely() {
    try {
      var stored = function (k) { return localStorage.getItem('kvelmo:' + k); };
      var old = JSON.parse(localStorage.getItem('kvelmo') || 'null');
      var value = function (part, k, prefix) {
        var v = stored(k);
        if (v !== null) return v.slice(1);
        return old && old[part] && k in old[part] ? String(old[part][k]) : null;
      };
      if (value('int', 'vlastni') === '1') return value('text', 'jazyk') === 'cz';
      return browserCzech() || value('int', 'oldYes') !== '1';
    } catch (e) {
      return browserCzech();
    }
  }

  function boot() {
    // The daily screen's files come with the first frame's, not once the game asks for them;
    // a wrong guess of the language only means the other lists come a little later.
    FILES.play.concat(FILES[czechLikely() ? 'cz' : 'en']).forEach(function (p) {
      get(p).catch(function () {});
    });
    return Promise.all(FILES.first.map(function (p) {
      return fetchTried(p).then(function (b) { return [p, b]; });
    }).concat([tabReady])).then(function (files) { return files.slice(0, FILES.first.length); });
  }
  var booting = boot();
  // The start screen's words in the language it will show them in, whichever page this is.
  first.innerHTML = czechLikely() ? 'KVELMO<span>Slovník se načítá</span>' : 'TILVEX<span>Loading dictionary</span>';
  // The start screen is drawn in the first dark shade: a player of another colour keeps the
  // page's words, in their colour, until the game is in it too.
  var themeColour = document.querySelector('meta[name=theme-color]'), shownColour = '';
  var ownColour = themeColour.content !== '#323f4b';

  function put(path, bytes) {
    var p = Module._malloc(bytes.length || 1);
    if (!p) return;
    Module.HEAPU8.set(bytes, p);
    Module.ccall('kv_put_file', null, ['string', 'number', 'number'], [path, p, bytes.length]);
    Module._free(p);
  }

  function fail(text) {
    failed = true;
    messageText.textContent = text;
    retry.hidden = true;
    message.hidden = false;
    showWait(false);
  }

  // Files that could not be had after their tries: the page says so in the player's language
  // (before the game runs, the browser's) and fetches them again at the button.
  var again = null;
  function cannotLoad(czech, offline, then) {
    again = then;
    if (!message.hidden) return;
    messageText.textContent = czech
      ? (offline ? 'Hru se nepodařilo načíst: zařízení je bez připojení. Kvelmo je potřeba jednou otevřít s připojením k internetu, pak hraje i bez něj.'
        : 'Hru se nepodařilo načíst. Zkontroluj připojení a zkus to znovu.')
      : (offline ? 'The game could not be loaded: this device is offline. Kvelmo needs one visit online; after that it plays offline too.'
        : 'The game could not be loaded. Check the connection and try again.');
    retry.textContent = czech ? 'Zkusit znovu' : 'Try again';
    retry.hidden = false;
    message.hidden = false;
    showWait(false);
  }
  retry.addEventListener('click', function () {
    message.hidden = true;
    var then = again;
    again = null;
    if (then) then();
  });
  function browserCzech() {
    return /^(cs|sk)([-_]|$)/i.test(navigator.language || '');
  }

  // A short wait shown while a screen the player asked for waits for its files; not at all when
  // they come at once.
  var waitTimer = 0;
  function showWait(on) {
    clearTimeout(waitTimer);
    waitTimer = 0;
    if (!on) waitMark.hidden = true;
    else waitTimer = setTimeout(function () { waitMark.hidden = !message.hidden; }, 150);
  }

  // ---- Frames: one per animation frame while something moves, else none until the game's
  // next timed call, an input or a file it waits for.
  function tick() {
    raf = 0;
    var now = performance.now();
    var dt = last ? (now - last) / 1000 : 1 / 60;
    last = now;
    stats.ticks++;
    var wait;
    try {
      wait = Module._kv_tick(dt);
    } catch (e) {
      trapped(e);
      return;
    }
    if (wait < 0) {
      fail('Hra se nemohla spustit · The game could not start');
      return;
    }
    if (wait <= 0.001) raf = requestAnimationFrame(tick);
    else timer = setTimeout(function () { timer = 0; raf = requestAnimationFrame(tick); }, wait * 1000);
  }
  // The browser stopped the module mid-frame (a fault of its WebAssembly compiler, seen in
  // WebKit): what the module holds may be half-changed, but every move is already in the
  // store, so a fresh page goes on where the player was. Once a minute at most, else it says so.
  function trapped(e) {
    console.error('the game stopped: ' + (e && e.message || e));
    var at = 0;
    try { at = Number(sessionStorage.getItem('kvelmo:trapped')) || 0; } catch (x) { /* no storage */ }
    var now = Date.now();
    if (!(now - at < 60000)) {
      try { sessionStorage.setItem('kvelmo:trapped', String(now)); } catch (x) { /* no storage */ }
      failed = true;
      location.reload();
      return;
    }
    fail('Hra narazila na chybu prohlížeče. Načti stránku znovu. · The browser stopped the game. Reload the page.');
  }
  function wake() {
    if (!started || failed) return;
    if (timer) { clearTimeout(timer); timer = 0; }
    if (!raf) raf = requestAnimationFrame(tick);
  }

  function present(pixels, width, height, x, y, w, h) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      x = 0; y = 0; w = width; h = height;
    }
    var view = new Uint8ClampedArray(Module.HEAPU8.buffer, pixels, width * height * 4);
    context.putImageData(new ImageData(view, width, height), 0, 0, x, y, w, h);
    stats.frames++;
    if (stats.firstFrameAt === null && !(ownColour && Module._kv_screen() === 3)) {
      stats.firstFrameAt = performance.now();
      canvas.style.visibility = 'visible';
      first.hidden = true;
    }
    // The browser's bar and the page around the canvas take the game's background.
    if (stats.firstFrameAt !== null) {
      var colour = '#' + (0x1000000 + (view[0] << 16) + (view[1] << 8) + view[2]).toString(16).slice(1);
      if (colour !== shownColour) {
        shownColour = colour;
        themeColour.content = colour;
        document.documentElement.style.background = colour;
      }
    }
    if (stats.playableAt === null && Module._kv_screen() === 1) stats.playableAt = performance.now();
  }

  function size() {
    var r = holder.getBoundingClientRect();
    var d = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(r.width * d)), h = Math.max(1, Math.round(r.height * d));
    unit = r.width > 0 ? w / r.width : d;
    return [w, h, unit];
  }

  // ---- Platform services the game asks for (library.js calls these).
  function copy(text) {
    function fallback() {
      var t = document.createElement('textarea');
      t.value = text;
      t.setAttribute('readonly', '');
      t.style.position = 'fixed';
      t.style.opacity = '0';
      document.body.appendChild(t);
      t.select();
      try { document.execCommand('copy'); } catch (e) {}
      t.remove();
    }
    try {
      if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(text).catch(fallback);
      else fallback();
    } catch (e) { fallback(); }
  }
  function share(text) {
    try {
      if (typeof navigator.share === 'function') {
        navigator.share({ text: text }).catch(function (e) {
          if (!e || e.name !== 'AbortError') copy(text);
        });
        return;
      }
    } catch (e) {}
    copy(text);
  }

  var lock = null, awake = false;
  // An engine may name the API and still have none of it (or refuse at once): the screen then
  // dims as it would anyway, and the game goes on.
  function acquire() {
    if (!awake || lock || document.visibilityState !== 'visible') return;
    try {
      if (!navigator.wakeLock || typeof navigator.wakeLock.request !== 'function') return;
      navigator.wakeLock.request('screen').then(function (l) {
        lock = l;
        l.addEventListener('release', function () { lock = null; });
      }, function () {});
    } catch (e) {}
  }
  function keepAwake(on) {
    awake = on;
    if (on) acquire();
    else if (lock) { lock.release().catch(function () {}); lock = null; }
  }

  // The phone's back gesture comes as a step back in the page's history: one entry of ours
  // stays on top to take it.
  var leaving = false;
  function leave() {
    leaving = true;
    history.go(-2);
  }
  window.addEventListener('popstate', function () {
    if (leaving || !started) return;
    history.pushState({ kvelmo: true }, '');
    Module._kv_back(1);
    wake();
  });

  // What the game asks for: each file once at a time, with its tries; one whose tries all
  // failed waits for the game to ask again (or for the retry button).
  var pending = {}, failures = {};
  function fetchAhead(path) {
    if (given[path] || pending[path]) return;
    delete failures[path];
    pending[path] = true;
    fetchTried(path).then(function (b) {
      delete pending[path];
      give(path, b);
    }, function (e) {
      delete pending[path];
      failures[path] = navigator.onLine === false ? 2 : 1;
      console.error('kvelmo: cannot fetch ' + path + ': ' + e.message);
      wake();
    });
  }
  function fetchFailed(path) {
    return failures[path] || 0;
  }
  function loadFailed(czech, offline) {
    cannotLoad(czech, offline, function () {
      Object.keys(failures).forEach(fetchAhead);
      wake();
    });
  }

  // ---- Input
  function at(e) {
    var r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / (r.width || 1),
      (e.clientY - r.top) * canvas.height / (r.height || 1)];
  }
  function kind(e) { return e.pointerType === 'mouse' ? 0 : e.pointerType === 'pen' ? 2 : 1; }
  function pointer(phase) {
    return function (e) {
      if (!started) return;
      if (phase === 1 && e.buttons === 0 && e.pointerType === 'mouse') return;
      e.preventDefault();
      if (phase === 0) {
        touched = true;
        try { canvas.setPointerCapture(e.pointerId); } catch (x) {}
        canvas.focus({ preventScroll: true });
      }
      var p = at(e);
      Module._kv_pointer(phase, kind(e), e.pointerId, p[0], p[1]);
      wake();
    };
  }
  canvas.addEventListener('pointerdown', pointer(0));
  canvas.addEventListener('pointermove', pointer(1));
  canvas.addEventListener('pointerup', pointer(2));
  canvas.addEventListener('pointercancel', pointer(3));
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  canvas.addEventListener('wheel', function (e) {
    if (!started) return;
    e.preventDefault();
    var p = at(e);
    var step = e.deltaMode === 1 ? 40 : e.deltaMode === 2 ? canvas.clientHeight : 1;
    Module._kv_wheel(p[0], p[1], e.deltaY * step * unit);
    wake();
  }, { passive: false });
  // No page scroll while playing; two fingers zoom the page, as the browser does.
  document.addEventListener('touchmove', function (e) {
    if (e.touches.length < 2) e.preventDefault();
  }, { passive: false });

  // ---- The accessible mirror: what the game describes, as elements over the canvas, so that
  // a screen reader reads the board, the keys, the panels and what is announced. The names and
  // states are the game's; a press of an element presses the game's button.
  var a11y = document.getElementById('a11y'), live = document.getElementById('live');
  // layer: what is shown, one screen's or panel's elements in a container of their own (lines:
  // the item lines last handed over, roles theirs, els their elements, null for the status,
  // statusAt the status line's index or -1); kept: layers of this screen put aside, the last
  // used last; spare: elements of the screen before, by their line, for a screen that brings
  // them back.
  var mirrored = { layer: null, kept: [], spare: new Map(), status: '', focus: -1, selfFocus: false };
  // What each change cost, the game's part and the page's (the benchmark reads them).
  var mirrorCost = window.kvMirrorCost = { changes: 0, totalMs: 0, maxMs: 0, gameMs: 0, last: [] };
  var ROLES = { button: 'button', 'switch': 'switch', cell: 'gridcell', dialog: 'dialog',
    grid: 'grid', row: 'row' };
  function mirrorElement(role) {
    var el = document.createElement(role === 'text' ? 'p' : 'div');
    if (ROLES[role]) el.setAttribute('role', ROLES[role]);
    if (role === 'button' || role === 'switch' || role === 'cell') el.tabIndex = -1;
    if (role === 'dialog') el.setAttribute('aria-modal', 'true');
    if (role === 'dialog' || role === 'grid' || role === 'row') el.className = 'fill';
    el.kvRole = role;
    return el;
  }
  // Only what moved is written: a style written is a layout for the browser to redo.
  function place(el, r) {
    var at = r.join(',');
    if (el.kvAt === at) return;
    el.kvAt = at;
    el.style.left = r[0] + 'px'; el.style.top = r[1] + 'px';
    el.style.width = r[2] + 'px'; el.style.height = r[3] + 'px';
  }
  // An item line: role, name, state, flags, x,y,w,h, group:row:column.
  function patch(el, line) {
    var f = line.split('\t'), role = f[0];
    var label = f[2] && role !== 'cell' ? f[1] + ', ' + f[2] : f[1];
    if (role === 'text') { if (el.textContent !== label) el.textContent = label; }
    else if (el.getAttribute('aria-label') !== label) el.setAttribute('aria-label', label);
    var pressed = f[3].indexOf('pressed') >= 0, off = f[3].indexOf('disabled') >= 0;
    if (role === 'switch') el.setAttribute('aria-checked', pressed ? 'true' : 'false');
    else if (role === 'button') {
      if (pressed) el.setAttribute('aria-pressed', 'true'); else el.removeAttribute('aria-pressed');
    }
    if (off) el.setAttribute('aria-disabled', 'true'); else el.removeAttribute('aria-disabled');
    if (role !== 'dialog' && role !== 'grid') place(el, f[4].split(','));
    el.kvLine = line;
  }
  function roleOf(line) { return line.slice(0, line.indexOf('\t')); }
  function layerOf(lines, roles) {
    var el = document.createElement('div');
    el.className = 'fill';
    return { el: el, lines: lines, roles: roles, els: [], statusAt: roles.lastIndexOf('status') };
  }
  function sameRoles(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }
  // Its elements, made or taken from the pool by their line, put in at once.
  function fill(layer, pool) {
    var lines = layer.lines, roles = layer.roles;
    var into = document.createDocumentFragment();
    var els = [], top = into, grid = null, row = null;
    for (var i = 0; i < lines.length; ++i) {
      var role = roles[i];
      if (role === 'status') { els.push(null); continue; }
      var kept = pool && pool.get(lines[i]), el = kept && kept.pop();
      if (!el) {
        el = mirrorElement(role);
        patch(el, lines[i]);
      } else if (el.firstElementChild && role !== 'text') el.replaceChildren();
      if (el.kvI !== i) { el.kvI = i; el.dataset.i = i; }
      if (role === 'dialog') { into.appendChild(el); top = el; }
      else if (role === 'grid') { top.appendChild(el); grid = el; row = null; }
      else if (role === 'row' && grid) { grid.appendChild(el); row = el; }
      else if (role === 'cell' && row) row.appendChild(el);
      else { grid = row = null; top.appendChild(el); }
      els.push(el);
    }
    layer.els = els;
    layer.el.replaceChildren(into);
  }
  // A layer put aside stays built, styled and laid out, only unread (aria-hidden, and a dialog
  // no longer a dialog), so that showing it again costs no restyle or layout: what a panel
  // covers while it is open, and a closed panel, for when it opens again.
  function park(layer) {
    layer.el.setAttribute('aria-hidden', 'true');
    if (layer.roles[0] === 'dialog') layer.els[0].removeAttribute('role');
  }
  function unpark(layer) {
    layer.el.removeAttribute('aria-hidden');
    if (layer.roles[0] === 'dialog') layer.els[0].setAttribute('role', 'dialog');
  }
  // Another screen or panel. A layer kept aside with the same roles (the screen a panel closes
  // onto, a panel opened before) is shown again, patched where its lines changed meanwhile; a
  // panel new to the screen gets a layer of its own over the one it covers, which is kept; a
  // new screen takes again the elements of lines seen on this screen or the one before (a pool
  // by line), makes the rest, and drops the layers kept for the screen before.
  var KEPT = 6;
  function rebuild(lines, roles) {
    var was = mirrored.layer, kept = mirrored.kept;
    for (var k = kept.length - 1; k >= 0 && !sameRoles(kept[k].roles, roles); --k);
    if (k >= 0 || (was && roles[0] === 'dialog')) {
      var layer;
      if (k >= 0) {
        layer = kept.splice(k, 1)[0];
        for (var i = 0; i < lines.length; ++i)
          if (lines[i] !== layer.lines[i] && layer.els[i]) patch(layer.els[i], lines[i]);
        layer.lines = lines;
        unpark(layer);
      } else {
        layer = layerOf(lines, roles);
        fill(layer, null);
        a11y.appendChild(layer.el);
      }
      if (was) {
        park(was);
        kept.push(was);
        if (kept.length > KEPT) kept.shift().el.remove();
      }
      mirrored.layer = layer;
      return k >= 0;
    }
    var pool = mirrored.spare;
    var gone = was ? kept.concat([was]) : kept;
    gone.forEach(function (l) {
      l.els.forEach(function (el) {
        if (!el) return;
        var same = pool.get(el.kvLine);
        if (same) same.push(el); else pool.set(el.kvLine, [el]);
      });
    });
    var layer = layerOf(lines, roles);
    fill(layer, pool);
    // What the screens before kept and this one did not take waits one more screen.
    var spare = new Map();
    gone.forEach(function (l) {
      l.els.forEach(function (el) {
        if (el && layer.els[el.kvI] !== el) {
          var same = spare.get(el.kvLine);
          if (same) same.push(el); else spare.set(el.kvLine, [el]);
        }
      });
    });
    mirrored.spare = spare;
    mirrored.kept = [];
    a11y.replaceChildren(layer.el);
    mirrored.layer = layer;
    return false;
  }
  // Where the player types into a field of the page's own, its keys and its focus are its.
  function typingInField() {
    var a = document.activeElement;
    if (!a || a === document.body || a11y.contains(a)) return false;
    return a.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(a.tagName);
  }
  // Page::mirror's lines: the head, then every line ("all") or the changed ones after their
  // index ("some"), then the focus.
  function mirror(text, ms, t0) {
    if (text === null) { count(ms, performance.now() - t0, 0, 'same'); return; }
    var all = text.split('\n'), head = all[0].split('\t'), focus = -1;
    if (head[1] && document.documentElement.lang !== head[1]) document.documentElement.lang = head[1];
    if (head[2] && document.title !== head[2]) document.title = head[2];
    var layer = mirrored.layer, whole = head[3] !== 'some' || !layer;
    var lines = whole ? [] : layer.lines;
    for (var n = 1; n < all.length; ++n) {
      var line = all[n];
      if (!line) continue;
      if (line.lastIndexOf('focus\t', 0) === 0) { focus = +line.slice(6); continue; }
      if (whole) { lines.push(line); continue; }
      var tab = line.indexOf('\t'), i = +line.slice(0, tab);
      if (!(i >= 0 && i < lines.length)) continue;
      lines[i] = line.slice(tab + 1);
      if (layer.els[i]) patch(layer.els[i], lines[i]);
    }
    var again = false;
    if (whole) {
      again = rebuild(lines, lines.map(roleOf));
      layer = mirrored.layer;
    }
    // Said once when it changes; the same words again later are said again.
    var status = layer.statusAt >= 0 ? layer.lines[layer.statusAt].split('\t')[1] : '';
    if (status !== mirrored.status) {
      mirrored.status = status;
      live.textContent = status;
    }
    // The browser's focus follows the game's, so a screen reader's cursor is where the ring is;
    // a field of the page's own being typed in keeps it.
    var el = focus >= 0 ? layer.els[focus] : null, t1 = performance.now(), t2 = t1;
    var a = document.activeElement;
    if (el && a !== el && !typingInField()) {
      mirrored.selfFocus = true;
      el.focus({ preventScroll: true });
      mirrored.selfFocus = false;
      t2 = performance.now();
    } else if (!el && a && a11y.contains(a) && !layer.el.contains(a)) {
      a.blur();  // nothing put aside keeps the focus
      t2 = performance.now();
    }
    mirrored.focus = focus;
    count(ms, t1 - t0 + performance.now() - t2, t2 - t1, again ? 'again' : whole ? 'build' : 'patch');
  }
  // kind: patch (lines changed in place), build (a new screen or panel), again (a screen or
  // panel kept aside shown again), same (described, and nothing to hand over).
  function count(ms, script, focus, kind) {
    var cost = ms + script + focus;
    if (kind !== 'same') {
      mirrorCost.changes++;
      mirrorCost.totalMs += cost;
      mirrorCost.maxMs = Math.max(mirrorCost.maxMs, cost);
    }
    mirrorCost.gameMs += ms;
    if (mirrorCost.last.length >= 400) mirrorCost.last.shift();
    mirrorCost.last.push({ game: ms, script: script, focus: focus, kind: kind });
  }
  function mirrorItem(e) {
    var el = e.target && e.target.closest ? e.target.closest('[data-i]') : null;
    if (el && (!mirrored.layer || !mirrored.layer.el.contains(el))) return -1;
    return el ? +el.dataset.i : -1;
  }
  // A screen reader's press (or a click that reached the mirror) presses the game's button.
  a11y.addEventListener('click', function (e) {
    var i = mirrorItem(e);
    if (!started || i < 0) return;
    e.preventDefault();
    touched = true;
    Module._kv_activate(i);
    wake();
  });
  // A screen reader that moves its focus moves the game's with it.
  a11y.addEventListener('focusin', function (e) {
    if (!started || mirrored.selfFocus) return;
    var i = mirrorItem(e);
    if (i < 0 || i === mirrored.focus) return;
    Module._kv_focus(i);
    wake();
  });

  function key(name) {
    touched = true;
    Module.ccall('kv_key', null, ['string'], [name]);
    wake();
  }
  // Keys that move or press the game's focus, by the names the game gives them.
  var MOVES = { ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up', ArrowDown: 'Down' };
  window.addEventListener('keydown', function (e) {
    if (!started || e.isComposing || e.metaKey || (e.ctrlKey && !e.altKey) || typingInField()) return;
    if (e.key === 'Backspace') key('Backspace');
    else if (e.key === 'Enter') { if (!e.repeat) key('Enter'); }
    else if (e.key === 'Tab') key(e.shiftKey ? 'ShiftTab' : 'Tab');
    else if (MOVES[e.key]) key(MOVES[e.key]);
    else if (e.key === ' ') { if (!e.repeat) key('Space'); }
    else if (e.key === 'Escape') { Module._kv_back(0); wake(); }
    // An input method may hand over a letter and its accent as two code points: one letter.
    else if (Array.from(e.key.normalize('NFC')).length === 1 && e.key !== ' ')
      key(e.key.normalize('NFC').toLocaleUpperCase('cs'));
    else return;
    e.preventDefault();
  });
  window.addEventListener('resize', function () {
    if (!started) return;
    var s = size();
    Module._kv_resize(s[0], s[1], s[2]);
    wake();
  });
  document.addEventListener('visibilitychange', function () {
    acquire();
    if (document.visibilityState === 'visible') wake();
  });

  // A friend's challenge: #c=CODE opens the menu's code panel with the code typed.
  function challenge() {
    var m = /^#c=([^&]*)/.exec(location.hash);
    if (!m) return;
    var code = m[1];
    try { code = decodeURIComponent(code); } catch (e) {}
    history.replaceState(history.state, '', location.pathname + location.search);
    Module.ccall('kv_open_code', null, ['string'], [code.slice(0, 64)]);
    wake();
  }
  // Another device's progress: #p=CODE opens the panel that asks before taking it.
  function progress() {
    var m = /^#p=([^&]*)/.exec(location.hash);
    if (!m) return;
    var code = m[1];
    try { code = decodeURIComponent(code); } catch (e) {}
    history.replaceState(history.state, '', location.pathname + location.search);
    // The game refuses a longer one itself, with its message.
    Module.ccall('kv_open_progress', null, ['string'], [code.slice(0, 60001)]);
    wake();
  }
  window.addEventListener('hashchange', function () { if (started) { challenge(); progress(); } });

  // PASTE A CODE: the clipboard's text goes the way a progress link's code does. The browser
  // may ask the player first, or refuse; the panel says so then.
  var paste = {
    can: function () {
      return !!(navigator.clipboard && typeof navigator.clipboard.readText === 'function');
    },
    progress: function () {
      function refused() { Module.ccall('kv_paste_refused', null, [], []); wake(); }
      try {
        navigator.clipboard.readText().then(function (text) {
          // A link or a code; the game refuses a longer one itself, with its message.
          Module.ccall('kv_open_progress', null, ['string'], [String(text).slice(0, 61000)]);
          wake();
        }, refused);
      } catch (e) { refused(); }
    }
  };

  function start(files) {
    files.forEach(function (f) { put(f[0], f[1]); });
    var list = '';
    Object.keys(FILES).forEach(function (group) {
      if (Array.isArray(FILES[group])) FILES[group].forEach(function (p) { list += group + ' ' + p + '\n'; });
    });
    put('files.txt', new TextEncoder().encode(list));
    var s = size();
    stats.startedAt = performance.now();
    var ok = Module._kv_start(s[0], s[1], s[2]);
    stats.startTook = performance.now() - stats.startedAt;
    if (!ok) {
      fail('Hra se nemohla spustit · The game could not start');
      return;
    }
    started = true;
    // The system's reduce-motion setting, as it is now and whenever it changes.
    var motion = window.matchMedia ? matchMedia('(prefers-reduced-motion: reduce)') : null;
    if (motion) {
      var follow = function () { Module._kv_reduce_motion(motion.matches ? 1 : 0); wake(); };
      follow();
      if (motion.addEventListener) motion.addEventListener('change', follow);
    }
    history.pushState({ kvelmo: true }, '');
    challenge();
    progress();
    // The first frame now, not at the next animation frame: nothing else is on the canvas yet.
    tick();
    // Once the game runs, the service worker keeps every file for the next visit offline.
    if ('serviceWorker' in navigator) {
      var hadController = !!navigator.serviceWorker.controller;
      navigator.serviceWorker.addEventListener('controllerchange', function () {
        // A new version took over: an untouched page starts it now; a game in play keeps
        // running and the next visit has it.
        if (hadController && !touched) location.reload();
      });
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('kvelmo: no offline copy: ' + e.message);
      });
    }
  }

  window.Module = {
    locateFile: function (name, prefix) { return prefix + (FILES.wire[name] || name); },
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
    onRuntimeInitialized: function () {
      (function run() {
        booting.then(start, function (e) {
          console.error('kvelmo: ' + e.message);
          cannotLoad(browserCzech(), navigator.onLine === false, function () {
            booting = boot();
            run();
          });
        });
      })();
    },
    kvPresent: present,
    kvMirror: mirror,
    kvShare: share,
    kvCopy: copy,
    kvPaste: paste,
    kvKeepAwake: keepAwake,
    kvLeave: leave,
    kvFetchAhead: fetchAhead,
    kvFetchFailed: fetchFailed,
    kvLoadFailed: loadFailed,
    kvWaiting: showWait,
    kvTab: {
      mayWrite: function () { return tab.mine || !tab.locks; },
      claim: function (steal) {
        try {
          localStorage.setItem(WRITER, tab.id);
        } catch (e) {
          // Full: the writer stays as it was named, and this tab writes on.
        }
        tab.seen = writerKey();
        tab.mine = true;
        if (steal && tab.locks) holdLock(true);
        return true;
      },
      writer: function () { return (tab.mine || !tab.locks) && writerKey() === tab.seen; },
    },
    kvDecimal: decimal,
  };

  // For tests and for anyone debugging: the driver's query commands, and the loop's counts.
  window.kvelmo = {
    run: function (line) {
      if (!started) return 'error: the game has not started\n';
      var out = Module.ccall('kv_run', 'string', ['string'], [String(line)]);
      wake();
      return out;
    },
    get started() { return started; },
    // The site's files by group, and a file's bytes as the game gets them (unpacked).
    files: FILES,
    file: get,
    get failed() { return failed; },
    stats: stats,
  };
})();
