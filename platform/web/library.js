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

  kv_storage_usable: function () {
    try {
      var probe = 'kvelmo.probe';
      localStorage.setItem(probe, '1');
      localStorage.removeItem(probe);
      return true;
    } catch (e) {
      return false;
    }
  },
  kv_storage_get__deps: ['$kvString'],
  kv_storage_get: function (key) {
    try {
      var v = localStorage.getItem(UTF8ToString(key));
      return v === null ? 0 : kvString(v);
    } catch (e) {
      return 0;
    }
  },
  kv_storage_set: function (key, value) {
    try {
      localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return true;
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

  kv_fetch_now__deps: ['malloc'],
  kv_fetch_now: function (path, size) {
    try {
      var xhr = new XMLHttpRequest();
      xhr.open('GET', UTF8ToString(path), false);
      xhr.overrideMimeType('text/plain; charset=x-user-defined');
      xhr.send(null);
      if (xhr.status !== 200) return 0;
      var t = xhr.responseText;
      var p = _malloc(t.length || 1);
      if (!p) return 0;
      for (var i = 0; i < t.length; ++i) HEAPU8[p + i] = t.charCodeAt(i) & 0xff;
      HEAPU32[size >> 2] = t.length;
      return p;
    } catch (e) {
      return 0;
    }
  },
  kv_fetch_ahead: function (path) {
    Module.kvFetchAhead(UTF8ToString(path));
  },

  kv_present: function (pixels, width, height, x, y, w, h) {
    Module.kvPresent(pixels, width, height, x, y, w, h);
  },
});
