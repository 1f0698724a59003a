#pragma once
// The one front end of the window, the page and the driver: it owns the game, the painter,
// the pointer gesture and the panels of the platform's own laid over the game, takes events in
// the game's terms (a key's name, a pointer at a pixel, back, a new size, time) and gives back
// the rectangles of the picture to show.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Gesture.h"
#include "platform/paint/Painter.h"
#include "ui/Describe.h"
#include "ui/Screen.h"

namespace kv {

// A panel of the platform's own over the game (the share panel, the consent card). While it
// is shown it takes every tap, key and back press.
class Overlay {
  public:
    virtual ~Overlay() = default;
    virtual bool shown() const = 0;
    virtual Screen& screen() = 0;
    // Brings its texts up to date and places it for a w x h screen.
    virtual void layout(int w, int h) = 0;
    virtual void tap(float x, float y) = 0;
    // What the back key does to it: as its own close button, or its one way out.
    virtual void back() = 0;
};

// An overlay from a layout file whose buttons run the operations given here. Objects tagged
// "cz" or "en" show in that language only.
class LayoutOverlay : public Overlay {
  public:
    // Throws LayoutError.
    explicit LayoutOverlay(const std::string& layoutFile);

    std::function<bool()> isShown;
    std::function<bool()> czech;
    std::map<std::string, std::function<void()>, std::less<>> operations;
    std::string backOperation;  // run by the back key

    bool shown() const override { return isShown && isShown(); }
    Screen& screen() override { return screen_; }
    void layout(int w, int h) override;
    void tap(float x, float y) override;
    void back() override { run(backOperation); }
    bool run(std::string_view operation);

  private:
    Screen screen_;
};

// A picture for the banner's strip: rows of width * 4 RGBA bytes.
struct Picture {
    const std::uint8_t* rgba = nullptr;
    int width = 0, height = 0;
};

// The house banner, drawn in the room the game's layout leaves for it (the object carrying
// the Banner script): its strip is lent to the room while the game is drawn, so a panel and
// its backdrop lie over it as over the rest of the game.
class BannerStrip {
  public:
    // Throws LayoutError.
    explicit BannerStrip(const std::string& layoutFile);
    // The loaded banner's picture; none while there is no banner to show.
    std::function<const Picture*()> picture;
    std::function<bool()> czech;

    // Where it goes on the game's screen; none when it is not to be drawn.
    Object* room(const Screen& game) const;
    // Puts the strip in the room, for one layout and paint of the game.
    void lend(Object& room);
    // After the game's paint: the picture in the strip's icon, dimmed with the game under a
    // backdrop; then the strip comes back.
    void paintIcon(Painter& painter, const Screen& game, int w, int h);

  private:
    void takeBack();
    Screen screen_;
    std::unique_ptr<Object> strip_;
    Object* lent_ = nullptr;  // the strip, while the room has it
    Object* icon_ = nullptr;
    Object* dim_ = nullptr;
};

class FrontEnd {
  public:
    // setBack tells the game's device whether the back key was pressed in the coming frame.
    FrontEnd(App::Services services, std::string layoutDir, std::function<void(bool)> setBack);

    App& app() { return app_; }
    Device& device() { return device_; }
    // Without a painter (the driver until its first screenshot) nothing is drawn.
    void setPainter(std::unique_ptr<Painter> painter) { painter_ = std::move(painter); }
    Painter* painter() { return painter_.get(); }
    // Later overlays lie over earlier ones.
    void addOverlay(Overlay& overlay) { overlays_.push_back(&overlay); }
    void setBanner(std::unique_ptr<BannerStrip> banner) { banner_ = std::move(banner); }
    // Pixels per point of the display (a high-density screen has more): a tap's slop.
    void setDensity(float pixelsPerPoint) { density_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1; }
    // The system asks for less motion (the page's prefers-reduced-motion); the menu's switch
    // asks for it too.
    void setSystemReducesMotion(bool on) { systemReducesMotion_ = on; }
    // Whether a followed pointer is still held, for a platform that can lose its release.
    std::function<bool(const Gesture::Pointer&)> stillDown;
    // The driver reads the fired triggers itself; elsewhere each draw clears them.
    bool keepTriggers = false;

