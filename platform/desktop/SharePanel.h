#pragma once
// A desktop has no share sheet: shared text is shown in a small panel over the game with a
// button that copies it to the clipboard.
#include <functional>
#include <string>

#include "platform/Share.h"
#include "ui/Screen.h"

namespace kv {

class SharePanel : public ShareSheet, public Browser {
  public:
    using Sink = std::function<void(std::string_view)>;
    // `layoutFile` is layouts/share_sheet.json. Throws LayoutError when it is malformed.
    SharePanel(const std::string& layoutFile, Sink clipboard, Sink browser);

    void shareText(std::string_view text) override;
    void copyToClipboard(std::string_view text) override { clipboard_(text); }
    void open(std::string_view address) override { browser_(address); }

    bool shown() const { return shown_; }
    void close();
    // The panel is modal: while it is shown it takes every tap. Returns true when it did.
    bool tap(float x, float y);
    // The labels follow the language of the shared text's reader.
    void setLanguage(bool czech);
    // The panel follows the game's theme ("dark" of the store).
    void setDark(bool dark);

    Screen& screen() { return screen_; }
    void layout(int w, int h);
    const std::string& text() const { return text_; }

  private:
    void showBody();
    void refresh();
    Sink clipboard_, browser_;
    Screen screen_;
    Object* panel_ = nullptr;
    Object* title_ = nullptr;
    Object* body_ = nullptr;
    Object* copyText_ = nullptr;
    Object* copy_ = nullptr;
    Object* background_ = nullptr;
    Object* closeIcon_ = nullptr;
    std::string text_;
    bool shown_ = false;
    bool czech_ = false;
    bool dark_ = false;
    double copiedAt_ = -1;  // screen time of the last copy, while its label says so
};

}  // namespace kv
