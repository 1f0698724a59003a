#pragma once
// The page's side of the web backend, written in JavaScript (library.js). Every function
// catches what the browser throws, so a refusal never reaches the game as an exception.
#include <cstddef>

extern "C" {
// localStorage. get: a malloc'd copy of the value, or null when absent or unreadable.
char* kv_storage_get(const char* key);
// false when the browser refused the write (storage full, or turned off).
bool kv_storage_set(const char* key, const char* value);
bool kv_storage_usable();

// navigator.language's primary subtag, lower case ("cs", "en"); a malloc'd string.
char* kv_language();
// The culture's decimal separator, "." or ","; a malloc'd string.
char* kv_decimal_separator();
void kv_keep_awake(bool on);
// The page cannot close itself: it goes back to whatever came before it.
void kv_leave();

void kv_share_text(const char* text);
void kv_copy_text(const char* text);
void kv_open_address(const char* address);

void kv_log(int error, const char* line);

// A file of the site fetched while the game waits (a synchronous request, for a file the page
// has not fetched ahead): a malloc'd buffer and its size, or null.
unsigned char* kv_fetch_now(const char* path, std::size_t* size);
// Asks the page to fetch a file ahead; it arrives through kv_put_file.
void kv_fetch_ahead(const char* path);

// Shows the frame's pixels (RGBA rows) on the canvas; only the rectangle x, y, w, h changed.
void kv_present(const unsigned char* pixels, int width, int height, int x, int y, int w, int h);
}
