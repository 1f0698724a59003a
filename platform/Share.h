#pragma once
#include <string>
#include <string_view>

namespace kv {

// The share sheet for plain text, and the system clipboard.
class ShareSheet {
  public:
    virtual ~ShareSheet() = default;
    virtual void shareText(std::string_view text) = 0;
    virtual void copyToClipboard(std::string_view text) = 0;
    // Where the platform lets the game read the clipboard (the desktop), its text.
    virtual bool canPaste() const { return false; }
    virtual std::string pasteText() { return {}; }
    // Where reading it takes a while (the page asks the browser, which may ask the player),
    // the text comes back later, as a progress link's code does, or a refusal is said.
    virtual bool pastesLater() const { return false; }
    virtual void pasteLater() {}
};

// Opening an address in the system's browser or store app.
class Browser {
  public:
    virtual ~Browser() = default;
    virtual void open(std::string_view address) = 0;
};

}  // namespace kv
