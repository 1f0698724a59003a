/*
 * Drives the game without a window: it reads one command per line, runs it against the game on
 * virtual time and prints the answer. A Session owns fake or recording services, the store and the
 * front end built over them, so a command can change what the game meets next or show what it did.
 * A line goes from runDriver through Session::run to Session::dispatch, which looks it up in
 * kCommands and calls a handler of the session or hands it to the shared Console. Time moves only
 * through step, which the wait and frame commands call. Errors go out through the console, where
 * StreamOut notes them for the strict exit code.
 */
#include "app/Driver.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

#include "Scripts/Settings.h"
#include "app/App.h"
#include "app/Console.h"
#include "app/FrontEnd.h"
#include "platform/core/FileResources.h"
#include "platform/core/MemoryStore.h"
#include "platform/desktop/Png.h"
#include "platform/desktop/SqliteStore.h"
#include "platform/headless/Headless.h"
#include "platform/headless/Services.h"
#include "platform/paint/Painter.h"
#include "state/Format.h"
#include "state/Screens.h"
#include "state/Utf8.h"

namespace kv {

namespace {

// True only when the whole text is one finite number: "1.5" passes, while "1.5s" stops before the
// s, and " 1.5" fails since from_chars skips no blanks. It reads "inf" and "nan" as numbers, which
// is why isfinite is tested too. On false, out may already hold a partial result, so use it only
// after true.
bool parseDouble(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Declared ahead because Command holds a pointer to a member of Session, while the table needs the
// finished class.
class Session;

// One row of kCommands. When run is set, args and help must be real strings, since dispatch and
// helpText read their first character; a row with a null run leaves both null and takes them from
// the console's table.
struct Command {
    const char* name;
    const char* args;  // as --help shows them; "" when it takes none
    const char* help;  // "": listed with the next command, on its line; a line break continues
    // Null: the console's command of that name, which the web page answers too.
    void (Session::*run)(const std::string& arg);
};

// A store that cannot be written is tried again at most this often (KVELMO_STORE_RETRY, in
// seconds): runs that fill a disk on purpose need not wait the window's two seconds.
SqliteStore::Options storeOptions() {
    SqliteStore::Options o;
    double seconds = 0;
    // Unset, unreadable, negative or above an hour, the variable is ignored and the store's own
    // default stays. Zero is accepted.
    if (const char* v = std::getenv("KVELMO_STORE_RETRY");
        v && parseDouble(v, seconds) && seconds >= 0 && seconds <= 3600)
        o.retryEvery = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds));
    return o;
}

// Holds one run of the driver. The order of the members matters: they are built from the top down
// and destroyed in reverse, so the store outlives the front end and the console that work on it.
class Session {
  public:
    Session(const DriverOptions& o, std::ostream& out, std::ostream& err)
        : out_(out),
          err_(err),
          resources_(o.dataDir),
          random_(20220101u),
          clock_(elapsed_),
          dataDir_(o.dataDir),
          layoutDir_(o.layoutDir) {
        // The store comes first, because both the front end and the console are built from
        // *store_.
        if (o.storePath.empty()) {
            store_ = std::make_unique<MemoryStore>();
        } else {
            store_ = SqliteStore::open(o.storePath, err, storeOptions());
        }
        // The front end works on the session's own services, which the handlers below keep access
        // to. That is how consent, ads-error or clock reach the running game.
        front_ = std::make_unique<FrontEnd>(
            App::Services{*store_, clock_, device_, resources_, log_, random_, share_, share_,
                          &notifications_, &consent_, &ads_},
            o.layoutDir, [this](bool on) { device_.setBack(on); });
        front_->keepTriggers = true;
        app_ = &front_->app();
        // Runs before console_ exists, so nothing in it may call error(); it reports to err_
        // instead.
        addConsentCard(o.layoutDir + "/consent.json");
        console_ = std::make_unique<Console>(*app_, *store_, consoleOut_);
        // These hooks capture this, and the console refers to members of the session, so a Session
        // must stay where it was built.
        console_->takeLog = [this] { return log_.take(); };
        console_->describeShown = [this] { return front_->describe(); };
        console_->focusedItem = [this] { return front_->focused(); };
        console_->keyDown = [this](const std::string& k) { return front_->keyDown(k); };
    }

