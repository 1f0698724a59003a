#pragma once
// The page's side of the web backend, written in JavaScript (library.js). Every function
// catches what the browser throws, so a refusal never reaches the game as an exception.
#include <cstddef>

extern "C" {
// localStorage. get: a malloc'd copy of the value in UTF-8 (with a NUL after it) and its size,
// or null when absent or unreadable; for a value that is not well-formed text (which UTF-8
// cannot hold), null with the size SIZE_MAX.
char* kv_storage_get(const char* key, std::size_t* size);
// `size` bytes of UTF-8 (any that are not become U+FFFD); false when the browser refused the
// write (storage full, or turned off).
bool kv_storage_set(const char* key, const char* value, std::size_t size);
void kv_storage_remove(const char* key);
// Whether localStorage can be read at all.
bool kv_storage_usable();
// Every entry whose name starts with `prefix`, as one JSON object from the rest of the name to
// the value (null for a value that is not well-formed text); names that are not are left out.
// malloc'd, with its size.
char* kv_storage_entries(const char* prefix, std::size_t* size);

// Which tab writes the store. may_write: this one holds the store's lock (or the browser has
// no locks, and the tab opened last writes). claim: becomes the writer, taking the lock from
// another tab when `steal`; false when storage cannot be had at all. writer: still the
// writer, no other tab having claimed since.
bool kv_tab_may_write();
bool kv_tab_claim(bool steal);
bool kv_tab_writer();

// navigator.language's primary subtag, lower case ("cs", "en"); a malloc'd string.
char* kv_language();
// The culture's decimal separator, "." or ","; a malloc'd string.
char* kv_decimal_separator();
void kv_keep_awake(bool on);
// The page cannot close itself: it goes back to whatever came before it.
void kv_leave();

void kv_share_text(const char* text);
void kv_copy_text(const char* text);
// Whether the browser offers to read the clipboard, and reading it for a progress code: the
// text arrives through kv_open_progress, a refusal through kv_paste_refused.
int kv_can_paste();
void kv_paste_progress();
void kv_open_address(const char* address);

void kv_log(int error, const char* line);

// Asks the page to fetch a file ahead; it arrives through kv_put_file. Asking again for one
// on its way does nothing; for one that failed, fetches it again.
void kv_fetch_ahead(const char* path);
// 0 while a file is on its way or here; 1 when its fetches failed; 2 when they failed offline.
int kv_fetch_failed(const char* path);
// The game cannot go on without files that failed: the page says so, in Czech or English,
// with a button that fetches them again.
void kv_load_failed(bool czech, bool offline);
// The game waits for files a screen needs (a short wait shows on the page), or no longer.
void kv_waiting(bool on);

// What changed on the screen for the page's accessible mirror (Page::mirror tells the lines),
// or null when a description found nothing new; `ms` is what making it cost.
void kv_mirror(const char* text, double ms);
// Shows the frame's pixels (RGBA rows) on the canvas; only the rectangle x, y, w, h changed.
void kv_present(const unsigned char* pixels, int width, int height, int x, int y, int w, int h);
}
