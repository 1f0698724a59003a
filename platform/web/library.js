// The page's side of the web backend (linked with --js-library). Whatever the browser refuses
// is caught here: the game carries on without it.
mergeInto(LibraryManager.library, {
  $kvString__deps: ['malloc'],
  $kvString: function (s) {
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    if (p) stringToUTF8(s, p, n);
    return p;
  },

  // A string as malloc'd UTF-8 with a NUL after it; its size (without the NUL) at sizePtr.
  $kvBytes__deps: ['malloc'],
  $kvBytes: function (s, sizePtr) {
    var b = new TextEncoder().encode(s);
    var p = _malloc(b.length + 1);
    if (!p) return 0;
    HEAPU8.set(b, p);
    HEAPU8[p + b.length] = 0;
    HEAPU32[sizePtr >> 2] = b.length;
    return p;
  },
  // A string with a lone surrogate cannot be written as UTF-8 or read back as JSON.
  $kvWellFormed: function (s) {
    return typeof s.isWellFormed === 'function' ? s.isWellFormed()
      : !/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(^|[^\uD800-\uDBFF])[\uDC00-\uDFFF]/.test(s);
  },

  // The C library's reads of the site's files, which live in the module's memory (SiteFs.cpp):
  // the module is linked without a file system.
  fd_read__sig: 'iiiii',
  fd_read: function (fd, iov, iovcnt, pnum) {
    return _kv_fd_read(fd, iov, iovcnt, pnum);
  },
  fd_close__sig: 'ii',
  fd_close: function (fd) {
    return _kv_fd_close(fd);
  },
  fd_seek: function (fd, offsetLow, offsetHigh, whence, newOffset) {
    return _kv_fd_seek(fd, offsetLow, offsetHigh, whence, newOffset);
  },

  kv_storage_usable: function () {
    try {
      localStorage.getItem('kvelmo.version');
      return true;
    } catch (e) {
      return false;
    }
  },
  kv_storage_get__deps: ['$kvBytes', '$kvWellFormed'],
  kv_storage_get: function (key, size) {
    try {
      var v = localStorage.getItem(UTF8ToString(key));
      if (v !== null && !kvWellFormed(v)) {
        HEAPU32[size >> 2] = 0xffffffff;
        return 0;
      }
      return v === null ? 0 : kvBytes(v, size);
    } catch (e) {
      return 0;
    }
  },
  kv_storage_set: function (key, value, size) {
    try {
      var text = new TextDecoder().decode(HEAPU8.subarray(value, value + size));
      localStorage.setItem(UTF8ToString(key), text);
      return true;
    } catch (e) {
      return false;
    }
  },
  kv_storage_remove: function (key) {
    try {
      localStorage.removeItem(UTF8ToString(key));
    } catch (e) {}
  },
  kv_storage_entries__deps: ['$kvBytes', '$kvWellFormed'],
  kv_storage_entries: function (prefix, size) {
    try {
      // No prototype: an entry named "__proto__" is listed like any other.
      var start = UTF8ToString(prefix), out = Object.create(null);
      var names = Object.keys(localStorage);
      for (var i = 0; i < names.length; ++i) {
        var name = names[i];
        if (name.lastIndexOf(start, 0) !== 0 || !kvWellFormed(name)) continue;
        var v = localStorage.getItem(name);
        if (v !== null) out[name.slice(start.length)] = kvWellFormed(v) ? v : null;
      }
      return kvBytes(JSON.stringify(out), size);
    } catch (e) {
      return 0;
    }
  },

  // A throw must never cross into the game: it would unwind the module's stack unseen.
  kv_tab_may_write: function () {
    try {
      return Module.kvTab.mayWrite();
    } catch (e) {
      return false;
    }
  },
  kv_tab_claim: function (steal) {
    try {
      return Module.kvTab.claim(!!steal);
    } catch (e) {
      return false;
    }
  },
  kv_tab_writer: function () {
    try {
      return Module.kvTab.writer();
    } catch (e) {
      return false;
    }
  },

  kv_language__deps: ['$kvString'],
  kv_language: function () {
    var l = (navigator.language || 'en').split(/[-_]/)[0].toLowerCase();
    return kvString(/^[a-z]{2,3}$/.test(l) ? l : 'en');
  },
  kv_decimal_separator__deps: ['$kvString'],
  kv_decimal_separator: function () {
    var s = Module.kvDecimal;
    if (s !== '.' && s !== ',') {
      s = '.';
      try {
        s = (1.5).toLocaleString(navigator.language).indexOf(',') >= 0 ? ',' : '.';
      } catch (e) {}
    }
    return kvString(s);
  },
  kv_keep_awake: function (on) {
    Module.kvKeepAwake(!!on);
  },
  kv_leave: function () {
    Module.kvLeave();
  },

  kv_share_text: function (text) {
    Module.kvShare(UTF8ToString(text));
  },
  kv_copy_text: function (text) {
    Module.kvCopy(UTF8ToString(text));
  },
  kv_can_paste: function () {
    return Module.kvPaste.can() ? 1 : 0;
  },
  kv_paste_progress: function () {
    Module.kvPaste.progress();
  },
  kv_open_address: function (address) {
    try {
      window.open(UTF8ToString(address), '_blank', 'noopener');
    } catch (e) {}
  },

  kv_log: function (error, line) {
    var s = 'kvelmo: ' + UTF8ToString(line);
    if (error) console.error(s);
    else console.debug(s);
  },

  kv_fetch_ahead: function (path) {
    Module.kvFetchAhead(UTF8ToString(path));
  },
  kv_fetch_failed: function (path) {
    try {
      return Module.kvFetchFailed(UTF8ToString(path));
    } catch (e) {
      return 1;
    }
  },
  kv_load_failed: function (czech, offline) {
    try {
      Module.kvLoadFailed(!!czech, !!offline);
    } catch (e) {}
  },
  kv_waiting: function (on) {
    try {
      Module.kvWaiting(!!on);
    } catch (e) {}
  },

  // text: the lines that changed, or null when a description found nothing new (its cost
  // still counts).
  kv_mirror: function (text, ms) {
    try {
      var t0 = performance.now();
      Module.kvMirror(text ? UTF8ToString(text) : null, ms, t0);
    } catch (e) {
      console.error('kvelmo: mirror: ' + e.message);
    }
  },

  kv_present: function (pixels, width, height, x, y, w, h) {
    Module.kvPresent(pixels, width, height, x, y, w, h);
  },
});