    // false: stop reading.
    bool run(const std::string& line) {
        // The first word is the command, and the rest of the line is its argument. Only one blank
        // between them is dropped, so that a text may begin with blanks: "ads-error  no ad" with
        // two blanks gives the argument " no ad".
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        std::string rest;
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        // Blank lines and lines whose first word starts with # are skipped, so a script can carry
        // notes.
        if (cmd.empty() || cmd[0] == '#') return true;
        // These two errors end the run with exit code 2, since the game cannot go on without its
        // data or layout. Handlers that can go on catch LayoutError themselves and print an
        // ordinary error.
        try {
            dispatch(cmd, rest);
            // Flushed after each command, so that a program driving this one through a pipe gets
            // the answer before it sends the next line.
            out_.flush();
            return !quit_;
        } catch (const ResourceError& e) {
            err_ << "kvelmo: " << e.what() << "\n";
            exitCode_ = 2;
            return false;
        } catch (const LayoutError& e) {
            err_ << "kvelmo: " << e.what() << "\n";
            exitCode_ = 2;
            return false;
        }
    }
    // A fatal error's 2 wins over the 1 of strict mode. Printed errors are noted in either mode,
    // but they count only when strict is set.
    int exitCode(bool strict) const {
        return exitCode_ != 0 ? exitCode_ : (strict && consoleOut_.errors ? 1 : 0);
    }
    void dispatch(const std::string& cmd, const std::string& arg);

  private:
    // Goes through the console so that the line passes StreamOut, which is what makes it count for
    // --strict.
    void error(const std::string& what) { console_->error(what); }
    Object* resolve(const std::string& name) { return console_->resolve(name); }

    // Runs one frame of dt seconds. The other commands leave virtual time where it is.
    void step(double dt = 1.0 / 60.0) {
        // The clock reads elapsed_: whatever the frame runs sees the frame's own time.
        elapsed_ = app_->elapsed() + dt;
        front_->frame(dt);
        // The game may ask to quit in the middle of a frame; quit_ then stops the loop in wait
        // and, through run, the reading of commands.
        if (device_.quitRequested()) quit_ = true;
    }

    // The window's consent card over the fake service, so that its buttons and the back key
    // play here as there. Without the file the driver goes on without the card.
    void addConsentCard(const std::string& file) {
        // With an error code given, a path that cannot be examined counts as missing instead of
        // throwing.
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) return;
        // A card that cannot be read is reported but not fatal. It has to be caught here, as this
        // runs from the constructor, outside the try block in run.
        try {
            consentCard_ = std::make_unique<LayoutOverlay>(file);
        } catch (const LayoutError& e) {
            err_ << "kvelmo: " << e.what() << "\n";
            return;
        }
        consentCard_->isShown = [this] { return consent_.formShown(); };
        consentCard_->czech = [this] { return store_->getText("jazyk", "en") == "cz"; };
        // Committed at once, as in consentAnswer, so that whatever the answer wrote to the store
        // does not wait for a later commit.
        auto answer = [this](bool agree) {
            consent_.answer(agree);
            store_->commit();
        };
        consentCard_->operations = {
            {"Agree", [answer] { answer(true); }},
            {"Decline", [answer] { answer(false); }},
            {"Privacy", [this] { share_.open(settings::privacyPolicyUrl); }}};
        consentCard_->backOperation = "Decline";
        // The session keeps ownership of the card, so consentCard_ must not be replaced while the
        // front end is in use.
        front_->addOverlay(*consentCard_);
    }

