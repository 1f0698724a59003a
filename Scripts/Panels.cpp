/*
 * Shows and hides the daily board's panels, which share one backdrop. Opening methods hide the
 * panels in their way and closing methods usually hide the backdrop as well, so the order of calls
 * decides whether it stays visible. The calendar's two methods are routines that must be started
 * on a scheduler, as they wait between steps.
 */
#include "Scripts/Panels.h"

#include <utility>

#include "state/Keys.h"
#include "state/Palette.h"

namespace kv {

namespace {
constexpr double kShortWait = 0.01;
}  // namespace

Panels::Panels(Fields f) : stats_(f) {
    backdrop_ = f.one("GameOverPanelBack");
    end_ = f.one("GameOverPanel");
    firstFix_ = f.one("VaskaFix");
    laterFix_ = f.one("SypkaFix");
    help_ = f.one("helpPanel");
    correctExample_ = f.one("help1");
    presentExample_ = f.one("help2");
    menu_ = f.one("menuPanel");
    calendar_ = f.one("Calendar");
    rating_ = f.one("StarPanel");
    rateButton_ = f.one("rateBtn");
    loading_ = f.one("loadingScreen");
    for (std::size_t i = 0; i < starCovers_.size(); ++i)
        starCovers_[i] = f.one("StarIm" + std::to_string(i + 1));
}

void Panels::openHelp(const SettingsStore& store) {
    // Must come first: closeMenu also hides the backdrop, which the lines below show again for the
    // help.
    if (isShown(menu_)) closeMenu();
    setShown(help_, true);
    setShown(backdrop_, true);
    palette::Look look;
    if (store.getInt(keys::b, 0) == 1) look.scheme = palette::Scheme::ColourBlind;
    // The examples' letters are laid out white.
    const Color white = Color::bytes(255, 255, 255, 255);
    for (auto [example, mark] :
         {std::pair{correctExample_, Mark::Correct}, std::pair{presentExample_, Mark::Present}}) {
        setColor(example, palette::of(mark, look));
        // The letter's colour is worked out from the tile's colour, so it follows the chosen
        // scheme.
        setTextColor(example, palette::letterOn(palette::of(mark, look), white));
    }
}

void Panels::closeHelp() {
    setShown(help_, false);
    setShown(backdrop_, false);
}

void Panels::openMenu() {
    setShown(menu_, true);
    setShown(backdrop_, true);
    if (menu_) menu_->fire("open");
    // Hides the statistics alone; closing them would take the backdrop away from the menu.
    stats_.hide();
    setShown(calendar_, false);
}

void Panels::closeMenu() {
    setShown(menu_, false);
    setShown(backdrop_, false);
}

void Panels::openStats(const SettingsStore& store) {
    stats_.open(store, backdrop_, {calendar_, menu_});
}

void Panels::closeStats() {
    stats_.close(backdrop_);
}

Routine Panels::openCalendar() {
    setShown(loading_, true);
    // The wait hands control back, so the loading screen can be drawn before the calendar is
    // shown.
    co_await WaitSeconds{kShortWait};
    // Showing the panel starts the grid the first time and lets the cells on view colour
    // themselves.
    setShown(calendar_, true);
    setShown(backdrop_, true);
    stats_.hide();
    setShown(menu_, false);
    co_await WaitSeconds{kShortWait};
    setShown(loading_, false);
}

Routine Panels::closeCalendar() {
    setShown(loading_, true);
    co_await WaitSeconds{kShortWait};
    setShown(calendar_, false);
    setShown(backdrop_, false);
    co_await WaitSeconds{kShortWait};
    setShown(loading_, false);
}

// The backdrop is left as it was, both here and in closeRate.
void Panels::openRate() {
    setShown(rating_, true);
    if (rating_) rating_->fire("open");
    setShown(menu_, false);
    stats_.hide();
    setShown(calendar_, false);
}

void Panels::closeRate() {
    setShown(rating_, false);
}

void Panels::rate(int stars) {
    // A chosen star shows through: the cover image over it stops drawing.
    for (std::size_t i = 0; i < starCovers_.size(); ++i)
        setImageEnabled(starCovers_[i], static_cast<int>(i) + 1 > stars);
    // With 3 stars the first three covers go, the last two stay and this is false; with 4 it turns
    // true. A later choice replaces an earlier one.
    ratedWell_ = stars >= 4;
    setInteractable(rateButton_, true);
}

void Panels::showEnd() {
    setShown(backdrop_, true);
    setShown(end_, true);
    if (end_) end_->fire("open");
}

void Panels::closeEnd() {
    setShown(backdrop_, false);
    setShown(end_, false);
}

// Player holds back the move to a new day while this is true. The help, menu, statistics and
// calendar do not count.
bool Panels::cardShown() const {
    for (const Object* p : {end_, rating_, firstFix_, laterFix_})
        if (isShown(p)) return true;
    return false;
}

std::optional<std::string> Panels::plainField(std::string_view name) const {
    if (name == "rate") return ratedWell_ ? "1" : "0";
    // Other names go on to the statistics; an empty answer lets Player try its remaining sources.
    return stats_.plainField(name);
}

}  // namespace kv
