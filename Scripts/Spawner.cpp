/*
 * Builds the calendar's cells in a coroutine and then pages through them by showing and hiding,
 * without making them again. Start prepares the texts and the loading state and launches Build,
 * which appends the cells in day order, so child i of the grid is day i + 1. LoadWords and
 * showPage depend on that order to turn a year into a range of children. The page buttons arrive
 * through YearButton and call, move the shared year rok and redraw after a short wait. Update
 * keeps the theme current and, once ano is set, tomorrow's countdown.
 */
#include "Scripts/Spawner.h"

#include <algorithm>

#include "Scripts/Calendar.h"
#include "Scripts/Player.h"
#include "state/Keys.h"
#include "state/Language.h"

namespace kv {

namespace {
constexpr int kFirstYear = 2022;
constexpr int kBatch = 20;

const char* const kMonthsCz[] = {"Leden",    "Únor",  "Březen", "Duben", "Květen",   "Červen",
                                 "Červenec", "Srpen", "Září",   "Říjen", "Listopad", "Prosinec"};
const char* const kMonthsEn[] = {"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};
const char* const kWeekdaysCz[] = {"Po", "Út", "St", "Čt", "Pá", "So", "Ne"};
const char* const kWeekdaysEn[] = {"M", "T", "W", "T", "F", "S", "S"};

// Monday 0 to Sunday 6; 1 January 1970 was a Thursday.
int weekday(const DateTime& d) {
    // C++ gives a negative remainder for days before 1970, so 7 is added before the final modulo.
    // The 3 puts day 0 on Thursday. For 1 January 2022, day 18993, the remainder is 2 and (2 + 7 +
    // 3) % 7 = 5, a Saturday.
    return static_cast<int>(((d.daysSinceEpoch() % 7) + 7 + 3) % 7);
}

bool darkTheme(SettingsStore& store) {
    return store.getInt(keys::dark, 0) == 1;
}

// The panel's own texts: the headings, the initials, the close button.
Color inkOf(bool dark) {
    return dark ? Color::bytes(255, 255, 255, 255) : Color::bytes(30, 30, 30, 255);
}
}  // namespace

Spawner::Spawner(ScreenContext& ctx) : ctx_(ctx) {
    wantsUpdate = true;
}

void Spawner::bind(Binder& layout) {
    loadingScreen = layout.object("loadingScreen");
    table = layout.object("table");
    calYear = layout.object("calYear");
    prev = layout.object("prev");
    next = layout.object("next");
    todayText = layout.object("todayText");
    suggestText = layout.object("suggestText");
    loadingText = layout.object("loadingText");
    background = layout.object("background");
    weekdays = layout.object("weekdays");
    closeIcon = layout.object("closeIcon");
    dayTemplate = layout.text("dayTemplate");
    nightTemplate = layout.text("nightTemplate");
    monthTemplate = layout.text("monthTemplate");
}

Player* Spawner::game() const {
    // Null when the screen's controller is not a Player, so callers test the result before asking
    // for the countdown.
    return dynamic_cast<Player*>(ctx_.screen.controller);
}

DateTime Spawner::today() const {
    return ctx_.platform.clock.now();
}

// Leap years come out of the date arithmetic: yearBase(2023) is 365, and yearBase(2025) is 365 +
// 365 + 366 = 1096.
int Spawner::yearBase(int year) {
    return static_cast<int>(DateTime{year, 1, 1}.daysSinceEpoch() -
                            DateTime{kFirstYear, 1, 1}.daysSinceEpoch());
}

std::string Spawner::dateOf(int day) {
    // Day numbers start at 1, hence the minus one: day 1 gives "1.1.2022" and day 366 gives
    // "1.1.2023".
    DateTime d = DateTime{kFirstYear, 1, 1}.addDays(day - 1);
    return std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year);
}

void Spawner::setYearLabel() {
    setText(calYear, std::to_string(rok));
}

void Spawner::Start() {
    const bool cz = language::playsCzech(ctx_.platform.store);
    setText(todayText, cz ? "DNEŠNÍ SLOVO" : "TODAY'S WORD");
    setText(suggestText, cz ? "NAVRHNOUT SLOVO" : "SUGGEST A WORD");
    setText(loadingText, cz ? "Načítání…" : "Loading…");
    if (weekdays)
        for (std::size_t i = 0; i < 7; ++i)
            setText(weekdays->child(i), cz ? kWeekdaysCz[i] : kWeekdaysEn[i]);

    player = ctx_.screen.findWithTag("Player");
    rok = today().year;
    setYearLabel();
    // Stays false until Build has finished, which keeps OnEnable from scrolling and Update from
    // touching the countdown in a half-built grid.
    ano = false;
    scrollObj_ = ctx_.screen.findWithTag("Scroll");
    // rect and slider point into parts held by the tagged objects, so they are valid only as long
    // as those objects keep them. Either is null when the object or its part is absent.
    rect = scrollObj_ && scrollObj_->scroll ? &*scrollObj_->scroll : nullptr;
    // Scrolling stays off while cells are being added; Build turns it back on at its end.
    setScrollEnabled(scrollObj_, false);
    if (object->grid) {
        object->grid->fitHeight = true;
        object->grid->enabled = true;
    }
    sliderObj = ctx_.screen.findWithTag("SliderWords");
    slider = sliderObj && sliderObj->slider ? &*sliderObj->slider : nullptr;
    setSliderValue(sliderObj, 0);
    setScale(sliderObj, {1, 1});
    setShown(loadingText, true);
    ctx_.scheduler.start(Build());
}

void Spawner::OnEnable() {
    followTheme();
    if (ano) scrollToEnd();
    if (table) table->fire("open");
}

void Spawner::followTheme() {
    const bool dark = darkTheme(ctx_.platform.store);
    // The cached theme makes the per-frame call from Update cheap: a repaint happens only on a
    // change. Its initial -1 matches neither theme, so the first call always paints.
    if (cellsDark_ == (dark ? 1 : 0)) return;
    cellsDark_ = dark ? 1 : 0;
    setColor(background, dark ? Color::bytes(40, 40, 40, 255) : Color::bytes(255, 255, 255, 255));
    const Color ink = inkOf(dark);
    setTextColor(closeIcon, ink);
    if (weekdays)
        for (auto& w : weekdays->children)
            setTextColor(w.get(), ink);
    auto it = ctx_.screen.templates.find(dark ? nightTemplate : dayTemplate);
    if (it == ctx_.screen.templates.end()) return;
    // Cells are recoloured in place, so their day numbers and their places in the grid survive a
    // change of theme. Children without a Calendar script get only their heading's colour.
    for (auto& c : object->children) {
        if (Object* heading = c->child("Month")) setTextColor(heading, ink);
        auto* day = c->script<Calendar>();
        if (!day) continue;
        day->takeLook(*it->second);
        // A day played shows its state again over the theme's look.
        if (c->activeInHierarchy()) day->OnEnable();
    }
}

void Spawner::scrollToEnd() {
    // Far below its end: the scroll view settles the page at its last row.
    setScrollOffset(scrollObj_, 1e6f);
}

void Spawner::headMonth(Object& cell, DateTime date, int column) {
    auto it = ctx_.screen.templates.find(monthTemplate);
    if (it == ctx_.screen.templates.end() || !object->grid) return;
    // The heading is a child of the month's first cell, not of the grid. As a grid child it would
    // shift every later index and break the link between child and day.
    Object* heading = ctx_.screen.instantiate(monthTemplate, cell);
    if (!heading) return;
    const GridLayout& g = *object->grid;
    // Over the grid's first column, whichever column the first day falls in.
    heading->anchor = {0, 0, 0, 0};
    // The offset starts from the cell, so it steps back one cell plus one gap for each column. A
    // month starting on Saturday, column 5, moves its heading left by five such steps.
    heading->position = {
        heading->size.x / 2 - static_cast<float>(column) * (g.cell.x + g.spacing.x),
        heading->size.y / 2 + g.spacing.y};
    const bool cz = language::playsCzech(ctx_.platform.store);
    setText(heading, std::string(cz ? kMonthsCz[date.month - 1] : kMonthsEn[date.month - 1]) + " " +
                         std::to_string(date.year));
    setTextColor(heading, inkOf(darkTheme(ctx_.platform.store)));
    cell.gridBreak = heading->size.y + g.spacing.y;
}

Routine Spawner::Build() {
    co_await WaitSeconds{0.15};
    // slovo2 becomes the number of cells, tomorrow's included. On 1 March 2023 it is 365 + 60 + 1
    // = 426: cell 425 is that day and cell 426 the locked one. Outside the accepted years it keeps
    // its initial 0 and the loop below makes nothing.
    const DateTime now = today();
    // Before the first day there is nothing to offer, and far past it the clock is wrong.
    if (now.year >= kFirstYear && now.year <= kLastYear)
        slovo2 = yearBase(now.year) + now.dayOfYear() + 1;
    if (slider) slider->max = static_cast<float>(slovo2);
    Player* p = game();
    const DateTime first{kFirstYear, 1, 1};
    for (int i = 1; i <= slovo2; ++i) {
        setSliderValue(sliderObj, static_cast<float>(i));
        // Read again for each cell because the theme can change while the coroutine waits between
        // batches.
        const bool dark = darkTheme(ctx_.platform.store);
        Object* cell = ctx_.screen.instantiate(dark ? nightTemplate : dayTemplate, *object);
        if (!cell) break;  // a layout without the template: no calendar, and no crash
        cellsDark_ = dark ? 1 : 0;
        setLabel(cell, std::to_string(i));
        // A week to a row, Monday first, and each month under its heading.
        const DateTime when = first.addDays(i - 1);
        cell->gridColumn = weekday(when);
        if (when.day == 1) headMonth(*cell, when, cell->gridColumn);
        // The cell keeps its day as a number; tomorrow's is no day to open.
        if (auto* day = cell->script<Calendar>()) day->day = i != slovo2 ? i : 0;
        setInteractable(cell, true);
        cell->scale = {1, 1};
        b = dateOf(i);
        if (i != slovo2) {
            if (Object* date = cell->child("Date")) setText(date, b);
        } else {
            // Tomorrow's cell shows the countdown in place of its number and can't be pressed.
            // Update refreshes this label later through objLast; without a Player the label is
            // empty.
            objLast = cell;
            setLabel(cell, p ? p->countdownText() : "");
            setInteractable(cell, false);
            if (Object* clock = cell->child("Clock")) {
                setShown(clock, true);
                setImageEnabled(clock, true);
            }
        }
        // Gives control back after every 20 cells, so the screen isn't held up for the whole
        // build.
        if (i % kBatch == 0) co_await WaitSeconds{extraShortWait};
    }
    LoadWords();
    scrollToEnd();
    setScale(sliderObj, {0, 0});
    setShown(loadingText, false);
    setScrollEnabled(scrollObj_, true);
    co_await EndOfFrame{};
    // Set only after the page is shown and a frame has ended; from here OnEnable may scroll and
    // Update may write the countdown.
    ano = true;
    // An empty calendar has no earlier pages either.
    if (rok >= kFirstYear + 1 && slovo2 > 0) setShown(prev, true);
}

void Spawner::LoadWords() {
    const auto n = static_cast<long>(object->children.size());
    const long d = today().dayOfYear();
    // Counts back from the end over this year's days and tomorrow. With 426 cells on 1 March 2023,
    // d is 60 and indices 425 down to 365 are shown, the last being 1 January. The i >= 0 test
    // covers a grid with fewer cells.
    for (long i = n - 1; i >= 0 && i >= n - (d + 1); --i)
        setShown(object->children[static_cast<std::size_t>(i)].get(), true);
}

void Spawner::hideAll() {
    for (auto& c : object->children)
        setShown(c.get(), false);
}

// A past year's page is its block of cells; cells not made yet (a clock set back) are not
// there to show.
void Spawner::showPage(int year) {
    // Everything is hidden first, since the code below only shows cells and would otherwise leave
    // the former page visible.
    hideAll();
    scrollToEnd();
    // The current year ends at tomorrow's cell rather than at a year's full length, so LoadWords
    // handles it.
    if (year >= today().year) {
        LoadWords();
        return;
    }
    const std::size_t n = object->children.size();
    // The base of a year is also the index of its 1 January: 2023 covers indices 365 to 729.
    // Clamping at 0 comes before the cast, as a negative number would turn into a huge unsigned
    // one.
    const auto first = static_cast<std::size_t>(std::max(0, yearBase(year)));
    const auto end = std::min(n, static_cast<std::size_t>(std::max(0, yearBase(year + 1))));
    for (std::size_t i = first; i < end; ++i)
        setShown(object->children[i].get(), true);
}

void Spawner::PrevWords() {
    ctx_.scheduler.start(PrevWordsC());
}

void Spawner::NextWords() {
    ctx_.scheduler.start(NextWordsC());
}

Routine Spawner::PrevWordsC() {
    // Stops at the first year and does nothing while the grid has no cells.
    if (rok <= kFirstYear || object->children.empty()) co_return;
    --rok;
    setYearLabel();
    setShown(next, true);
    setShown(loadingScreen, true);
    // rok, the label and the loading screen change before the wait, the cells after it.
    co_await WaitSeconds{shortWait};
    // A second press during the wait has moved `rok` on: the page follows the label.
    if (rok == kFirstYear) setShown(prev, false);
    showPage(rok);
    setShown(loadingScreen, false);
}

Routine Spawner::NextWordsC() {
    if (rok >= today().year) co_return;
    ++rok;
    setYearLabel();
    setShown(prev, true);
    setShown(loadingScreen, true);
    co_await WaitSeconds{shortWait};
    showPage(rok);
    // Tested after the wait, on the year rok holds by then, so the button goes away only when the
    // current year is reached.
    if (rok >= today().year) setShown(next, false);
    setShown(loadingScreen, false);
}

void Spawner::Update() {
    followTheme();
    // On a past year's page tomorrow's cell is hidden, so the countdown text isn't rebuilt there.
    if (!ano || !objLast || !objLast->activeInHierarchy()) return;
    if (Player* p = game()) setLabel(objLast, p->countdownText());
}

// The result tells the caller whether the name was recognised; YearButton passes it on.
bool Spawner::call(std::string_view operation) {
    if (operation == "PrevWords")
        PrevWords();
    else if (operation == "NextWords")
        NextWords();
    else if (operation == "LoadWords")
        LoadWords();
    else
        return false;
    return true;
}

Object* Spawner::boundObject(std::string_view field) const {
    if (field == "loadingScreen") return loadingScreen;
    if (field == "table") return table;
    if (field == "player") return player;
    if (field == "objLast") return objLast;
    // Both names lead to the object that carries the slider, as a Slider itself is not an Object;
    // "rect" is answered the same way with the scroll object.
    if (field == "sliderObj" || field == "slider") return sliderObj;
    if (field == "rect") return scrollObj_;
    if (field == "calYear") return calYear;
    if (field == "prev") return prev;
    if (field == "next") return next;
    if (field == "closeIcon") return closeIcon;
    // The initials one by one: weekdays[0] is Monday's.
    if (weekdays && field.size() == 11 && field.substr(0, 9) == "weekdays[" && field[10] == ']' &&
        field[9] >= '0' && field[9] <= '6')
        return weekdays->child(static_cast<std::size_t>(field[9] - '0'));
    return nullptr;
}

std::optional<std::string> Spawner::plainField(std::string_view field) const {
    if (field == "slovo2") return std::to_string(slovo2);
    if (field == "rok") return std::to_string(rok);
    if (field == "ano") return ano ? "1" : "0";
    if (field == "b") return b;
    if (field == "dayTemplate") return dayTemplate;
    if (field == "nightTemplate") return nightTemplate;
    // Cut to a whole number, with "none" when there is no scroll view.
    if (field == "offset") return rect ? std::to_string(static_cast<int>(rect->offset)) : "none";
    if (field == "maxOffset")
        return rect ? std::to_string(static_cast<int>(rect->maxOffset)) : "none";
    return std::nullopt;
}

bool YearButton::call(std::string_view operation) {
    // The grid is looked up on the first press and remembered. If none is found the call returns
    // false, and the next press searches again.
    if (!spawner_)
        ctx_.screen.forEach([&](Object& o) {
            if (!spawner_) spawner_ = o.script<Spawner>();
        });
    return spawner_ && spawner_->call(operation);
}

}  // namespace kv