  public:
    // The commands' handlers; kCommands names them.
    void quit(const std::string&) { quit_ = true; }
    // The time is set only after a full parse, so a malformed argument leaves the clock as it was.
    void clock(const std::string& arg) {
        DateTime t;
        if (!DateTime::parse(arg, t)) return error("clock takes YYYY-MM-DD HH:MM:SS");
        clock_.set(t);
    }
    void deviceLanguage(const std::string& arg) { device_.setLanguage(arg); }
    void screenSize(const std::string& arg) {
        std::istringstream a(arg);
        int w = 0, h = 0;
        // The painter allocates the whole picture: a side beyond this is a mistake, not a phone.
        constexpr int kMaxSide = 8192;
        // Reading into int fails on text and on numbers too large for it, so "800x600" is refused
        // at the x. Zero and negative sides are refused as well.
        if (!(a >> w >> h) || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
            return error("screen-size takes W H in pixels, up to 8192 each");
        device_.setSize(w, h);
    }
    void load(const std::string& arg) {
        int n = 0;
        // The whole argument must be a number that has a layout name: "1x" and an unknown number
        // give the same error.
        if (!parseWhole(arg, n) || App::layoutFor(n).empty()) return error("no screen " + arg);
        // Without the daily screen there is no game to drive, so its layout going missing stays
        // fatal; the other screens of the list arrive with their layout files.
        if (n != screens::daily && !app_->hasLayout(n))
            return error("screen " + arg + " is not built yet");
        app_->start(n);
    }
    // Finds the button in one of three ways, tried in order: on the panel on top, as a field the
    // console resolves, or by its name on the screen. While a panel is up, names are looked for on
    // it alone, so "Spawner.prev" cannot reach the game behind it.
    void press(const std::string& name) {
        Screen* sc = app_->screen();
        Object* target = nullptr;
        // A panel of the platform's own over the game takes the presses.
        if (Overlay* top = front_->topOverlay()) {
            target = top->screen().shownButton(name);
            if (!target) return error("no shown button " + name + " on the panel on top");
        } else if (name.rfind("cell[", 0) == 0 || name.find('.') != std::string::npos ||
                   name == "arrowPrev" || name == "arrowNext") {
            // Names such as "cell[3]" or "Spawner.prev" address fields, not shown names. The
            // console also finds objects that are hidden or are no buttons, hence the extra tests
            // before the press.
            Object* o = resolve(name);
            if (o && o->button && o->activeInHierarchy()) target = o;
        } else {
            target = sc ? sc->shownButton(name) : nullptr;
        }
        if (!target) return error("no shown button " + name);
        front_->press(*target);
        // A press can ask to quit outside any frame, so the request is checked here and not only
        // in step.
        if (device_.quitRequested()) quit_ = true;
    }
    // A finger down and up at a pixel, as the window and the page take it.
    void tap(const std::string& arg) {
        std::istringstream a(arg);
        double x = 0, y = 0;
        std::string rest;
        // The second read succeeds only when something follows Y, so "10 20 30" is refused while
        // blanks at the end do no harm.
        if (!(a >> x >> y) || (a >> rest) || !std::isfinite(x) || !std::isfinite(y))
            return error("tap takes X Y");
        constexpr Gesture::Pointer finger{0, 0};
        // Down and up name the same pointer, so they belong to one finger, and no frame runs
        // between them.
        front_->pointerDown(finger, static_cast<float>(x), static_cast<float>(y));
        front_->pointerUp(finger);
        if (device_.quitRequested()) quit_ = true;
    }
    // Draws the house banner the window shows once the banner has loaded, with the icon of
    // the data folder; off by default, so that pictures taken without it stay as they were.
    void houseBanner(const std::string& arg) {
        // The new banner is handed over last, so when the icon or the layout cannot be read the
        // one set before stays.
        if (arg != "on" && arg != "off") return error("house-banner takes on or off");
        if (arg == "off") return front_->setBanner(nullptr);
        std::string why;
        if (!readPng(dataDir_ + "/icons/icon_en.png", bannerIcon_, why)) return error(why);
        std::unique_ptr<BannerStrip> b;
        // Caught here to give an ordinary error; let through, it would reach run and end the
        // session.
        try {
            b = std::make_unique<BannerStrip>(layoutDir_ + "/banner.json");
        } catch (const LayoutError& e) {
            return error(e.what());
        }
        b->czech = [this] { return store_->getText("jazyk", "en") == "cz"; };
        // Asked anew at each call, so the banner follows later changes of the ad and of the
        // consent: there is no picture until the ad has loaded, nor after consent was declined.
        b->picture = [this]() -> const Picture* {
            if (ads_.state() != FakeAds::State::Loaded ||
                consent_.status() == ConsentStatus::Declined)
                return nullptr;
            // The pixel pointer is taken afresh, since reading the icon again may move its pixels.
            // The result lives in a member because its address is returned.
            bannerPicture_ = {bannerIcon_.rgba.data(), bannerIcon_.width, bannerIcon_.height};
            return &bannerPicture_;
        };
        front_->setBanner(std::move(b));
    }
    void type(const std::string& arg) {
        // Splits by UTF-8 character, not by byte, so that "AČ" presses two keys. A letter without
        // a button prints its error and the rest are still pressed.
        for (const auto& c : utf8::chars(arg))
            press(c);
    }
    void back(const std::string&) { front_->back(); }
    void culture(const std::string& arg) {
        // Only the decimal separator matters to the game.
        static const char* const comma[] = {"cs", "sk", "de", "fr", "es", "it", "pl", "ru"};
        // Keeps the language before the first - or _: "cs-CZ" gives "cs", and a plain "cs" is kept
        // whole because nothing is found. The match is by case, and a language not listed gets the
        // point.
        std::string lang = arg.substr(0, arg.find_first_of("-_"));
        bool isComma = false;
        for (const char* c : comma)
            isComma = isComma || lang == c;
        device_.setSeparator(isComma ? "," : ".");
    }
    void shared(const std::string&) { out_ << escapeLine(share_.shared) << "\n"; }
    void clipboard(const std::string&) { out_ << escapeLine(share_.clipboard) << "\n"; }
    void opened(const std::string&) { out_ << escapeLine(share_.opened) << "\n"; }
    void wait(const std::string& arg) {
        double secs = 0;
        if (!parseDouble(arg, secs) || secs < 0 || secs > 86400 * 3)
            return error("wait takes seconds");
        // Time passes in whole frames, rounded to the nearest: 1.5 s is 90 frames, 0.01 s is one
        // (0.6) and 0.008 s is none (0.48). The limit of three days gives 15,552,000 frames.
        long frames = std::lround(secs * 60);
        // Stops early once the game asks to quit, so no frame runs after that.
        for (long i = 0; i < frames && !quit_; ++i)
            step();
    }
    // One frame of any length, as a page gets when its tab comes back or its machine stalls.
    void frame(const std::string& arg) {
        double secs = 0;
        // The limits are those of wait, but the length is not rounded or split: 5 seconds here is
        // one step, where wait would run 300.
        if (!parseDouble(arg, secs) || secs < 0 || secs > 86400 * 3)
            return error("frame takes seconds");
        step(secs);
    }
    void triggers(const std::string&) {
        if (Screen* sc = app_->screen()) {
            for (const auto& f : sc->fired)
                out_ << console_->fieldName(*f.object) << " " << f.trigger << "\n";
            // Emptied once printed, so the next call lists only newer triggers. The closing "end"
            // comes even without a screen, so a reader waiting for it does not hang.
            sc->fired.clear();
        }
        out_ << "end\n";
    }
    void notifications(const std::string&) {
        for (const auto& [channel, n] : notifications_.scheduled)
            out_ << escapeLine(channel) << "|" << escapeLine(n.title) << "|" << escapeLine(n.text)
                 << "|" << escapeLine(n.largeIcon) << "|" << n.fireTime.str() << "\n";
        out_ << "end\n";
    }
    void channels(const std::string&) {
        // Indexed by the numeric value of the importance, so the names must stay in the order of
        // that enum and cover its values.
        static const char* const levels[] = {"none", "min", "low", "default", "high"};
        for (const auto& c : notifications_.channels)
            out_ << escapeLine(c.id) << "|" << escapeLine(c.name) << "|"
                 << escapeLine(c.description) << "|" << levels[static_cast<int>(c.importance)]
                 << "\n";
        out_ << "end\n";
    }
    void consent(const std::string& arg) {
        // Compares with the names the status itself prints, so the accepted words cannot drift
        // from them; the list in the error text and in the help is kept by hand.
        for (ConsentStatus st :
             {ConsentStatus::Unknown, ConsentStatus::NotRequired, ConsentStatus::Required,
              ConsentStatus::Obtained, ConsentStatus::Declined})
            if (arg == consentStatusName(st)) return consent_.setStatus(st);
        error("consent takes unknown, not-required, required, obtained or declined");
    }
    void consentError(const std::string& arg) {
        // Splits at the first blank only, so the text may contain more: "update no network" sets
        // the update error to "no network". Without a blank the text is empty and the command is
        // refused.
        auto sp = arg.find(' ');
        std::string which = arg.substr(0, sp);
        std::string text = sp == std::string::npos ? "" : arg.substr(sp + 1);
        if (text.empty() || (which != "update" && which != "form"))
            return error("consent-error takes update TEXT or form TEXT");
        (which == "update" ? consent_.updateError : consent_.formError) = text;
    }
    void consentForm(const std::string&) {
        out_ << (consent_.formShown() ? "shown" : "hidden") << "\n";
    }
    void consentAnswer(const std::string&) {
        // Always agrees; to decline, press the button on the consent card. When no form is waiting
        // the answer is refused and nothing is committed.
        if (!consent_.answer(true)) return error("no consent form is shown");
        store_->commit();
    }
    void adsError(const std::string& arg) { ads_.nextError = arg; }
    void banner(const std::string&) {
        switch (ads_.state()) {
            case FakeAds::State::Loaded:
                out_ << "loaded\n";
                break;
            case FakeAds::State::Requested:
                out_ << "requested\n";
                break;
            case FakeAds::State::Off:
                out_ << "off\n";
                break;
        }
    }
    void screenshot(const std::string& arg) { picture(arg); }

  private:
    // The picture the window would show, drawn offscreen (no display needed).
    void picture(const std::string& arg) {
        // Drawing needs a loaded screen, so this is refused before a painter is made.
        if (!app_->screen()) return error("no screen loaded");
        if (arg.empty()) return error("screenshot takes FILE");
        try {
            // The painter is made at the first screenshot and kept, so runs that take no pictures
            // never create one.
            if (!front_->painter()) front_->setPainter(std::make_unique<Painter>());
            front_->draw(true);
        } catch (const std::exception& e) {
            return error(e.what());
        }
        std::string why;
        if (!savePng(front_->painter()->frame(), arg, why)) error(why);
    }

    std::ostream& out_;
    std::ostream& err_;
    // Must stay above clock_, which is built from it. Only step changes it.
    double elapsed_ = 0;
    FileResources resources_;
    SeededRandom random_;
    VirtualClock clock_;
    HeadlessDevice device_;
    BufferLog log_;
    RecordingShare share_;
    RecordingNotifications notifications_;
    FakeConsent consent_;
    FakeAds ads_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<FrontEnd> front_;
    // Points into front_, which owns the app; set once in the constructor.
    App* app_ = nullptr;
    std::unique_ptr<LayoutOverlay> consentCard_;
    std::string dataDir_, layoutDir_;
    // Owns the pixels that bannerPicture_ points at.
    PixelImage bannerIcon_;
    Picture bannerPicture_;
    // The console prints straight to the driver's output, in order with the driver's own, and
    // the driver notes whether a line it printed was an error.
    struct StreamOut : ConsoleOut {
        explicit StreamOut(std::ostream& o) : out(o) {}
        void write(std::string_view text) override {
            // Follows the text one character at a time and keeps its place between calls, because
            // a line may arrive in several pieces: "err" and then "or: x" still counts. An e at
            // the start of a line sets matched to 0, each fitting character adds one, and 7 means
            // the whole prefix was seen. "an error: x" does not count, as it starts with another
            // letter.
            for (char c : text) {
                if (lineStart && c == 'e') matched = 0;
                if (matched >= 0 && matched < 7)
                    matched = "error: "[matched] == c ? matched + 1 : -1;
                if (matched == 7) errors = true;
                lineStart = c == '\n';
                if (lineStart) matched = -1;
            }
            // Passed on unchanged. Handlers that write to out_ directly skip this scan, so a
            // shared text that happens to begin with "error: " is not taken for one.
            out << text;
        }
        std::ostream& out;
        // True at first, as the first character printed begins a line too.
        bool lineStart = true;
        int matched = -1;  // characters of "error: " seen at the start of this line; -1 none
        bool errors = false;
    } consoleOut_{out_};
    // Declared after consoleOut_, which it prints to, so that it is destroyed first.
    std::unique_ptr<Console> console_;
    bool quit_ = false;
    int exitCode_ = 0;
};

// The order here is the order of the help text. A row with empty help is joined to the row after
// it, so moving "shared" or "clipboard" away from "opened" would put them under another command's
// help. Names in rows of nulls must be ones the console knows.
const Command kCommands[] = {
    {"clock", "YYYY-MM-DD HH:MM:SS", "set the local date and time; virtual time runs on from there",
     &Session::clock},
    {"device-language", "CODE", "system language for later starts: cs, sk, en, de, ...",
     &Session::deviceLanguage},
    {"screen-size", "W H", "screen size in pixels, up to 8192 a side", &Session::screenSize},
    {"load", "N",
     "load screen N (0 menu, 1 daily, 2 challenge, 3 start) and start\n"
     "it; a screen not built yet is an error",
     &Session::load},
    {"screen", nullptr, nullptr, nullptr},
    {"press", "NAME",
     "tap the button of the shown object NAME, as a finger would (keys\n"
     "are named by their values: A, Č, Backspace, Enter), or the FIELD\n"
     "that is a button: cell[N], Spawner.prev, arrowNext",
     &Session::press},
    {"type", "WORD", "press each letter of WORD in turn", &Session::type},
    {"call", nullptr, nullptr, nullptr},
    {"back", "",
     "the back key: closes the panel on top, as its close button would; with none\n"
     "open, the game's back key during the next frame",
     &Session::back},
    {"tap", "X Y",
     "a finger down and up at that pixel (rect's units): the panel on top takes it,\n"
     "a tap on a backdrop beside a panel closes the panel",
     &Session::tap},
    {"culture", "CODE", "the device's culture for number formats: cs-CZ, en-US, ...",
     &Session::culture},
    {"shared", "", "", &Session::shared},
    {"clipboard", "", "", &Session::clipboard},
    {"opened", "", "the last text shared, copied, or address opened, or \"none\"",
     &Session::opened},
    {"resolution", nullptr, nullptr, nullptr},
    {"position", nullptr, nullptr, nullptr},
    {"wait", "SECONDS", "advance virtual time frame by frame, running everything due",
     &Session::wait},
    {"frame", "SECONDS", "one frame of that length, as after a stalled or hidden page",
     &Session::frame},
    {"store-int", nullptr, nullptr, nullptr},
    {"store-float", nullptr, nullptr, nullptr},
    {"store-text", nullptr, nullptr, nullptr},
    {"set-int", nullptr, nullptr, nullptr},
    {"set-float", nullptr, nullptr, nullptr},
    {"set-text", nullptr, nullptr, nullptr},
    {"delete", nullptr, nullptr, nullptr},
    {"delete-all", nullptr, nullptr, nullptr},
    {"store-state", nullptr, nullptr, nullptr},
    {"take-over", nullptr, nullptr, nullptr},
    {"text", nullptr, nullptr, nullptr},
    {"color", nullptr, nullptr, nullptr},
    {"shown", nullptr, nullptr, nullptr},
    {"interactable", nullptr, nullptr, nullptr},
    {"value", nullptr, nullptr, nullptr},
    {"sprite", nullptr, nullptr, nullptr},
    {"field", nullptr, nullptr, nullptr},
    {"cells", nullptr, nullptr, nullptr},
    {"triggers", "",
     "animation triggers fired since the last call, \"FIELD TRIGGER\"\n"
     "a line, then \"end\"",
     &Session::triggers},
    {"log", nullptr, nullptr, nullptr},
    {"notifications", "",
     "the scheduled reminders, \"channel|title|text|icon|YYYY-MM-DD HH:MM:SS\"\n"
     "a line, then \"end\"",
     &Session::notifications},
    {"channels", "",
     "the registered notification channels, \"id|name|description|importance\"\n"
     "a line, then \"end\"",
     &Session::channels},
    {"consent", "STATUS",
     "what the consent service reports from now on: unknown, not-required,\n"
     "required, obtained or declined (unknown at first)",
     &Session::consent},
    {"consent-error", "update|form TEXT",
     "make the next consent update, or the next form load, fail with TEXT", &Session::consentError},
    {"consent-form", "", "\"shown\" while the consent form waits for an answer, else \"hidden\"",
     &Session::consentForm},
    {"consent-answer", "",
     "the user answers the shown form: consent obtained (or press Agree,\n"
     "Decline or Privacy on the consent card)",
     &Session::consentAnswer},
    {"ads-error", "TEXT", "make the next banner load fail with TEXT", &Session::adsError},
    {"banner", "",
     "the bottom banner: \"off\" (none), \"requested\" (asked for, no ad shown:\n"
     "its load failed) or \"loaded\"",
     &Session::banner},
    {"house-banner", "on|off",
     "draw the desktop's house banner in screenshots once the banner has loaded",
     &Session::houseBanner},
    {"screenshot", "FILE", "write a PNG of what the window would show now, at the screen size",
     &Session::screenshot},
    {"rect", nullptr, nullptr, nullptr},
    {"hit", nullptr, nullptr, nullptr},
    {"describe", nullptr, nullptr, nullptr},
    {"focused", nullptr, nullptr, nullptr},
    {"key", nullptr, nullptr, nullptr},
    {"quit", "", "end", &Session::quit},
};

void Session::dispatch(const std::string& cmd, const std::string& arg) {
    for (const Command& c : kCommands) {
        if (cmd != c.name) continue;
        // The console checks the arguments of its own commands. Its result is not looked at, so a
        // name it does not know would print nothing.
        if (!c.run) {
            console_->dispatch(cmd, arg);
            return;
        }
        // The one place that refuses a missing argument: "wait" alone reports "wait takes
        // SECONDS". Handlers whose row names an argument therefore never get an empty one from
        // here.
        if (*c.args && arg.empty()) return error(cmd + " takes " + c.args);
        return (this->*c.run)(arg);
    }
    error("unknown command " + cmd);
}

std::string helpText() {
    std::string out = R"(kvelmo --headless [--strict] [--store PATH] [--data DIR] [--layouts DIR]

Runs the real game, layouts and store on virtual time (a frame is 1/60 s) and reads one
command per line from standard input. Queries print one line; lists end with a line "end".
Unknown commands or fields, and missing arguments, print "error: ..." and the driver goes on.
The exit code is 2 when the game cannot go on (a layout or a word list that cannot be read);
with --strict it is 1 when any command printed "error: ...", else 0. Without --store the store
is in memory. The data and layouts are $KVELMO_DATA and $KVELMO_LAYOUTS when set, else
share/kvelmo/data and share/kvelmo/layouts beside the program's bin/ folder (in a build
tree, data/ and layouts/ beside the program).

)";
    constexpr std::size_t kColumn = 28;  // where the help starts, after two spaces
    std::string head;
    for (const Command& entry : kCommands) {
        // A copy, because the table is constant and the console's args and help are filled in
        // here.
        Command c = entry;
        if (!c.run) {
            const ConsoleCommand* shared = Console::find(c.name);
            c.args = shared ? shared->args : "";
            c.help = shared ? shared->help : "";
        }
        if (!head.empty()) head += " | ";
        head += c.name;
        if (*c.args) head += std::string(" ") + c.args;
        // Without help of its own the command stays in head and shares the line of the next one,
        // which gives "shared | clipboard | opened".
        if (!*c.help) continue;
        out += "  " + head;
        // At least two blanks must separate the names from the help. "type WORD" has 9 characters
        // and gets 19 blanks, while "shared | clipboard | opened" has 27, one too many, so its
        // help starts on the next line.
        if (head.size() + 2 > kColumn)
            out += "\n" + std::string(kColumn + 2, ' ');
        else
            out += std::string(kColumn - head.size(), ' ');
        for (const char* h = c.help; *h; ++h) {
            out += *h;
            // Indents a continued line by 30, the two blanks in front plus kColumn, so it lines up
            // with the first.
            if (*h == '\n') out += std::string(kColumn + 2, ' ');
        }
        out += "\n";
        head.clear();
    }
    out += R"(