    // A physical key presses the shown on-screen button of that name, so every rule of a tap
    // holds; the panel on top takes the keys instead.
    bool key(const std::string& name);
    // A tap at the centre of a shown button, of the game or of the overlay on top.
    bool press(Object& button);
    void pointerDown(Gesture::Pointer p, float x, float y);
    void pointerMove(Gesture::Pointer p, float x, float y);
    void pointerUp(Gesture::Pointer p);
    // The platform took the pointer (a system gesture, focus lost): nothing taps.
    void pointerCancel();
    // Another button went down during a press: it no longer taps.
    void pointerInterrupt() { gesture_.interrupt(); }
    void wheel(float x, float y, float pixels);
    // The back key closes the panel on top, as its own close button would. With none open it
    // is the game's back key, unless the platform does not let it leave (`mayLeave` false).
    void back(bool mayLeave = true);
    // The screen changed size, or the platform lost what it showed: the next picture is whole.
    void resized();

    // Time: see App::frameBeforeDue and App::frame.
    double frameBeforeDue(double dt) { return app_.frameBeforeDue(dt); }
    void frame(double dt);
    // Something moves, so the next picture differs.
    bool animating() const;
    // Draws when anything changed (or `force`) and returns the rectangles to show; without a
    // painter it only places the objects.
    std::vector<PixelRect> draw(bool force = false);
    // Whether something moved in the picture the last draw() made: what animating() says until
    // time or input moves on, without a second walk of the screen.
    bool movedAtDraw() const { return wasMoving_; }
    double idleWait() const { return app_.idleWait(); }

    // What is shown now, as assistive technology reads it: the panel of the platform's own on
    // top, else the game's screen.
    Description describe();
    // Keyboard focus, the same in the window and on the page. Tab and Shift+Tab move through
    // the shown buttons (and into the board) in reading order, arrows within a group (the
    // keys, the board, the calendar), Enter and Space press the focused button. A typed letter
    // or Backspace hides the ring, so that Enter sends the row again.
    bool focusKey(const std::string& name);
    // A key of a physical keyboard: the focus keys move or press the focus, the rest go to
    // key(); Enter presses the focused button while the ring shows, else the on-screen Enter.
    bool keyDown(const std::string& name);
    // The focused item of the last description, if the ring shows.
    const Described* focused();
    // Where the ring is in `shown` (a describe() of now), or -1.
    int focusIndex(const Description& shown) const;
    // Puts the focus on an item of describe() (the page's mirror took it).
    void focusOn(std::size_t item);

    // The overlay on top, if one is shown.
    Overlay* topOverlay() const;
    // The game's close button that back presses now; null when no panel is open.
    Object* closeButton() const;

  private:
    void tap(float x, float y);
    // Lays the game out unless it still is as the last draw left it.
    void layoutGame();
    Screen* pointerScreen();
    int width() const { return device_.screenWidth(); }
    int height() const { return device_.screenHeight(); }

    Device& device_;
    SettingsStore& store_;
    App app_;
    std::function<void(bool)> setBack_;
    std::unique_ptr<Painter> painter_;
    std::unique_ptr<BannerStrip> banner_;
    std::vector<Overlay*> overlays_;
    Gesture gesture_;
    float density_ = 1;
    int pressScreen_ = -1;
    bool backPending_ = false;
    bool wasMoving_ = false;
    bool whole_ = true;
    bool laidOut_ = false;  // the game is placed as the last draw placed it
    int laidW_ = 0, laidH_ = 0;
    // The focused object, compared and never followed: it may be gone by now.
    std::uintptr_t focus_ = 0;
    Rect focusRect_;  // a cell's, which has no object of its own
    bool focusShown_ = false, focusDrawn_ = false;
    bool systemReducesMotion_ = false;
    Rect ringDrawn_;
    Description shownNow_;  // what focused() found the focus in
    // Where the focus was before each panel that took it opened.
    std::vector<std::pair<std::uintptr_t, Rect>> returnTo_;
    std::vector<bool> overlayShown_;
    bool bannerShown_ = false;
};

}  // namespace kv
