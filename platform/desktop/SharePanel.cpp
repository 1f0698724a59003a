/*
 * Shows shared text in a modal panel and passes it to the clipboard sink when the copy button is
 * tapped. The constructor loads the layout and keeps pointers into its object tree; shareText()
 * stores the text and has showBody() turn it into rows, lines of grid emoji becoming coloured
 * squares. refresh() sets labels and colours from the language, the theme and the time since the
 * last copy, so layout() calls it again as screen time passes.
 */
#include "platform/desktop/SharePanel.h"

#include <algorithm>

#include "state/Palette.h"
#include "ui/Edit.h"
#include "ui/Layout.h"

namespace kv {

SharePanel::SharePanel(const std::string& layoutFile, Sink clipboard, Sink browser)
    : clipboard_(std::move(clipboard)), browser_(std::move(browser)) {
    LoadedLayout l = loadLayout(layoutFile, nullptr);
    panel_ = l.binder->object("panel");
    title_ = l.binder->object("title");
    body_ = l.binder->object("body");
    copyText_ = l.binder->object("copyText");
    copy_ = l.binder->object("copy");
    background_ = l.binder->object("background");
    closeIcon_ = l.binder->object("closeIcon");
    l.binder->finish();
    screen_.root = std::move(l.root);
    // The objects point at this panel's own screen_, so the panel must stay at one address for as
    // long as they live.
    screen_.forEach([this](Object& o) { o.screen = &screen_; });
    setLanguage(false);
}

namespace {

constexpr double kCopiedMoment = 1.2;  // the "copied" animation runs a little longer

}  // namespace

void SharePanel::setLanguage(bool czech) {
    czech_ = czech;
    refresh();
}

// The colours of the body are fixed when showBody() builds it, so a visible body is built again. A
// hidden one can wait, as shareText() rebuilds it anyway.
void SharePanel::setDark(bool dark) {
    if (dark_ != dark) {
        dark_ = dark;
        if (shown_) showBody();
    }
    refresh();
}

void SharePanel::refresh() {
    setText(title_, czech_ ? "Sdílet" : "Share");
    // A negative copiedAt_ means nothing was copied. After a copy at time 10.0 the label reads
    // COPIED until 11.2, then changes back at the next refresh().
    bool copied = copiedAt_ >= 0 && screen_.time - copiedAt_ < kCopiedMoment;
    setText(copyText_,
            copied ? (czech_ ? "ZKOPÍROVÁNO" : "COPIED") : (czech_ ? "KOPÍROVAT" : "COPY"));
    const Color ink = dark_ ? Color::bytes(255, 255, 255, 255) : Color::bytes(0, 0, 0, 255);
    setColor(background_, dark_ ? Color::bytes(40, 40, 40, 255) : Color::bytes(245, 245, 245, 255));
    setColor(title_, ink);
    setColor(closeIcon_, ink);
}

void SharePanel::shareText(std::string_view text) {
    // The clipboard is the game's to fill: an invitation goes to the sheet alone.
    text_ = std::string(text);
    // Otherwise a new text shared within that moment would open with its button already saying
    // COPIED.
    copiedAt_ = -1;
    refresh();
    showBody();
    shown_ = true;
    panel_->fire("open");
    screen_.fired.clear();
    screen_.dirty = true;
}

namespace {

// The emoji of a result grid, drawn as squares of their colour: the desktop's fonts have no
// colour emoji. The black and white squares are shaded so both stand out from the panel in
// either theme.
struct Square {
    const char* utf8;
    Color onDark, onLight;
};
const Square kSquares[] = {
    {"\U0001F7E9", palette::of(Mark::Correct, {}), palette::of(Mark::Correct, {})},
    {"\U0001F7E8", palette::of(Mark::Present, {}), palette::of(Mark::Present, {})},
    {"\u2B1B", Color::bytes(120, 120, 120, 255), Color::bytes(58, 58, 58, 255)},
    {"\u2B1C", Color::bytes(235, 235, 235, 255), Color::bytes(150, 150, 150, 255)},
};

// The squares of a line made only of grid emoji; empty for any other line.
std::vector<Color> squaresOf(const std::string& line, bool dark) {
    std::vector<Color> out;
    for (std::size_t i = 0; i < line.size();) {
        bool matched = false;
        for (const Square& q : kSquares) {
            std::string_view u(q.utf8);
            if (line.compare(i, u.size(), u) == 0) {
                out.push_back(dark ? q.onDark : q.onLight);
                // Steps by bytes, not characters: the coloured squares take four bytes in UTF-8,
                // the black and white ones three.
                i += u.size();
                matched = true;
                break;
            }
        }
        // One foreign byte makes the whole line text: five squares give five colours, but the same
        // five with a space after them give none.
        if (!matched) return {};
    }
    return out;
}

// y counts down from the top of the parent, while position counts up and refers to the centre: y 0
// and height 28 give -14.
std::unique_ptr<Object> placed(float y, float w, float h) {
    auto o = std::make_unique<Object>();
    o->anchor = {0.5f, 0, 0.5f, 0};
    o->position = {0, -(y + h / 2)};
    o->size = {w, h};
    return o;
}

}  // namespace

void SharePanel::showBody() {
    body_->children.clear();
    const float lineH = 28, cell = 30, gap = 4;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = text_.find('\n', start);
        // On the last line nl is npos and the count is huge, which substr cuts at the end of the
        // text. A final line break therefore adds an empty line.
        lines.push_back(text_.substr(start, nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    float total = 0;
    for (const auto& l : lines)
        total += squaresOf(l, dark_).empty() ? lineH : cell + gap;
    // Centres the rows: two text lines and three grid lines need 2 * 28 + 3 * 34 = 158, so a body
    // 300 high starts them at 71. Text too tall for the body starts at the top.
    float y = std::max(0.0f, (body_->size.y - total) / 2);
    for (const auto& l : lines) {
        auto squares = squaresOf(l, dark_);
        // An empty line has no squares either, so it lands here and keeps its height as a blank
        // row.
        if (squares.empty()) {
            auto t = placed(y, body_->size.x, lineH);
            t->text = Text{};
            t->text->value = l;
            t->text->size = 20;
            t->text->color = dark_ ? Color::bytes(255, 255, 255, 255) : Color::bytes(0, 0, 0, 255);
            body_->addChild(std::move(t));
            y += lineH;
            continue;
        }
        // The last cell has no gap after it: five cells take 5 * 34 - 4 = 166, with their centres
        // at 15, 49, 83, 117 and 151.
        float w = static_cast<float>(squares.size()) * (cell + gap) - gap;
        auto row = placed(y, w, cell);
        for (std::size_t i = 0; i < squares.size(); ++i) {
            auto c = std::make_unique<Object>();
            c->anchor = {0, 0.5f, 0, 0.5f};
            c->position = {static_cast<float>(i) * (cell + gap) + cell / 2, 0};
            c->size = {cell, cell};
            c->image = Image{};
            c->image->color = squares[i];
            c->image->shape = "rounded";
            c->image->radius = 4;
            c->image->raycast = false;
            row->addChild(std::move(c));
        }
        body_->addChild(std::move(row));
        y += cell + gap;
    }
}

void SharePanel::close() {
    shown_ = false;
    screen_.dirty = true;
}

void SharePanel::layout(int w, int h) {
    refresh();
    layoutScreen(screen_, static_cast<float>(w), static_cast<float>(h));
}

bool SharePanel::tap(float x, float y) {
    if (!shown_) return false;
    Object* hit = screen_.buttonAt(x, y);
    if (hit && hit->button->onClick == "CopyShared") {
        // Hands over the text as it was shared, emoji included, not the rows drawn from it.
        clipboard_(text_);
        // Must be set before refresh(), which compares it with the screen time to choose the
        // label.
        copiedAt_ = screen_.time;
        if (copy_) copy_->fire("copied");  // keeps the window drawing through the moment
        screen_.fired.clear();
        refresh();
    } else if (hit && hit->button->onClick == "CloseShared") {
        close();
    }
    return true;
}

}  // namespace kv