FIELD is a controller field name; name[i] is element i of an array field; keyboard[A] is the
key whose value is A. Class.field is a field of the first script of that kind on the screen:
Spawner.calYear, Spawner.prev, Spawner.next, Spawner.slider, Spawner.loadingScreen. The day
arrows are arrowPrev and arrowNext, the calendar panel Calendar. cell[N] is the calendar's
cell of day N (cell[last]: tomorrow's locked cell), with its parts cell[N].text (the day
number), cell[N].textslovo (the word), cell[N].im and cell[N].im2 (its two colours),
cell[N].Date and cell[N].Clock.
Texts print on one line, a line break as \n and a backslash as \\.

A store that cannot be written is tried again at most every 2 s, or every KVELMO_STORE_RETRY
seconds when that is set.
)";
    return out;
}

}  // namespace

// Reads until the input ends or run returns false. Input that ends without quit is a normal end.
int runDriver(const DriverOptions& options, std::istream& in, std::ostream& out,
              std::ostream& err) {
    Session session(options, out, err);
    std::string line;
    while (std::getline(in, line)) {
        // Lines from Windows files end in a carriage return that getline leaves in place; kept, it
        // would become part of the argument, and "load 1" would fail as not a whole number.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!session.run(line)) break;
    }
    return session.exitCode(options.strict);
}

const char* driverHelp() {
    // Static, so that the returned pointer stays valid after the call; the text is built once, on
    // the first call.
    static const std::string text = helpText();
    return text.c_str();
}

}  // namespace kv
